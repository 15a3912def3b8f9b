// Every removal of the editor on an indented game file, looked at in the file a save
// writes: an element (or comment) that had a line to itself takes the line with it,
// and nothing else changes.
#include "editor/core/element_lines.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "editor/core/cleanup.h"
#include "editor/core/commands.h"
#include "editor/core/flag_name_editors.h"
#include "editor/core/game_document.h"
#include "editor/core/property_panels.h"
#include "editor/core/script_edit.h"
#include "editor/core/zone_delete.h"
#include "tests/editor/core/editor_fixture.h"

namespace zor::editor::test {
namespace {

// A desktop whose script window presses Delete Script.
class DeletingPort : public FakePort {
 public:
  // Stands in for the script window: instead of showing anything, it deletes the script by passing
  // the session's own starting text to deleteScript, then returns 1. Any script edit run in these
  // tests therefore ends with the script removed, which the zone script case relies on.
  int runScriptWindow(ScriptSession& session) override {
    session.deleteScript(session.initialText());
    return 1;
  }
};

// A command host that does nothing and names no executable, which is all dispatchCommand needs
// here to run the class and speedrun deletions.
struct NoHost : CommandHost {
  void toggleMaximised() override {}
  std::string ownExecutable() override { return ""; }
};

// Sets up its own temporary data and preference folders, like EditorTest, but with a DeletingPort
// in place of the plain fake port. The host field is what gets passed to dispatchCommand.
class ElementLinesTest : public ::testing::Test {
 protected:
  ElementLinesTest() : editor(port) {
    editor.folders.data = temp.path();
    editor.folders.preference = temp.path() + "prefs/";
    files::createPath(editor.folders.preference);
  }
  // The game as a save would write it now.
  std::string savedText() { return savedGameText(editor, temp / "saved.zorlan"); }

  zor::testing::TempFolder temp;
  DeletingPort port;
  Editor editor;
  NoHost host;
};

// The lines of the game without those in `gone`.
std::string gameText(const std::vector<std::string>& lines, const std::vector<std::string>& gone) {
  // Joins the kept lines with '\n' and adds no newline at the end, dropping every line that equals
  // any entry of gone. For example, lines {"a","b","c"} with gone {"b"} give "a\nc". With gone
  // empty the whole file comes back, empty line included.
  std::string text;
  for (const std::string& line : lines) {
    bool goes = false;
    for (const std::string& g : gone) goes = goes || line == g;
    if (goes) continue;
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

// Each case reloads the same file and first checks that an unedited save gives it back byte for
// byte. It then runs one removal and expects exactly the listed lines to be missing from the next
// save.
TEST_F(ElementLinesTest, EveryRemovalTakesTheLinesItHadToItself) {
  const std::vector<std::string> lines = {
      "<zorlan version=\"1\">",
      "  <!-- the walls -->",
      "  <class name=\"wall\"/>",
      "  <class name=\"rock\"/>",
      "  <speedrun name=\"Dash\"/>",
      "  <speedrun name=\"slow\"/>",
      "  <zone id=\"a\">",
      "    <levels>",
      "      <level z=\"0\"/>",
      "      <level z=\"50\"/>",
      "      <level z=\"100\"/>",
      "    </levels>",
      "    <start>",
      "      <wait frames=\"1\"/>",
      "    </start>",
      "    <block x=\"0\" y=\"0\" w=\"10\" h=\"10\"/>",
      "    <block sec=\"1\" x=\"20\" y=\"0\" w=\"10\" h=\"10\"/>",
      "  </zone>",
      "  <zone id=\"b\"><levels><level z=\"7\"/></levels></zone>",
      "",
      "  <loadsounds nums=\"3\" files=\"a.wav\"/>",
      "  <zorled>",
      "    <zone_a zflags=\"0|lever\"/>",
      "    <zone_b zflags=\"1|x\"/>",
      "  </zorled>",
      "</zorlan>",
  };
  // Zone "a" is first in the editor's zone list, so index 0 opens it.
  auto openA = [](Editor& e) { ASSERT_TRUE(openZone(e, e.game.zones.at(0).node)); };
  // Queues Yes for the confirmation question before the delete, so the level really goes.
  auto deleteLevel = [](Editor& e, DeletingPort& p) {
    p.answers.push_back(Answer::Yes);
    EXPECT_TRUE(deleteCurrentLevel(e));
  };
  // Runs the clean-up on the open game with only the chosen options set; the log of what it did is
  // discarded.
  auto cleanUp = [](Editor& e, bool comments, bool sec) {
    CleanupOptions options;
    options.openGame = true;
    options.comments = comments;
    options.sec = sec;
    std::vector<std::string> log;
    cleanUpGameFile(e, options, log);
  };
  const struct {
    const char* what;
    std::function<void()> remove;
    std::vector<std::string> gone;
  } cases[] = {
      {"a level",
       [&]() {
         openA(editor);
         // Index 1 is the level at z="50", the second of the three.
         editor.zone.currentLevel = 1;
         deleteLevel(editor, port);
       },
       {"      <level z=\"50\"/>"}},
      {"two levels",
       [&]() {
         openA(editor);
         editor.zone.currentLevel = 1;
         deleteLevel(editor, port);
         // After the first delete the current level now falls on z="100", so this second call
         // removes that one too.
         deleteLevel(editor, port);
       },
       {"      <level z=\"50\"/>", "      <level z=\"100\"/>"}},
      {"a zone, with its flag names",
       [&]() {
         // Choosing index 1 picks zone "b". The expected lines show that its zone_b flag names go
         // with it.
         port.chooserAnswers = {1};
         port.answers = {Answer::Yes};
         EXPECT_TRUE(deleteZoneCommand(editor));
       },
       {"  <zone id=\"b\"><levels><level z=\"7\"/></levels></zone>", "    <zone_b zflags=\"1|x\"/>"}},
      {"a class",
       [&]() {
         port.chooserAnswers = {1};  // offered by name: rock, wall
         port.answers = {Answer::Yes};
         dispatchCommand(editor, host, Command::DeleteClass);
       },
       {"  <class name=\"wall\"/>"}},
      {"a speedrun",
       [&]() {
         // Index 0 in the speedrun chooser picks "Dash".
         port.chooserAnswers = {0};
         port.answers = {Answer::Yes};
         dispatchCommand(editor, host, Command::DeleteSpeedrun);
       },
       {"  <speedrun name=\"Dash\"/>"}},
      {"the sounds to load, after an empty line",
       [&]() { applySoundList(editor, SoundList{}); },
       {"  <loadsounds nums=\"3\" files=\"a.wav\"/>"}},
      {"the zone's flag names",
       [&]() {
         openA(editor);
         // Applying an empty list removes zone a's flag-name element from the zorled section.
         applyZFlagList(editor, {});
       },
       {"    <zone_a zflags=\"0|lever\"/>"}},
      {"a zone script",
       [&]() {
         openA(editor);
         // editScriptOf runs the port's script window, which deletes the script. The start element
         // and both of its inner lines disappear.
         EXPECT_TRUE(editScriptOf(editor, "Zone Start Script", "Edit zone start script:", "start", nullptr));
       },
       {"    <start>", "      <wait frames=\"1\"/>", "    </start>"}},
      {"a comment, by the clean-up", [&]() { cleanUp(editor, true, false); },
       {"  <!-- the walls -->"}},
      {"the parts marked 'sec', by the clean-up",
       [&]() {
         openA(editor);
         // Zone a is opened first; only the block marked sec="1" is expected to vanish.
         cleanUp(editor, false, true);
       },
       {"    <block sec=\"1\" x=\"20\" y=\"0\" w=\"10\" h=\"10\"/>"}},
  };
  const std::string path = temp / "g.zorlan";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Closes any game left by the previous case so the file is rewritten and loaded fresh; on the
    // first pass no game is open.
    closeGame(editor);
    ASSERT_TRUE(files::writeFileAtomic(path, gameText(lines, {})));
    ASSERT_TRUE(loadGameFileForEditing(editor, path));
    // Without this byte-identical baseline, any other difference in the saved text would be blamed
    // on the removal.
    ASSERT_EQ(savedText(), gameText(lines, {}));
    c.remove();
    EXPECT_EQ(savedText(), gameText(lines, c.gone));
  }
}

}  // namespace
}  // namespace zor::editor::test
