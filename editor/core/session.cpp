#include "editor/core/session.h"

#include "editor/core/selection.h"
#include "editor/core/test_run_file.h"
#include "editor/core/zone_dialogs.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/folder_list.h"
#include "platform/text.h"

namespace zor::editor {

namespace {

// "castle.zorlan" -> "castle (2).zorlan"
std::string numberedName(const std::string& name, int n) {
  const std::size_t dot = name.rfind('.');
  const std::string suffix = " (" + text::formatInt(n) + ")";
  if (dot == std::string::npos || dot == 0) return name + suffix;
  return name.substr(0, dot) + suffix + name.substr(dot);
}

// Whether a held lock of a backup's lock file is the editor's: this take made
// the file, or its record names it a backup's lock.
bool isOwnBackupLock(const files::FileLock& lock) {
  return lock.held() && (lock.created() || lock.record().compare(0, kBackupLockRecord.size(), kBackupLockRecord) == 0);
}

// Takes the lock of a backup's lock file; one this take made gets the record
// that names it the editor's.
files::FileLock takeBackupLock(const std::string& backup) {
  files::FileLock lock = files::FileLock::take(backupLockPath(backup));
  if (lock.held() && lock.created()) lock.writeRecord(kBackupLockRecord);
  return lock;
}

// Lets a backup's lock go and removes its lock file, unless that is a file of
// the user's that merely has the lock's name: that one stays as it was.
void letGoBackupLock(files::FileLock& lock) {
  if (isOwnBackupLock(lock)) {
    lock.remove();
  } else {
    lock.release();
  }
}

void saveBackupsForLater(Editor& editor, const std::vector<std::string>& backups) {
  const std::string& folder = editor.folders.preference;
  std::string renamedNote;
  for (const std::string& backup : backups) {
    const std::string from = folder + backup;
    const std::string base = backup.substr(0, backup.size() - 4);
    if (base.empty()) continue;
    // Held while it is renamed, so that no editor starting meanwhile takes it.
    files::FileLock lock = takeBackupLock(from);
    if (!lock.held()) continue;
    std::string target = base;
    bool saved = false;
    for (int n = 2; n < 1000 && !saved; ++n) {
      if (files::renameNoReplace(from, folder + target)) {
        saved = true;
        break;
      }
      if (files::fileSize(from) == -1) break;  // gone meanwhile
      target = numberedName(base, n);
    }
    letGoBackupLock(lock);
    if (saved && target != base) renamedNote += "\n" + backup + " -> " + target;
  }
  std::string message = "Backup files will be saved.\n\nYou can find them in the folder:\n" + folder;
  if (!renamedNote.empty()) {
    message += "\n\nThese were saved under a new name, because a file of their name exists:" + renamedNote;
  }
  editor.port.messageBox(kEditorName, message, MessageIcon::Information);
}

void deleteBackups(Editor& editor, const std::vector<std::string>& backups) {
  for (const std::string& backup : backups) {
    const std::string path = editor.folders.preference + backup;
    files::FileLock lock = takeBackupLock(path);
    if (!lock.held()) continue;
    files::deleteFile(path);
    letGoBackupLock(lock);
  }
}

// The backup path this editor holds for `usual`: the one it used before while
// the file there is still as it left it (or gone, then taken again), otherwise
// the first of `usual`, "NAME (2).EXT.tmp", ... that no file holds and no other
// editor has locked. The name is locked for as long as this editor runs and
// created empty at once. Empty when none can be created.
std::string claimBackupPath(Editor& editor, const std::string& usual) {
  SessionState& session = editor.session;
  const auto held = session.backupNames.find(usual);
  if (held != session.backupNames.end()) {
    const auto written = session.backupsWritten.find(held->second);
    if (written != session.backupsWritten.end() && files::fileStamp(held->second) == written->second) {
      return held->second;
    }
    session.backupNames.erase(held);
  }
  const std::string folder = files::folderPart(usual);
  const std::string name = files::fileName(usual);
  const std::string base = name.substr(0, name.size() - std::string(kBackupExtension).size());
  for (int n = 1; n < 1000; ++n) {
    const std::string path = n == 1 ? usual : folder + numberedName(base, n) + kBackupExtension;
    bool taken = false;
    if (session.backupLocks.count(path)) {
      // Locked by this editor already: taken again when it is gone, never
      // written over when someone else wrote it since.
      if (!files::createNewFile(path, &taken)) continue;
    } else {
      const std::string lockPath = backupLockPath(path);
      files::FileLock lock = takeBackupLock(path);
      // Where no lock can be had at all, the backup is still written.
      if (!lock.held() && files::lockHeld(lockPath)) continue;  // another editor's
      if (lock.held() && !isOwnBackupLock(lock)) {
        lock.release();  // a file of the user's has the lock's name: so the name is theirs
        continue;
      }
      if (!files::createNewFile(path, &taken)) {
        lock.remove();  // a backup left by an earlier run stays for the backup check
        if (taken) continue;
        break;
      }
      if (lock.held()) session.backupLocks[path] = std::move(lock);
    }
    session.backupNames[usual] = path;
    session.backupsWritten[path] = files::fileStamp(path);
    return path;
  }
  return std::string();
}

}  // namespace

void readCommandLine(Editor& editor, const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    const std::string path = files::absolutePath(arg, editor.folders.start);
    if (!arg.empty() && files::fileSize(path) > 0) {
      editor.prefs.lastFile = path;
      editor.prefs.lastZone.clear();
      editor.session.lastFileNamed = true;
    } else if (text::toLower(arg) == "--notemp") {
      editor.session.backupCheck = false;
    }
  }
}

void reopenLastGame(Editor& editor) {
  if (editor.prefs.lastFile.empty()) return;
  const std::string zoneId = editor.prefs.lastZone;
  if (!loadGameFileForEditing(editor, editor.prefs.lastFile)) {
    // A game the user named is told of as File > Open tells; the one
    // remembered from the last run is let go silently.
    if (editor.session.lastFileNamed) tellLoadFailure(editor);
    return;
  }
  if (!zoneId.empty() && openZone(editor, editor.game.document->findById(zoneId))) {
    const std::string& notes = editor.zone.view.notes;
    editor.port.setStatus(0, notes.empty() ? "" : "Zone notes: " + notes);
    refreshPanel(editor);
  }
}

std::vector<std::string> listBackupFiles(const std::string& preferenceFolder) {
  return files::listFilesWithSuffix(preferenceFolder, kBackupExtension);
}

std::string backupLockPath(const std::string& backup) {
  return files::folderPart(backup) + "." + files::fileName(backup) + kBackupLockEnd;
}

std::vector<std::string> listLeftoverBackups(const std::string& preferenceFolder) {
  std::vector<std::string> leftovers;
  for (std::string& name : listBackupFiles(preferenceFolder)) {
    if (!files::lockHeld(backupLockPath(preferenceFolder + name))) leftovers.push_back(std::move(name));
  }
  return leftovers;
}

void tidyPreferenceFolder(Editor& editor) {
  const std::string& preferenceFolder = editor.folders.preference;
  // A rewrite in place of the preferences (zorled.ini with other names) that
  // was killed may have kept their earlier content in a copy: the user decides.
  // Only the editor's own files are looked at, the preferences and the backups
  // (whose killed writes leave their temporary files): any other file here is
  // the user's, a game saved for later say, and is looked after when it is
  // opened or saved, as any game is, even one named like such a copy.
  tellKeptCopies(editor, files::removeInterruptedWritesOf(preferenceFolder + kPreferenceFileName));
  for (const std::string& backup : listBackupFiles(preferenceFolder)) {
    tellKeptCopies(editor, files::removeInterruptedWritesOf(preferenceFolder + backup));
  }
  removeEndedTestRunFiles(preferenceFolder);
  // Lock files whose backup is gone and whose editor has ended. Only those of
  // the editor go: a file of the user's merely named like one stays.
  const std::string lockEnd = std::string(kBackupExtension) + kBackupLockEnd;
  for (const std::string& name : files::listFilesWithSuffix(preferenceFolder, lockEnd)) {
    if (name.size() <= 1 + lockEnd.size() || name[0] != '.' ||
        name.compare(name.size() - lockEnd.size(), lockEnd.size(), lockEnd) != 0) {
      continue;
    }
    const std::string backup = preferenceFolder + name.substr(1, name.size() - 1 - std::string(kBackupLockEnd).size());
    if (files::fileSize(backup) != -1) continue;
    files::FileLock lock = files::FileLock::take(preferenceFolder + name);
    if (!isOwnBackupLock(lock)) continue;  // held by its editor, or the user's: let go as it is
    // One this take made (the old one went meanwhile) goes in any case.
    if (lock.created() || files::fileSize(backup) == -1) lock.remove();
  }
}

bool runBackupCheck(Editor& editor) {
  if (!editor.session.backupCheck) return true;
  // Backups of editors still running are theirs: neither offered nor touched.
  const std::vector<std::string> backups = listLeftoverBackups(editor.folders.preference);
  if (backups.empty()) return true;
  ChooserRequest request;
  request.title = "ZorlED - Backup Files";
  request.prompt = "Some backup game files were found:";
  request.items = {"Browse and open...", "Save them for later.", "Delete them all."};
  request.preselect = 0;
  request.centreOnDesktop = true;
  request.keepOnTop = true;
  switch (editor.port.runChooser(request)) {
    case 0: {
      closeGame(editor);
      const std::string lastPath = editor.prefs.lastPath;
      const std::vector<std::string> recentFiles = editor.prefs.recentFiles;
      editor.prefs.lastPath = editor.folders.preference;
      const bool opened = openGameCommand(editor, "", kBackupPattern);
      const std::string openedPath = editor.game.path;
      editor.prefs.lastPath = lastPath;
      if (opened) {
        // A backup is no place of the user's game: the recent files get the
        // name it is saved under instead.
        editor.prefs.recentFiles = recentFiles;
        editor.port.setRecentFiles(recentFiles);
        // Save must ask for a real place; the backup is deleted at quit only
        // after the question to save it has been answered, and is this
        // editor's until then (unless another running editor's it was).
        // A file chosen elsewhere is no backup of the editor's and stays.
        files::FileLock lock;
        if (files::folderPart(openedPath) == editor.folders.preference) {
          lock = takeBackupLock(openedPath);
        }
        if (lock.held()) {
          editor.session.backupLocks[openedPath] = std::move(lock);
          editor.session.backupsWritten[openedPath] = files::fileStamp(openedPath);
        }
        editor.game.path.clear();
        editor.game.fileName.clear();
        editor.prefs.lastFile.clear();
        markModified(editor);
        editor.port.setStatus(0, "This is a temporary file. You should save it as soon as possible.");
      }
      break;
    }
    case 1: saveBackupsForLater(editor, backups); break;
    case 2: deleteBackups(editor, backups); break;
    default: quitEditor(editor, true); return false;
  }
  return true;
}

std::string backupPathFor(const Editor& editor) {
  const std::string name = editor.game.fileName.empty() ? std::string("zorled.xml") : editor.game.fileName;
  return editor.folders.preference + name + kBackupExtension;
}

bool afterEvent(Editor& editor) {
  if (editor.session.ended) return true;
  if (gameOpen(editor)) {
    const int64_t now = editor.port.now();
    if (now - editor.session.lastBackupTime > kBackupIntervalSeconds) {
      const std::string usual = backupPathFor(editor);
      const std::string path = files::createPath(editor.folders.preference) ? claimBackupPath(editor, usual) : "";
      if (!path.empty() && writeGameFile(editor, path, false)) {
        editor.session.backupsWritten[path] = files::fileStamp(path);
      } else {
        // A name claimed for nothing is given back.
        if (!path.empty() && files::fileSize(path) == 0 &&
            files::fileStamp(path) == editor.session.backupsWritten[path]) {
          files::deleteFile(path);
          editor.session.backupsWritten.erase(path);
          editor.session.backupNames.erase(usual);
          const auto lock = editor.session.backupLocks.find(path);
          if (lock != editor.session.backupLocks.end()) {
            letGoBackupLock(lock->second);
            editor.session.backupLocks.erase(lock);
          }
        }
        editor.port.setStatus(0, "Failed to save automatic backup: " + (path.empty() ? usual : path));
      }
      editor.session.lastBackupTime = now;
    }
  }
  if (editor.session.quitRequested) {
    quitEditor(editor, false);
    return true;
  }
  return false;
}

void requestClose(Editor& editor) {
  if (confirmDiscardChanges(editor)) editor.session.quitRequested = true;
}

void quitEditor(Editor& editor, bool skip) {
  if (editor.session.ended) return;
  editor.port.showMainWindow(false);
  if (!skip) {
    savePreferences(editor.prefs, editor.folders.preference);
    // A backup that changed since this process left it is another's now.
    for (const auto& [backup, stamp] : editor.session.backupsWritten) {
      if (files::fileStamp(backup) == stamp) files::deleteFile(backup);
    }
    for (auto& held : editor.session.backupLocks) letGoBackupLock(held.second);
    editor.session.backupLocks.clear();
  }
  editor.session.ended = true;
  editor.port.endProgram(0);
}

void fatalError(Editor& editor, const std::string& message) {
  editor.port.messageBox(std::string(kEditorName) + " - Error", message, MessageIcon::Error);
  if (editor.session.ended) return;
  editor.port.showMainWindow(false);
  // The preferences are kept; no backup is deleted, since the work may live only there.
  savePreferences(editor.prefs, editor.folders.preference);
  editor.session.ended = true;
  editor.port.endProgram(1);
}

void openNewEditorWindow(Editor& editor, const std::string& executable) {
  if (gameOpen(editor) && editor.game.modified) {
    const Answer answer =
        editor.port.ask(kEditorName, "Save changes before opening new window?", QuestionButtons::YesNoCancel);
    if (answer == Answer::Cancel) return;
    if (answer == Answer::Yes && !saveCurrentGame(editor)) return;
  }
  EditorPreferences& p = editor.prefs;
  const int winMax = p.winMax;
  p.winMax = 0;
  p.winX += 30;
  p.winY += 30;
  savePreferences(p, editor.folders.preference);
  editor.port.startProcess({executable, "--notemp"}, files::currentFolder(), false);
  p.winX -= 30;
  p.winY -= 30;
  p.winMax = winMax;
}

bool openDroppedFiles(Editor& editor, const std::string& droppedPaths) {
  std::string first = text::field(droppedPaths, '\n', 0);
  if (!first.empty() && first.back() == '\r') first.pop_back();
  if (first.empty() || files::fileSize(first) <= 0) return false;
  return openGameThenChooseZone(editor, first);
}

}  // namespace zor::editor
