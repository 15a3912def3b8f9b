/*
 * Tests the game's quit path and its fatal-error exits. The fixture loads a one-zone game with a
 * speedrun into a Game with a fake platform, fake sound and a temporary data folder, then opens
 * the screen. quit() runs quitGame and returns the status of the ProgramExit it throws. The tests
 * check that the screen closes, that the world and loaded data are emptied, that the save and
 * preference files under zordata/saves are written or reported on the error output, and how fatal
 * errors end. A last test covers input latching around a menu.
 */
#include "game/app/quit.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/app/startup.h"
#include "game/game.h"
#include "game/load/game_file.h"
#include "game/load/zone_loader.h"
#include "platform/files.h"
#include "game/persist/speedrun.h"
#include "tests/game/app/fake_app_platform.h"
#include "tests/game/audio/fake_sound_output.h"
#include "tests/game/app/temp_folder.h"

namespace zor {
namespace {

using testing::FakePlatform;
using testing::TempFolder;

constexpr const char* kGame = R"(<zorlan version="1" gtitle="Quit">
  <speedrun name="dash" zone="first"/>
  <zone id="first">
    <levels><level z="0"/></levels>
    <entrance x="0" y="0" level="0"/>
    <block oname="b" x="0" y="-20" w="50" h="20" level="0" flg="solid"/>
  </zone>
</zorlan>)";

struct QuitTest : ::testing::Test {
  Game game;
  FakePlatform platform;
  testing::FakeSoundOutput sound;
  TempFolder data;

  // The platform and sound are attached before anything else, and the data folder is chosen before
  // the game data is read. gameFilePath "quit.zorlan" leads to the save name save-quit.zorlan.ini.
  void SetUp() override {
    attachPlatform(game, platform);
    game.sounds.attach(sound);
    ASSERT_TRUE(loadControlDefaults(game.controls));
    chooseDataFolder(game, data.path(), UserFolderEnv{});
    game.data.gameFilePath = "quit.zorlan";
    xml::ParseError error;
    ASSERT_TRUE(game.data.document.parse(kGame, &error)) << error.message;
    readGameData(game);
    ASSERT_TRUE(loadZone(game, "first", true));
    ASSERT_EQ(openGameScreen(game, 1), 1);
  }

  // quitGame must end by throwing ProgramExit; if it returns, that is a failure and -1 is
  // returned.
  int quit(int status) {
    try {
      quitGame(game, status);
    } catch (const ProgramExit& e) {
      return e.status;
    }
    ADD_FAILURE() << "quitGame returned";
    return -1;
  }
  std::string saveText() {
    std::string s;
    // Reads at most 1 << 16 bytes of the save file.
    files::readFile(game.data.saveFilePath, s, 1 << 16);
    return s;
  }
};

TEST_F(QuitTest, ClosesTheScreenEmptiesTheWorldAndWritesBothFiles) {
  EXPECT_EQ(quit(0), 0);
  EXPECT_EQ(game.screen.gameScreenOpen, 0);
  EXPECT_FALSE(platform.fakeScreen.open);
  EXPECT_TRUE(game.world.objects.empty());
  EXPECT_EQ(game.world.player, nullptr);
  EXPECT_TRUE(game.data.classes.empty());
  EXPECT_TRUE(game.data.speedruns.empty());
  EXPECT_FALSE(game.data.documentLoaded);
  EXPECT_EQ(game.data.saveFilePath, data / "zordata/saves/save-quit.zorlan.ini");
  EXPECT_NE(saveText().find("LevelID = first\n"), std::string::npos);
  EXPECT_TRUE(files::fileExists(data / "zordata/saves/pref-mac.ini"));
}

TEST_F(QuitTest, NothingPointsIntoTheZoneOnceTheDocumentIsGone) {
  World& w = game.world;
  const xml::Node* zone = w.currentZoneNode;
  ASSERT_NE(zone, nullptr);
  AreaRecord area;
  area.node = zone;
  w.areas.addLast(area);
  // An area record and all three script pointers point into the zone node, and the camera looks at
  // the player, so quitting must clear every one of them.
  w.zoneStartScript = w.zoneDeathScript = w.afterDeathScript = zone;
  game.script.camera.lookAt = w.player;
  EXPECT_EQ(quit(0), 0);
  EXPECT_EQ(w.currentZoneNode, nullptr);
  EXPECT_TRUE(w.areas.empty());
  EXPECT_EQ(w.zoneStartScript, nullptr);
  EXPECT_EQ(w.zoneDeathScript, nullptr);
  EXPECT_EQ(w.afterDeathScript, nullptr);
  EXPECT_EQ(game.script.camera.lookAt, nullptr);
  EXPECT_EQ(w.objectCount, 0);
}

TEST_F(QuitTest, WithoutAGameDocumentNothingIsWritten) {
  game.data.documentLoaded = false;
  EXPECT_EQ(quit(1), 1);
  EXPECT_FALSE(files::isFolder(data / "zordata/saves"));
}

TEST_F(QuitTest, ASpeedrunIsEndedBeforeTheSaveIsWritten) {
  game.session.deaths = 3;
  // The backup holds 3 deaths and the run counts 99. Finding 3 in the save shows the run was
  // ended, restoring the backup, before the save was written.
  backupSaveForRun(game);  // the game as it was before the run
  game.app.runNumber = 1;
  game.session.deaths = 99;  // the run's own count
  EXPECT_EQ(quit(0), 0);
  EXPECT_EQ(game.app.runNumber, 0);  // the run was ended, keeping the zone
  EXPECT_NE(saveText().find("Deaths = 3\n"), std::string::npos);
  EXPECT_EQ(sound.log.back(), "stop all");  // the music went last
}

// A save file that cannot be written is left as it is; each file not written is
// named with the reason in one line on the error output, and nothing else changes.
TEST_F(QuitTest, FilesThatCannotBeWrittenAreLeftAndNamedOnTheErrorOutput) {
  const std::string save = data / "zordata/saves/save-quit.zorlan.ini";
  const std::string prefs = data / "zordata/saves/pref-mac.ini";
  ASSERT_TRUE(files::createPath(data / "zordata/saves/"));
  ASSERT_TRUE(files::writeFileAtomic(save, "; kept\n"));
  // Read-only mode (0444) makes the save write fail, and a folder at the prefs path makes that
  // write fail too. Errors come one per line, save first.
  std::filesystem::permissions(save, std::filesystem::perms(0444));
  ASSERT_TRUE(files::createPath(prefs));  // a folder where the file should be
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(quit(0), 0);
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(saveText(), "; kept\n");
  EXPECT_EQ(std::filesystem::status(save).permissions(), std::filesystem::perms(0444));
  EXPECT_TRUE(files::isFolder(prefs));
  EXPECT_EQ(errors, "Zorlan: could not write " + save + ": The file is read-only.\n" +
                        "Zorlan: could not write " + prefs + ": Is a directory\n");
}

TEST_F(QuitTest, AFatalErrorOnTheWayOutEndsAtOnceWithoutLoopingOrWritingAgain) {
  // With quitting already set, fatalError exits with 1 without writing the files again.
  game.app.quitting = true;  // the quit path is underway
  int status = -1;
  try {
    fatalError(game, "Game zone could not be found: gone");
  } catch (const ProgramExit& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(files::isFolder(data / "zordata/saves"));  // nothing written again
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0], "Zorlan - Error|Game zone could not be found: gone");
}

TEST_F(QuitTest, AFatalErrorShowsItsBoxThenQuitsWritingTheFiles) {
  int status = -1;
  try {
    programFatalError(game, platform, "Something broke!");
  } catch (const ProgramExit& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 1);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0], "Zorlan - Error|Something broke!");
  EXPECT_FALSE(platform.fakeScreen.open);
  EXPECT_TRUE(files::fileExists(game.data.saveFilePath));

  // An empty message shows no box.
  platform.messages.clear();
  // Reset so the second call goes the full way rather than the already-quitting way.
  game.app.quitting = false;
  try {
    programFatalError(game, platform, "");
  } catch (const ProgramExit&) {
  }
  EXPECT_TRUE(platform.messages.empty());
}

TEST(InputLatch, HeldControlsSurviveAMenuAndHotKeysKeepTheirState) {
  Controls c;
  ASSERT_TRUE(loadControlDefaults(c));
  c.table[control::Jump][c.currentColumn] = 1;
  c.table[control::Sound][c.currentColumn] = 1;
  // A snapshot is taken with Jump and Sound held. After latching, Jump stays 1 because it was held
  // before the menu; Action drops to 0 because it was pressed only in the menu; Sound keeps its
  // current 0.
  snapshotControls(c);
  // In the menu: JUMP let go, ACTION pressed to choose CONTINUE, the sound key let go.
  c.table[control::Jump][c.currentColumn] = 0;
  c.table[control::Action][c.currentColumn] = 1;
  c.table[control::Sound][c.currentColumn] = 0;
  latchInputStates(c);
  EXPECT_EQ(c.table[control::Jump][c.currentColumn], 1);
  EXPECT_EQ(c.table[control::Action][c.currentColumn], 0);
  EXPECT_EQ(c.table[control::Sound][c.currentColumn], 0);
}

}  // namespace
}  // namespace zor
