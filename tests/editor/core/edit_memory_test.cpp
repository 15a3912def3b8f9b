// Memory over a long day of editing: commands and their undo that leave the zone
// as it was leave the game's document holding what it held.
#include <gtest/gtest.h>

#include <string>

#include "bench/level_file.h"
#include "editor/core/edit_commands.h"
#include "editor/core/game_document.h"
#include "editor/core/selection.h"
#include "editor/core/zone_records.h"
#include "tests/editor/core/canvas_fixture.h"

namespace zor::editor::test {
namespace {

class EditMemoryTest : public CanvasTest {
 protected:
  void openLevel(int blocks) {
    const std::string path = temp / "level.zorlan";
    ASSERT_TRUE(files::writeFileAtomic(path, bench::levelGameFile(blocks)));
    ASSERT_TRUE(loadGameFileForEditing(editor, path));
    ASSERT_TRUE(openZone(editor, editor.game.document->findById(bench::kLevelZone)));
  }
  std::string zoneText() { return xml::Document::serializeNode(editor.zone.openZoneNode); }
  // Select All, Duplicate, Undo, Select All, Delete, Undo.
  void cycle() {
    press(key::letter('A'), kCtrl);
    press(key::letter('D'), kCtrl);
    press(key::letter('Z'), kCtrl);
    press(key::letter('A'), kCtrl);
    press(key::Delete);
    press(key::letter('Z'), kCtrl);
  }
};

TEST_F(EditMemoryTest, EditsUndoneAgainAndAgainTakeNoMoreMemory) {
  openLevel(400);
  const std::size_t objects = editor.zone.objects.size();
  cycle();
  const std::string zone = zoneText();
  const std::size_t bytes = editor.game.document->memory().bytes;
  for (int i = 2; i <= 6; ++i) {
    SCOPED_TRACE("cycle " + std::to_string(i));
    cycle();
    ASSERT_EQ(editor.zone.objects.size(), objects);
    EXPECT_EQ(zoneText(), zone);
    EXPECT_EQ(editor.game.document->memory().bytes, bytes);
  }
  // Undo and redo go on as before: the delete done again, and undone.
  press(key::letter('Z'), kCtrl);
  EXPECT_LT(editor.zone.objects.size(), objects);
  press(key::letter('Z'), kCtrl);
  EXPECT_EQ(editor.zone.objects.size(), objects);
  EXPECT_EQ(zoneText(), zone);
}

}  // namespace
}  // namespace zor::editor::test
