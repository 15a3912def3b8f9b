// Lock files that tell other programs "a running program uses this": a lock is
// held while its holder lives and is let go by the system when the holder ends,
// however it ends (a kill included), so a lock file that nobody holds belongs
// to a program that has ended. A lock file may carry a short record of what its
// holder made.
#pragma once

#include <string>
#include <string_view>

namespace zor::files {

// How a lock is held: by the system's file locks (let go when the holder ends,
// however it ends), or, on a file system that has none, by the holder's
// process number written in the lock file (let go when no process of that
// number runs). `System` turns to process numbers by itself where the file
// system has no locks; `ProcessNumbers` always uses them.
enum class LockKind { System, ProcessNumbers };

class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Takes the lock of the lock file at `path`, creating the file when it is
  // missing (a link there is not followed). Not held when another open lock of
  // it (in this process or another) holds it, when the file cannot be made, or
  // when what has the name is not a plain file.
  static FileLock take(const std::string& path, LockKind kind = LockKind::System);

  bool held() const { return fd_ >= 0; }
  // Whether this take made the lock file (it was not there before).
  bool created() const { return created_; }
  const std::string& path() const { return path_; }

  // The lock file's record (at most a few kilobytes), and replacing it.
  std::string record() const;
  bool writeRecord(std::string_view text);

  // Whether the programs this one starts from now on hold the lock with it
  // while they run. Off when taken.
  void shareWithChildren(bool shared);

  // Removes the lock file, then lets the lock go.
  void remove();
  // Lets the lock go and keeps the lock file.
  void release();

 private:
  int fd_ = -1;
  std::string path_;
  bool created_ = false;
  bool byNumber_ = false;  // held by the process number in the file
};

// True when a running program holds the lock of the lock file at `path`; false
// when nobody does or there is no lock file.
bool lockHeld(const std::string& path, LockKind kind = LockKind::System);

// The process of that number has ended: none runs under it, or only its
// remains wait to be collected (a zombie). This process never has.
bool processHasEnded(long long pid);

}  // namespace zor::files
