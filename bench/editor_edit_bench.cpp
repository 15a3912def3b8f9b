// Commands on every object of a big zone, as the user gives them on the canvas
// (the shared measuring file of 1,000 / 10,000 / 20,000 / 100,000 blocks):
// Select All, Duplicate, Delete of everything and the Undo of each; Paste of a tenth
// of the zone's objects into it; a property typed for all its blocks and its Undo;
// Ctrl+Shift+Arrow on every object of a zone whose named blocks are each followed by an
// area; and Ctrl+Arrow on a block of 100,000 attributes. The medians are printed against their goals,
// with the time per object at 100,000 beside that at 1,000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "bench/editor_session.h"
#include "bench/median_ratios.h"
#include "editor/core/clipboard.h"
#include "editor/core/edit_commands.h"
#include "editor/core/property_panels.h"
#include "editor/core/selection.h"

namespace {

using namespace zor::editor;
using zor::bench::followedLevelPath;
using zor::bench::levelPath;
using Session = zor::bench::EditorSession;
using zor::bench::copyATenth;

// One zone holding one block of `attributes` attributes besides its box.
const std::string& manyAttributesText(int attributes) {
  static std::string text;
  if (text.empty()) {
    text = "<zorlan version=\"1\"><zone id=\"wide\"><levels><level z=\"0\" color=\"FFFFFF\"/></levels>"
           "<block oname=\"wide\" x=\"0\" y=\"0\" w=\"40\" h=\"20\" color=\"808080\" flg=\"solid\"";
    for (int i = 0; i < attributes; ++i) text += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    text += "/></zone></zorlan>";
  }
  return text;
}

// What is done before the measured step (untimed) and the step itself.
enum class Step {
  SelectAll,
  Duplicate,
  UndoDuplicate,
  DeleteAll,
  UndoDelete,
  Paste,
  ApplyProperty,
  UndoProperty,
  Resize
};

// Every block selected, and the panel's transparency typed for all of them.
void typeForAllBlocks(Editor& editor) {
  deselectAll(editor);
  for (const auto& o : editor.zone.objects)
    if (o->kind == kind::Block) selectObject(editor, o.get());
  editor.panel = fillPanel(editor);
  editor.panel.fields[blockfield::Trans] = "0.25";
}

void runStep(benchmark::State& state, Step step) {
  const int blocks = static_cast<int>(state.range(0));
  const std::string& path = step == Step::Resize ? followedLevelPath(blocks) : levelPath(blocks);
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<Session>(path, zor::bench::kLevelZone);
    if (!s->open()) {
      state.SkipWithError("load failed");
      break;
    }
    if (step != Step::SelectAll && (step < Step::Paste || step == Step::Resize)) s->key(key::letter('A'), true);
    if (step == Step::UndoDuplicate) s->key(key::letter('D'), true);
    if (step == Step::UndoDelete) s->key(key::Delete);
    if (step == Step::Paste) copyATenth(s->editor);
    if (step == Step::ApplyProperty || step == Step::UndoProperty) typeForAllBlocks(s->editor);
    if (step == Step::UndoProperty) applyFieldToSelection(s->editor, s->editor.panel, blockfield::Trans);
    state.ResumeTiming();
    switch (step) {
      case Step::SelectAll: s->key(key::letter('A'), true); break;
      case Step::Duplicate: s->key(key::letter('D'), true); break;
      case Step::DeleteAll: s->key(key::Delete); break;
      case Step::Paste: pasteFromClipboard(s->editor); break;
      case Step::ApplyProperty: applyFieldToSelection(s->editor, s->editor.panel, blockfield::Trans); break;
      case Step::Resize: s->key(key::Right, true, true); break;
      case Step::UndoDuplicate:
      case Step::UndoDelete:
      case Step::UndoProperty: undoLastStep(s->editor); break;
    }
    benchmark::DoNotOptimize(s->editor.zone.objects.size());
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
}

void BM_SelectAll(benchmark::State& state) { runStep(state, Step::SelectAll); }
void BM_Duplicate(benchmark::State& state) { runStep(state, Step::Duplicate); }
void BM_UndoDuplicate(benchmark::State& state) { runStep(state, Step::UndoDuplicate); }
void BM_DeleteAll(benchmark::State& state) { runStep(state, Step::DeleteAll); }
void BM_UndoDeleteAll(benchmark::State& state) { runStep(state, Step::UndoDelete); }
void BM_PasteATenth(benchmark::State& state) { runStep(state, Step::Paste); }
void BM_ApplyPropertyToAllBlocks(benchmark::State& state) { runStep(state, Step::ApplyProperty); }
void BM_UndoPropertyOfAllBlocks(benchmark::State& state) { runStep(state, Step::UndoProperty); }
void BM_ResizeWithFollowingAreas(benchmark::State& state) { runStep(state, Step::Resize); }

// Each command at each size, timed over about as many objects in all (two
// commands at 100,000 blocks, forty at 1,000): a command on a small zone takes
// microseconds, and a median of two such times is mostly the clock's noise.
void registerAtLevelSizes(const char* name, void (*fn)(benchmark::State&)) {
  for (int n : {1000, 10000, 20000, 100000}) {
    benchmark::RegisterBenchmark(name, fn)->Arg(n)->Unit(benchmark::kMillisecond)->Iterations(std::max(2, 40000 / n));
  }
}

// Ctrl+Right on the one selected block of 100,000 attributes: one move each.
void BM_CtrlArrowOnWideBlock(benchmark::State& state) {
  Session s(zor::bench::benchFilePath("wide", manyAttributesText, 100000), "wide");
  if (!s.open() || s.editor.zone.objects.empty()) {
    state.SkipWithError("load failed");
    return;
  }
  selectObject(s.editor, s.editor.zone.objects.front().get());
  for (auto _ : state) s.key(key::Right, true);
}
BENCHMARK(BM_CtrlArrowOnWideBlock)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  registerAtLevelSizes("BM_SelectAll", BM_SelectAll);
  registerAtLevelSizes("BM_Duplicate", BM_Duplicate);
  registerAtLevelSizes("BM_UndoDuplicate", BM_UndoDuplicate);
  registerAtLevelSizes("BM_DeleteAll", BM_DeleteAll);
  registerAtLevelSizes("BM_UndoDeleteAll", BM_UndoDeleteAll);
  registerAtLevelSizes("BM_PasteATenth", BM_PasteATenth);
  registerAtLevelSizes("BM_ApplyPropertyToAllBlocks", BM_ApplyPropertyToAllBlocks);
  registerAtLevelSizes("BM_UndoPropertyOfAllBlocks", BM_UndoPropertyOfAllBlocks);
  std::vector<zor::bench::MedianRatio> ratios;
  for (const char* name : {"BM_SelectAll", "BM_Duplicate", "BM_UndoDuplicate", "BM_DeleteAll", "BM_UndoDeleteAll",
                           "BM_PasteATenth", "BM_ApplyPropertyToAllBlocks", "BM_UndoPropertyOfAllBlocks"}) {
    const std::string n = name;
    ratios.push_back({n.substr(3) + ", 100000 blocks", n + "/100000", 1.0, "", 1.0, 1000.0});
    ratios.push_back({n.substr(3) + ", 20000 blocks", n + "/20000", 1.0, "", 1.0, 1000.0});
    ratios.push_back({n.substr(3) + " per block, 100000 / 1000 blocks", n + "/100000", 100000.0, n + "/1000", 1000.0,
                      1.5});
  }
  // Ctrl+Shift+Right on every object, with a following area for each named block.
  for (int n : {1000, 20000}) {
    benchmark::RegisterBenchmark("BM_ResizeWithFollowingAreas", BM_ResizeWithFollowingAreas)
        ->Arg(n)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(std::max(2, 40000 / n));
  }
  ratios.push_back({"ResizeWithFollowingAreas, 20000 blocks", "BM_ResizeWithFollowingAreas/20000", 1.0, "", 1.0,
                    1000.0});
  ratios.push_back({"ResizeWithFollowingAreas per block, 20000 / 1000 blocks", "BM_ResizeWithFollowingAreas/20000",
                    20000.0, "BM_ResizeWithFollowingAreas/1000", 1000.0, 1.5});
  ratios.push_back({"Ctrl+Arrow on a block of 100000 attributes", "BM_CtrlArrowOnWideBlock", 1.0, "", 1.0, 50.0});
  return zor::bench::runWithMedianRatios(argc, argv, ratios);
}
