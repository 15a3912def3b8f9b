/*
 * Checks how the editor starts the game for a test run: the argument list it builds, how it finds
 * or asks for the game program, which entrance it starts at, and the temporary copy of the game it
 * writes beside the game and removes afterwards. `RunPort` records each program run together with
 * what the game file held at that moment. The fixture builds program, preference and games folders
 * under a temporary folder. Several tests fork a child that is killed in the middle of a run. They
 * then check which files a later run, opening the game, or the start-up tidy removes or leaves,
 * and which numbered temporary name (`zorled.xml`, `zorled-2.xml`, …) a run takes.
 */
#include "editor/core/test_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "editor/core/commands.h"
#include "editor/core/session.h"
#include "editor/core/test_run_file.h"
#include "editor/core/zone_records.h"
#include "platform/folder_list.h"
#include "tests/editor/core/editor_fixture.h"

namespace zor::editor::test {
namespace {

// Each row gives the zone switch, entrance, flag mode and setflags, and the arguments expected
// after the game file. Mode 0 adds no `-f`, and mode 1 adds `-f x`. Mode 2 passes the setflags, or
// `x` when they are empty. Without the zone switch there is no `-z`, and an empty entrance still
// gives `castle:`.
TEST(TestRunArguments, FlagModesAndZones) {
  struct Case {
    bool withZone;
    const char* entrance;
    int mode;
    const char* setflags;
    std::vector<std::string> tail;  // after the program, "-g" and the file
  };
  const Case cases[] = {
      {false, "", 0, "3,7", {}},
      {false, "", 1, "3,7", {"-f", "x"}},
      {true, "gate", 2, "3,7", {"-z", "castle:gate", "-f", "3,7"}},
      {true, "", 2, "", {"-z", "castle:", "-f", "x"}},
      {true, "-", 0, "", {"-z", "castle:-"}},
      {true, "a_b", 1, "", {"-z", "castle:a_b", "-f", "x"}},
  };
  for (const Case& c : cases) {
    // Every expected list starts with the program, `-g` and the game file, whatever the case.
    std::vector<std::string> expected = {"/opt/zorlan", "-g", "/g/zorled.xml"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(testRunArguments("/opt/zorlan", "/g/zorled.xml", "castle", c.entrance, c.withZone, c.mode, c.setflags),
              expected);
  }
}

// `entranceNamePart` takes the text after the first underscore only, so `entrance_north_gate`
// keeps its second underscore and gives `north_gate`. No underscore, or nothing after it, gives an
// empty part.
TEST(TestRunArguments, EntranceIsEverythingAfterTheFirstUnderscore) {
  EXPECT_EQ(entranceNamePart("entrance"), "");
  EXPECT_EQ(entranceNamePart("entrance_gate"), "gate");
  EXPECT_EQ(entranceNamePart("entrance_north_gate"), "north_gate");
  EXPECT_EQ(entranceNamePart("entrance_"), "");
}

// A desktop whose program runs are scripted; it notes what the game would have seen.
class RunPort : public FakePort {
 public:
  // A snapshot taken at the moment the game is started, before anything is cleaned up.
  struct Run {
    std::vector<std::string> argv;
    std::string folder;
    bool windowShown;
    std::string gameFile;  // the temporary file's content during the run
  };
  // One entry per `runProgram` call, in call order.
  std::vector<Run> runs;
  // Returned by every run; tests set a failure here to make the game fail to start.
  process::Result result{true, 0, ""};
  // Called after the run is recorded and before the result is returned, so a test can kill the
  // process while the game is still "playing".
  std::function<void()> during;  // what happens while the game plays

  process::Result runProgram(const std::vector<std::string>& argv, const std::string& folder) override {
    Run run{argv, folder, windowShown, ""};
    // `argv[2]` is the file after the program and `-g`. It is read now, capped at 1u << 20 =
    // 1048576 bytes, because the run removes it once it ends.
    if (argv.size() > 2) files::readFile(argv[2], run.gameFile, 1u << 20);
    runs.push_back(run);
    if (during) during();
    return result;
  }
};

// A command host with nothing to maximise and no executable of its own.
class NoHost : public CommandHost {
 public:
  void toggleMaximised() override {}
  std::string ownExecutable() override { return ""; }
};

class TestRunTest : public ::testing::Test {
 protected:
  // `zordata` under the program folder is where an unsaved game's temporary file goes. `games`
  // holds the game being edited.
  TestRunTest() : editor(port) {
    editor.folders.program = temp / "bin/";
    editor.folders.preference = temp / "prefs/";
    files::createPath(editor.folders.program + "zordata");
    files::createPath(editor.folders.preference);
    files::createPath(temp / "games");
  }
  // A shell script header with mode 0755 is enough for `findGameExecutable` to accept the file as
  // a program.
  std::string makeExecutable(const std::string& path) {
    EXPECT_TRUE(files::writeFileAtomic(path, "#!/bin/sh\n"));
    ::chmod(path.c_str(), 0755);
    return path;
  }
  std::string gamePath() const { return temp / "games/castle.zorlan"; }
  // `ASSERT_` failures here return from this helper only, and the calling test goes on.
  void openGame(const std::string& zones) {
    ASSERT_TRUE(files::writeFileAtomic(gamePath(), "<zorlan version=\"1\">" + zones + "</zorlan>"));
    ASSERT_TRUE(loadGameFileForEditing(editor, gamePath()));
  }
  // Ids are compared exactly. An id that matches no zone leaves no zone open and reports nothing.
  void openZoneById(const std::string& id) {
    for (const ZoneEntry& z : editor.game.zones) {
      if (z.id == id) {
        ASSERT_TRUE(openZone(editor, z.node));
      }
    }
  }
  // Sets the flag and the count directly rather than through `selectObject`, on every record whose
  // element has this name.
  void select(const std::string& elementName) {
    for (auto& record : editor.zone.objects) {
      if (record->node && record->node->name == elementName) {
        record->flags |= objflag::Selected;
        ++editor.zone.selectionCount;
      }
    }
  }
  // Every file of the game's folder, hidden ones too.
  std::vector<std::string> gameFolder() { return files::listFilesWithSuffix(temp / "games", ""); }
  // The read's success is not checked, so a missing file only shows up as a content mismatch.
  std::string readBack(const std::string& path) {
    std::string out;
    files::readFile(path, out, 1u << 20);
    return out;
  }

  // `editor` is built from `port`, so `port` must be declared before `editor`. `temp` comes first
  // because the constructor body writes under it.
  zor::testing::TempFolder temp;
  RunPort port;
  Editor editor;
  NoHost host;
};

// Zone "First" with the default entrance at x 0, `entrance_gate` at 400 and `entrance_far_away` at
// 900.
constexpr const char* kCastle =
    "<zone id=\"First\"><levels><level z=\"0\"/></levels><entrance x=\"0\" y=\"0\" z=\"0\"/>"
    "<entrance_gate x=\"400\" y=\"0\" z=\"0\"/><entrance_far_away x=\"900\" y=\"0\" z=\"0\"/></zone>";

TEST_F(TestRunTest, FindsTheGameProgram) {
  EXPECT_EQ(findGameExecutable(editor), "");
  const std::string beside = makeExecutable(editor.folders.program + "zorlan");
  EXPECT_EQ(findGameExecutable(editor), beside);
  // Looking the program up does not store it in `prefs.executable`; only a run does.
  EXPECT_EQ(editor.prefs.executable, "");  // looking does not store it; a run does
  // A preference naming a file that cannot run, or a folder, is passed over.
  ASSERT_TRUE(files::writeFileAtomic(temp / "notes.txt", "x"));
  // A preference naming a plain file, a folder or a missing path is passed over, and the program
  // beside the editor is found instead.
  for (const std::string& p : {temp / "notes.txt", temp.path(), temp / "missing"}) {
    editor.prefs.executable = p;
    EXPECT_EQ(findGameExecutable(editor), beside) << p;
  }
  editor.prefs.executable = makeExecutable(temp / "mygame");
  EXPECT_EQ(findGameExecutable(editor), temp / "mygame");
}

// The first file offered cannot run, so it is refused with exactly one message and the preference
// stays empty.
TEST_F(TestRunTest, RequesterTakesOnlyAnExecutable) {
  ASSERT_TRUE(files::writeFileAtomic(temp / "notes.txt", "x"));
  port.fileChoices.push_back({true, temp / "notes.txt", 0});
  EXPECT_FALSE(chooseGameExecutable(editor));
  EXPECT_EQ(editor.prefs.executable, "");
  ASSERT_EQ(port.messages.size(), 1u);
  ASSERT_EQ(port.openRequests.size(), 1u);
  EXPECT_EQ(port.openRequests[0].title, "Select Game Executable");
  EXPECT_EQ(port.openRequests[0].pattern, "All Files (*.*)|*");
  port.fileChoices.push_back({true, makeExecutable(temp / "mygame"), 0});
  EXPECT_TRUE(chooseGameExecutable(editor));
  EXPECT_EQ(editor.prefs.executable, temp / "mygame");
  EXPECT_FALSE(chooseGameExecutable(editor));  // cancelled: kept
  EXPECT_EQ(editor.prefs.executable, temp / "mygame");
}

// With `nearest` 0 the part is `-`. With `nearest` 1 the entrance closest to the camera is taken.
// At camx 800, far_away is 100 away, gate is 400 away and the default entrance is 800 away.
TEST_F(TestRunTest, StartEntrance) {
  openGame(kCastle);
  openZoneById("First");
  std::string part;
  editor.game.nearest = 0;
  ASSERT_TRUE(startEntrancePart(editor, &part));
  EXPECT_EQ(part, "-");
  editor.game.nearest = 1;
  editor.zone.view.camx = 800;
  ASSERT_TRUE(startEntrancePart(editor, &part));
  EXPECT_EQ(part, "far_away");
  // At camx 200 the default entrance (x 0) and the gate (x 400) are both 200 away.
  editor.zone.view.camx = 200;  // as near to both: the earlier in the object list
  ASSERT_TRUE(startEntrancePart(editor, &part));
  const EditorObject* firstListed = nullptr;
  for (const auto& r : editor.zone.objects) {
    // The first listed entrance other than far_away is the one the tie should pick.
    if (r->kind == kind::Entrance && r->x != 900.0f && !firstListed) firstListed = r.get();
  }
  ASSERT_NE(firstListed, nullptr);
  EXPECT_EQ(part, entranceNamePart(firstListed->node->name));
  select("entrance");  // the selected default entrance wins: an empty part
  ASSERT_TRUE(startEntrancePart(editor, &part));
  EXPECT_EQ(part, "");
}

// The user's own `zorled.xml` is already there, so the run must take `zorled-2.xml`. The selected
// gate gives `First:gate`, and mode 2 passes `3,7`.
TEST_F(TestRunTest, RunsTheGameOnATemporaryCopyAndRemovesIt) {
  makeExecutable(editor.folders.program + "zorlan");
  openGame(kCastle);
  openZoneById("First");
  select("entrance_gate");
  editor.game.gflagTestMode = 2;
  editor.game.setflags = "3,7";
  // A game of the user's that happens to carry the temporary name.
  ASSERT_TRUE(files::writeFileAtomic(temp / "games/zorled.xml", "mine"));
  startTestRun(editor, host);

  ASSERT_EQ(port.runs.size(), 1u);
  const RunPort::Run& run = port.runs[0];
  EXPECT_EQ(run.argv, (std::vector<std::string>{editor.folders.program + "zorlan", "-g", temp / "games/zorled-2.xml",
                                                "-z", "First:gate", "-f", "3,7"}));
  EXPECT_EQ(run.folder, temp / "games/");
  // The editor's window is hidden while the game runs and shown again afterwards.
  EXPECT_FALSE(run.windowShown);
  EXPECT_NE(run.gameFile.find("<entrance_gate"), std::string::npos);
  EXPECT_TRUE(port.windowShown);
  EXPECT_TRUE(port.questions.empty());
  EXPECT_TRUE(port.messages.empty());
  // The temporary copy is gone after the run, and the user's file of the bare name is left with
  // its content.
  EXPECT_EQ(gameFolder(), (std::vector<std::string>{"castle.zorlan", "zorled.xml"}));
  std::string mine;
  files::readFile(temp / "games/zorled.xml", mine, 100);
  EXPECT_EQ(mine, "mine");
}

TEST_F(TestRunTest, GameProgramFoundBesideTheEditorBecomesTheSetting) {
  const std::string beside = makeExecutable(editor.folders.program + "zorlan");
  openGame(kCastle);
  // An empty setting, and one naming a file that cannot run, are both replaced.
  for (const std::string& setting : {std::string(), temp / "games/castle.zorlan"}) {
    SCOPED_TRACE(setting);
    editor.prefs.executable = setting;
    startTestRun(editor, host);
    EXPECT_EQ(editor.prefs.executable, beside);
    ASSERT_FALSE(port.runs.empty());
    EXPECT_EQ(port.runs.back().argv.front(), beside);
  }
  // A setting that names a program is kept.
  editor.prefs.executable = makeExecutable(temp / "mygame");
  startTestRun(editor, host);
  EXPECT_EQ(editor.prefs.executable, temp / "mygame");
}

// With no saved path, the temporary file goes into the program folder's `zordata` and is removed
// after the run.
TEST_F(TestRunTest, GameNeverSavedRunsFromTheDataFolderBesideTheGame) {
  makeExecutable(editor.folders.program + "zorlan");
  openGame(kCastle);
  editor.game.path.clear();
  startTestRun(editor, host);
  ASSERT_EQ(port.runs.size(), 1u);
  EXPECT_EQ(port.runs[0].argv, (std::vector<std::string>{editor.folders.program + "zorlan", "-g",
                                                         editor.folders.program + "zordata/zorled.xml"}));
  EXPECT_EQ(port.runs[0].folder, editor.folders.program + "zordata/");
  EXPECT_FALSE(files::fileExists(editor.folders.program + "zordata/zorled.xml"));
}

// A start failure is reported with the program path and the reason, joined by `\r\n`. The window
// still comes back and the temporary file is still removed.
TEST_F(TestRunTest, GameThatFailsToStartIsReported) {
  makeExecutable(editor.folders.program + "zorlan");
  openGame(kCastle);
  port.result = {false, -1, "Permission denied"};
  startTestRun(editor, host);
  ASSERT_EQ(port.messages.size(), 1u);
  EXPECT_EQ(port.messages[0].text,
            "Could not start the game:\r\n" + editor.folders.program + "zorlan\r\n\r\nPermission denied");
  EXPECT_TRUE(port.windowShown);
  EXPECT_EQ(gameFolder(), std::vector<std::string>{"castle.zorlan"});
}

// With no answers queued, only the first question is asked and the run stops there.
TEST_F(TestRunTest, QuestionsBeforeTheRun) {
  makeExecutable(editor.folders.program + "zorlan");
  // No zone "first", and a zone with warnings: No to either abandons the run.
  openGame("<zone id=\"yard\"><levels><level z=\"0\"/></levels><entrance_a/><block oname=\"you\"/></zone>");
  openZoneById("yard");
  editor.game.nearest = 0;
  startTestRun(editor, host);
  EXPECT_EQ(port.questions, std::vector<std::string>{"Every game requires a zone with the ID 'first'.\n\nContinue testing?"});
  // Yes to the missing 'first' zone, then No to the warnings: three questions in all, no run and
  // no file left.
  port.answers = {Answer::Yes, Answer::No};
  startTestRun(editor, host);
  ASSERT_EQ(port.questions.size(), 3u);
  EXPECT_EQ(port.questions[2],
            "Zone warnings:\n - Missing default (unnamed) entrance\n - Block with reserved Oname (you)\n\n"
            "Continue testing?");
  EXPECT_TRUE(port.runs.empty());
  EXPECT_EQ(gameFolder(), std::vector<std::string>{"castle.zorlan"});
  port.answers = {Answer::Yes, Answer::Yes};
  startTestRun(editor, host);
  ASSERT_EQ(port.runs.size(), 1u);
  // `nearest` is 0, so the zone part ends in `-`.
  EXPECT_EQ(port.runs[0].argv.at(4), "yard:-");
}

// A zone with no entrances at all stops before anything is written.
TEST_F(TestRunTest, NearestWithoutAnyEntranceStops) {
  makeExecutable(editor.folders.program + "zorlan");
  openGame("<zone id=\"first\"><levels><level z=\"0\"/></levels></zone>");
  openZoneById("first");
  startTestRun(editor, host);
  ASSERT_EQ(port.messages.size(), 1u);
  EXPECT_EQ(port.messages[0].text, "This zone needs at least one entrance!");
  EXPECT_TRUE(port.runs.empty());
  EXPECT_EQ(gameFolder(), std::vector<std::string>{"castle.zorlan"});
}

// With no zones, the offer to create one is declined (no answer queued), so nothing runs. Next, no
// program exists, so the user is offered a browse. The requester finds no queued choice and is
// cancelled.
TEST_F(TestRunTest, WithoutZonesOrProgramNothingIsWritten) {
  openGame("");
  startTestRun(editor, host);
  EXPECT_EQ(port.questions,
            std::vector<std::string>{"You cannot test a game that contains no zones.\r\nWould you like to create one now?"});
  openGame(kCastle);
  port.questions.clear();
  port.answers = {Answer::Yes};  // browse, then cancel the requester
  startTestRun(editor, host);
  EXPECT_EQ(port.questions,
            std::vector<std::string>{"Could not find game executable.\r\nWould you like to browse for it now?"});
  EXPECT_EQ(port.openRequests.size(), 1u);
  // A program chosen in the requester starts the run over.
  port.answers = {Answer::Yes};
  port.fileChoices.push_back({true, makeExecutable(temp / "mygame"), 0});
  startTestRun(editor, host);
  ASSERT_EQ(port.runs.size(), 1u);
  EXPECT_EQ(port.runs[0].argv[0], temp / "mygame");
  EXPECT_EQ(gameFolder(), std::vector<std::string>{"castle.zorlan"});
}

// Names count upward from `-2`, skipping any that exist. `zorled` and `zorled-2` are taken, so the
// first file gets `-3`. The second gets `-4` because `-3` is still held.
TEST_F(TestRunTest, TemporaryNamesNeverTakeAnExistingFile) {
  ASSERT_TRUE(files::writeFileAtomic(temp / "games/zorled.xml", "a"));
  ASSERT_TRUE(files::writeFileAtomic(temp / "games/zorled-2.xml", "b"));
  TestRunFile first = TestRunFile::create(temp / "games/", "game one");
  EXPECT_EQ(first.path(), temp / "games/zorled-3.xml");
  TestRunFile second = TestRunFile::create(temp / "games/", "game two");
  EXPECT_EQ(second.path(), temp / "games/zorled-4.xml");
  EXPECT_EQ(readBack(second.path()), "game two");
  // A folder that does not exist gives no file.
  EXPECT_FALSE(TestRunFile::create(temp / "missing/", "x").made());
  first.remove();
  second.remove();
  // Removing the two runs leaves both files the user made.
  EXPECT_EQ(gameFolder(), (std::vector<std::string>{"zorled-2.xml", "zorled.xml"}));
  EXPECT_EQ(readBack(temp / "games/zorled.xml"), "a");
}

// Runs `work` in a child process that is then killed, as an editor killed at
// that moment would be: none of its own clean-up runs.
void inKilledProcess(const std::function<void()>& work) {
  // The child gets its own copy of memory, so what it records in `port` is never seen by the
  // parent.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // `_exit(1)` below is only reached if raising SIGKILL somehow returns.
    work();
    ::raise(SIGKILL);
    ::_exit(1);
  }
  int status = 0;
  // The parent requires death by SIGKILL. A child that exits by itself, such as through `_exit(3)`
  // in a check, fails here.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST_F(TestRunTest, FileOfARunWhoseEditorWasKilledIsRemovedAndItsNameUsedAgain) {
  makeExecutable(editor.folders.program + "zorlan");
  openGame(kCastle);
  const std::string temporary = temp / "games/zorled.xml";
  // Three editors killed one after another each leave `zorled.xml`, so every run after a killed
  // one gets the bare name again.
  for (int kill = 0; kill < 3; ++kill) {
    inKilledProcess([&] {
      port.during = [] { ::raise(SIGKILL); };
      startTestRun(editor, host);
    });
    ASSERT_TRUE(files::fileExists(temporary));
  }
  startTestRun(editor, host);
  // The killed runs were recorded only in the children's copies of `port`, so this is the parent's
  // only run.
  ASSERT_EQ(port.runs.size(), 1u);
  EXPECT_EQ(port.runs[0].argv.at(2), temporary);
  EXPECT_EQ(gameFolder(), std::vector<std::string>{"castle.zorlan"});

  // Opening the game removes what a killed run left beside it.
  inKilledProcess([&] {
    port.during = [] { ::raise(SIGKILL); };
    startTestRun(editor, host);
  });
  ASSERT_TRUE(files::fileExists(temporary));
  closeGame(editor);
  // Loading the game again removes the file the last killed run left.
  ASSERT_TRUE(loadGameFileForEditing(editor, gamePath()));
  EXPECT_EQ(gameFolder(), std::vector<std::string>{"castle.zorlan"});
}

// A game that hangs keeps its file when the editor is killed: the file is in
// use until the game ends too, then it goes.
TEST_F(TestRunTest, FileOfAGameStillPlayingStaysUntilTheGameEnds) {
  // The game, orphaned by the killed editor, comes to this process to be waited for.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  makeExecutable(editor.folders.program + "zorlan");
  openGame(kCastle);
  const std::string gamePidFile = temp / "game.pid";
  inKilledProcess([&] {
    // Spawns `sleep 60` as the game and writes its pid to a file, since the child's memory is
    // lost. Then the editor child is killed while `sleep` keeps running.
    port.during = [&] {
      pid_t game = 0;
      char sleepName[] = "sleep";
      char seconds[] = "60";
      char* argv[] = {sleepName, seconds, nullptr};
      if (::posix_spawnp(&game, "sleep", nullptr, nullptr, argv, environ) != 0) ::_exit(2);
      files::writeFileAtomic(gamePidFile, std::to_string(game));
      ::raise(SIGKILL);
    };
    startTestRun(editor, host);
  });
  // The game process outlived the editor and was handed to this process as subreaper.
  const pid_t game = static_cast<pid_t>(std::stol(readBack(gamePidFile)));
  ASSERT_GT(game, 0);
  const std::string first = temp / "games/zorled.xml";
  startTestRun(editor, host);
  ASSERT_EQ(port.runs.size(), 1u);
  // While the game still lives, its file keeps its name, so the new run takes `zorled-2.xml`.
  EXPECT_EQ(port.runs[0].argv.at(2), temp / "games/zorled-2.xml");
  EXPECT_NE(readBack(first).find("<entrance_gate"), std::string::npos);

  ::kill(game, SIGKILL);
  int status = 0;
  // Reaping the game is possible only because this process is its subreaper.
  ASSERT_EQ(::waitpid(game, &status, 0), game);
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 0), 0);
  // Once the game has ended, the next run clears its file and reuses the bare name.
  startTestRun(editor, host);
  ASSERT_EQ(port.runs.size(), 2u);
  EXPECT_EQ(port.runs[1].argv.at(2), first);
  EXPECT_EQ(gameFolder(), std::vector<std::string>{"castle.zorlan"});
}

// Files of the temporary name that the editor did not make, or that changed
// after its run ended, are never removed.
TEST_F(TestRunTest, FilesOfTheNameThatAreNotARunsStay) {
  // `leaveEndedRun` leaves a run's file exactly as a killed editor would. Exiting with 3 on a
  // wrong name makes the parent's SIGKILL check fail.
  const std::string folder = temp / "games/";
  const std::string name = folder + "zorled.xml";
  const auto leaveEndedRun = [&] {
    inKilledProcess([&] {
      TestRunFile file = TestRunFile::create(folder, "the run's game");
      if (file.path() != name) ::_exit(3);
      ::raise(SIGKILL);
    });
  };
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"a file of the user's", [&] { ASSERT_TRUE(files::writeFileAtomic(name, "mine")); }},
      {"a file put in the place of an ended run's",
       [&] {
         leaveEndedRun();
         ASSERT_TRUE(files::writeFileAtomic(name, "mine"));
       }},
      {"an ended run's file written over in place",
       [&] {
         leaveEndedRun();
         // `O_TRUNC` through `open` changes the same file in place, instead of putting another
         // file at the name.
         const int fd = ::open(name.c_str(), O_WRONLY | O_TRUNC);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(::write(fd, "mine", 4), 4);
         ::close(fd);
       }},
      {"a lock file of the name that is not a run's",
       [&] {
         ASSERT_TRUE(files::writeFileAtomic(folder + ".zorled.xml.lock", "something else"));
         ASSERT_TRUE(files::writeFileAtomic(name, "mine"));
       }},
  };
  // In every case nothing is removed, the user's content survives a new run made and removed
  // beside it, and the new run takes `-2`.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    EXPECT_EQ(removeEndedTestRunFiles(folder), 0);
    EXPECT_EQ(readBack(name), "mine");
    TestRunFile run = TestRunFile::create(folder, "x");
    EXPECT_EQ(run.path(), folder + "zorled-2.xml");
    run.remove();
    EXPECT_EQ(readBack(name), "mine");
    ASSERT_TRUE(files::deleteFile(name));
    // There may be no lock file in this case, so its removal is not checked.
    files::deleteFile(folder + ".zorled.xml.lock");
  }
  // What an ended run left as it left it goes.
  leaveEndedRun();
  // An ended run's file left untouched is the one thing removed. The count is 1, and the folder,
  // hidden files included, ends empty.
  EXPECT_EQ(removeEndedTestRunFiles(folder), 1);
  EXPECT_TRUE(gameFolder().empty());
}

// The name of a run's lock file held by something of the user's (a fifo, a
// link, a folder, an empty file): the run takes the next name, and what holds
// the name is never removed or written.
TEST_F(TestRunTest, LockNamesHeldByTheUsersFilesAreLeftAndTheNextNameTaken) {
  namespace fs = std::filesystem;
  const std::string folder = temp / "games/";
  const std::string lock = folder + ".zorled.xml.lock";
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"a fifo", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); }},
      {"a link to a file", [&] { fs::create_symlink(folder + "castle.zorlan", lock); }},
      {"a link to nowhere", [&] { fs::create_symlink(folder + "none", lock); }},
      {"a folder", [&] { fs::create_directory(lock); }},
      {"an empty file", [&] { ASSERT_TRUE(files::writeFileAtomic(lock, "")); }},
  };
  ASSERT_TRUE(files::writeFileAtomic(folder + "castle.zorlan", "mine"));
  // Pointing the preference folder here makes `tidyPreferenceFolder` pass over the same lock
  // names.
  editor.folders.preference = folder;  // the start-up tidy of a preference folder there
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    // `symlink_status` describes the link itself, not its target, so a link must still be a link
    // afterwards.
    const auto before = fs::symlink_status(lock).type();
    TestRunFile run = TestRunFile::create(folder, "x");
    EXPECT_EQ(run.path(), folder + "zorled-2.xml");
    run.remove();
    EXPECT_EQ(removeEndedTestRunFiles(folder), 0);
    tidyPreferenceFolder(editor);
    ASSERT_EQ(fs::symlink_status(lock).type(), before);
    // A regular lock file of the user's must stay empty, which shows it was never written.
    if (before == fs::file_type::regular) {
      EXPECT_EQ(readBack(lock), "");
    }
    EXPECT_EQ(readBack(folder + "castle.zorlan"), "mine");
    // `fs::remove` takes away any of the five kinds, an empty folder included, before the next
    // case.
    fs::remove(lock);
  }
  // An empty lock file of a run's other name is the user's too.
  ASSERT_TRUE(files::writeFileAtomic(folder + ".zorled-5.xml.lock", ""));
  EXPECT_EQ(removeEndedTestRunFiles(folder), 0);
  tidyPreferenceFolder(editor);
  EXPECT_TRUE(files::fileExists(folder + ".zorled-5.xml.lock"));
}

TEST_F(TestRunTest, RunNeverLacksAName) {
  makeExecutable(editor.folders.program + "zorlan");
  openGame(kCastle);
  ASSERT_TRUE(files::writeFileAtomic(temp / "games/zorled.xml", "mine"));
  // Names `-2` through `-120` are made as well, 120 taken names in all counting the bare one.
  for (int i = 2; i <= 120; ++i) {
    ASSERT_TRUE(files::writeFileAtomic(temp / ("games/zorled-" + std::to_string(i) + ".xml"), "mine"));
  }
  startTestRun(editor, host);
  ASSERT_EQ(port.runs.size(), 1u);
  // The run goes on counting past 120 taken names to `-121`, with no message.
  EXPECT_EQ(port.runs[0].argv.at(2), temp / "games/zorled-121.xml");
  EXPECT_TRUE(port.messages.empty());
}

}  // namespace
}  // namespace zor::editor::test
