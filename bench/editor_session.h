// What the editor's benchmarks share: the measuring game files written once to
// temporary files, and an editor over a silent desktop with one zone open, driven
// as the user drives it on the canvas.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include <unistd.h>

#include "bench/level_file.h"
#include "editor/core/canvas_controller.h"
#include "editor/core/edit_commands.h"
#include "editor/core/editor.h"
#include "editor/core/selection.h"
#include "editor/core/silent_port.h"
#include "editor/core/zone_records.h"
#include "platform/files.h"

namespace zor::bench {

// The file holding `text(n)`, written on first use under `key` and deleted at exit.
inline const std::string& benchFilePath(const std::string& key, const std::string& (*text)(int), int n) {
  static std::map<std::string, std::string> paths;
  auto it = paths.find(key);
  if (it != paths.end()) return it->second;
  char name[] = "/tmp/zor-edit-bench-XXXXXX.zorlan";
  const int fd = mkstemps(name, 7);
  if (fd >= 0) close(fd);
  files::writeFileAtomic(name, text(n));
  if (paths.empty()) {
    std::atexit([] {
      for (const auto& [k, path] : paths) files::deleteFile(path);
    });
  }
  return paths.emplace(key, std::string(name)).first->second;
}

inline const std::string& levelText(int blocks) {
  static std::map<int, std::string> texts;
  auto it = texts.find(blocks);
  if (it == texts.end()) it = texts.emplace(blocks, levelGameFile(blocks)).first;
  return it->second;
}

inline const std::string& levelPath(int blocks) {
  return benchFilePath("level" + std::to_string(blocks), levelText, blocks);
}

// The measuring zone with one area following each named block (a tenth of the blocks).
inline const std::string& followedLevelText(int blocks) {
  static std::map<int, std::string> texts;
  auto it = texts.find(blocks);
  if (it != texts.end()) return it->second;
  std::string text = levelText(blocks);
  std::string areas;
  const std::string key = "oname=\"";
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    const std::size_t from = at + key.size();
    areas += "    <area " + key + text.substr(from, text.find('"', from) - from) + "\" level=\"0\"/>\n";
  }
  text.insert(text.rfind("  </zone>"), areas);
  return texts.emplace(blocks, std::move(text)).first->second;
}

inline const std::string& followedLevelPath(int blocks) {
  return benchFilePath("followed" + std::to_string(blocks), followedLevelText, blocks);
}

class NoWindow : public editor::CanvasWindow {
 public:
  void grabPointer(bool) override {}
  bool hasKeyboardFocus() override { return true; }
};

// A silent desktop with a clipboard, whose input window answers `answer` (Cancel when empty).
class ClipboardPort : public editor::SilentPort {
 public:
  std::string answer;
  bool setClipboardText(const std::string& text) override {
    clipboard_ = text;
    return true;
  }
  std::string clipboardText() override { return clipboard_; }
  bool promptForText(const std::string&, const std::string&, const std::string&, int, std::string* result) override {
    if (answer.empty()) return false;
    *result = answer;
    return true;
  }

 private:
  std::string clipboard_;
};

// An editor with the file loaded and its one zone open, the canvas sized.
struct EditorSession {
  ClipboardPort port;
  editor::Editor editor{port};
  NoWindow window;
  explicit EditorSession(const std::string& path, const char* zone) {
    if (editor::loadGameFileForEditing(editor, path)) editor::openZone(editor, editor.game.document->findById(zone));
    editor::canvasResized(editor, 880, 660);
  }
  bool open() const { return editor.zone.openZoneNode != nullptr; }
  void key(int32_t code, bool ctrl = false, bool shift = false) {
    editor::CanvasKeyEvent e;
    e.key = code;
    e.modifiers.ctrl = ctrl;
    e.modifiers.shift = shift;
    editor::canvasKey(editor, window, e);
  }
  void mouse(editor::CanvasMouseKind kind, int32_t x, int32_t y) {
    editor::CanvasMouseEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    editor::canvasMouse(editor, window, e);
  }
};

// Every tenth block, area and entrance copied; nothing selected then.
inline void copyATenth(editor::Editor& editor) {
  editor::deselectAll(editor);
  int i = 0;
  for (const auto& o : editor.zone.objects)
    if (o->kind >= editor::kind::Block && o->kind <= editor::kind::Entrance && i++ % 10 == 0) {
      editor::selectObject(editor, o.get());
    }
  editor::copySelection(editor);
  editor::deselectAll(editor);
}

}  // namespace zor::bench
