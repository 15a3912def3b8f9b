/*
 * Runs the whole program through runProgram against a fake platform, a fake sound output and two
 * temporary folders: one for the program, which holds "zordata", and one it was started from.
 * After each run the tests check what that run left behind: the preference, save and copy files
 * under zordata, the platform's drawing log and message boxes, and the error output. The fixture's
 * beforeKeyboard hook ends play by setting quit, so each run ends by itself and writes its files
 * on the way out. The cases cover the default files, leftover partial writes, saves interrupted in
 * place, command-line options, fatal start errors, screen-size bounding, audio preferences,
 * run-file replay and listScreenSizes.
 */
#include "game/app/startup.h"

#include <gtest/gtest.h>

#include "game/app/quit.h"
#include "game/game.h"
#include "game/persist/run_file.h"
#include "platform/files.h"
#include "tests/game/app/fake_app_platform.h"
#include "tests/game/audio/fake_sound_output.h"

#include <algorithm>
#include <sstream>
#include "tests/game/app/temp_folder.h"
#include "tests/support/killed_writes.h"

#include <filesystem>
#include <fstream>

namespace zor {
namespace {

using testing::FakePlatform;
using testing::TempFolder;

// The exact preference file a start with no file writes. It is compared byte for byte, so any
// change to the writer's key order, spacing or defaults must be made here too. The killed-save
// test also uses it as the old content.
constexpr const char* kDefaultPrefs =
    "; Zorlan 1.3 Pref File\n; \n[Audio]\nSound = 1\nMusic = 1\nDisableAudio = 0\nDisableMusic = 0\n; \n"
    "[Video]\nScreenWidth = 640\nScreenHeight = 480\nScreenDepth = 32\nWindowed = 1\nPauseOnUnfocus = 1\n; \n"
    "[Input]\nJoystickLeap = 1\nButtonMap06 = 2\nButtonMap07 = 1\nButtonMap08 = 5\nButtonMap09 = 6\n"
    "ButtonMap10 = 8\nButtonMap11 = 4\nButtonMap12 = 10\nKeyCode00 = 28\nKeyCode01 = 29\nKeyCode02 = 102\n"
    "KeyCode03 = 115\nKeyCode04 = 109\nKeyCode05 = 136\nKeyCode06 = 32\nKeyCode07 = 13\nKeyCode08 = 30\n"
    "KeyCode09 = 31\nKeyCode10 = 145\nKeyCode11 = 114\nKeyCode12 = 27\n; \n";

// Each zone has a level, so neither is refused as empty. Only "cave" has an entrance_door, which
// gives "-z cave:door" a named entrance to start at.
constexpr const char* kTwoZones = R"(<zorlan version="1" gtitle="Two">
  <zone id="first">
    <levels><level z="0"/></levels>
    <entrance x="0" y="0" level="0"/>
  </zone>
  <zone id="cave">
    <levels><level z="0"/></levels>
    <entrance x="0" y="0" level="0"/>
    <entrance_door x="50" y="0" level="0"/>
  </zone>
</zorlan>)";

// Each test gets a fresh fixture, but tests that loop over cases build their own Game and
// FakePlatform per case, so no state carries from one case to the next.
struct StartupTest : ::testing::Test {
  Game game;
  FakePlatform platform;
  TempFolder folder;  // the program's folder, holding "zordata"
  TempFolder start;   // where the program was started
  ProgramArgs args;
  testing::FakeSoundOutput sound;
  // Counts keyboard polls made after a zone became current; before that the program is still in
  // its splash or menu.
  int passes = 0;

  void SetUp() override {
    args.programFolder = folder.path();
    args.startFolder = start.path();
    // Quit from outside once play has run a few passes.
    platform.beforeKeyboard = [this](FakePlatform& p, int) {
      // Counting starts only once a zone is current, so the three passes are passes of actual
      // play, not of the splash. Quitting this way lets the program's normal exit write the save
      // and preference files the tests read.
      if (game.world.currentZoneNode != nullptr && ++passes >= 3) p.quit = true;
    };
    // Sound stays off unless a test sets canStart. Attaching before the run gives the sound
    // manager the program folder to load from.
    sound.canStart = false;
    game.sounds.attach(sound, folder.path());
  }

  int run(std::vector<std::string> a = {}) {
    // Each call replaces the whole argument list; the empty default starts the built-in game with
    // no options.
    args.args = std::move(a);
    return runProgram(game, platform, args);
  }
  // The splash was shown: the screen went black and was shown before the logo was drawn.
  int splashes() const {
    const std::vector<std::string> opening = {"clear 0", "flip", "clear 0", "startDrawing"};
    // std::search looks for the four entries back to back in the log, so unrelated clears
    // elsewhere don't count. The result is 0 or 1, never a count of splashes.
    return std::search(platform.log.begin(), platform.log.end(), opening.begin(), opening.end()) != platform.log.end() ? 1 : 0;
  }
  std::string read(const std::string& relative) {
    std::string s;
    // Reads at most 65536 bytes (1 << 16), and the return value is ignored, so a missing file
    // compares as whatever the string was left as.
    files::readFile(folder / relative, s, 1 << 16);
    return s;
  }
  void write(const std::string& path, const std::string& text) {
    files::createPath(files::folderPart(path));
    // The folder is created first so the atomic write has somewhere to go. ASSERT_TRUE inside a
    // void helper only returns from the helper; the test goes on with the failure recorded.
    ASSERT_TRUE(files::writeFileAtomic(path, text));
  }
};

TEST_F(StartupTest, TheBuiltInGameStartsAndQuitsWithTheDefaultFiles) {
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(read("zordata/saves/pref-mac.ini"), kDefaultPrefs);
  const std::string save = read("zordata/saves/save.ini");
  // Only the text before the "Frames" key is compared exactly, because what follows depends on how
  // long play ran; the flags line is checked separately by search.
  EXPECT_EQ(save.substr(0, save.find("Frames")),
            "; Zorlan 1.3 Save File\n; \n[Gamestate]\nLevelID = first\nEntrance = \nAttempts = 1\nDeaths = 0\n");
  EXPECT_NE(save.find("\nGFlags = \nSpeedruns = \n; \n"), std::string::npos);
  EXPECT_FALSE(files::fileExists(folder / "zordata/test.tmp"));
  EXPECT_EQ(splashes(), 1);
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(platform.fakeScreen.title, "ZORLAN");  // the built-in game's title
  EXPECT_EQ(game.sounds.soundVolumes[5], 20);       // the warp's built-in volume
  EXPECT_EQ(game.sounds.soundVolumes[22], 10);
}

// The names removed all have a leading dot, a ".p<number>" part naming a process that isn't
// running, an eight-character hex part and ".part". Each kept name breaks one of these: no leading
// dot, a non-hex "X", or no ".p" part.
TEST_F(StartupTest, WritesAKilledProgramLeftUnfinishedAreRemoved) {
  // Written by a process that has ended (no process has that number).
  const std::string leftovers[] = {"zordata/saves/.save.ini.p2147483646.0badf00d.part",
                                   "zordata/runs/.RUN1.zorrun.p2147483646.12345678.part",
                                   "zordata/screens/.shot.png.p2147483646.abcdef01.part"};
  // Names that only look like ours are the user's.
  const std::string kept[] = {"zordata/saves/save.ini.tmp", "zordata/saves/.notes.part",
                              "zordata/runs/.RUN1.zorrun.1234567X.part", "zordata/saves/.save.ini.0badf00d.part",
                              "zordata/screens/.shot.png.abcdef01.part"};
  for (const std::string& f : leftovers) write(folder / f, "half");
  for (const std::string& f : kept) write(folder / f, "mine");
  EXPECT_EQ(run(), 0);
  for (const std::string& f : leftovers) EXPECT_FALSE(files::fileExists(folder / f)) << f;
  // Kept files must still hold their own text, not merely exist.
  for (const std::string& f : kept) EXPECT_EQ(read(f), "mine") << f;
}

// A save of a file of two names killed while rewriting it in place: at the
// next start its old content comes back, unless the file was written since;
// then the file stays as it is and the error output says where the old is.
TEST_F(StartupTest, ASaveKilledInPlaceIsPutBackOnlyOverWhatItLeft) {
  const std::string prefs = folder / "zordata/saves/pref-mac.ini";
  const std::string save = folder / "zordata/saves/save.ini";
  const std::string oldPrefs = std::string(kDefaultPrefs);
  std::string oldSave = "; Zorlan 1.3 Save File\n; \n";
  for (int i = 0; i < 200; ++i) oldSave += "; line " + std::to_string(i) + "\n";
  write(prefs, oldPrefs);
  write(save, oldSave);
  files::createPath(start / "elsewhere/");
  // The hard links outside zordata give each file a second name, which is what makes the writer
  // rewrite it in place rather than replace it.
  std::filesystem::create_hard_link(prefs, start / "elsewhere/pref-mac.ini");
  std::filesystem::create_hard_link(save, start / "elsewhere/save.ini");
  for (const std::string& path : {prefs, save}) {
    ASSERT_TRUE(zor::testing::killedAtStep(
        files::WriteStep::RewriteInPlace,
        [&](const files::WriteSeam& seam) {
          files::WriteError error;
          // The 6000 bytes of 'x' are new content that the killed write never finishes.
          files::writeFileAtomic(path, std::string(6000, 'x'), error, seam);
        },
        true));
  }
  {
    // Another program writes it: a shorter file that begins as the old one did.
    std::ofstream out(save, std::ios::binary | std::ios::trunc);
    // The file now differs from what the killed write left, so the next start must leave it alone
    // and only report where the old content went.
    out << "; Zorlan 1.3 Save File\n";
  }
  ::testing::internal::CaptureStderr();
  // Quits at the first keyboard poll, without waiting for a zone.
  platform.beforeKeyboard = [](FakePlatform& p, int) { p.quit = true; };
  EXPECT_EQ(run(), 0);
  const std::string errors = ::testing::internal::GetCapturedStderr();
  // The preference file was not touched after the kill, so its old content is put back whole.
  EXPECT_EQ(read("zordata/saves/pref-mac.ini"), oldPrefs);
  const std::string keptLine = "Zorlan: the content of " + save + " from before an interrupted save is kept in ";
  // rfind with position 0 succeeds only if the error output begins with this line.
  ASSERT_EQ(errors.rfind(keptLine, 0), 0u) << errors;
  // The copy's path runs from the end of the prefix up to the first " (" in the output.
  const std::string copy = errors.substr(keptLine.size(), errors.find(" (") - keptLine.size());
  // The rest must be exactly the reason and a newline, so the error output holds this one line and
  // nothing more.
  EXPECT_EQ(errors.substr(keptLine.size() + copy.size()), " (the file was written since)\n");
  std::string kept;
  // The 1 MiB cap (1 << 20) is well above the roughly two hundred short lines of the old save.
  ASSERT_TRUE(files::readFile(copy, kept, 1 << 20));
  EXPECT_EQ(kept, oldSave);
}

TEST_F(StartupTest, AStartZoneEntranceAndFlagsFromTheCommandLine) {
  write(start / "two.zorlan", kTwoZones);
  // "-g" names the game file, found relative to the start folder; "-z" gives zone:entrance; "-f"
  // gives a comma list of flags.
  EXPECT_EQ(run({"-g", "two.zorlan", "-z", "cave:door", "-f", "3,17"}), 0);
  // The save file's name carries the game file's name, so each game keeps its own save.
  const std::string save = read("zordata/saves/save-two.zorlan.ini");
  EXPECT_NE(save.find("LevelID = cave\nEntrance = door\n"), std::string::npos) << save;
  // Flags are written back with a trailing comma after each one.
  EXPECT_NE(save.find("GFlags = 3,17,\n"), std::string::npos) << save;
  EXPECT_EQ(splashes(), 0);  // a start zone skips the splash
  EXPECT_EQ(platform.fakeScreen.title, "Two");
}

// A game whose zone "hollow" has no levels.
constexpr const char* kHollowZone = R"(<zorlan version="1" gtitle="Hollow">
  <zone id="first"><levels><level z="0"/></levels><entrance x="0" y="0" level="0"/></zone>
  <zone id="hollow"><entrance x="0" y="0" level="0"/></zone>
</zorlan>)";

// Asked for on the command line (as the editor's test run does), such a zone is
// a fatal error rather than a silent start elsewhere.
TEST_F(StartupTest, AStartZoneWithoutLevelsIsFatal) {
  write(start / "hollow.zorlan", kHollowZone);
  // The zone is given as "Hollow" but the message names "hollow", so the command-line zone is
  // matched without regard to case. The error stops the run with exit code 1 before the missing
  // "door" entrance matters.
  EXPECT_EQ(run({"-g", "hollow.zorlan", "-z", "Hollow:door"}), 1);
  // Messages are recorded as "title|text".
  EXPECT_EQ(platform.messages, std::vector<std::string>{"Zorlan - Error|Zone 'hollow' contains no levels!"});
}

// A saved position naming it (a save of an older version of the game) starts at "first".
TEST_F(StartupTest, ASavedZoneWithoutLevelsStartsAtFirst) {
  write(start / "hollow.zorlan", kHollowZone);
  // A save holding only its Gamestate section is enough to name the start zone.
  write(folder / "zordata/saves/save-hollow.zorlan.ini", "[Gamestate]\nLevelID = hollow\nEntrance = door\n");
  EXPECT_EQ(run({"-g", "hollow.zorlan"}), 0);
  EXPECT_TRUE(platform.messages.empty());
  // The fallback also clears the entrance, so play starts at "first"'s plain entrance.
  EXPECT_NE(read("zordata/saves/save-hollow.zorlan.ini").find("LevelID = first\nEntrance = \n"), std::string::npos);
}

TEST_F(StartupTest, FlagsXClearsTheSavedFlagsAndTheGameFileIsTakenByItsExtension) {
  write(start / "two.zorlan", kTwoZones);
  write(folder / "zordata/saves/save-two.zorlan.ini",
        "[Gamestate]\nLevelID = cave\nEntrance = door\nGFlags = 1,2,\n");
  // Without "-g", the ".zorlan" extension marks the game file. "-f x" empties the flags but keeps
  // the saved zone and entrance.
  EXPECT_EQ(run({"two.zorlan", "-f", "x"}), 0);
  const std::string save = read("zordata/saves/save-two.zorlan.ini");
  EXPECT_NE(save.find("LevelID = cave\nEntrance = door\n"), std::string::npos) << save;
  EXPECT_NE(save.find("GFlags = \n"), std::string::npos) << save;
  // The splash is shown because only the save, not the command line, names a zone.
  EXPECT_EQ(splashes(), 1);
}

TEST_F(StartupTest, MinusXEndsTheOptions) {
  write(start / "two.zorlan", kTwoZones);
  // After "-x" no word is read as an option, so the run uses the built-in game's save.ini and
  // never loads two.zorlan.
  EXPECT_EQ(run({"-x", "-g", "two.zorlan", "-z", "cave"}), 0);
  EXPECT_TRUE(files::fileExists(folder / "zordata/saves/save.ini"));
  EXPECT_FALSE(files::fileExists(folder / "zordata/saves/save-two.zorlan.ini"));
}

TEST_F(StartupTest, AGameFileWithASyntaxErrorEndsTheProgramAndWritesNothing) {
  // "<levels>" is never closed, so the mismatch shows at "</zone>", the fourth line of this text.
  write(start / "broken.zorlan", "<zorlan version=\"1\">\n<zone id=\"first\">\n<levels>\n</zone>\n</zorlan>\n");
  EXPECT_EQ(run({"-g", "broken.zorlan"}), 1);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0], "Zorlan - Error|Game file error on line 4!");
  // The parse fails before any file is written; not even the saves folder is created.
  EXPECT_FALSE(files::isFolder(folder / "zordata/saves"));
}

TEST_F(StartupTest, AFailedScreenOrKeyboardLayerEndsTheProgramAndWritesNothing) {
  struct Case {
    bool screen, keyboard, fast;
    const char* message;
  };
  // Each case fails exactly one layer, so the single message names that layer.
  const Case cases[] = {
      {false, true, true, "Screen could not be initialized!"},
      {true, false, true, "Keyboard could not be initialized!"},
      {true, true, false, "Fast drawing could not be initialized!"},
  };
  for (const Case& c : cases) {
    Game fresh;
    FakePlatform p;
    p.screenInit = c.screen;
    p.keyboardInit = c.keyboard;
    p.fastDrawingInit = c.fast;
    // attachPlatform wires the fresh game to this case's platform; the fixture's game and platform
    // are not used here.
    attachPlatform(fresh, p);
    EXPECT_EQ(runProgram(fresh, p, args), 1);
    ASSERT_EQ(p.messages.size(), 1u);
    EXPECT_EQ(p.messages[0], std::string("Zorlan - Error|") + c.message);
    // These failures come before the data folder is set up, so not even "zordata" is created.
    EXPECT_FALSE(files::isFolder(folder / "zordata"));
  }
}

TEST_F(StartupTest, AScreenThatCannotOpenIsFatalButTheNextStartCanOpen) {
  write(folder / "zordata/saves/pref-mac.ini", "[Video]\nScreenWidth = 1024\nScreenHeight = 768\n");
  // Only the windowed open fails, and the preference file leaves Windowed unset, so the requested
  // 1024x768 window cannot open.
  platform.fakeScreen.failWindowed = true;
  EXPECT_EQ(run(), 1);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0], "Zorlan - Error|A 1024x768 screen could not be opened!");
  // Although the run failed, the preferences were rewritten to 640x480, depth 32, windowed, so the
  // next start asks for a size that opens. A save.ini is written as well.
  const std::string prefs = read("zordata/saves/pref-mac.ini");
  EXPECT_NE(prefs.find("ScreenWidth = 640\nScreenHeight = 480\nScreenDepth = 32\nWindowed = 1\n"),
            std::string::npos)
      << prefs;
  EXPECT_TRUE(files::fileExists(folder / "zordata/saves/save.ini"));
}

// A size in the preference file that the display cannot show would make a huge
// picture scaled into the window at a few frames a second.
TEST_F(StartupTest, AScreenSizeLargerThanTheDisplayCanShowOpensTheLargestItCan) {
  // The modes are unsorted; the largest of them is 1920x1200.
  platform.fakeScreen.modes = {{1280, 720, 32, 60}, {1920, 1080, 32, 60}, {1920, 1200, 32, 60}, {800, 600, 32, 60}};
  struct Case {
    int32_t width, height;
    int32_t openedWidth, openedHeight;
  };
  const Case cases[] = {
      {16384, 16384, 1920, 1200}, {16384, 720, 1920, 1200}, {1024, 1600, 1920, 1200}, {1920, 1200, 1920, 1200},
      {1600, 900, 1600, 900},  // within the display: as asked, though not one of its modes
  };
  for (const Case& c : cases) {
    Game fresh;
    FakePlatform p;
    p.fakeScreen.modes = platform.fakeScreen.modes;
    p.beforeKeyboard = [&fresh](FakePlatform& fp, int) {
      if (fresh.world.currentZoneNode != nullptr) fp.quit = true;
    };
    fresh.sounds.attach(sound, folder.path());
    // Each case writes its own size again, because the case before it wrote back the size that
    // opened.
    write(folder / "zordata/saves/pref-mac.ini", "[Video]\nScreenWidth = " + std::to_string(c.width) +
                                                      "\nScreenHeight = " + std::to_string(c.height) + "\n");
    EXPECT_EQ(runProgram(fresh, p, args), 0);
    EXPECT_EQ(fresh.screen.info.width, c.openedWidth) << c.width << "x" << c.height;
    EXPECT_EQ(fresh.screen.info.height, c.openedHeight) << c.width << "x" << c.height;
    const std::string prefs = read("zordata/saves/pref-mac.ini");
    // The size that actually opened is written back to the preferences.
    EXPECT_NE(prefs.find("ScreenWidth = " + std::to_string(c.openedWidth) + "\nScreenHeight = " +
                         std::to_string(c.openedHeight) + "\n"),
              std::string::npos)
        << prefs;
  }
  // With an empty mode list there is nothing to bound by, so the requested size passes through
  // unchanged.
  EXPECT_EQ(boundScreenSize({16384, 16384}, {}).width, 16384);  // nothing known of the display
}

TEST_F(StartupTest, AnAudioDeviceThatFailsIsNotWrittenBackIntoThePreferences) {
  write(folder / "zordata/saves/pref-mac.ini", "[Audio]\nSound = 1\nMusic = 0\n");
  sound.canStart = false;
  EXPECT_EQ(run(), 0);
  // A failed audio start turns sound and music off in memory for this run only. The file keeps the
  // values the user wrote, with defaults filled in for the missing keys.
  EXPECT_EQ(game.prefs.sound, 0);  // this run is silent
  EXPECT_EQ(game.prefs.disableMusic, 1);
  const std::string prefs = read("zordata/saves/pref-mac.ini");
  EXPECT_NE(prefs.find("Sound = 1\nMusic = 0\nDisableAudio = 0\nDisableMusic = 0\n"), std::string::npos) << prefs;
}

TEST_F(StartupTest, WorkingSoundLoadsTheEmptyEffectSlotsAndThePauseMusic) {
  // "zordata" beside the program is a plain file: the data folder is the per-user one.
  TempFolder user;
  args.userFolders.xdgDataHome = user.path();
  // A plain file named "zordata" beside the program moves the data folder to the per-user one
  // under xdgDataHome, and saves go there too.
  write(folder / "zordata", "not a folder");
  const std::string dataFolder = user / "Zorlan/";

  sound.canStart = true;
  // Slot 4 is already filled, so it is not loaded. That leaves 24 loads: two tries for slot 0
  // ("jump", program folder then data folder), one each for slots 1 to 23 except 4. The order puts
  // slot 5 at index 5 and slot 23 at index 23.
  sound.sounds[4] = {"custom die", false, 100};  // a custom "die"
  // Every effect loads from the program's folder, except "jump", only under the data folder.
  for (int slot = 1; slot < 24; ++slot) {
    sound.loadable.insert(folder.path() + "zordata/sounds/" + format::kEffectNames[slot] + ".wav");
  }
  sound.loadable.insert(dataFolder + "zordata/sounds/jump.wav");
  const std::string stream = folder.path() + "zordata/music/pause.ogg";
  sound.loadable.insert(stream);
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(game.app.soundWorks);
  std::vector<std::string> loads;
  for (const auto& [slot, path] : sound.slotLoads) loads.push_back(std::to_string(slot) + " " + path);
  ASSERT_EQ(loads.size(), 24u);
  EXPECT_EQ(loads[0], "0 " + folder.path() + "zordata/sounds/jump.wav");
  EXPECT_EQ(loads[1], "0 " + dataFolder + "zordata/sounds/jump.wav");
  EXPECT_EQ(loads[5], "5 " + folder.path() + "zordata/sounds/warp.wav");
  EXPECT_EQ(loads[23], "23 " + folder.path() + "zordata/sounds/splout.wav");
  EXPECT_NE(game.app.pauseMusic, 0);
  // The pause music holds the handle the fake gave for that stream.
  EXPECT_EQ(game.app.pauseMusic, sound.soundOf(stream));
  EXPECT_TRUE(files::fileExists(dataFolder + "zordata/saves/save.ini"));
  EXPECT_TRUE(files::fileExists(dataFolder + "zordata/saves/pref-mac.ini"));
}

TEST_F(StartupTest, DisableMusicSilencesMusicForTheRunOnly) {
  write(folder / "zordata/saves/pref-mac.ini", "[Audio]\nMusic = 1\nDisableMusic = 1\n");
  sound.canStart = true;
  sound.loadable.insert(folder.path() + "zordata/music/pause.ogg");
  EXPECT_EQ(run(), 0);
  // DisableMusic silences music for this run and skips loading the pause stream, while the file
  // keeps Music = 1.
  EXPECT_EQ(game.app.pauseMusic, 0);  // not even loaded
  EXPECT_EQ(game.prefs.music, 0);
  EXPECT_NE(read("zordata/saves/pref-mac.ini").find("Music = 1\n"), std::string::npos);
}

TEST_F(StartupTest, MinusSKeepsSoundOffForThisRunWithoutChangingThePreferenceFile) {
  sound.canStart = true;
  EXPECT_EQ(run({"-s"}), 0);
  // "-s" never starts the sound output, even though it could start, and leaves the file's Sound =
  // 1 as it was.
  EXPECT_EQ(sound.starts, 0);
  EXPECT_FALSE(game.app.soundWorks);
  EXPECT_NE(read("zordata/saves/pref-mac.ini").find("Sound = 1\nMusic = 1\nDisableAudio = 0\n"), std::string::npos);
}

TEST_F(StartupTest, AnUnreadableRunFileIsIgnoredAndPlayStartsFromTheSave) {
  // Present as given and under the runs folder, and unreadable both times.
  write(start / "best.zorrun", "not a run file");
  write(folder / "zordata/runs/best.zorrun", "not one either");
  EXPECT_EQ(run({"best.zorrun"}), 0);
  EXPECT_EQ(game.app.runNumber, 0);
  EXPECT_FALSE(game.random.replaying);
  EXPECT_EQ(splashes(), 1);  // a run file alone does not skip the splash
  EXPECT_NE(read("zordata/saves/save.ini").find("LevelID = first\n"), std::string::npos);
}

// A run file whose speedrun the game played does not have (one made in a game
// file, started alone on the built-in game) is not replayed, and the error
// output says so and why; with its game named before it, it replays.
constexpr const char* kRushGame = R"(<zorlan version="1" gtitle="Rush">
  <speedrun name="Rush" zone="first"/>
  <zone id="first"><levels><level z="0"/></levels><entrance x="0" y="0" level="0"/></zone>
</zorlan>)";

TEST_F(StartupTest, ARunFileNotReplayedSaysWhyOnTheErrorOutput) {
  write(start / "my.zorlan", kRushGame);
  // The run file names its speedrun "RUSH"; the game file defines "Rush".
  write(start / "rush1.zorrun", encodeRunFile("RUSH", 7, 0, {}));
  write(start / "notes.zorrun", "not a run file");
  struct Case {
    std::vector<std::string> args;
    bool replayed;
    std::string line;
  };
  // Cases in order: alone on the built-in game, where the speedrun is missing and the message
  // gives the fix; with its game named by "-g", where it replays; a file that isn't a run file,
  // with the game named by extension; and a file that isn't there.
  const Case cases[] = {
      {{"rush1.zorrun"}, false,
       "Zorlan: the run file rush1.zorrun was not replayed: its speedrun RUSH is not in the built-in game. A run "
       "file replays with the game it was made in: name the game file before it (zorlan my.zorlan rush1.zorrun).\n"},
      {{"-g", "my.zorlan", "rush1.zorrun"}, true, ""},
      {{"my.zorlan", "notes.zorrun"}, false,
       "Zorlan: the run file notes.zorrun was not replayed: it is not a run file.\n"},
      {{"gone.zorrun"}, false, "Zorlan: the run file gone.zorrun was not replayed: it could not be read.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    Game fresh;
    fresh.sounds.attach(sound, folder.path());
    FakePlatform p;
    int frames = 0;
    p.beforeKeyboard = [&](FakePlatform& f, int) {
      if (fresh.world.currentZoneNode != nullptr && ++frames >= 3) f.quit = true;
    };
    std::ostringstream errors;
    // Each case collects its error output in its own stream, so the expected line is compared
    // exactly, and an empty expectation means no output at all.
    args.errors = &errors;
    args.args = c.args;
    EXPECT_EQ(runProgram(fresh, p, args), 0);
    // A replay is recognised by a nonempty replay path.
    EXPECT_EQ(!fresh.run.replayFilePath.empty(), c.replayed);
    EXPECT_EQ(errors.str(), c.line);
  }
}

TEST_F(StartupTest, TheKeyboardSetupStartOpensTheKeyboardScreen) {
  EXPECT_EQ(run({"-k"}), 0);
  // "-k" opens the keyboard setup screen instead of starting play.
  EXPECT_EQ(game.app.menuScreen, menu_screen::Keyboard);
  EXPECT_NE(game.app.menuState, menu_state::Playing);
}

TEST(ScreenSizes, ListsEachSizeOnceByWidthThenHeight) {
  const std::vector<DisplayMode> modes = {
      {800, 600, 32, 60}, {640, 480, 32, 60}, {800, 480, 32, 60}, {1024, 768, 32, 60}, {1024, 768, 32, 75},
  };
  // Modes that differ only in depth or refresh rate give one size, so 1024x768 at 60 and at 75 is
  // listed once. Sizes are ordered by width, then height, so 800x480 comes before 800x600.
  const std::vector<ScreenSize> sizes = listScreenSizes(modes);
  ASSERT_EQ(sizes.size(), 4u);
  const int32_t expected[4][2] = {{640, 480}, {800, 480}, {800, 600}, {1024, 768}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(sizes[i].width, expected[i][0]);
    EXPECT_EQ(sizes[i].height, expected[i][1]);
  }
  EXPECT_TRUE(listScreenSizes({}).empty());
}

}  // namespace
}  // namespace zor
