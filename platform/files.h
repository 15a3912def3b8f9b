// Files and folders: bounded whole-file reads, atomic writes, folder creation
// and the few path helpers the programs need. Paths use "/" as separator.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zor::files {

// Reads a whole regular file into `out`. Fails (and leaves `out` empty) when the
// file is missing, is not a regular file, cannot be read, or holds more than
// `maxBytes` bytes. `error`, when given, receives a short reason.
bool readFile(const std::string& path, std::string& out, std::size_t maxBytes, std::string* error = nullptr);

// How a write went wrong: `text` names the file and the reason ("Cannot write
// /a/b.ini: No space left on device"); `reason` is the reason alone, as the system
// gave it ("No space left on device"), or "The file is read-only.".
struct WriteError {
  std::string text;
  std::string reason;
};

// The steps of a write, in the order they run. A plain file: CreateTemporary,
// WriteTemporary, SyncTemporary, Replace, SyncFolder. A file with other hard
// links: (PutBack, SyncPutBack and RemoveKept for what killed rewrites of it
// left), KeepOld, SyncKept, KeepNew, SyncNew, NameKept, RewriteInPlace,
// SyncInPlace (and after a failure PutBack, SyncPutBack), RemoveKept,
// SyncFolder. The clean-up of an interrupted write puts the kept copy back with
// PutBack, SyncPutBack, RemoveKept.
enum class WriteStep {
  CreateTemporary,
  WriteTemporary,
  SyncTemporary,
  Replace,
  KeepOld,
  SyncKept,
  KeepNew,
  SyncNew,
  NameKept,
  RewriteInPlace,
  SyncInPlace,
  PutBack,
  SyncPutBack,
  RemoveKept,
  SyncFolder,
};

// Where a test reaches into a write: `beforeStep` is called as each step
// begins (a test may end the process there, as a kill would); `room` is asked
// before bytes are written during a step, with the offset in the file and the
// count, and answers how many of them the disk takes: fewer make the write fail
// as on a full disk. `noLocks` makes the write and the clean-up behave as on a
// file system that has no file locks. `lockWait` is how long a rewrite in place
// waits for another program's rewrite of the file to end. Empty hooks change
// nothing.
struct WriteSeam {
  std::function<void(WriteStep)> beforeStep;
  std::function<std::size_t(WriteStep, uint64_t offset, std::size_t count)> room;
  bool noLocks = false;
  std::chrono::milliseconds lockWait{2000};
};

// Writes `data` to a new file beside `path`, flushes it to the disk and renames it
// over `path`, so that `path` holds either its old content or the whole new one.
// A symbolic link is followed: the file it points to is replaced, beside itself.
// The new file keeps the old one's mode (and its owner and group where the
// system allows). A file with other hard links is rewritten in place, so every
// name of it sees the change; its old content is first kept aside in a copy
// beside it (".NAME.pPID.XXXXXXXX.old"), and the new content with it
// (".NAME.pPID.XXXXXXXX.new"), so that whatever a kill leaves can be told
// apart from what someone wrote since. The old content is put back should the
// rewrite fail; both copies are removed once the new content is on the disk. A
// kill meanwhile leaves them, and the next clean-up (removeInterruptedWrites)
// puts the old content back when the file is still what the rewrite left.
// Only one program at a time rewrites a file in place or puts its content
// back: each holds the file's own lock (shared by all its names) throughout. A
// rewrite that finds it held waits a short while (WriteSeam::lockWait), then
// fails without touching anything ("The file is being written by another
// program."). A rewrite first settles what killed rewrites of the file left,
// so that the old content it keeps is the last whole one.
// Every file a write makes beside the target is locked while the write runs.
// A file that cannot be written (no write permission in its mode, or none for
// this user) is not replaced.
// Returns false on any failure (the folder does not exist or is not writable, a
// read-only file, a short write, a full disk, a failed flush or rename); every
// name of the file then holds its old content and nothing is left beside it.
bool writeFileAtomic(const std::string& path, std::string_view data, std::string* error = nullptr);
bool writeFileAtomic(const std::string& path, std::string_view data, WriteError& error, const WriteSeam& seam = {});

// A copy of a file's old content that a clean-up found and left where it is,
// because the file was written since the interrupted write (so the copy is
// older than it), or because putting it back failed.
struct KeptCopy {
  enum class Why {
    WrittenSince,   // the file holds something the interrupted write never wrote
    NotKnown,       // what the interrupted write left cannot be told (the file is gone)
    PutBackFailed,  // writing it back failed: `reason` says why, as the system gave it
  };
  std::string copy;    // the kept copy's path
  std::string target;  // the file it was kept for
  Why why = Why::WrittenSince;
  std::string reason;
};

// What a clean-up did: how many files it removed, and the kept copies it left.
struct CleanUpReport {
  int removed = 0;
  std::vector<KeptCopy> kept;
};

// Cleans up after writes like writeFileAtomic's that were killed before they
// ended, in `folder`: removes their temporary files (".NAME.pPID.XXXXXXXX.part",
// eight hexadecimal digits) and handles the copies kept by an interrupted
// rewrite in place (".NAME.pPID.XXXXXXXX.old" and ".new"): when NAME is still
// the same file and holds what the rewrite could have left (the new content's
// first bytes over the old content), the old content is put back; when it holds
// the whole new content, the rewrite had ended and the copies go; when it holds
// anything else, someone wrote it since: it is not touched and the copies stay,
// reported. Several ended rewrites of one file are judged newest first (by
// the order their copies record), so that what comes back is the last whole
// content; once one finds the file written since, the older ones stay too. A
// copy the user was told of (markToldCopies) stays for good. Only files
// of exactly this form that this user owns, whose writer has ended (its lock
// is free; by its process number where the file system has no locks) are
// touched, and only onto a NAME this user owns. A file another program is
// rewriting in place (its lock is held) is left with its copies for a later
// clean-up, and they are not reported.
CleanUpReport removeInterruptedWrites(const std::string& folder, const WriteSeam& seam = {});
// The same for the writes of one file only (after its symbolic links), and the
// kept copies of its other names in its folder.
CleanUpReport removeInterruptedWritesOf(const std::string& path, const WriteSeam& seam = {});
// Marks the copies a clean-up kept because their file was written since as
// told to the user: they are never put back or removed after that, whatever
// the file comes to hold, and are named again at every clean-up, until the
// user removes them.
void markToldCopies(const CleanUpReport& report);

// Creates the folder and every missing parent. Trailing "/" characters are
// ignored. Returns true when the folder exists afterwards (also when it existed
// before); an empty path is the current folder and gives true.
bool createPath(const std::string& folder);

// What tells one version of a file from another: which file it is (a replacing
// rename makes a new one), its size and its change time. Equal stamps of one
// path mean nobody wrote it in between.
struct FileStamp {
  bool exists = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modifiedSeconds = 0;
  int64_t modifiedNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};
// The stamp of the file a path names (after its links); `exists` false when none.
FileStamp fileStamp(const std::string& path);

// The size of a file in bytes; -1 when nothing is there, -2 for a folder.
int64_t fileSize(const std::string& path);
bool fileExists(const std::string& path);  // a file that is not a folder
bool isFolder(const std::string& path);
bool deleteFile(const std::string& path);
// Creates an empty file where nothing is, never replacing anything that is
// there (a file, a folder or a link), so that of several processes asking for
// one name only one gets it. `alreadyThere`, when given, tells whether it failed
// because something held the name.
bool createNewFile(const std::string& path, bool* alreadyThere = nullptr);

// True when a file can be created in the folder. The probe is a new file of a
// name no one else holds (made from `probeName` in the temporary files' form,
// created exclusively), removed again; nothing that was there is touched.
bool folderWritable(const std::string& folder, const std::string& probeName = "test.tmp");

// Everything up to and including the last "/"; empty when there is none.
std::string folderPart(std::string_view path);
// Everything after the last "/".
std::string fileName(std::string_view path);
// The text after the last "." of the file name; empty when there is none.
std::string extension(std::string_view path);
// folder + "/" + name, without doubling the "/"; an empty folder gives the name
// and an absolute name is returned as it is.
std::string joinPath(std::string_view folder, std::string_view name);
// An absolute path stays as it is; a relative one is joined to `base`. An empty
// path stays empty.
std::string absolutePath(std::string_view path, std::string_view base);

// The current working folder (empty when it cannot be found).
std::string currentFolder();
// The folder that holds the running program, ending in "/" (empty when unknown).
std::string programFolder();

}  // namespace zor::files
