#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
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

// Opens a new, unique file beside the target; the name starts with "." and the
// target's name so that it is easy to recognise and never clashes with it, and
// names the process writing it: ".NAME.pPID.XXXXXXXX.part".
int openTemporary(const std::string& target, std::string& tempPath, int& err) {
  static std::atomic<uint32_t> counter{0};
  const std::string folder = folderPart(target);
  const std::string name = fileName(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    uint64_t stamp = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    uint64_t tag = stamp ^ (static_cast<uint64_t>(::getpid()) << 32) ^ counter.fetch_add(1);
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(tag & 0xFFFFFFFFu) ^ static_cast<unsigned>(tag >> 32));
    tempPath = folder + "." + name + ".p" + std::to_string(::getpid()) + "." + suffix + ".part";
    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      err = errno;
      return -1;
    }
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

// Flushes a written file to the disk and closes it; false (with `err`) when the
// write before (`ok` false), the flush or the close failed.
bool syncAndClose(int fd, bool ok, int& err) {
  if (ok && ::fsync(fd) != 0) {
    err = errno;
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  return ok;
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

// The name a kept copy of the old content takes: the temporary's with ".old"
// for ".part".
std::string keptName(const std::string& temporary) {
  return temporary.substr(0, temporary.size() - std::string_view(".part").size()) + ".old";
}

// Writes the kept copy back over the file in place (every name of it sees it)
// and flushes it. The copy itself stays.
bool putBack(const Steps& steps, const std::string& kept, const std::string& path, int& err) {
  const int from = ::open(kept.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (from < 0) {
    err = errno;
    return false;
  }
  const int to = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  if (to < 0) {
    err = errno;
    ::close(from);
    return false;
  }
  steps.begin(WriteStep::PutBack);
  uint64_t size = 0;
  bool ok = copyContent(steps, WriteStep::PutBack, from, to, size, err);
  ::close(from);
  if (ok && ::ftruncate(to, static_cast<off_t>(size)) != 0) {
    err = errno;
    ok = false;
  }
  steps.begin(WriteStep::SyncPutBack);
  return syncAndClose(to, ok, err);
}

// A file with other hard links: a rename would part this name from the others,
// so the file is written over in place. Its old content is first copied aside
// (written, flushed and only then given its kept name), so that a failure or a
// kill during the rewrite never leaves every copy of the file cut off.
bool rewriteKeepingLinks(const Steps& steps, const std::string& path, const struct stat& old, std::string_view data,
                         WriteError& error) {
  int err = 0;
  const int source = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) {
    fail(error, "Cannot read " + path, errno);
    return false;
  }
  std::string part;
  steps.begin(WriteStep::KeepOld);
  const int copy = openTemporary(path, part, err);
  if (copy < 0) {
    ::close(source);
    fail(error, "Cannot create a file beside " + path, err);
    return false;
  }
  ::fchmod(copy, old.st_mode & 0777);
  uint64_t oldSize = 0;
  bool ok = copyContent(steps, WriteStep::KeepOld, source, copy, oldSize, err);
  ::close(source);
  if (ok) steps.begin(WriteStep::SyncKept);
  ok = syncAndClose(copy, ok, err);
  const std::string kept = keptName(part);
  if (ok) {
    steps.begin(WriteStep::NameKept);
    if (::rename(part.c_str(), kept.c_str()) != 0) {
      err = errno;
      ok = false;
    }
  }
  if (!ok) {
    ::unlink(part.c_str());
    fail(error, "Cannot write " + path, err);
    return false;
  }
  syncFolder(path);

  // The old content is safe; now the file itself.
  bool written = false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
  } else {
    written = true;
    // Room for all of the new content first, where the file system can say: a
    // full disk then stops the write before the file is touched.
    if (data.size() > oldSize) {
      const int r = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(data.size()));
      if (r != 0 && errno != EOPNOTSUPP && errno != ENOSYS && errno != EINVAL) {
        err = errno;
        written = false;
      }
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
    written = syncAndClose(fd, written, err);
  }
  if (!written) {
    // Every name gets its old content back; the copy goes only once it has.
    int putBackErr = 0;
    if (!putBack(steps, kept, path, putBackErr)) {
      fail(error, "Cannot write " + path, err);
      error.text += "; its old content is kept in " + kept;
      return false;
    }
    steps.begin(WriteStep::RemoveKept);
    ::unlink(kept.c_str());
    syncFolder(path);
    fail(error, "Cannot write " + path, err);
    return false;
  }
  steps.begin(WriteStep::RemoveKept);
  ::unlink(kept.c_str());
  steps.begin(WriteStep::SyncFolder);
  syncFolder(path);
  return true;
}

// Removes the kept copies of the file left by writers that ended: the file has
// just been written whole, so they hold an older content than it.
void removeOutdatedCopies(const std::string& path);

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
  const bool existed = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  if (existed && cannotBeWritten(path, old)) {
    error.text = path + " is read-only";
    error.reason = "The file is read-only.";
    return false;
  }
  if (existed && old.st_nlink > 1) {
    if (!rewriteKeepingLinks(steps, path, old, data, error)) return false;
    removeOutdatedCopies(path);
    return true;
  }
  int err = 0;
  std::string temp;
  steps.begin(WriteStep::CreateTemporary);
  int fd = openTemporary(path, temp, err);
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
  ok = syncAndClose(fd, ok, err);
  if (ok) {
    steps.begin(WriteStep::Replace);
    if (::rename(temp.c_str(), path.c_str()) != 0) {
      err = errno;
      ok = false;
    }
  }
  if (!ok) {
    ::unlink(temp.c_str());
    fail(error, "Cannot write " + path, err);
    return false;
  }
  steps.begin(WriteStep::SyncFolder);
  syncFolder(path);
  if (existed) removeOutdatedCopies(path);
  return true;
}

namespace {

// What the name of a file our writes leave tells: the file written, the
// writing process and whether it is a temporary (".part") or a kept copy of
// the old content (".old"). Only the exact form openTemporary makes counts:
// ".NAME.pPID.XXXXXXXX.part", NAME not empty, PID a decimal number without
// leading zero, XXXXXXXX eight lower-case hexadecimal digits.
struct WriteName {
  std::string_view target;
  long long pid = 0;
  bool kept = false;
};

bool parseWriteName(std::string_view name, WriteName& out) {
  constexpr std::string_view kPart = ".part";
  constexpr std::string_view kOld = ".old";
  constexpr std::size_t kTagLength = 8;
  if (name.empty() || name.front() != '.') return false;
  std::size_t end = 0;
  if (name.size() > kPart.size() && name.substr(name.size() - kPart.size()) == kPart) {
    end = name.size() - kPart.size();
    out.kept = false;
  } else if (name.size() > kOld.size() && name.substr(name.size() - kOld.size()) == kOld) {
    end = name.size() - kOld.size();
    out.kept = true;
  } else {
    return false;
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
  out.pid = pid;
  return true;
}

// The writing process has ended (this one has not).
bool writerEnded(long long pid) {
  if (pid == ::getpid()) return false;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool isPlainFile(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The files of ended writes in `folder`: of the file named `ofName` only, when
// it is given, and then also the kept copies of any other name of that file
// there (a hard link the rewrite went through).
std::vector<std::pair<std::string, bool>> endedWrites(const std::string& folder, std::string_view ofName) {
  std::vector<std::pair<std::string, bool>> found;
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
      if (!parsed.kept || !identified || ::stat(joinPath(folder, parsed.target).c_str(), &other) != 0 ||
          other.st_dev != self.st_dev || other.st_ino != self.st_ino) {
        continue;
      }
    }
    if (writerEnded(parsed.pid)) found.emplace_back(std::string(name), parsed.kept);
  }
  ::closedir(dir);
  return found;
}

int removeEndedWrites(const std::string& folder, std::string_view ofName, const Steps& steps) {
  int removed = 0;
  for (const auto& [name, kept] : endedWrites(folder, ofName)) {
    const std::string path = joinPath(folder, name);
    if (!isPlainFile(path)) continue;
    if (kept) {
      // A rewrite in place was killed: the file may be cut off or mixed, and
      // this copy holds its whole old content. It goes only once it is back.
      WriteName parsed;
      parseWriteName(name, parsed);
      const std::string target = joinPath(folder, parsed.target);
      int err = 0;
      if (!isPlainFile(target) || !putBack(steps, path, target, err)) continue;
      steps.begin(WriteStep::RemoveKept);
      if (::unlink(path.c_str()) == 0) ++removed;
      syncFolder(target);
      continue;
    }
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

void removeOutdatedCopies(const std::string& path) {
  const std::string folder = folderPart(path);
  const std::string written = fileName(path);
  if (written.empty()) return;
  for (const auto& [name, kept] : endedWrites(folder, written)) {
    const std::string copy = joinPath(folder, name);
    if (kept && isPlainFile(copy)) ::unlink(copy.c_str());
  }
}

}  // namespace

int removeInterruptedWrites(const std::string& folder) { return removeEndedWrites(folder, "", Steps{}); }

int removeInterruptedWrites(const std::string& folder, const WriteSeam& seam) {
  return removeEndedWrites(folder, "", Steps{&seam});
}

int removeInterruptedWritesOf(const std::string& path) {
  const std::string target = linkTarget(path);
  const std::string name = fileName(target);
  if (name.empty()) return 0;
  return removeEndedWrites(folderPart(target), name, Steps{});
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
  std::string probe;
  int err = 0;
  const int fd = openTemporary(joinPath(folder, probeName.empty() ? std::string("probe") : probeName), probe, err);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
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
