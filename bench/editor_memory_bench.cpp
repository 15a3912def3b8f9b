// Memory over a long day of editing: on the measuring zone of 100,000 blocks (see
// level_file.h), Select All, Duplicate, Undo, Select All, Delete, Undo - which
// leaves the zone as it was - is given 8 times in a row, as the user gives it on the
// canvas. After each cycle the process's resident memory, the heap in use and the
// game document's own memory are taken. Printed: each after the last cycle against
// the same after the first (the goal is at most 1.05: a cycle after the first
// leaves memory where the first left it), and each cycle's figures.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/level_file.h"
#include "editor/core/canvas_controller.h"
#include "editor/core/editor.h"
#include "editor/core/silent_port.h"
#include "editor/core/zone_records.h"
#include "platform/files.h"

namespace {

using namespace zor::editor;

constexpr int kBlocks = 100000;
constexpr int kCycles = 8;

class NoWindow : public CanvasWindow {
 public:
  void grabPointer(bool) override {}
  bool hasKeyboardFocus() override { return true; }
};

double residentMb() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double heapMb() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

struct Figures {
  double resident = 0.0;
  double heap = 0.0;
  double document = 0.0;
};
std::vector<Figures> figures;  // after each cycle

void BM_EditCycles(benchmark::State& state) {
  char path[] = "/tmp/zor-memory-bench-XXXXXX.zorlan";
  const int fd = mkstemps(path, 7);
  if (fd >= 0) close(fd);
  zor::files::writeFileAtomic(path, zor::bench::levelGameFile(kBlocks));
  for (auto _ : state) {
    SilentPort port;
    Editor editor{port};
    NoWindow window;
    if (!loadGameFileForEditing(editor, path) ||
        !openZone(editor, editor.game.document->findById(zor::bench::kLevelZone))) {
      state.SkipWithError("load failed");
      break;
    }
    canvasResized(editor, 880, 660);
    auto key = [&](int32_t code, bool ctrl) {
      CanvasKeyEvent e;
      e.key = code;
      e.modifiers.ctrl = ctrl;
      canvasKey(editor, window, e);
    };
    const std::size_t objects = editor.zone.objects.size();
    figures.clear();
    for (int c = 0; c < kCycles; ++c) {
      key(key::letter('A'), true);
      key(key::letter('D'), true);
      key(key::letter('Z'), true);
      key(key::letter('A'), true);
      key(key::Delete, false);
      key(key::letter('Z'), true);
      if (editor.zone.objects.size() != objects) state.SkipWithError("the zone did not come back");
      figures.push_back({residentMb(), heapMb(), static_cast<double>(editor.game.document->memory().bytes) / 1048576.0});
    }
  }
  zor::files::deleteFile(path);
  if (figures.empty()) return;
  state.counters["resident_mb"] = figures.back().resident;
  state.counters["heap_mb"] = figures.back().heap;
  state.counters["document_mb"] = figures.back().document;
}
BENCHMARK(BM_EditCycles)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (figures.size() < 2) return 0;
  std::printf("\n%-8s %14s %10s %14s\n", "cycle", "resident MB", "heap MB", "document MB");
  for (std::size_t c = 0; c < figures.size(); ++c)
    std::printf("%-8zu %14.1f %10.1f %14.1f\n", c + 1, figures[c].resident, figures[c].heap, figures[c].document);
  const Figures& first = figures.front();
  const Figures& last = figures.back();
  struct Row {
    const char* label;
    double ratio;
  } rows[] = {
      {"resident memory after cycle 8 / after cycle 1", last.resident / first.resident},
      // The heap keeps pages freed in the first cycles for the next ones: the process
      // settles a cycle or two later than what it holds.
      {"resident memory after cycle 8 / after cycle 2", last.resident / figures[1].resident},
      {"heap in use after cycle 8 / after cycle 1", last.heap / first.heap},
      {"document memory after cycle 8 / after cycle 1", last.document / first.document},
  };
  constexpr double kGoal = 1.05;
  std::printf("\n%-64s %12s %10s %s\n", "ratio", "value", "goal", "");
  for (const Row& r : rows)
    std::printf("%-64s %11.2fx %9.2fx %s\n", r.label, r.ratio, kGoal, r.ratio <= kGoal ? "met" : "NOT MET");
  return 0;
}
