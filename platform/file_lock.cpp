#include "platform/file_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <utility>

#include "platform/files.h"

namespace zor::files {

namespace {

constexpr std::size_t kMaxRecordBytes = 4096;

// Where the file system has no locks, a lock file's first line names its
// holder: "held by process PID".
constexpr std::string_view kHolderHead = "held by process ";

enum class Locking { Taken, HeldElsewhere, NoLocks };

// Whole-file locks of one open file: two opens of one file exclude each other,
// in one process as well as in two.
Locking lockNow(int fd, int how) {
  for (;;) {
    if (::flock(fd, how | LOCK_NB) == 0) return Locking::Taken;
    if (errno == EWOULDBLOCK) return Locking::HeldElsewhere;
    if (errno != EINTR) return Locking::NoLocks;
  }
}

std::string readRaw(int fd) {
  std::string text;
  char buffer[kMaxRecordBytes + 64];
  ssize_t got = 0;
  do {
    got = ::pread(fd, buffer, sizeof buffer, 0);
  } while (got < 0 && errno == EINTR);
  if (got > 0) text.assign(buffer, static_cast<std::size_t>(got));
  return text;
}

bool writeRaw(int fd, std::string_view text) {
  if (::ftruncate(fd, 0) != 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The holder's process number in a lock file's text (0 for none), and the
// record after it.
long long holderOf(std::string_view text, std::string_view* record) {
  if (record) *record = text;
  if (text.substr(0, kHolderHead.size()) != kHolderHead) return 0;
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return 0;
  long long pid = 0;
  const char* first = text.data() + kHolderHead.size();
  const auto [at, error] = std::from_chars(first, text.data() + end, pid);
  if (error != std::errc() || at != text.data() + end || pid <= 0) return 0;
  if (record) *record = text.substr(end + 1);
  return pid;
}

std::string holderLine() { return std::string(kHolderHead) + std::to_string(::getpid()) + "\n"; }

}  // namespace

bool processHasEnded(long long pid) {
  if (pid == ::getpid()) return false;
  if (::kill(static_cast<pid_t>(pid), 0) != 0) return errno == ESRCH;
  std::string stat;
  if (!readFile("/proc/" + std::to_string(pid) + "/stat", stat, 4096)) return false;
  const std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && (stat[close + 2] == 'Z' || stat[close + 2] == 'X');
}

FileLock::~FileLock() { release(); }

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      created_(other.created_),
      byNumber_(other.byNumber_) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    created_ = other.created_;
    byNumber_ = other.byNumber_;
  }
  return *this;
}

FileLock FileLock::take(const std::string& path, LockKind kind) {
  FileLock lock;
  if (path.empty()) return lock;
  // A holder that removes the file between our open and our lock leaves us a
  // lock of a file without a name: then the one now at the name is tried.
  for (int attempt = 0; attempt < 8; ++attempt) {
    constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    bool created = true;
    int fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0644);
    if (fd < 0 && errno == EEXIST) {
      created = false;
      fd = ::open(path.c_str(), kFlags);
      if (fd < 0 && errno == ENOENT) continue;  // removed meanwhile
    }
    if (fd < 0) return lock;
    struct stat opened {};
    // Only a plain file is a lock file: a fifo, a device or a folder is not.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
      ::close(fd);
      return lock;
    }
    const Locking locking = kind == LockKind::System ? lockNow(fd, LOCK_EX) : Locking::NoLocks;
    bool byNumber = false;
    if (locking == Locking::HeldElsewhere) {
      ::close(fd);
      return lock;
    }
    if (locking == Locking::NoLocks) {
      // Held by the process its first line names, while that one runs.
      std::string_view record;
      const std::string text = readRaw(fd);
      const long long holder = holderOf(text, &record);
      if ((holder != 0 && !processHasEnded(holder)) || !writeRaw(fd, holderLine() + std::string(record))) {
        ::close(fd);
        return lock;
      }
      byNumber = true;
    }
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
      lock.fd_ = fd;
      lock.path_ = path;
      lock.created_ = created;
      lock.byNumber_ = byNumber;
      return lock;
    }
    ::close(fd);
  }
  return lock;
}

std::string FileLock::record() const {
  if (fd_ < 0) return std::string();
  const std::string text = readRaw(fd_);
  std::string_view record;
  holderOf(text, &record);
  return std::string(record.substr(0, kMaxRecordBytes));
}

bool FileLock::writeRecord(std::string_view text) {
  if (fd_ < 0 || text.size() > kMaxRecordBytes) return false;
  return writeRaw(fd_, byNumber_ ? holderLine() + std::string(text) : std::string(text));
}

void FileLock::shareWithChildren(bool shared) {
  if (fd_ < 0) return;
  const int flags = ::fcntl(fd_, F_GETFD);
  if (flags < 0) return;
  ::fcntl(fd_, F_SETFD, shared ? (flags & ~FD_CLOEXEC) : (flags | FD_CLOEXEC));
}

void FileLock::remove() {
  if (fd_ < 0) return;
  // Only the file this lock is of: whoever took the name since made their own.
  struct stat opened {};
  struct stat named {};
  if (::fstat(fd_, &opened) == 0 && ::lstat(path_.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
      opened.st_ino == named.st_ino) {
    ::unlink(path_.c_str());
  }
  byNumber_ = false;  // nothing to let go in a removed file
  release();
}

void FileLock::release() {
  if (fd_ >= 0 && byNumber_) {
    // The record stays; the holder's line goes.
    const std::string text = readRaw(fd_);
    std::string_view record;
    if (holderOf(text, &record) == ::getpid()) writeRaw(fd_, record);
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
  byNumber_ = false;
}

bool lockHeld(const std::string& path, LockKind kind) {
  if (path.empty()) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool held = false;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const Locking locking = kind == LockKind::System ? lockNow(fd, LOCK_SH) : Locking::NoLocks;
    if (locking == Locking::HeldElsewhere) {
      held = true;
    } else if (locking == Locking::NoLocks) {
      const long long holder = holderOf(readRaw(fd), nullptr);
      held = holder != 0 && !processHasEnded(holder);
    }
  }
  ::close(fd);  // lets the shared lock go too
  return held;
}

}  // namespace zor::files
