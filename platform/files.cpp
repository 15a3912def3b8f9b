#include "platform/files.h"

#include "platform/file_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

namespace zor::files {
namespace {

void setError(std::string* error, const std::string& what, int err) {
  if (!error) return;
  *error = what;
  if (err != 0) {
    *error += ": ";
    *error += std::strerror(err);
  }
}

// The seam of one write (or none) and what it offers: the steps are announced
// and every write of bytes asks it how many the disk takes.
struct Steps {
  const WriteSeam* seam = nullptr;
  void begin(WriteStep step) const {
    if (seam != nullptr && seam->beforeStep) seam->beforeStep(step);
  }
  bool noLocks() const { return seam != nullptr && seam->noLocks; }
  std::chrono::milliseconds lockWait() const { return seam != nullptr ? seam->lockWait : WriteSeam{}.lockWait; }
  std::size_t room(WriteStep step, uint64_t offset, std::size_t count) const {
    if (seam == nullptr || !seam->room) return count;
    return std::min(count, seam->room(step, offset, count));
  }
};

// Writes all of `data` at the file's current position, which is `offset`.
bool writeAll(const Steps& steps, WriteStep step, int fd, uint64_t offset, std::string_view data, int& err) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const std::size_t allowed = steps.room(step, offset, left);
    if (allowed == 0) {
      err = ENOSPC;
      return false;
    }
    ssize_t n = ::write(fd, p, allowed);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    if (n == 0) {
      err = ENOSPC;
      return false;
    }
    p += n;
    offset += static_cast<uint64_t>(n);
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Copies the whole of one open file (from its start) over another from its
// start; `copied` receives the number of bytes.
bool copyContent(const Steps& steps, WriteStep step, int from, int to, uint64_t& copied, int& err) {
  copied = 0;
  if (::lseek(from, 0, SEEK_SET) != 0 || ::lseek(to, 0, SEEK_SET) != 0) {
    err = errno;
    return false;
  }
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    const ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    if (n == 0) return true;
    if (!writeAll(steps, step, to, copied, std::string_view(buffer.data(), static_cast<std::size_t>(n)), err)) return false;
    copied += static_cast<uint64_t>(n);
  }
}

// The lock every rewrite in place and every put-back of a file holds on the
// file itself (every name of it shares it), from the reading of what it holds
// to its last flush, so that only one program at a time writes it in place.
enum class FileLocking { Taken, Held, NoLocks };

// Takes that lock on an open file. With `wait`, a lock held by another program
// is waited for a short while, never longer: its holder may be stopped.
FileLocking lockTheFile(const Steps& steps, int fd, bool wait) {
  if (steps.noLocks()) return FileLocking::NoLocks;
  const auto deadline = std::chrono::steady_clock::now() + steps.lockWait();
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return FileLocking::Taken;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return FileLocking::NoLocks;  // a file system without locks
    if (!wait || std::chrono::steady_clock::now() >= deadline) return FileLocking::Held;
    struct timespec pause{0, 10 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
}

// Makes `path` exclusively and takes its lock, which this writer holds for as
// long as the file is in its hands: a clean-up leaves a locked file alone. A
// clean-up that took the file in the moment between the two removes it: then
// the name is made again. Its lock is waited for a short while only (that
// clean-up may be stopped); after that the name counts as taken.
int createLocked(const Steps& steps, const std::string& path, int& err) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
      err = errno;
      return -1;
    }
    // Where the file system has no locks, the process number in the name
    // tells the clean-up instead.
    if (lockTheFile(steps, fd, true) == FileLocking::Held) {
      ::close(fd);
      err = EEXIST;
      return -1;
    }
    struct stat st{};
    if (::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
    ::close(fd);
  }
  err = EAGAIN;
  return -1;
}

// Opens a new, unique, locked file beside the target; the name starts with "."
// and the target's name so that it is easy to recognise and never clashes with
// it, and names the process writing it: ".NAME.pPID.XXXXXXXX" (the stem) and
// `ending` (".part").
int openTemporary(const Steps& steps, const std::string& target, const char* ending, std::string& stem,
                  std::string& tempPath, int& err) {
  static std::atomic<uint32_t> counter{0};
  const std::string folder = folderPart(target);
  const std::string name = fileName(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    uint64_t stamp = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    uint64_t tag = stamp ^ (static_cast<uint64_t>(::getpid()) << 32) ^ counter.fetch_add(1);
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(tag & 0xFFFFFFFFu) ^ static_cast<unsigned>(tag >> 32));
    stem = folder + "." + name + ".p" + std::to_string(::getpid()) + "." + suffix;
    tempPath = stem + ending;
    const int fd = createLocked(steps, tempPath, err);
    if (fd >= 0) return fd;
    if (err != EEXIST) return -1;
  }
  err = EEXIST;
  return -1;
}

void syncFolder(const std::string& path) {
  const std::string parent = folderPart(path);
  const char* folder = parent.empty() ? "." : parent.c_str();
  int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the rename itself is done
  ::close(fd);
}

bool makeFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0777) == 0) return true;
  return errno == EEXIST && isFolder(folder);
}

// "PATH is too large (more than N MiB)", or N bytes when the bound is not whole mebibytes.
std::string tooLarge(const std::string& path, std::size_t maxBytes) {
  constexpr std::size_t kMiB = 1024u * 1024u;
  const std::string bound = maxBytes >= kMiB && maxBytes % kMiB == 0 ? std::to_string(maxBytes / kMiB) + " MiB"
                                                                       : std::to_string(maxBytes) + " bytes";
  return path + " is too large (more than " + bound + ")";
}

}  // namespace

bool readFile(const std::string& path, std::string& out, std::size_t maxBytes, std::string* error) {
  out.clear();
  if (path.empty()) {
    setError(error, "No file name", 0);
    return false;
  }
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) {
    setError(error, "Cannot open " + path, errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    setError(error, path + " is not a file", 0);
    return false;
  }
  if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > maxBytes) {
    setError(error, tooLarge(path, maxBytes), 0);
    return false;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    setError(error, "Cannot open " + path, errno);
    return false;
  }
  std::string data;
  data.reserve(static_cast<std::size_t>(st.st_size));
  std::vector<char> buffer(64 * 1024);
  bool ok = true;
  int err = 0;
  for (;;) {
    ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      ok = false;
      break;
    }
    if (n == 0) break;
    if (data.size() + static_cast<std::size_t>(n) > maxBytes) {  // grew while we read
      ::close(fd);
      setError(error, tooLarge(path, maxBytes), 0);
      return false;
    }
    data.append(buffer.data(), static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (!ok) {
    setError(error, "Cannot read " + path, err);
    return false;
  }
  out = std::move(data);
  return true;
}

namespace {

// The file a path names: symbolic links followed to their end (which need not
// exist yet). A loop of links gives the path itself.
std::string linkTarget(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st{};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(at.c_str(), buffer.data(), buffer.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return path;
    const std::string next(buffer.data(), static_cast<std::size_t>(n));
    at = next.front() == '/' ? next : folderPart(at) + next;
  }
  return path;
}

// Flushes a written file to the disk; false (with `err`) when the write before
// (`ok` false) or the flush failed.
bool syncFile(int fd, bool ok, int& err) {
  if (ok && ::fsync(fd) != 0) {
    err = errno;
    ok = false;
  }
  return ok;
}

void closeFile(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

void fail(WriteError& error, const std::string& text, int err) {
  error.text = text;
  error.reason = err != 0 ? std::string(std::strerror(err)) : std::string();
  if (!error.reason.empty()) error.text += ": " + error.reason;
}

// A file this user may not write: no write permission in its mode at all (which
// holds for every user, the administrator too), or none for this user.
bool cannotBeWritten(const std::string& path, const struct stat& st) {
  if ((st.st_mode & 0222) == 0) return true;
  return ::access(path.c_str(), W_OK) != 0 && errno == EACCES;
}

// Room for `size` bytes of a file from its start, where the file system can
// say: a full disk then fails here, before the file is touched.
bool reserve(int fd, uint64_t size, int& err) {
  if (size == 0 || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) return true;
  if (errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) return true;
  err = errno;
  return false;
}

// Which file a path is (device and inode).
struct Identity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const Identity&) const = default;
};

Identity identityOf(const struct stat& st) {
  return Identity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// The copy of the new content a rewrite in place keeps starts with a line that
// names the file it rewrites and when the rewrite began:
// "rewrite DEVICE INODE ORDER". Once the user has been told that the file was
// written since (markToldCopies), the line's first word becomes "written" (of
// the same length): that copy and its old content then stay until the user
// removes them.
constexpr std::string_view kNewHead = "rewrite ";
constexpr std::string_view kToldHead = "written ";

struct NewHead {
  Identity of;
  uint64_t order = 0;  // larger for a rewrite that began later; 0 when not recorded
  bool told = false;
  uint64_t start = 0;  // where the new content begins
};

std::string newCopyHead(const Identity& of, uint64_t order) {
  return std::string(kNewHead) + std::to_string(of.device) + " " + std::to_string(of.inode) + " " +
         std::to_string(order) + "\n";
}

// Reads the head of a copy of new content (a copy made before the order was
// recorded has none: it counts as the oldest).
bool readNewCopyHead(int fd, NewHead& head) {
  char buffer[96];
  ssize_t n = 0;
  do {
    n = ::pread(fd, buffer, sizeof buffer, 0);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return false;
  const std::string_view text(buffer, static_cast<std::size_t>(n));
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return false;
  const std::string_view word = text.substr(0, kNewHead.size());
  if (word != kNewHead && word != kToldHead) return false;
  head.told = word == kToldHead;
  auto number = [](std::string_view digits, uint64_t& value) {
    if (digits.empty() || digits.size() > 20) return false;
    value = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
  };
  std::string_view rest = text.substr(kNewHead.size(), end - kNewHead.size());
  uint64_t values[3] = {0, 0, 0};
  int count = 0;
  while (count < 3) {
    const std::size_t space = rest.find(' ');
    if (!number(rest.substr(0, space), values[count])) return false;
    ++count;
    if (space == std::string_view::npos) break;
    rest = rest.substr(space + 1);
    if (count == 3) return false;
  }
  if (count < 2) return false;
  head.of = Identity{values[0], values[1]};
  head.order = count == 3 ? values[2] : 0;
  head.start = end + 1;
  return true;
}

// Marks the copy of new content of the rewrite `stem` as told to the user,
// when it is a copy of ours with its head.
void markTold(const std::string& stem) {
  const int fd = ::open((stem + ".new").c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st{};
  NewHead head;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && readNewCopyHead(fd, head) &&
      !head.told && ::pwrite(fd, kToldHead.data(), kToldHead.size(), 0) == static_cast<ssize_t>(kToldHead.size())) {
    ::fsync(fd);
  }
  ::close(fd);
}

// Reads up to `count` bytes at `offset`; fewer only at the end of the file.
ssize_t readAt(int fd, char* to, std::size_t count, uint64_t offset) {
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::pread(fd, to + got, count - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

// What a file holds against the two contents of a rewrite in place: the old
// one, the new one, what the rewrite (and a put-back after it) could have left
// when cut off at any byte, or anything else. Without a copy of the new content
// (`newCopy` -1) it is taken as empty.
enum class Left { Old, New, Cut, Other };

// A rewrite writes the new content from the start over the old one, then cuts
// the file to the new length; a put-back writes the old content from the start
// over that, then cuts the file to the old length. Whatever point either is
// stopped at, the file holds the old content's bytes up to some place, the new
// content's from there to a second place, and the old content's again to its
// end, each at its own offset.
Left whatTheRewriteLeft(int file, int oldCopy, int newCopy, uint64_t newStart) {
  struct stat fileStat{};
  struct stat oldStat{};
  struct stat newStat{};
  if (::fstat(file, &fileStat) != 0 || ::fstat(oldCopy, &oldStat) != 0 || (newCopy >= 0 && ::fstat(newCopy, &newStat) != 0)) {
    return Left::Other;
  }
  const uint64_t size = static_cast<uint64_t>(fileStat.st_size);
  const uint64_t oldSize = static_cast<uint64_t>(oldStat.st_size);
  const uint64_t newEnd = static_cast<uint64_t>(newStat.st_size);
  if (newEnd < newStart) return Left::Other;
  const uint64_t newSize = newEnd - newStart;
  bool sameAsOld = size == oldSize;
  bool sameAsNew = size == newSize;
  int run = 0;  // 0: the old content's first bytes, 1: the new content's, 2: the old content's again
  constexpr std::size_t kChunk = 64 * 1024;
  std::vector<char> here(kChunk), old(kChunk), fresh(kChunk);
  for (uint64_t at = 0; at < size;) {
    const std::size_t count = static_cast<std::size_t>(std::min<uint64_t>(kChunk, size - at));
    const ssize_t got = readAt(file, here.data(), count, at);
    if (got != static_cast<ssize_t>(count)) return Left::Other;
    const std::size_t oldCount = at < oldSize ? static_cast<std::size_t>(std::min<uint64_t>(count, oldSize - at)) : 0;
    const std::size_t newCount = at < newSize ? static_cast<std::size_t>(std::min<uint64_t>(count, newSize - at)) : 0;
    if (readAt(oldCopy, old.data(), oldCount, at) != static_cast<ssize_t>(oldCount) ||
        readAt(newCopy, fresh.data(), newCount, newStart + at) != static_cast<ssize_t>(newCount)) {
      return Left::Other;
    }
    for (std::size_t i = 0; i < count; ++i) {
      const bool isOld = i < oldCount && here[i] == old[i];
      const bool isNew = i < newCount && here[i] == fresh[i];
      sameAsOld = sameAsOld && isOld;
      sameAsNew = sameAsNew && isNew;
      if (run == 0 && !isOld) run = 1;
      if (run == 1 && !isNew) run = 2;
      if (run == 2 && !isOld) run = 3;
    }
    at += count;
  }
  if (sameAsNew) return Left::New;
  if (sameAsOld) return Left::Old;
  if (run == 3) return Left::Other;
  // Shorter than the old content only once the rewrite cut the file to the new
  // length: then new bytes run to that end, or a put-back's old ones beyond it.
  if (size < oldSize && (size < newSize || run == 2 || (run == 1 && size != newSize))) return Left::Other;
  return Left::Cut;
}

// Writes the kept old content back over the file open in `to` (every name of
// it sees it), room for it reserved first, and flushes it. The copy stays.
bool putBack(const Steps& steps, int oldCopy, int to, int& err) {
  struct stat oldStat{};
  if (::fstat(oldCopy, &oldStat) != 0) {
    err = errno;
    return false;
  }
  if (!reserve(to, static_cast<uint64_t>(oldStat.st_size), err)) return false;
  steps.begin(WriteStep::PutBack);
  uint64_t size = 0;
  bool ok = copyContent(steps, WriteStep::PutBack, oldCopy, to, size, err);
  if (ok && ::ftruncate(to, static_cast<off_t>(size)) != 0) {
    err = errno;
    ok = false;
  }
  steps.begin(WriteStep::SyncPutBack);
  return syncFile(to, ok, err);
}

// Removes the two copies of a rewrite: the old content first, so that a kill
// in between never leaves an old copy without the new one that tells when it
// may be put back.
void removeCopies(const std::string& stem) {
  ::unlink((stem + ".old").c_str());
  ::unlink((stem + ".new").c_str());
}

// What the name of a file our writes leave tells: the file written, the
// writing process and its kind: a temporary (".part"), or a kept copy of the
// old content (".old") or of the new one (".new"). Only the exact form
// openTemporary makes counts: ".NAME.pPID.XXXXXXXX.part", NAME not empty, PID a
// decimal number without leading zero, XXXXXXXX eight lower-case hexadecimal
// digits.
enum class WriteFile { Part, Old, New };

struct WriteName {
  std::string_view target;
  std::string_view stem;  // the name without its ending
  long long pid = 0;
  WriteFile kind = WriteFile::Part;
};

bool parseWriteName(std::string_view name, WriteName& out) {
  constexpr std::size_t kTagLength = 8;
  if (name.empty() || name.front() != '.') return false;
  std::size_t end = 0;
  constexpr std::pair<std::string_view, WriteFile> kEndings[] = {
      {".part", WriteFile::Part}, {".old", WriteFile::Old}, {".new", WriteFile::New}};
  for (const auto& [ending, kind] : kEndings) {
    if (name.size() > ending.size() && name.substr(name.size() - ending.size()) == ending) {
      end = name.size() - ending.size();
      out.kind = kind;
      break;
    }
  }
  if (end < kTagLength + 1) return false;
  const std::size_t tag = end - kTagLength;
  for (std::size_t i = tag; i < end; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  if (name[tag - 1] != '.') return false;
  // The process number: digits back from the dot before the tag, after ".p".
  std::size_t first = tag - 1;
  while (first > 0 && name[first - 1] >= '0' && name[first - 1] <= '9') --first;
  const std::size_t digits = tag - 1 - first;
  if (digits == 0 || digits > 10 || name[first] == '0') return false;
  if (first < 3 || name[first - 1] != 'p' || name[first - 2] != '.') return false;
  long long pid = 0;
  for (std::size_t i = first; i < tag - 1; ++i) pid = pid * 10 + (name[i] - '0');
  if (pid > 0x7FFFFFFF) return false;
  const std::size_t targetEnd = first - 2;
  if (targetEnd <= 1) return false;  // no NAME
  out.target = name.substr(1, targetEnd - 1);
  out.stem = name.substr(0, end);
  out.pid = pid;
  return true;
}

// Opens one of our writes' files for the clean-up: a plain file of this user's
// whose writer has ended. Where there are locks, that is a file whose lock is
// free, and the lock is taken and held until the descriptor is closed, so that
// no one else cleans it meanwhile; only where the file system has none, the
// process number in its name tells. -1 for any other file.
int openEnded(const Steps& steps, const std::string& path, long long pid) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat opened{};
  struct stat named{};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid() ||
      ::lstat(path.c_str(), &named) != 0 || !(identityOf(opened) == identityOf(named))) {
    ::close(fd);
    return -1;
  }
  bool ended = false;
  if (steps.noLocks()) {
    ended = processHasEnded(pid);
  } else {
    int r = 0;
    do {
      r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r == 0) {
      ended = true;
    } else if (errno != EWOULDBLOCK) {
      ended = processHasEnded(pid);  // a file system without locks
    }
  }
  if (!ended) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A plain file of this user's, not through a link.
int openOwnFile(const std::string& path, int flags, struct stat& st) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The files of writes in `folder` by their names (whether their writers ended
// is told when they are opened): of the file named `ofName` only, when it is
// given, and then also the kept copies of any other name of that file there (a
// hard link the rewrite went through).
std::vector<std::string> writeFiles(const std::string& folder, std::string_view ofName) {
  std::vector<std::string> found;
  struct stat self{};
  const bool identified = !ofName.empty() && ::stat(joinPath(folder, ofName).c_str(), &self) == 0 && self.st_nlink > 1;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    WriteName parsed;
    if (!parseWriteName(name, parsed)) continue;
    if (!ofName.empty() && parsed.target != ofName) {
      struct stat other{};
      if (parsed.kind == WriteFile::Part || !identified || ::stat(joinPath(folder, parsed.target).c_str(), &other) != 0 ||
          other.st_dev != self.st_dev || other.st_ino != self.st_ino) {
        continue;
      }
    }
    found.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end());
  return found;
}

// The two copies of an ended rewrite, opened and locked.
struct EndedRewrite {
  std::string stem;    // path without ".old" / ".new"
  std::string target;  // the rewritten file's path
  int oldCopy = -1;
  int newCopy = -1;
  bool hasHead = false;  // the copy of the new content is there and says which file it was
  NewHead head;
  int64_t keptSeconds = 0;  // when the old content was kept: the order of copies without one
  int64_t keptNanoseconds = 0;
  EndedRewrite() = default;
  EndedRewrite(const EndedRewrite&) = delete;
  EndedRewrite& operator=(const EndedRewrite&) = delete;
  EndedRewrite(EndedRewrite&& other) noexcept
      : stem(std::move(other.stem)),
        target(std::move(other.target)),
        oldCopy(std::exchange(other.oldCopy, -1)),
        newCopy(std::exchange(other.newCopy, -1)),
        hasHead(other.hasHead),
        head(other.head),
        keptSeconds(other.keptSeconds),
        keptNanoseconds(other.keptNanoseconds) {}
  EndedRewrite& operator=(EndedRewrite&& other) noexcept {
    if (this != &other) {
      closeFile(oldCopy);
      closeFile(newCopy);
      stem = std::move(other.stem);
      target = std::move(other.target);
      oldCopy = std::exchange(other.oldCopy, -1);
      newCopy = std::exchange(other.newCopy, -1);
      hasHead = other.hasHead;
      head = other.head;
      keptSeconds = other.keptSeconds;
      keptNanoseconds = other.keptNanoseconds;
    }
    return *this;
  }
  ~EndedRewrite() {
    closeFile(oldCopy);
    closeFile(newCopy);
  }
  // Newest first: by the order the copies record, then by when the old content was kept.
  bool newerThan(const EndedRewrite& other) const {
    const uint64_t a = hasHead ? head.order : 0;
    const uint64_t b = other.hasHead ? other.head.order : 0;
    if (a != b) return a > b;
    if (keptSeconds != other.keptSeconds) return keptSeconds > other.keptSeconds;
    if (keptNanoseconds != other.keptNanoseconds) return keptNanoseconds > other.keptNanoseconds;
    return stem > other.stem;
  }
};

// Opens the copies of the rewrite whose kept old content is `oldName` in
// `folder`, when its writer has ended. False for the copies of a write that
// goes on, or that are not this user's.
bool openEndedRewrite(const Steps& steps, const std::string& folder, const std::string& oldName, EndedRewrite& out) {
  WriteName parsed;
  if (!parseWriteName(oldName, parsed) || parsed.kind != WriteFile::Old) return false;
  out.stem = joinPath(folder, parsed.stem);
  out.target = joinPath(folder, parsed.target);
  out.oldCopy = openEnded(steps, out.stem + ".old", parsed.pid);
  if (out.oldCopy < 0) return false;
  out.newCopy = openEnded(steps, out.stem + ".new", parsed.pid);
  out.hasHead = out.newCopy >= 0 && readNewCopyHead(out.newCopy, out.head);
  struct stat kept{};
  if (::fstat(out.oldCopy, &kept) == 0) {
    out.keptSeconds = static_cast<int64_t>(kept.st_mtim.tv_sec);
    out.keptNanoseconds = static_cast<int64_t>(kept.st_mtim.tv_nsec);
  }
  return true;
}

// The ended rewrites among `names` (in `folder`), newest first.
std::vector<EndedRewrite> endedRewrites(const Steps& steps, const std::string& folder,
                                        const std::vector<std::string>& names) {
  std::vector<EndedRewrite> found;
  for (const std::string& name : names) {
    WriteName parsed;
    if (!parseWriteName(name, parsed) || parsed.kind != WriteFile::Old) continue;
    EndedRewrite rewrite;
    if (openEndedRewrite(steps, folder, name, rewrite)) found.push_back(std::move(rewrite));
  }
  std::sort(found.begin(), found.end(), [](const EndedRewrite& a, const EndedRewrite& b) { return a.newerThan(b); });
  return found;
}

// What the ended rewrites of one file come to: those whose copies may go (the
// file holds what they tell of, or their old content was put back, or a later
// one's that they lead to), and those that stay.
struct Settled {
  std::vector<const EndedRewrite*> outdated;
  std::vector<KeptCopy> kept;
  int lastWhole = -1;               // without putting back: what holds the last whole content
  bool putBackFailed = false;
  int err = 0;
};

// Judges the ended rewrites of the file open in `file` (which is `identity`),
// newest first, so that the content that comes back is the last whole one: a
// rewrite that left the file cut has its old content put back (into `writeTo`,
// or, when that is -1, only taken as what the file will hold), and the older
// ones are judged against that. Once one finds the file written since, or
// cannot be put back, the older ones stay as they are.
// `cannotWrite`, when not 0, is why the file could not be opened for writing:
// then a put-back it would need fails with that reason.
Settled settle(const Steps& steps, int file, const Identity& identity, int writeTo,
               const std::vector<EndedRewrite>& rewrites, int cannotWrite = 0) {
  Settled out;
  out.lastWhole = file;
  bool stopped = false;
  KeptCopy::Why stoppedBy = KeptCopy::Why::WrittenSince;
  for (const EndedRewrite& rewrite : rewrites) {
    const std::string copy = rewrite.stem + ".old";
    const bool ofThisFile = !rewrite.hasHead || rewrite.head.of == identity;
    if (stopped) {
      if (stoppedBy != KeptCopy::Why::PutBackFailed) {
        out.kept.push_back({copy, rewrite.target, rewrite.hasHead ? KeptCopy::Why::WrittenSince : KeptCopy::Why::NotKnown, ""});
      }
      continue;
    }
    Left left = Left::Other;
    if (!rewrite.hasHead) {
      // Without the new content only the old one is told: the rewrite had not begun.
      left = whatTheRewriteLeft(out.lastWhole, rewrite.oldCopy, -1, 0) == Left::Old ? Left::Old : Left::Other;
    } else if (ofThisFile && !rewrite.head.told) {
      left = whatTheRewriteLeft(out.lastWhole, rewrite.oldCopy, rewrite.newCopy, rewrite.head.start);
    }
    if (left == Left::Other) {
      const KeptCopy::Why why = rewrite.hasHead ? KeptCopy::Why::WrittenSince : KeptCopy::Why::NotKnown;
      out.kept.push_back({copy, rewrite.target, why, ""});
      if (ofThisFile) {
        stopped = true;
        stoppedBy = why;
      }
      continue;
    }
    if (left == Left::Cut) {
      if (writeTo < 0 && cannotWrite == 0) {
        out.lastWhole = rewrite.oldCopy;
      } else if (writeTo < 0 || !putBack(steps, rewrite.oldCopy, writeTo, out.err)) {
        if (writeTo < 0) out.err = cannotWrite;
        out.kept.push_back({copy, rewrite.target, KeptCopy::Why::PutBackFailed, std::strerror(out.err)});
        out.putBackFailed = true;
        stopped = true;
        stoppedBy = KeptCopy::Why::PutBackFailed;
        continue;
      }
    }
    out.outdated.push_back(&rewrite);
  }
  return out;
}

// Removes the copies of outdated rewrites.
int removeOutdated(const std::vector<const EndedRewrite*>& outdated) {
  int removed = 0;
  for (const EndedRewrite* rewrite : outdated) {
    if (::unlink((rewrite->stem + ".old").c_str()) == 0) ++removed;
    if (rewrite->newCopy >= 0 && ::unlink((rewrite->stem + ".new").c_str()) == 0) ++removed;
  }
  return removed;
}

// The ended rewrites of the file at `path` (and of its other names in that folder).
std::vector<EndedRewrite> endedRewritesOf(const Steps& steps, const std::string& path) {
  const std::string name = fileName(path);
  if (name.empty()) return {};
  const std::string folder = folderPart(path);
  return endedRewrites(steps, folder, writeFiles(folder, name));
}

// How a rewrite in place went: `Again` when the name came to name another file
// while this writer waited for the lock of the one it had opened.
enum class Rewrite { Done, Failed, Again };

// A file with other hard links: a rename would part this name from the others,
// so the file is written over in place, holding the file's lock throughout.
// First the copies that killed rewrites of it left are settled, so that what
// it holds is whole. Then its content is copied aside, and the new content
// with it; both are written, flushed and locked, and only then is the old one
// given its kept name. Then a failure or a kill during the rewrite never leaves
// every copy of the file cut off, and a later clean-up can tell what the
// rewrite left from what someone wrote since.
Rewrite rewriteKeepingLinks(const Steps& steps, const std::string& path, const struct stat& old, std::string_view data,
                            WriteError& error) {
  int err = 0;
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  struct stat opened{};
  if (fd < 0 || ::fstat(fd, &opened) != 0) {
    err = errno;
    closeFile(fd);
    fail(error, "Cannot read " + path, err);
    return Rewrite::Failed;
  }
  if (lockTheFile(steps, fd, true) == FileLocking::Held) {
    ::close(fd);
    error.text = path + " is being written by another program";
    error.reason = "The file is being written by another program.";
    return Rewrite::Failed;
  }
  const Identity file = identityOf(opened);
  struct stat named{};
  if (::stat(path.c_str(), &named) != 0 || !(identityOf(named) == file)) {
    ::close(fd);
    return Rewrite::Again;
  }

  // What killed rewrites left is settled first.
  uint64_t order = 0;
  {
    const std::vector<EndedRewrite> ended = endedRewritesOf(steps, path);
    for (const EndedRewrite& rewrite : ended) {
      if (rewrite.hasHead) order = std::max(order, rewrite.head.order);
    }
    const Settled settled = settle(steps, fd, file, fd, ended);
    if (settled.putBackFailed) {
      ::close(fd);
      fail(error, "Cannot write " + path, settled.err);
      error.text += "; its old content is kept in " + settled.kept.back().copy;
      return Rewrite::Failed;
    }
    if (!settled.outdated.empty()) {
      steps.begin(WriteStep::RemoveKept);
      if (removeOutdated(settled.outdated) > 0) syncFolder(path);
    }
  }
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  order = std::max(order + 1, static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));

  std::string stem;
  std::string part;
  steps.begin(WriteStep::KeepOld);
  int oldCopy = openTemporary(steps, path, ".part", stem, part, err);
  if (oldCopy < 0) {
    ::close(fd);
    fail(error, "Cannot create a file beside " + path, err);
    return Rewrite::Failed;
  }
  // The copies can be read and written by this user (a copy told of is marked),
  // by others only as the file can.
  const mode_t copyMode = (old.st_mode & 0777) | 0600;
  ::fchmod(oldCopy, copyMode);
  uint64_t oldSize = 0;
  bool ok = copyContent(steps, WriteStep::KeepOld, fd, oldCopy, oldSize, err);
  if (ok) steps.begin(WriteStep::SyncKept);
  ok = syncFile(oldCopy, ok, err);
  const std::string newPath = stem + ".new";
  int newCopy = -1;
  if (ok) {
    steps.begin(WriteStep::KeepNew);
    newCopy = createLocked(steps, newPath, err);
    ok = newCopy >= 0;
    if (ok) {
      ::fchmod(newCopy, copyMode);
      const std::string head = newCopyHead(file, order);
      ok = writeAll(steps, WriteStep::KeepNew, newCopy, 0, head, err) &&
           writeAll(steps, WriteStep::KeepNew, newCopy, head.size(), data, err);
      if (ok) steps.begin(WriteStep::SyncNew);
      ok = syncFile(newCopy, ok, err);
    }
  }
  const std::string kept = stem + ".old";
  if (ok) {
    steps.begin(WriteStep::NameKept);
    if (::rename(part.c_str(), kept.c_str()) != 0) {
      err = errno;
      ok = false;
    }
  }
  if (!ok) {
    ::unlink(part.c_str());
    if (newCopy >= 0) ::unlink(newPath.c_str());
    closeFile(newCopy);
    closeFile(oldCopy);
    ::close(fd);
    fail(error, "Cannot write " + path, err);
    return Rewrite::Failed;
  }
  syncFolder(path);

  // The old content is safe; now the file itself. Room for all of the new
  // content first, where the file system can say: a full disk then stops the
  // write before the file is touched.
  bool written = data.size() <= oldSize || reserve(fd, data.size(), err);
  if (written && ::lseek(fd, 0, SEEK_SET) != 0) {
    err = errno;
    written = false;
  }
  if (written) {
    steps.begin(WriteStep::RewriteInPlace);
    written = writeAll(steps, WriteStep::RewriteInPlace, fd, 0, data, err);
    if (written && ::ftruncate(fd, static_cast<off_t>(data.size())) != 0) {
      err = errno;
      written = false;
    }
    if (written) steps.begin(WriteStep::SyncInPlace);
  }
  written = syncFile(fd, written, err);
  if (!written) {
    // Every name gets its old content back while the lock is still held, so
    // over nothing but what this rewrite wrote; the copies go only once it has.
    int putBackErr = 0;
    const bool restored = putBack(steps, oldCopy, fd, putBackErr);
    ::close(fd);
    closeFile(newCopy);
    if (!restored) {
      closeFile(oldCopy);
      fail(error, "Cannot write " + path, err);
      error.text += "; its old content is kept in " + kept;
      return Rewrite::Failed;
    }
    steps.begin(WriteStep::RemoveKept);
    removeCopies(stem);
    closeFile(oldCopy);
    syncFolder(path);
    fail(error, "Cannot write " + path, err);
    return Rewrite::Failed;
  }
  steps.begin(WriteStep::RemoveKept);
  removeCopies(stem);
  closeFile(newCopy);
  closeFile(oldCopy);
  steps.begin(WriteStep::SyncFolder);
  syncFolder(path);
  ::close(fd);  // the lock goes last
  return Rewrite::Done;
}

CleanUpReport removeEndedWrites(const std::string& folder, std::string_view ofName, const Steps& steps) {
  CleanUpReport report;
  const std::vector<std::string> names = writeFiles(folder, ofName);
  auto has = [&](const std::string& name) { return std::binary_search(names.begin(), names.end(), name); };
  // Kept copies first, file by file (one file may have several names here):
  // the file is put right before the copies that tell how go.
  std::vector<EndedRewrite> ended = endedRewrites(steps, folder, names);
  std::vector<bool> done(ended.size(), false);
  for (std::size_t i = 0; i < ended.size(); ++i) {
    if (done[i]) continue;
    struct stat fileStat{};
    const int file = openOwnFile(ended[i].target, O_RDONLY, fileStat);
    if (file < 0) {
      done[i] = true;
      report.kept.push_back({ended[i].stem + ".old", ended[i].target, KeptCopy::Why::NotKnown, ""});
      continue;
    }
    const Identity identity = identityOf(fileStat);
    // The rewrites of this file: of the names that are it now.
    std::vector<EndedRewrite> ofFile;
    for (std::size_t j = i; j < ended.size(); ++j) {
      if (done[j]) continue;
      struct stat st{};
      if (j == i || (::stat(ended[j].target.c_str(), &st) == 0 && identityOf(st) == identity)) {
        ofFile.push_back(std::move(ended[j]));
        done[j] = true;
      }
    }
    // A file another program writes in place now is left for a later clean-up.
    if (lockTheFile(steps, file, false) == FileLocking::Held) {
      ::close(file);
      continue;
    }
    // Put back through a second descriptor: the lock is the first one's.
    const std::string& target = ofFile.front().target;
    int cannotWrite = 0;
    int writeTo = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat writeStat{};
    if (writeTo < 0) {
      cannotWrite = errno;
    } else if (::fstat(writeTo, &writeStat) != 0 || !(identityOf(writeStat) == identity)) {
      cannotWrite = ESTALE;
      closeFile(writeTo);
    }
    const Settled settled = settle(steps, file, identity, writeTo, ofFile, cannotWrite);
    closeFile(writeTo);
    if (!settled.outdated.empty()) {
      steps.begin(WriteStep::RemoveKept);
      report.removed += removeOutdated(settled.outdated);
      syncFolder(target);
    }
    report.kept.insert(report.kept.end(), settled.kept.begin(), settled.kept.end());
    ::close(file);  // the lock goes last
  }
  for (const std::string& name : names) {
    WriteName parsed;
    parseWriteName(name, parsed);
    if (parsed.kind == WriteFile::Old) continue;
    // A copy of new content stays with the old one it belongs to.
    if (parsed.kind == WriteFile::New && has(std::string(parsed.stem) + ".old")) {
      continue;
    }
    const std::string path = joinPath(folder, name);
    const int fd = openEnded(steps, path, parsed.pid);
    if (fd < 0) continue;
    if (::unlink(path.c_str()) == 0) ++report.removed;
    ::close(fd);
  }
  return report;
}

}  // namespace

bool writeFileAtomic(const std::string& requested, std::string_view data, std::string* error) {
  WriteError failure;
  const bool ok = writeFileAtomic(requested, data, failure);
  if (!ok && error != nullptr) *error = failure.text;
  return ok;
}

bool writeFileAtomic(const std::string& requested, std::string_view data, WriteError& error, const WriteSeam& seam) {
  error = WriteError{};
  const Steps steps{&seam};
  if (requested.empty() || requested.back() == '/') {
    fail(error, "No file name", 0);
    return false;
  }
  // A symbolic link stays: the file it points to gets the new content.
  const std::string path = linkTarget(requested);
  struct stat old{};
  bool existed = false;
  for (int attempt = 0;; ++attempt) {
    existed = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (existed && cannotBeWritten(path, old)) {
      error.text = path + " is read-only";
      error.reason = "The file is read-only.";
      return false;
    }
    if (!existed || old.st_nlink <= 1) break;
    const Rewrite rewrite = rewriteKeepingLinks(steps, path, old, data, error);
    if (rewrite != Rewrite::Again) return rewrite == Rewrite::Done;
    // The name was given to another file meanwhile: look again.
    if (attempt == 3) {
      fail(error, "Cannot write " + path, EAGAIN);
      return false;
    }
  }
  // Copies kept by killed rewrites of what the file holds now are outdated
  // once it is replaced whole; copies of an older content than it stay. They
  // stay open and locked until the file has been replaced.
  std::vector<EndedRewrite> ended;
  std::vector<const EndedRewrite*> outdated;
  if (existed) {
    ended = endedRewritesOf(steps, path);
    if (!ended.empty()) {
      int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
      struct stat st{};
      if (file >= 0 && ::fstat(file, &st) == 0) outdated = settle(steps, file, identityOf(st), -1, ended).outdated;
      closeFile(file);
    }
  }
  int err = 0;
  std::string stem;
  std::string temp;
  steps.begin(WriteStep::CreateTemporary);
  int fd = openTemporary(steps, path, ".part", stem, temp, err);
  if (fd < 0) {
    fail(error, "Cannot create a file beside " + path, err);
    return false;
  }
  if (existed) {
    // The new file keeps the old one's mode and, where allowed, its owner and group.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // best effort: a file of another user becomes ours
    }
    ::fchmod(fd, old.st_mode & 07777);
  }
  steps.begin(WriteStep::WriteTemporary);
  bool ok = writeAll(steps, WriteStep::WriteTemporary, fd, 0, data, err);
  if (ok) steps.begin(WriteStep::SyncTemporary);
  ok = syncFile(fd, ok, err);
  if (ok) {
    // Still locked while it is renamed: no clean-up takes it for a leftover.
    steps.begin(WriteStep::Replace);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
      err = errno;
      ok = false;
    }
  }
  if (!ok) {
    ::unlink(temp.c_str());
    ::close(fd);
    fail(error, "Cannot write " + path, err);
    return false;
  }
  ::close(fd);  // flushed: nothing of the content is left to fail here
  steps.begin(WriteStep::SyncFolder);
  syncFolder(path);
  removeOutdated(outdated);
  return true;
}

void markToldCopies(const CleanUpReport& report) {
  constexpr std::string_view kOld = ".old";
  for (const KeptCopy& kept : report.kept) {
    if (kept.why != KeptCopy::Why::WrittenSince || kept.copy.size() <= kOld.size() ||
        kept.copy.compare(kept.copy.size() - kOld.size(), kOld.size(), kOld) != 0) {
      continue;
    }
    markTold(kept.copy.substr(0, kept.copy.size() - kOld.size()));
  }
}

CleanUpReport removeInterruptedWrites(const std::string& folder, const WriteSeam& seam) {
  return removeEndedWrites(folder, "", Steps{&seam});
}

CleanUpReport removeInterruptedWritesOf(const std::string& path, const WriteSeam& seam) {
  const std::string target = linkTarget(path);
  const std::string name = fileName(target);
  if (name.empty()) return {};
  return removeEndedWrites(folderPart(target), name, Steps{&seam});
}

bool createPath(const std::string& folder) {
  std::string path = folder;
  while (!path.empty() && path.back() == '/') path.pop_back();
  if (path.empty()) return true;  // the current folder, or the root
  if (isFolder(path)) return true;
  const std::string parent = folderPart(path);
  if (!parent.empty() && !createPath(parent)) return false;
  return makeFolder(path);
}

FileStamp fileStamp(const std::string& path) {
  FileStamp stamp;
  struct stat st{};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return stamp;
  stamp.exists = true;
  stamp.device = static_cast<uint64_t>(st.st_dev);
  stamp.inode = static_cast<uint64_t>(st.st_ino);
  stamp.size = static_cast<int64_t>(st.st_size);
  stamp.modifiedSeconds = static_cast<int64_t>(st.st_mtim.tv_sec);
  stamp.modifiedNanoseconds = static_cast<int64_t>(st.st_mtim.tv_nsec);
  return stamp;
}

int64_t fileSize(const std::string& path) {
  struct stat st{};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return -1;
  if (S_ISDIR(st.st_mode)) return -2;
  return static_cast<int64_t>(st.st_size);
}

bool fileExists(const std::string& path) { return fileSize(path) >= 0; }

bool isFolder(const std::string& path) {
  struct stat st{};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool deleteFile(const std::string& path) { return !path.empty() && ::unlink(path.c_str()) == 0; }

bool createNewFile(const std::string& path, bool* alreadyThere) {
  if (alreadyThere) *alreadyThere = false;
  if (path.empty()) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) {
    if (alreadyThere) *alreadyThere = errno == EEXIST;
    return false;
  }
  ::close(fd);
  return true;
}

bool folderWritable(const std::string& folder, const std::string& probeName) {
  if (!isFolder(folder.empty() ? std::string(".") : folder)) return false;
  // A name in the form of our temporary files, made exclusively: it never is a
  // file someone else has there, and one left by a kill is cleaned up as such.
  std::string stem;
  std::string probe;
  int err = 0;
  const int fd = openTemporary(Steps{}, joinPath(folder, probeName.empty() ? std::string("probe") : probeName), ".part",
                               stem, probe, err);
  if (fd < 0) return false;
  ::unlink(probe.c_str());
  ::close(fd);
  return true;
}

std::string folderPart(std::string_view path) {
  std::size_t p = path.rfind('/');
  if (p == std::string_view::npos) return std::string();
  return std::string(path.substr(0, p + 1));
}

std::string fileName(std::string_view path) {
  std::size_t p = path.rfind('/');
  if (p == std::string_view::npos) return std::string(path);
  return std::string(path.substr(p + 1));
}

std::string extension(std::string_view path) {
  std::string name = fileName(path);
  std::size_t p = name.rfind('.');
  if (p == std::string::npos) return std::string();
  return name.substr(p + 1);
}

std::string joinPath(std::string_view folder, std::string_view name) {
  if (folder.empty() || (!name.empty() && name.front() == '/')) return std::string(name);
  std::string out(folder);
  if (out.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

std::string absolutePath(std::string_view path, std::string_view base) {
  if (path.empty() || path.front() == '/') return std::string(path);
  return joinPath(base, path);
}

std::string currentFolder() {
  std::vector<char> buffer(4096);
  for (int i = 0; i < 6; ++i) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
  return std::string();
}

std::string programFolder() {
  std::vector<char> buffer(4096);
  for (int i = 0; i < 6; ++i) {
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return std::string();
    if (static_cast<std::size_t>(n) < buffer.size()) return folderPart(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    buffer.resize(buffer.size() * 2);
  }
  return std::string();
}

}  // namespace zor::files
