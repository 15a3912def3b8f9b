#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "editor/core/commands.h"
#include "editor/core/session.h"
#include "platform/folder_list.h"
#include "tests/editor/core/editor_fixture.h"
#include "tests/support/killed_writes.h"

namespace zor::editor::test {
namespace {

class FakeHost : public CommandHost {
 public:
  void toggleMaximised() override {}
  std::string ownExecutable() override { return "/opt/zorled"; }
};

class SessionTest : public EditorTest {
 protected:
  std::string game(const std::string& name = "castle.zorlan") {
    return writeFile(name, "<zorlan version=\"1\" gtitle=\"Castle\"><zone id=\"hall\" notes=\"Mind the gap\">"
                           "<levels><level z=\"0\"/></levels></zone><zone id=\"attic\"/></zorlan>");
  }
  std::vector<std::string> backups() { return listBackupFiles(editor.folders.preference); }
  std::string pref(const std::string& name) { return editor.folders.preference + name; }
};

TEST_F(SessionTest, AutomaticBackupComesAtTheFirstEventAfterSixtySeconds) {
  afterEvent(editor);  // no game: never a backup
  port.clock += 1000;
  afterEvent(editor);
  EXPECT_TRUE(backups().empty());

  ASSERT_TRUE(loadGameFileForEditing(editor, game()));
  port.clock += 60;
  afterEvent(editor);
  EXPECT_TRUE(backups().empty());
  port.clock += 1;
  afterEvent(editor);
  EXPECT_EQ(backups(), std::vector<std::string>{"castle.zorlan.tmp"});
  EXPECT_EQ(readBack(pref("castle.zorlan.tmp")), readBack(temp / "castle.zorlan"));
  // The next one 60 seconds after this one, whether or not the game changed.
  ASSERT_TRUE(files::deleteFile(pref("castle.zorlan.tmp")));
  port.clock += 60;
  afterEvent(editor);
  EXPECT_TRUE(backups().empty());
  port.clock += 1;
  afterEvent(editor);
  EXPECT_EQ(backups().size(), 1u);
  EXPECT_FALSE(editor.session.ended);
}

TEST_F(SessionTest, UnsavedGameIsBackedUpUnderTheEditorsName) {
  ASSERT_TRUE(loadGameFileForEditing(editor, game()));
  editor.game.fileName.clear();
  port.clock += 61;
  afterEvent(editor);
  EXPECT_EQ(backups(), std::vector<std::string>{"zorled.xml.tmp"});
}

TEST_F(SessionTest, UnwritableBackupFolderGivesTheStatusMessage) {
  ASSERT_TRUE(loadGameFileForEditing(editor, game()));
  editor.folders.preference = writeFile("plainfile", "x") + "/";
  port.clock += 61;
  afterEvent(editor);
  EXPECT_EQ(port.status[0], "Failed to save automatic backup: " + editor.folders.preference + "castle.zorlan.tmp");
  EXPECT_EQ(editor.session.lastBackupTime, port.clock);
}

TEST_F(SessionTest, QuitWritesPreferencesAndDeletesOnlyItsOwnBackups) {
  writeFile("prefs/other.zorlan.tmp", "theirs");
  ASSERT_TRUE(loadGameFileForEditing(editor, game()));
  port.clock += 61;
  afterEvent(editor);
  ASSERT_EQ(backups().size(), 2u);
  FakeHost host;
  dispatchCommand(editor, host, Command::Quit);
  EXPECT_TRUE(editor.session.quitRequested);
  EXPECT_TRUE(afterEvent(editor));
  EXPECT_EQ(port.endedWith, 0);
  EXPECT_FALSE(port.windowShown);
  EXPECT_EQ(backups(), std::vector<std::string>{"other.zorlan.tmp"});
  const EditorPreferences saved = readPreferences(pref("zorled.ini"));
  EXPECT_EQ(saved.lastFile, temp / "castle.zorlan");
}

// Two editors on one game file (New Window reopening it): each keeps its own
// backup, and after a crash of the first its work is offered at the next start.
TEST_F(SessionTest, TwoEditorsOnOneGameKeepTheirOwnBackups) {
  const std::string path = game();
  ASSERT_TRUE(loadGameFileForEditing(editor, path));
  editor.game.document->root()->setAttr("gtitle", "Unsaved work of the first");
  markModified(editor);
  FakePort secondPort;
  secondPort.clock = port.clock;
  Editor secondEditor(secondPort);
  Editor* second = &secondEditor;
  second->folders = editor.folders;
  second->session.backupCheck = false;  // started with "--notemp"
  ASSERT_TRUE(loadGameFileForEditing(*second, path));

  port.clock += 61;
  afterEvent(editor);
  ASSERT_EQ(backups(), std::vector<std::string>{"castle.zorlan.tmp"});
  const std::string firstBackup = readBack(pref("castle.zorlan.tmp"));
  EXPECT_NE(firstBackup.find("Unsaved work of the first"), std::string::npos);
  secondPort.clock += 61;
  afterEvent(*second);
  EXPECT_EQ(backups(), (std::vector<std::string>{"castle (2).zorlan.tmp", "castle.zorlan.tmp"}));
  EXPECT_EQ(readBack(pref("castle.zorlan.tmp")), firstBackup);
  // Each goes on writing its own.
  port.clock += 61;
  afterEvent(editor);
  secondPort.clock += 61;
  afterEvent(*second);
  EXPECT_EQ(readBack(pref("castle.zorlan.tmp")), firstBackup);
  EXPECT_EQ(backups().size(), 2u);

  // The second quits normally; then the first is killed (it never quits, and
  // the system lets its locks go).
  second->session.quitRequested = true;
  EXPECT_TRUE(afterEvent(*second));
  EXPECT_EQ(backups(), std::vector<std::string>{"castle.zorlan.tmp"});
  editor.session.backupLocks.clear();

  // The next start offers the first one's work.
  FakePort nextPort;
  Editor next(nextPort);
  next.folders = editor.folders;
  nextPort.chooserAnswers.push_back(0);
  nextPort.fileChoices.push_back({true, pref("castle.zorlan.tmp"), 0});
  EXPECT_TRUE(runBackupCheck(next));
  ASSERT_EQ(nextPort.choosers.size(), 1u);
  EXPECT_EQ(nextPort.choosers[0].prompt, "Some backup game files were found:");
  ASSERT_TRUE(gameOpen(next));
  EXPECT_EQ(next.game.document->root()->attr("gtitle"), "Unsaved work of the first");
}

// A backup that someone else wrote since this editor's last one is theirs: the
// editor writes its next backup beside it and leaves it at quit.
TEST_F(SessionTest, BackupRewrittenByAnotherIsNeitherOverwrittenNorDeleted) {
  ASSERT_TRUE(loadGameFileForEditing(editor, game()));
  port.clock += 61;
  afterEvent(editor);
  ASSERT_EQ(backups(), std::vector<std::string>{"castle.zorlan.tmp"});
  writeFile("prefs/castle.zorlan.tmp", "theirs");
  port.clock += 61;
  afterEvent(editor);
  EXPECT_EQ(backups(), (std::vector<std::string>{"castle (2).zorlan.tmp", "castle.zorlan.tmp"}));
  EXPECT_EQ(readBack(pref("castle.zorlan.tmp")), "theirs");
  requestClose(editor);
  EXPECT_TRUE(afterEvent(editor));
  EXPECT_EQ(backups(), std::vector<std::string>{"castle.zorlan.tmp"});
  EXPECT_EQ(readBack(pref("castle.zorlan.tmp")), "theirs");
}

// A second editor started while the first runs: the first one's backup is its
// crash protection, neither offered as a leftover nor deleted, renamed or
// taken over by the second.
TEST_F(SessionTest, RunningEditorsBackupIsNotAnotherEditorsLeftover) {
  ASSERT_TRUE(loadGameFileForEditing(editor, game()));
  port.clock += 61;
  afterEvent(editor);
  ASSERT_EQ(backups(), std::vector<std::string>{"castle.zorlan.tmp"});
  const std::string running = pref("castle.zorlan.tmp");
  const std::string runningContent = readBack(running);
  const auto startAnother = [&](FakePort& anotherPort, std::unique_ptr<Editor>* another) {
    *another = std::make_unique<Editor>(anotherPort);
    (*another)->folders = editor.folders;
    return runBackupCheck(**another);
  };

  // Only the running editor's backup: nothing is offered.
  {
    FakePort anotherPort;
    std::unique_ptr<Editor> another;
    EXPECT_TRUE(startAnother(anotherPort, &another));
    EXPECT_TRUE(anotherPort.choosers.empty());
  }
  // Beside a leftover of an ended editor, each answer touches the leftover only.
  const struct {
    const char* answer;
    int index;
    std::vector<std::string> backupsAfter;
    bool savedForLater;
  } answers[] = {
      {"Delete them all.", 2, {"castle.zorlan.tmp"}, false},
      {"Save them for later.", 1, {"castle.zorlan.tmp"}, true},
      // Browsing to the running editor's backup opens a copy of it; the
      // editor that opened it does not delete it at its quit.
      {"Browse and open...", 0, {"castle.zorlan.tmp", "old.zorlan.tmp"}, false},
  };
  for (const auto& a : answers) {
    SCOPED_TRACE(a.answer);
    writeFile("prefs/old.zorlan.tmp", "left by an editor that ended");
    FakePort anotherPort;
    anotherPort.chooserAnswers.push_back(a.index);
    anotherPort.fileChoices.push_back({true, running, 0});
    anotherPort.answers.push_back(Answer::No);  // do not save the opened backup
    std::unique_ptr<Editor> another;
    EXPECT_TRUE(startAnother(anotherPort, &another));
    ASSERT_EQ(anotherPort.choosers.size(), 1u);
    requestClose(*another);
    EXPECT_TRUE(afterEvent(*another));
    EXPECT_EQ(backups(), a.backupsAfter);
    EXPECT_EQ(readBack(running), runningContent);
    EXPECT_EQ(files::fileExists(pref("old.zorlan")), a.savedForLater);
    files::deleteFile(pref("old.zorlan.tmp"));
    files::deleteFile(pref("old.zorlan"));
  }

  // The running editor goes on with its own backup and deletes it at its quit.
  port.clock += 61;
  afterEvent(editor);
  EXPECT_EQ(backups(), std::vector<std::string>{"castle.zorlan.tmp"});
  requestClose(editor);
  EXPECT_TRUE(afterEvent(editor));
  EXPECT_TRUE(backups().empty());
  EXPECT_EQ(files::listFilesWithSuffix(editor.folders.preference, ".lock"), std::vector<std::string>{});
}

// What ended programs left in the preference folder goes at start-up: the
// temporary files of interrupted writes (of the preferences and of backups)
// and the editor's lock files whose backup is gone; backups stay for the
// backup check, and so do files of the user's merely named like a lock file.
TEST_F(SessionTest, StartUpRemovesWhatEndedProgramsLeftInThePreferenceFolder) {
  const pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const std::string endedPid = std::to_string(ended);
  const std::string ownPid = std::to_string(::getpid());
  writeFile("prefs/.zorled.ini.p" + endedPid + ".0badf00d.part", "; ZorlED 1.3\nWinX = ");
  writeFile("prefs/.castle.zorlan.tmp.p" + endedPid + ".12345678.part", "<zorlan");
  writeFile("prefs/.zorled.ini.p" + ownPid + ".abcdef01.part", "in flight");
  writeFile("prefs/castle.zorlan.tmp", "a backup");
  writeFile("prefs/.castle.zorlan.tmp.lock", std::string(kBackupLockRecord));
  writeFile("prefs/.gone.zorlan.tmp.lock", std::string(kBackupLockRecord));
  writeFile("prefs/.mynotes.tmp.lock", "");
  writeFile("prefs/.diary.tmp.lock", "Monday: fixed the lift\n");
  writeFile("prefs/zorled.ini", "; ZorlED 1.3\n");
  const zor::testing::LockHolder writer({editor.folders.preference + ".zorled.ini.p" + ownPid + ".abcdef01.part"});
  ASSERT_TRUE(writer.held());
  tidyPreferenceFolder(editor);
  EXPECT_EQ(files::listFilesWithSuffix(editor.folders.preference, ""),
            (std::vector<std::string>{".castle.zorlan.tmp.lock", ".diary.tmp.lock", ".mynotes.tmp.lock",
                                      ".zorled.ini.p" + ownPid + ".abcdef01.part", "castle.zorlan.tmp",
                                      "zorled.ini"}));
  EXPECT_EQ(readBack(pref(".mynotes.tmp.lock")), "");
  EXPECT_EQ(readBack(pref(".diary.tmp.lock")), "Monday: fixed the lift\n");
  EXPECT_TRUE(port.messages.empty());
}

// The lock files of a killed editor's backups are known as the editor's by
// their record: once the backup is gone, the next start removes them.
TEST_F(SessionTest, LockFilesOfAKilledEditorsBackupsGoWithTheBackups) {
  const struct {
    const char* how;
    std::function<std::string()> holdBackup;  // returns the backup's path
  } ways[] = {
      {"its automatic backup",
       [&] {
         EXPECT_TRUE(loadGameFileForEditing(editor, game()));
         port.clock += 61;
         afterEvent(editor);
         return pref("castle.zorlan.tmp");
       }},
      {"a backup it opened from the backup check",
       [&] {
         const std::string backup = writeFile("prefs/old.zorlan.tmp", readBack(game()));
         port.chooserAnswers.push_back(0);
         port.fileChoices.push_back({true, backup, 0});
         EXPECT_TRUE(runBackupCheck(editor));
         return backup;
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    closeGame(editor);
    editor.session = SessionState();
    const std::string backup = way.holdBackup();
    ASSERT_EQ(editor.session.backupLocks.count(backup), 1u);
    EXPECT_EQ(readBack(backupLockPath(backup)), std::string(kBackupLockRecord));
    editor.session.backupLocks.clear();  // killed: the system lets its locks go
    tidyPreferenceFolder(editor);
    EXPECT_TRUE(files::fileExists(backupLockPath(backup)));  // its backup is there
    ASSERT_TRUE(files::deleteFile(backup));
    tidyPreferenceFolder(editor);
    EXPECT_EQ(files::listFilesWithSuffix(editor.folders.preference, ".lock"), std::vector<std::string>{});
  }
}

// A file of the user's in the preference folder that merely has the name of a
// backup's lock file (".NAME.tmp.lock") is never removed or written: not by the
// start-up tidy, not by the backup check, not by the automatic backup.
TEST_F(SessionTest, UsersFilesNamedLikeABackupsLockStay) {
  const struct {
    const char* what;
    const char* content;
  } userFiles[] = {
      {"an empty file", ""},
      {"a note", "buy milk\n"},
      {"a test run's lock file", "ZorlED test run\n"},
  };
  const std::string notesLock = pref(".mynotes.tmp.lock");
  const std::string castleLock = pref(".castle.zorlan.tmp.lock");
  for (const auto& file : userFiles) {
    SCOPED_TRACE(file.what);
    writeFile("prefs/.mynotes.tmp.lock", file.content);
    tidyPreferenceFolder(editor);
    EXPECT_EQ(readBack(notesLock), file.content);

    // Beside a leftover backup of its name, whatever the user answers.
    for (const int answer : {1, 2}) {
      SCOPED_TRACE(answer == 1 ? "saved for later" : "deleted");
      writeFile("prefs/mynotes.tmp", "a backup");
      EXPECT_EQ(listLeftoverBackups(editor.folders.preference), std::vector<std::string>{"mynotes.tmp"});
      EXPECT_EQ(readBack(notesLock), file.content);
      port.chooserAnswers.push_back(answer);
      EXPECT_TRUE(runBackupCheck(editor));
      EXPECT_TRUE(backups().empty());
      ASSERT_TRUE(files::fileExists(notesLock));
      EXPECT_EQ(readBack(notesLock), file.content);
      files::deleteFile(pref("mynotes"));
    }

    // The automatic backup takes the next name, and its quit leaves the file.
    writeFile("prefs/.castle.zorlan.tmp.lock", file.content);
    closeGame(editor);
    editor.session = SessionState();
    ASSERT_TRUE(loadGameFileForEditing(editor, game()));
    port.clock += 61;
    afterEvent(editor);
    EXPECT_EQ(backups(), std::vector<std::string>{"castle (2).zorlan.tmp"});
    EXPECT_EQ(readBack(castleLock), file.content);
    quitEditor(editor, false);
    EXPECT_TRUE(backups().empty());
    ASSERT_TRUE(files::fileExists(castleLock));
    EXPECT_EQ(readBack(castleLock), file.content);
    EXPECT_EQ(files::listFilesWithSuffix(editor.folders.preference, ".lock"),
              (std::vector<std::string>{".castle.zorlan.tmp.lock", ".mynotes.tmp.lock"}));
    files::deleteFile(castleLock);
  }
}

// A write of the preferences (a file of two names here, so rewritten in place)
// killed half-way keeps their earlier content aside. When the file was changed
// since, the start-up leaves the copy and names it, as opening a game does for
// a game file; otherwise the earlier content is put back without a word.
TEST_F(SessionTest, StartUpNamesTheKeptCopyOfPreferencesChangedSinceAKilledWrite) {
  namespace fs = std::filesystem;
  std::string before = "; ZorlED 1.3\n";
  for (int i = 0; i < 100; ++i) before += "Recent" + std::to_string(i) + " = /games/castle.zorlan\n";
  const std::string changed = "; ZorlED 1.3\nWinX = 40\n";
  const std::string ini = pref("zorled.ini");
  const std::string other = temp / "dotfiles-zorled.ini";
  const auto keptCopies = [&] {
    std::vector<std::string> copies;
    for (const auto& e : fs::directory_iterator(editor.folders.preference)) {
      const std::string name = e.path().filename().string();
      if (name.size() > 4 && name.substr(name.size() - 4) == ".old") copies.push_back(e.path().string());
    }
    return copies;
  };
  for (const bool changedSince : {false, true}) {
    SCOPED_TRACE(changedSince ? "changed since" : "as the kill left it");
    port.messages.clear();
    fs::remove(ini);
    fs::remove(other);
    writeFile("prefs/zorled.ini", before);
    fs::create_hard_link(ini, other);
    ASSERT_TRUE(zor::testing::killedHalfWayThroughRewrite(ini, "; ZorlED 1.3\nWinX = 99\nWinY = 99\n"));
    ASSERT_NE(readBack(ini), before);
    if (changedSince) {
      std::ofstream out(other, std::ios::binary | std::ios::trunc);
      out << changed;
    }
    tidyPreferenceFolder(editor);
    EXPECT_EQ(fs::hard_link_count(ini), 2u);
    if (!changedSince) {
      EXPECT_EQ(readBack(ini), before);
      EXPECT_TRUE(keptCopies().empty());
      EXPECT_TRUE(port.messages.empty());
      continue;
    }
    EXPECT_EQ(readBack(ini), changed);
    const std::vector<std::string> copies = keptCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(readBack(copies[0]), before);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].title, "ZorlED");
    EXPECT_EQ(port.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(port.messages[0].text, "A save of this file was interrupted:\r\n" + ini +
                                         "\r\n\r\nThe file was changed after that.\r\nIts content from before "
                                         "that save is kept in:\r\n" + copies[0]);
  }
}

// A game of the user's in the preference folder named like a kept copy: the
// copy of an interrupted save that the user opened in an editor that was then
// killed, its backup saved for later. The start-up neither names nor touches
// it, alone or beside a game of its content under the name it seems kept for,
// while the kept copy of the preferences beside them is still named.
TEST_F(SessionTest, StartUpLeavesTheUsersGamesNamedLikeAKeptCopy) {
  namespace fs = std::filesystem;
  const std::string path = game();
  const std::string before = readBack(path);
  fs::create_hard_link(path, temp / "other name.zorlan");
  ASSERT_TRUE(zor::testing::killedHalfWayThroughRewrite(path, "<zorlan version=\"1\" gtitle=\"Half\"/>\n"));
  std::string copy;
  for (const auto& e : fs::directory_iterator(temp.path())) {
    const std::string name = e.path().filename().string();
    if (name.size() > 4 && name.substr(name.size() - 4) == ".old") copy = name;
  }
  ASSERT_FALSE(copy.empty());

  // Opened, backed up, killed; the next start saves the backup for later.
  {
    FakePort killedPort;
    Editor killed(killedPort);
    killed.folders = editor.folders;
    ASSERT_TRUE(loadGameFileForEditing(killed, temp / copy));
    killedPort.clock += 61;
    afterEvent(killed);
    ASSERT_EQ(backups(), std::vector<std::string>{copy + ".tmp"});
    killed.session.backupLocks.clear();  // killed: the system lets its locks go
  }
  port.chooserAnswers.push_back(1);
  tidyPreferenceFolder(editor);
  ASSERT_TRUE(runBackupCheck(editor));
  ASSERT_EQ(readBack(pref(copy)), before);

  // The preferences' own kept copy beside it, from a killed rewrite of
  // zorled.ini that was changed since.
  const std::string ini = pref("zorled.ini");
  writeFile("prefs/zorled.ini", "; ZorlED 1.3\nWinX = 10\n");
  fs::create_hard_link(ini, temp / "dotfiles-zorled.ini");
  ASSERT_TRUE(zor::testing::killedHalfWayThroughRewrite(ini, "; ZorlED 1.3\nWinX = 99\nWinY = 99\n"));
  {
    std::ofstream out(temp / "dotfiles-zorled.ini", std::ios::binary | std::ios::trunc);
    out << "; ZorlED 1.3\nWinX = 40\n";
  }

  for (const bool beside : {false, true}) {
    SCOPED_TRACE(beside ? "beside a game of its content" : "alone");
    if (beside) writeFile("prefs/castle.zorlan", before);
    port.messages.clear();
    const std::vector<std::string> files = files::listFilesWithSuffix(editor.folders.preference, "");
    tidyPreferenceFolder(editor);
    EXPECT_EQ(files::listFilesWithSuffix(editor.folders.preference, ""), files);
    EXPECT_EQ(readBack(pref(copy)), before);
    if (beside) {
      EXPECT_EQ(readBack(pref("castle.zorlan")), before);
    }
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0].text.substr(0, port.messages[0].text.find("\r\n\r\n")),
              "A save of this file was interrupted:\r\n" + ini);
  }
}

// A backup opened from the backup check is no place of the user's game: it
// stays out of the recent files, and the name it is saved under enters them.
TEST_F(SessionTest, OpenedBackupStaysOutOfTheRecentFiles) {
  const struct {
    const char* way;
    std::function<bool()> save;
  } ways[] = {
      {"Save", [&] { return saveCurrentGame(editor); }},
      {"Save As", [&] { return saveAsCommand(editor); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    closeGame(editor);
    editor.session = SessionState();
    editor.prefs.recentFiles = {"/games/older.zorlan", "", "", "", ""};
    const std::string backup = writeFile("prefs/castle.zorlan.tmp", readBack(game()));
    port.chooserAnswers.push_back(0);
    port.fileChoices.push_back({true, backup, 0});
    ASSERT_TRUE(runBackupCheck(editor));
    ASSERT_TRUE(gameOpen(editor));
    const std::vector<std::string> unchanged = {"/games/older.zorlan", "", "", "", ""};
    EXPECT_EQ(editor.prefs.recentFiles, unchanged);
    EXPECT_EQ(port.recentFiles, unchanged);

    const std::string saved = temp / "saved.zorlan";
    files::deleteFile(saved);
    port.fileChoices.push_back({true, saved, 0});
    ASSERT_TRUE(way.save());
    const std::vector<std::string> after = {saved, "/games/older.zorlan", "", "", ""};
    EXPECT_EQ(editor.prefs.recentFiles, after);
    EXPECT_EQ(port.recentFiles, after);
    requestClose(editor);
    EXPECT_TRUE(afterEvent(editor));
    EXPECT_FALSE(files::fileExists(backup));
    EXPECT_EQ(readPreferences(pref("zorled.ini")).recentFiles, after);
  }
}

TEST_F(SessionTest, FatalErrorDeletesNoBackup) {
  ASSERT_TRUE(loadGameFileForEditing(editor, game()));
  port.clock += 61;
  afterEvent(editor);
  fatalError(editor, "Main window could not be created!");
  ASSERT_EQ(port.messages.size(), 1u);
  EXPECT_EQ(port.messages[0].title, "ZorlED - Error");
  EXPECT_EQ(port.messages[0].icon, MessageIcon::Error);
  EXPECT_EQ(backups().size(), 1u);
  EXPECT_TRUE(files::fileExists(pref("zorled.ini")));
  EXPECT_EQ(port.endedWith, 1);
}

TEST_F(SessionTest, CommandLineAndReopen) {
  const std::string path = game();
  writeFile("empty.zorlan", "");
  editor.prefs.lastZone = "old";
  readCommandLine(editor, {"missing", "castle.zorlan", "empty.zorlan", "--NoTemp"});
  EXPECT_EQ(editor.prefs.lastFile, path);
  EXPECT_EQ(editor.prefs.lastZone, "");
  EXPECT_FALSE(editor.session.backupCheck);

  editor.prefs.lastZone = "HALL";
  reopenLastGame(editor);
  ASSERT_TRUE(gameOpen(editor));
  ASSERT_NE(editor.zone.openZoneNode, nullptr);
  EXPECT_EQ(editor.prefs.lastZone, "hall");
  EXPECT_EQ(port.status[0], "Zone notes: Mind the gap");
  EXPECT_TRUE(port.messages.empty());
  // The side panel shows the reopened zone's level at once.
  EXPECT_GT(port.panelRefreshes, 0);

  // A remembered game that fails at start-up shows nothing.
  Editor other(port);
  other.prefs.lastFile = temp / "gone.zorlan";
  reopenLastGame(other);
  EXPECT_FALSE(gameOpen(other));
  EXPECT_TRUE(port.messages.empty());
}

// A game named on the command line that cannot be opened gets what File > Open
// shows for it, status and box; the editor starts without a game. The game
// remembered from the last run fails silently, as it did.
TEST_F(SessionTest, ANamedGameThatCannotBeOpenedIsToldOfAsOpenTellsIt) {
  const struct {
    const char* what;
    const char* content;
  } broken[] = {
      {"not well-formed", "<zorlan version=\"1\">\n<zone id=\"first\">\n</zorlan>\n"},
      {"not a game", "<notes>buy milk</notes>\n"},
  };
  for (const auto& file : broken) {
    SCOPED_TRACE(file.what);
    const std::string path = writeFile("broken.zorlan", file.content);
    FakePort openPort;
    Editor opening(openPort);
    opening.folders = editor.folders;
    EXPECT_FALSE(openGameCommand(opening, path, kOpenPattern));
    ASSERT_EQ(openPort.messages.size(), 1u);
    ASSERT_FALSE(openPort.status[0].empty());

    for (const bool named : {true, false}) {
      SCOPED_TRACE(named ? "named" : "remembered");
      FakePort startPort;
      Editor starting(startPort);
      starting.folders = editor.folders;
      starting.prefs.lastFile = game();
      if (named) {
        readCommandLine(starting, {"broken.zorlan"});
      } else {
        starting.prefs.lastFile = path;
      }
      reopenLastGame(starting);
      EXPECT_FALSE(gameOpen(starting));
      if (!named) {
        EXPECT_TRUE(startPort.messages.empty());
        EXPECT_TRUE(startPort.status[0].empty());
        continue;
      }
      ASSERT_EQ(startPort.messages.size(), 1u);
      EXPECT_EQ(startPort.messages[0].text, openPort.messages[0].text);
      EXPECT_EQ(startPort.messages[0].icon, openPort.messages[0].icon);
      EXPECT_EQ(startPort.status[0], openPort.status[0]);
    }
  }
}

TEST_F(SessionTest, BackupCheckIsSkippedWithoutBackupsOrAfterNoTemp) {
  EXPECT_TRUE(runBackupCheck(editor));
  EXPECT_TRUE(port.choosers.empty());
  writeFile("prefs/a.zorlan.tmp", "x");
  editor.session.backupCheck = false;
  EXPECT_TRUE(runBackupCheck(editor));
  EXPECT_TRUE(port.choosers.empty());
}

TEST_F(SessionTest, CancelInTheBackupCheckEndsWithoutTouchingAnything) {
  writeFile("prefs/a.zorlan.tmp", "x");
  EXPECT_FALSE(runBackupCheck(editor));
  ASSERT_EQ(port.choosers.size(), 1u);
  const ChooserRequest& c = port.choosers[0];
  EXPECT_EQ(c.title, "ZorlED - Backup Files");
  EXPECT_EQ(c.prompt, "Some backup game files were found:");
  EXPECT_EQ(c.items, (std::vector<std::string>{"Browse and open...", "Save them for later.", "Delete them all."}));
  EXPECT_TRUE(c.centreOnDesktop);
  EXPECT_EQ(port.endedWith, 0);
  EXPECT_EQ(backups().size(), 1u);
  EXPECT_FALSE(files::fileExists(pref("zorled.ini")));
}

TEST_F(SessionTest, SaveForLaterNeverOverwrites) {
  writeFile("prefs/a.zorlan.tmp", "backup a");
  writeFile("prefs/b.xml.tmp", "backup b");
  writeFile("prefs/b.xml", "older b");
  writeFile("prefs/b (2).xml", "older b 2");
  port.chooserAnswers.push_back(1);
  EXPECT_TRUE(runBackupCheck(editor));
  EXPECT_TRUE(backups().empty());
  EXPECT_EQ(readBack(pref("a.zorlan")), "backup a");
  EXPECT_EQ(readBack(pref("b.xml")), "older b");
  EXPECT_EQ(readBack(pref("b (2).xml")), "older b 2");
  EXPECT_EQ(readBack(pref("b (3).xml")), "backup b");
  ASSERT_EQ(port.messages.size(), 1u);
  EXPECT_EQ(port.messages[0].text.rfind("Backup files will be saved.\n\nYou can find them in the folder:\n" +
                                            editor.folders.preference,
                                        0),
            0u);
  EXPECT_NE(port.messages[0].text.find("b.xml.tmp -> b (3).xml"), std::string::npos);
}

TEST_F(SessionTest, DeleteThemAll) {
  writeFile("prefs/a.zorlan.tmp", "x");
  writeFile("prefs/B.TMP", "x");
  port.chooserAnswers.push_back(2);
  EXPECT_TRUE(runBackupCheck(editor));
  EXPECT_TRUE(backups().empty());
}

TEST_F(SessionTest, OpenedBackupIsModifiedAndNeedsANewPath) {
  const std::string backup = writeFile("prefs/castle.zorlan.tmp", readBack(game()));
  editor.prefs.lastPath = "/somewhere/";
  port.chooserAnswers.push_back(0);
  port.fileChoices.push_back({true, backup, 0});
  EXPECT_TRUE(runBackupCheck(editor));
  ASSERT_EQ(port.openRequests.size(), 1u);
  EXPECT_EQ(port.openRequests[0].startPath, editor.folders.preference);
  EXPECT_EQ(port.openRequests[0].pattern, kBackupPattern);
  EXPECT_EQ(editor.prefs.lastPath, "/somewhere/");
  ASSERT_TRUE(gameOpen(editor));
  EXPECT_EQ(editor.game.path, "");
  EXPECT_TRUE(editor.game.modified);
  EXPECT_EQ(port.status[0], "This is a temporary file. You should save it as soon as possible.");
  EXPECT_EQ(port.title, "ZorlED - Castle*");
  // Quitting asks first; once answered, the opened backup goes.
  port.answers.push_back(Answer::No);
  requestClose(editor);
  EXPECT_EQ(port.questions.size(), 1u);
  EXPECT_TRUE(afterEvent(editor));
  EXPECT_FALSE(files::fileExists(backup));
}

TEST_F(SessionTest, NewWindowStartsTheEditorWithNoTempAndShiftedGeometry) {
  ASSERT_TRUE(loadGameFileForEditing(editor, game()));
  markModified(editor);
  editor.prefs.winX = 100;
  editor.prefs.winMax = 1;
  port.answers.push_back(Answer::Cancel);
  openNewEditorWindow(editor, "/opt/zorled");
  EXPECT_TRUE(port.processes.empty());
  port.answers.push_back(Answer::No);
  openNewEditorWindow(editor, "/opt/zorled");
  EXPECT_EQ(port.questions.back(), "Save changes before opening new window?");
  ASSERT_EQ(port.processes.size(), 1u);
  EXPECT_EQ(port.processes[0], (std::vector<std::string>{"/opt/zorled", "--notemp"}));
  const EditorPreferences saved = readPreferences(pref("zorled.ini"));
  EXPECT_EQ(saved.winX, 130);
  EXPECT_EQ(saved.winMax, 0);
  EXPECT_EQ(editor.prefs.winX, 100);
  EXPECT_EQ(editor.prefs.winMax, 1);
}

TEST_F(SessionTest, OpeningAGameOffersItsZones) {
  FakeHost host;
  const std::string castle = game();
  const std::string empty = writeFile("empty.zorlan", "<zorlan version=\"1\"/>");
  const struct {
    const char* name;
    std::function<void(const std::string&)> open;
  } ways[] = {
      {"Open", [&](const std::string& path) {
         port.fileChoices.push_back({true, path, 0});
         dispatchCommand(editor, host, Command::Open);
       }},
      {"recent file", [&](const std::string& path) {
         editor.prefs.recentFiles = {"", path};
         dispatchCommand(editor, host, Command::RecentFile, 1);
       }},
      {"dropped file", [&](const std::string& path) { openDroppedFiles(editor, path + "\n"); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    closeGame(editor);
    port.choosers.clear();
    port.pauses.clear();
    port.chooserAnswers = {1};  // "hall" (the zones are listed by id)
    way.open(castle);
    ASSERT_TRUE(gameOpen(editor));
    // A short pause for the desktop, then the chooser.
    EXPECT_EQ(port.pauses, (std::vector<std::pair<int, std::size_t>>{{100, 0}}));
    ASSERT_EQ(port.choosers.size(), 1u);
    EXPECT_EQ(port.choosers[0].title, "Open Zone");
    EXPECT_EQ(port.choosers[0].items, (std::vector<std::string>{"attic", "hall"}));
    ASSERT_NE(editor.zone.openZoneNode, nullptr);
    EXPECT_EQ(editor.zone.view.zoneId, "hall");
    EXPECT_EQ(port.status[0], "Zone notes: Mind the gap");

    // A game without zones opens without the chooser.
    closeGame(editor);
    port.choosers.clear();
    port.pauses.clear();
    way.open(empty);
    EXPECT_TRUE(gameOpen(editor));
    EXPECT_TRUE(port.choosers.empty());
    EXPECT_TRUE(port.pauses.empty());
    EXPECT_TRUE(port.questions.empty());
  }
}

TEST_F(SessionTest, DroppedFilesOpenTheFirstNonEmptyFile) {
  const std::string path = game();
  EXPECT_FALSE(openDroppedFiles(editor, temp.path() + "\n" + path));
  EXPECT_FALSE(gameOpen(editor));
  EXPECT_TRUE(openDroppedFiles(editor, path + "\n" + temp.path()));
  EXPECT_TRUE(gameOpen(editor));
}

}  // namespace
}  // namespace zor::editor::test

namespace zor::editor::test {
namespace {

TEST_F(SessionTest, ChooserAndClassChooser) {
  EXPECT_FALSE(runChooser(editor, "T", "P", 0, false));
  EXPECT_TRUE(port.choosers.empty());
  ASSERT_TRUE(loadGameFileForEditing(
      editor, writeFile("c.zorlan", "<zorlan version=\"1\"><class name=\"Walker\"/><class name=\"\"/>"
                                    "<class name=\"ant\"/><class name=\"zed\"/></zorlan>")));
  port.chooserAnswers.push_back(2);
  ASSERT_TRUE(chooseClass(editor, "Edit Class", "Select a class to edit:", "walker"));
  EXPECT_EQ(port.choosers[0].items, (std::vector<std::string>{"ant", "walker", "zed"}));
  EXPECT_EQ(port.choosers[0].preselect, 1);
  EXPECT_FALSE(port.choosers[0].centreOnDesktop);
  EXPECT_EQ(editor.dialogs.chosenText, "zed");
  EXPECT_EQ(editor.dialogs.chosenDatum->attr("name"), "zed");
  EXPECT_FALSE(chooseClass(editor, "Edit Class", "Select a class to edit:", "none"));
  EXPECT_EQ(port.choosers[1].preselect, 0);
}

}  // namespace
}  // namespace zor::editor::test
