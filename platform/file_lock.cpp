#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace zor::files {

namespace {

constexpr std::size_t kMaxRecordBytes = 4096;

// Whole-file locks of one open file: two opens of one file exclude each other,
// in one process as well as in two.
bool lockNow(int fd, int how) {
  for (;;) {
    if (::flock(fd, how | LOCK_NB) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

FileLock::~FileLock() { release(); }

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), created_(other.created_) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    created_ = other.created_;
  }
  return *this;
}

FileLock FileLock::take(const std::string& path) {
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
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || !lockNow(fd, LOCK_EX)) {
      ::close(fd);
      return lock;
    }
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
      lock.fd_ = fd;
      lock.path_ = path;
      lock.created_ = created;
      return lock;
    }
    ::close(fd);
  }
  return lock;
}

std::string FileLock::record() const {
  std::string text;
  if (fd_ < 0) return text;
  char buffer[kMaxRecordBytes];
  ssize_t got = 0;
  do {
    got = ::pread(fd_, buffer, sizeof buffer, 0);
  } while (got < 0 && errno == EINTR);
  if (got > 0) text.assign(buffer, static_cast<std::size_t>(got));
  return text;
}

bool FileLock::writeRecord(std::string_view text) {
  if (fd_ < 0 || text.size() > kMaxRecordBytes || ::ftruncate(fd_, 0) != 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::pwrite(fd_, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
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
  release();
}

void FileLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

bool lockHeld(const std::string& path) {
  if (path.empty()) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  const bool held = !lockNow(fd, LOCK_SH) && errno == EWOULDBLOCK;
  ::close(fd);  // lets the shared lock go too
  return held;
}

}  // namespace zor::files
