// Every command on a whole selection, as the user gives it on the canvas, with all
// the objects of the measuring zone selected (Ctrl+A; 2,000 / 20,000 / 100,000
// blocks, a tenth of them moving along paths, a tenth named and each of those
// followed by an area): R, Q, W, Ctrl+I (making invisible) and Ctrl+I again (making
// visible), Ctrl+Right, M (move by numbers), one motion event of a mouse drag, Ctrl+V
// of a tenth of the zone and the click that places it, and one panel field (the width)
// typed for all the zone's blocks. Each is printed against its goals: the time per
// selected object at 20,000 at most twice that at 2,000, and at most a second at 100,000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/editor_session.h"
#include "bench/median_ratios.h"
#include "editor/core/canvas_drawing.h"
#include "editor/core/clipboard.h"
#include "editor/core/edit_commands.h"
#include "editor/core/property_panels.h"
#include "editor/core/selection.h"

namespace {

using namespace zor::editor;
using Session = zor::bench::EditorSession;
using zor::bench::copyATenth;

enum class Command {
  Rotate,
  SquareUp,
  SquareDown,
  MakeInvisible,
  MakeVisible,
  MoveByKeys,
  MoveByNumbers,
  DragMotion,
  Paste,
  PlacePasted,
  PanelEdit
};

// A canvas pixel over an object, found on a coarse grid; false when none is.
bool pixelOverAnObject(const Editor& editor, int32_t* x, int32_t* y) {
  for (int32_t py = 20; py < editor.canvas.height; py += 10)
    for (int32_t px = 20; px < editor.canvas.width - 40; px += 10)
      if (hitTest(editor, px, py, 0) != nullptr) {
        *x = px;
        *y = py;
        return true;
      }
  return false;
}

// What comes before the measured step (untimed); false when it could not be readied.
bool ready(Session& s, Command command) {
  if (command == Command::Paste || command == Command::PlacePasted) {
    copyATenth(s.editor);
    if (command == Command::PlacePasted) s.key(key::letter('V'), true);
    return true;
  }
  if (command == Command::PanelEdit) {
    deselectAll(s.editor);
    for (const auto& o : s.editor.zone.objects)
      if (o->kind == kind::Block) selectObject(s.editor, o.get());
    s.editor.panel = fillPanel(s.editor);
    s.editor.panel.fields[blockfield::W] = "30";
    return s.editor.panel.kind == PanelKind::Block;
  }
  s.key(key::letter('A'), true);
  if (command == Command::MakeVisible) s.key(key::letter('I'), true);
  if (command == Command::MoveByNumbers) s.port.answer = "10,5";
  if (command == Command::DragMotion) {
    int32_t x = 0, y = 0;
    if (!pixelOverAnObject(s.editor, &x, &y)) return false;
    s.mouse(CanvasMouseKind::LeftDown, x, y);
    s.mouse(CanvasMouseKind::Move, x + 20, y);  // beyond the threshold: the drag starts
    return s.editor.zone.view.mode == 2;
  }
  return true;
}

void run(Session& s, Command command) {
  switch (command) {
    case Command::Rotate: s.key(key::letter('R')); break;
    case Command::SquareUp: s.key(key::letter('Q')); break;
    case Command::SquareDown: s.key(key::letter('W')); break;
    case Command::MakeInvisible:
    case Command::MakeVisible: s.key(key::letter('I'), true); break;
    case Command::MoveByKeys: s.key(key::Right, true); break;
    case Command::MoveByNumbers: s.key(key::letter('M')); break;
    case Command::DragMotion: {
      const CanvasState& c = s.editor.canvas;
      s.mouse(CanvasMouseKind::Move, c.pressX + 3, c.pressY + 2);
      break;
    }
    case Command::Paste: s.key(key::letter('V'), true); break;
    case Command::PlacePasted: s.mouse(CanvasMouseKind::LeftDown, 300, 300); break;
    case Command::PanelEdit: applyFieldToSelection(s.editor, s.editor.panel, blockfield::W); break;
  }
}

void runCommand(benchmark::State& state, Command command) {
  const int blocks = static_cast<int>(state.range(0));
  const std::string& path = zor::bench::followedLevelPath(blocks);
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<Session>(path, zor::bench::kLevelZone);
    if (!s->open() || !ready(*s, command)) {
      state.SkipWithError("the zone could not be opened or the command readied");
      break;
    }
    state.ResumeTiming();
    run(*s, command);
    benchmark::DoNotOptimize(s->editor.zone.objects.size());
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
}

struct Case {
  const char* name;
  Command command;
  const char* per;  // what the time is divided by
};

const Case kCases[] = {
    {"BM_Rotate", Command::Rotate, "selected block"},
    {"BM_SquareUp", Command::SquareUp, "selected block"},
    {"BM_SquareDown", Command::SquareDown, "selected block"},
    {"BM_MakeInvisible", Command::MakeInvisible, "selected block"},
    {"BM_MakeVisible", Command::MakeVisible, "selected block"},
    {"BM_MoveByKeys", Command::MoveByKeys, "selected block"},
    {"BM_MoveByNumbers", Command::MoveByNumbers, "selected block"},
    {"BM_DragMotionEvent", Command::DragMotion, "selected block"},
    {"BM_PasteATenth", Command::Paste, "block of the zone"},
    {"BM_PlacePastedTenth", Command::PlacePasted, "block of the zone"},
    {"BM_PanelEditOfAllBlocks", Command::PanelEdit, "selected block"},
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<zor::bench::MedianRatio> ratios;
  for (const Case& c : kCases) {
    // About as many objects in all at each size (two commands at 20,000 and 100,000,
    // twenty at 2,000): a command on a small zone takes milliseconds at most.
    for (int n : {2000, 20000, 100000}) {
      const Command command = c.command;
      benchmark::RegisterBenchmark(c.name, [command](benchmark::State& state) { runCommand(state, command); })
          ->Arg(n)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(std::max(2, 40000 / n));
    }
    const std::string name = c.name;
    ratios.push_back({name.substr(3) + " per " + c.per + ", 20000 / 2000 blocks", name + "/20000", 20000.0,
                      name + "/2000", 2000.0, 2.0});
    ratios.push_back({name.substr(3) + ", 100000 blocks", name + "/100000", 1.0, "", 1.0, 1000.0});
  }
  return zor::bench::runWithMedianRatios(argc, argv, ratios);
}
