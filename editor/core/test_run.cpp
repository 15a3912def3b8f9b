/*
 * Runs the open game in the game program as a test. It finds the program (the setting, then the
 * one beside the editor, then one the user browses to) and writes the game bytes to a temporary
 * file, in the game's folder or else the preference folder. It then picks the start zone and
 * entrance and builds the argument list. After asking about a missing 'first' zone and zone
 * warnings, it hides the editor window while the program runs, removes the file, and shows the
 * window again.
 */
#include "editor/core/test_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

#include "editor/core/commands.h"
#include "editor/core/editor.h"
#include "editor/core/test_run_file.h"
#include "editor/core/validate.h"
#include "platform/files.h"

namespace zor::editor {

namespace {

// Only named in the warning shown when no temporary file can be made in either folder.
constexpr const char* kTemporaryName = "zorled.xml";

// Any answer other than Yes counts as no.
bool ask(Editor& editor, const std::string& text) {
  return editor.port.ask(kEditorName, text, QuestionButtons::YesNo) == Answer::Yes;
}

}  // namespace

// An empty path is refused before stat. The path must be a regular file (stat follows links, so a
// folder fails) that access() reports as executable.
bool isExecutableFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The stored setting wins over the program beside the editor. Empty when neither passes
// isExecutableFile.
std::string findGameExecutable(const Editor& editor) {
  if (isExecutableFile(editor.prefs.executable)) return editor.prefs.executable;
  const std::string beside = editor.folders.program + kGameProgramName;
  if (!editor.folders.program.empty() && isExecutableFile(beside)) return beside;
  return "";
}

// On cancel or a file that cannot run, the setting is left as it was and false is returned.
bool chooseGameExecutable(Editor& editor) {
  const std::string start = !editor.prefs.executable.empty() ? editor.prefs.executable : editor.folders.program;
  FileRequest request{"Select Game Executable", start, "All Files (*.*)|*", 0};
  const FileChoice choice = editor.port.openFileRequester(request);
  if (!choice.chosen || choice.path.empty()) return false;
  if (!isExecutableFile(choice.path)) {
    editor.port.messageBox(kEditorName, "This file is not a program that can be run:\r\n" + choice.path,
                           MessageIcon::Warning);
    return false;
  }
  editor.prefs.executable = choice.path;
  return true;
}

// Everything after the first underscore: "entrance_north_gate" gives "north_gate". A name without
// one gives an empty part.
std::string entranceNamePart(const std::string& elementName) {
  const std::size_t underscore = elementName.find('_');
  return underscore == std::string::npos ? std::string() : elementName.substr(underscore + 1);
}

// A single selected entrance wins. If the one selected object is not an entrance, the search falls
// through. False only when nearest is nonzero and the zone has no entrance with an element.
bool startEntrancePart(const Editor& editor, std::string* part) {
  const ZoneState& zone = editor.zone;
  if (zone.selectionCount == 1) {
    for (const auto& record : zone.objects) {
      if ((record->flags & objflag::Selected) && record->kind == kind::Entrance && record->node) {
        *part = entranceNamePart(record->node->name);
        return true;
      }
    }
  }
  // With nearest at 0, the part is "-" and no entrance has to exist.
  if (editor.game.nearest == 0) {
    part->assign(1, '-');
    return true;
  }
  const EditorObject* nearest = nullptr;
  float best = 0.0f;
  for (const auto& record : zone.objects) {
    if (record->kind != kind::Entrance || !record->node) continue;
    const float dx = record->x - zone.view.camx;
    const float dy = record->y - zone.view.camy;
    const float dz = record->z - zone.view.camz;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The strict comparison keeps the earliest entrance in list order when distances tie.
    if (!nearest || d < best) {
      nearest = record.get();
      best = d;
    }
  }
  if (!nearest) return false;
  *part = entranceNamePart(nearest->node->name);
  return true;
}

// For zone "castle", part "north" and mode 1, this gives exe -g FILE -z castle:north -f x. Mode 2
// passes setflags (or "x" when empty), and any other mode adds no -f.
std::vector<std::string> testRunArguments(const std::string& executable, const std::string& gameFile,
                                          const std::string& zoneId, const std::string& entrance, bool withZone,
                                          int gflagTestMode, const std::string& setflags) {
  std::vector<std::string> argv = {executable, "-g", gameFile};
  if (withZone) {
    argv.push_back("-z");
    argv.push_back(zoneId + ":" + entrance);
  }
  if (gflagTestMode == 1 || gflagTestMode == 2) {
    argv.push_back("-f");
    argv.push_back(gflagTestMode == 2 && !setflags.empty() ? setflags : "x");
  }
  return argv;
}

void startTestRun(Editor& editor, CommandHost& host) {
  if (!gameOpen(editor)) return;
  EditorPort& port = editor.port;
  std::string executable;
  // Loops until a program is found or the user declines. A chosen file becomes the setting, so the
  // next pass finds it first.
  for (;;) {
    if (editor.game.zones.empty()) {
      if (ask(editor, "You cannot test a game that contains no zones.\r\nWould you like to create one now?")) {
        dispatchCommand(editor, host, Command::NewZone);
      }
      return;
    }
    executable = findGameExecutable(editor);
    if (!executable.empty()) {
      // The game program found beside the editor becomes the setting.
      editor.prefs.executable = executable;
      break;
    }
    if (!ask(editor, "Could not find game executable.\r\nWould you like to browse for it now?")) return;
    if (!chooseGameExecutable(editor)) return;
  }

  // The run's folder: the game's own, or the data folder beside the game program.
  const std::string folder = !editor.game.path.empty() ? files::folderPart(editor.game.path)
                                                       : files::folderPart(executable) + "zordata/";
  // The file goes when the run is over or abandoned.
  TestRunFile temporary;
  // When the bytes cannot be produced, nothing is created and the warning below follows.
  if (std::string bytes; gameFileBytes(editor, &bytes)) {
    temporary = TestRunFile::create(folder, bytes);
    if (!temporary.made()) temporary = TestRunFile::create(editor.folders.preference, bytes);
  }
  if (!temporary.made()) {
    port.messageBox(kEditorName,
                    "Could not save temporary game file:\r\n" + files::joinPath(editor.folders.preference, kTemporaryName),
                    MessageIcon::Warning);
    return;
  }

  std::string entrance;
  const bool withZone = editor.zone.openZoneNode != nullptr;
  if (withZone && !startEntrancePart(editor, &entrance)) {
    port.messageBox(kEditorName, "This zone needs at least one entrance!", MessageIcon::Warning);
    return;
  }
  const std::vector<std::string> argv =
      testRunArguments(executable, temporary.path(), withZone ? editor.zone.openZoneNode->attr("id") : "", entrance,
                       withZone, editor.game.gflagTestMode, editor.game.setflags);

  // These checks come after the file is written, so declining still leaves it to TestRunFile.
  if (!editor.game.document->findById("first") &&
      !ask(editor, "Every game requires a zone with the ID 'first'.\n\nContinue testing?")) {
    return;
  }
  std::string warnings;
  if (withZone && !validateZone(editor, &warnings) &&
      !ask(editor, "Zone warnings:\n" + warnings + "\n\nContinue testing?")) {
    return;
  }

  port.showMainWindow(false);
  port.setStatus(0, "");
  // A game never saved whose data folder is missing runs where its file went.
  const std::string runFolder = files::isFolder(folder) ? folder : files::folderPart(temporary.path());
  // Until the game ends, its file is in use even when the editor is gone.
  temporary.shareWithGame();
  const process::Result run = port.runProgram(argv, runFolder);
  // The file is removed once runProgram returns, before the window comes back.
  temporary.remove();
  port.showMainWindow(true);
  // A failed start is reported only after the window is shown again.
  if (!run.started) {
    port.messageBox(kEditorName, "Could not start the game:\r\n" + executable + "\r\n\r\n" + run.error,
                    MessageIcon::Warning);
  }
  port.focusCanvas();
  port.redrawCanvas();
}

}  // namespace zor::editor
