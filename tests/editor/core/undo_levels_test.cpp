// The undo step across a change of the zone's levels: inserting a level, deleting
// one or moving one in depth renumbers the level references of the zone, and the
// state the undo step keeps is renumbered with them, so that undoing puts an object
// back on the level it was on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/core/commands.h"
#include "editor/core/edit_commands.h"
#include "editor/core/property_panels.h"
#include "editor/core/selection.h"
#include "platform/text.h"
#include "tests/editor/core/canvas_fixture.h"

namespace zor::editor::test {
namespace {

class UndoLevelsTest : public CanvasTest {
 protected:
  struct Host : CommandHost {
    void toggleMaximised() override {}
    std::string ownExecutable() override { return ""; }
  } host;

  // Three levels at depths 0, 50 and 100; block "a" is on the middle one, with a
  // script that names it; block "b" is placed by depth.
  void openLevels() {
    openZoneWith(
        "<levels><level z=\"0\" color=\"FF0000\"/><level z=\"50\" color=\"00FF00\"/>"
        "<level z=\"100\" color=\"0000FF\"/></levels>"
        "<block oname=\"a\" color=\"808080\" x=\"0\" y=\"0\" w=\"20\" h=\"20\" level=\"1\">"
        "<standon>\n  <set levels=\"1\" text=\"a &amp; b\"/>\n</standon></block>"
        "<block oname=\"b\" color=\"808080\" x=\"40\" y=\"0\" w=\"20\" h=\"20\" z=\"50\"/>");
    editor.zone.currentLevel = 0;
  }
  // The `levels` of the script of block "a".
  std::string scriptLevels() {
    const xml::Node* set = byName("a")->node->childByPath("standon/set");
    return set ? std::string(set->attr("levels")) : "(none)";
  }
};

TEST_F(UndoLevelsTest, UndoKeepsAnObjectOnItsLevelWhenLevelsAreRenumbered) {
  struct Step {
    const char* name;
    std::function<void()> record;
  };
  const Step steps[] = {
      {"moved", [this] {
         selectObject(editor, byName("a"));
         press(key::Right, kCtrl);
       }},
      {"deleted", [this] {
         selectObject(editor, byName("a"));
         dispatchCommand(editor, host, Command::Delete);
       }},
      {"attributes", [this] {
         selectObject(editor, byName("a"));
         selectObject(editor, byName("b"));
         PanelState panel = fillPanel(editor);
         panel.fields[blockfield::Level] = "2";
         ASSERT_TRUE(applyFieldToSelection(editor, panel, blockfield::Level));
       }},
  };
  struct Change {
    const char* name;
    std::function<void()> make;
    const char* level;  // what the change makes of "a"'s level 1
  };
  const Change changes[] = {
      {"a level inserted in front", [this] {
         port.inputs = {"-50"};
         dispatchCommand(editor, host, Command::InsertLevel);
       }, "2"},
      {"a level inserted behind", [this] {
         port.inputs = {"75"};
         dispatchCommand(editor, host, Command::InsertLevel);
       }, "1"},
      {"the front level deleted", [this] {
         deselectAll(editor);
         port.answers = {Answer::Yes};
         ASSERT_TRUE(deleteCurrentLevel(editor));
       }, "0"},
      {"the front level moved behind", [this] {
         deselectAll(editor);
         PanelState panel = fillPanel(editor);
         ASSERT_EQ(panel.kind, PanelKind::Level);
         panel.fields[levelfield::Z] = "75";
         applyPanelField(editor, panel, levelfield::Z);
       }, "0"},
  };
  for (const Step& step : steps) {
    for (const Change& change : changes) {
      SCOPED_TRACE(std::string(step.name) + ", " + change.name);
      openLevels();
      std::string expected = xml::Document::serializeNode(byName("a")->node);
      expected = text::replaceAll(expected, "level=\"1\"", std::string("level=\"") + change.level + "\"");
      expected = text::replaceAll(expected, "levels=\"1\"", std::string("levels=\"") + change.level + "\"");
      step.record();
      change.make();
      ASSERT_GT(undoLastStep(editor), 0);
      EditorObject* a = byName("a");
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(a->node->attr("level"), change.level);
      EXPECT_EQ(a->z, 50.0f);  // the level it was on
      EXPECT_EQ(a->node->attr("x"), "0");
      EXPECT_EQ(scriptLevels(), change.level);
      EXPECT_EQ(xml::Document::serializeNode(a->node), expected);
      EXPECT_EQ(byName("b")->node->attr("level"), "");
      // Undoing again redoes the step on the same level.
      undoLastStep(editor);
      if (std::string(step.name) == "moved") {
        EXPECT_EQ(byName("a")->node->attr("level"), change.level);
        EXPECT_EQ(byName("a")->node->attr("x"), "5");
      }
    }
  }
}

}  // namespace
}  // namespace zor::editor::test
