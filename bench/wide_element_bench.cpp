// Reading one element of very many attributes beside expat alone on the same bytes:
// a zone whose one block has 10,000, 100,000 or 200,000 attributes besides its box.
// Timed: expat alone (empty callbacks), our parse, and our parse with the game's read
// of the game-wide part and the load of the zone (what opening such a file costs the
// game). Printed: each against expat on the same file (goal 4), and our parse's time
// per attribute at 200,000 against 100,000 (goal 1.5: it grows linearly; at 10,000
// everything still fits the caches).
//
// Every line is timed with the heap kept: the program keeps the memory it frees
// (malloc neither maps large blocks apart nor gives the top of its heap back), so a
// run reuses the memory of the run before and the lines time the parse, not the
// kernel. Left to itself, glibc maps a block of some megabytes afresh, or gives it
// back, and the next run faults it in again, on some runs and not on others: the time
// at 200,000 attributes jumped tenfold from one run to the next, and most of it was
// the kernel's (a page fault costs tens of microseconds in a virtual machine).
#include <benchmark/benchmark.h>
#include <expat.h>
#include <malloc.h>

#include <climits>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "bench/median_ratios.h"
#include "game/game.h"
#include "game/load/game_file.h"
#include "game/load/zone_loader.h"
#include "platform/xml.h"

namespace {

const std::string& wideFile(int attributes) {
  static std::map<int, std::string> files;
  auto it = files.find(attributes);
  if (it != files.end()) return it->second;
  std::string text =
      "<zorlan version=\"1\">\n<zone id=\"wide\">\n<levels><level z=\"0\" color=\"FFFFFF\"/></levels>\n"
      "<entrance x=\"0\" y=\"0\" level=\"0\"/>\n"
      "<block oname=\"wide\" x=\"0\" y=\"-40\" w=\"400\" h=\"20\" color=\"808080\" flg=\"solid\"";
  for (int i = 0; i < attributes; ++i) text += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  text += "/>\n</zone>\n</zorlan>\n";
  return files.emplace(attributes, std::move(text)).first->second;
}

void onStart(void*, const XML_Char*, const XML_Char**) {}
void onEnd(void*, const XML_Char*) {}

void BM_WideExpatOnly(benchmark::State& state) {
  const std::string& text = wideFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, onStart, onEnd);
    const auto status = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1);
    if (status != XML_STATUS_OK) state.SkipWithError("expat failed");
    XML_ParserFree(parser);
  }
}

void BM_WideParse(benchmark::State& state) {
  const std::string& text = wideFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    zor::xml::Document doc;
    zor::xml::ParseError error;
    if (!doc.parse(text, &error)) state.SkipWithError("parse failed");
  }
}

void BM_WideParseAndLoadZone(benchmark::State& state) {
  const std::string& text = wideFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto* game = new zor::Game;
    zor::xml::ParseError error;
    if (!game->data.document.parse(text, &error)) state.SkipWithError("parse failed");
    zor::readGameData(*game);
    zor::loadZone(*game, "wide", false);
    if (game->failed) state.SkipWithError(game->failMessage.c_str());
    state.PauseTiming();
    delete game;
    state.ResumeTiming();
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The heap kept: the memory freed stays with the program (see the top of the file).
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  using Function = void (*)(benchmark::State&);
  const std::pair<const char*, Function> benchmarks[] = {{"BM_WideExpatOnly", BM_WideExpatOnly},
                                                         {"BM_WideParse", BM_WideParse},
                                                         {"BM_WideParseAndLoadZone", BM_WideParseAndLoadZone}};
  for (const auto& [name, fn] : benchmarks)
    benchmark::RegisterBenchmark(name, fn)->Arg(10000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
  std::vector<zor::bench::MedianRatio> ratios;
  for (const char* n : {"10000", "100000", "200000"}) {
    const std::string at = std::string("/") + n;
    ratios.push_back({std::string("parse of ") + n + " attributes / expat, heap kept", "BM_WideParse" + at, 1.0,
                      "BM_WideExpatOnly" + at, 1.0, 4.0});
    ratios.push_back({std::string("parse and zone load of ") + n + " attributes / expat, heap kept",
                      "BM_WideParseAndLoadZone" + at, 1.0, "BM_WideExpatOnly" + at, 1.0, 4.0});
  }
  ratios.push_back({"parse per attribute, 200000 / 100000 attributes, heap kept", "BM_WideParse/200000", 200000.0,
                    "BM_WideParse/100000", 100000.0, 1.5});
  return zor::bench::runWithMedianRatios(argc, argv, ratios);
}
