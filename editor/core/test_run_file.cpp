#include "editor/core/test_run_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <vector>
#include <utility>

#include "platform/files.h"
#include "platform/folder_list.h"
#include "platform/text.h"

namespace zor::editor {

namespace {

constexpr std::string_view kBaseName = "zorled";
constexpr std::string_view kExtension = ".xml";
constexpr std::string_view kLockEnd = ".lock";
// Far more names than any folder holds: a run never lacks one.
constexpr int kMaxNames = 1000000;

// The lock file's record: the first line names it; "made DEVICE INODE" once the
// game file exists, "written SIZE SECONDS NANOSECONDS" once its content is whole.
constexpr std::string_view kRecordHead = "ZorlED test run\n";

struct Record {
  bool ours = false;
  bool made = false;
  bool written = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t seconds = 0;
  int64_t nanoseconds = 0;
};

template <typename T>
bool readNumber(const std::string& text, T* value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size();
}

Record parseRecord(const std::string& text) {
  Record r;
  if (text.compare(0, kRecordHead.size(), kRecordHead) != 0) return r;
  r.ours = true;
  for (const std::string& line : text::split(std::string_view(text).substr(kRecordHead.size()), '\n')) {
    const std::vector<std::string> f = text::split(line, ' ');
    if (f.size() == 3 && f[0] == "made") {
      r.made = readNumber(f[1], &r.device) && readNumber(f[2], &r.inode);
    } else if (f.size() == 4 && f[0] == "written") {
      r.written = readNumber(f[1], &r.size) && readNumber(f[2], &r.seconds) && readNumber(f[3], &r.nanoseconds);
    }
  }
  return r;
}

std::string madeLine(const struct stat& st) {
  return "made " + std::to_string(static_cast<uint64_t>(st.st_dev)) + " " +
         std::to_string(static_cast<uint64_t>(st.st_ino)) + "\n";
}

std::string writtenLine(const struct stat& st) {
  return "written " + std::to_string(static_cast<int64_t>(st.st_size)) + " " +
         std::to_string(static_cast<int64_t>(st.st_mtim.tv_sec)) + " " +
         std::to_string(static_cast<int64_t>(st.st_mtim.tv_nsec)) + "\n";
}

// True when the file at `path` is the very one the record says its run made,
// unchanged since it was written.
bool isRecordedFile(const std::string& path, const Record& r) {
  struct stat st {};
  if (!r.made || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (static_cast<uint64_t>(st.st_dev) != r.device || static_cast<uint64_t>(st.st_ino) != r.inode) return false;
  if (!r.written) return true;  // the run ended while writing it
  return static_cast<int64_t>(st.st_size) == r.size && static_cast<int64_t>(st.st_mtim.tv_sec) == r.seconds &&
         static_cast<int64_t>(st.st_mtim.tv_nsec) == r.nanoseconds;
}

std::string gameFileName(int n) {
  std::string name(kBaseName);
  if (n > 1) name.append(1, '-').append(text::formatInt(n));
  name.append(kExtension);
  return name;
}

// ".zorled.xml.lock" for "zorled.xml".
std::string lockPathFor(const std::string& folder, const std::string& gameName) {
  return files::joinPath(folder, "." + gameName + std::string(kLockEnd));
}

// "zorled.xml" or "zorled-N.xml" for a lock file's name; empty for any other name.
std::string gameNameOfLock(const std::string& lockName) {
  const std::size_t head = 1 + kBaseName.size();
  const std::size_t tail = kExtension.size() + kLockEnd.size();
  if (lockName.size() < head + tail || lockName[0] != '.' || lockName.compare(1, kBaseName.size(), kBaseName) != 0 ||
      lockName.compare(lockName.size() - tail, tail, std::string(kExtension) + std::string(kLockEnd)) != 0) {
    return "";
  }
  const std::string number = lockName.substr(head, lockName.size() - head - tail);
  if (!number.empty()) {
    if (number.size() < 2 || number[0] != '-' || number[1] == '0') return "";
    for (std::size_t i = 1; i < number.size(); ++i) {
      if (number[i] < '0' || number[i] > '9') return "";
    }
  }
  return lockName.substr(1, lockName.size() - 1 - kLockEnd.size());
}

bool writeAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

TestRunFile::TestRunFile(TestRunFile&& other) noexcept
    : path_(std::exchange(other.path_, std::string())),
      lock_(std::move(other.lock_)),
      device_(other.device_),
      inode_(other.inode_) {}

TestRunFile& TestRunFile::operator=(TestRunFile&& other) noexcept {
  if (this != &other) {
    remove();
    path_ = std::exchange(other.path_, std::string());
    lock_ = std::move(other.lock_);
    device_ = other.device_;
    inode_ = other.inode_;
  }
  return *this;
}

TestRunFile::~TestRunFile() { remove(); }

void TestRunFile::remove() {
  if (!path_.empty()) {
    struct stat st {};
    if (::lstat(path_.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_dev) == device_ &&
        static_cast<uint64_t>(st.st_ino) == inode_) {
      ::unlink(path_.c_str());
    }
    path_.clear();
  }
  lock_.remove();
}

TestRunFile TestRunFile::create(const std::string& folder, std::string_view bytes) {
  TestRunFile file;
  if (folder.empty() || !files::isFolder(folder)) return file;
  removeEndedTestRunFiles(folder);
  for (int n = 1; n <= kMaxNames; ++n) {
    const std::string name = gameFileName(n);
    const std::string path = files::joinPath(folder, name);
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) continue;  // someone's file, or a run's
    const std::string lockPath = lockPathFor(folder, name);
    // Something of the user's that is no lock file (a folder, a link, a fifo)
    // holds the lock's name: the name is theirs.
    if (::lstat(lockPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) continue;
    files::FileLock lock = files::FileLock::take(lockPath);
    if (!lock.held()) {
      if (files::lockHeld(lockPath)) continue;  // a run about to make it
      if (::lstat(lockPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) continue;
      return file;  // the folder takes no file
    }
    if (!lock.created() && !parseRecord(lock.record()).ours) {
      lock.release();  // a file of that name that is not ours
      continue;
    }
    if (!lock.writeRecord(kRecordHead)) {
      lock.remove();
      return file;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
      const bool taken = errno == EEXIST;
      lock.remove();
      if (taken) continue;
      return file;
    }
    struct stat made {};
    if (::fstat(fd, &made) != 0) {
      ::close(fd);
      ::unlink(path.c_str());
      lock.remove();
      return file;
    }
    bool ok = lock.writeRecord(std::string(kRecordHead) + madeLine(made));
    ok = ok && writeAll(fd, bytes);
    struct stat written {};
    ok = ok && ::fstat(fd, &written) == 0 &&
         lock.writeRecord(std::string(kRecordHead) + madeLine(made) + writtenLine(written));
    ::close(fd);
    file.path_ = path;
    file.lock_ = std::move(lock);
    file.device_ = static_cast<uint64_t>(made.st_dev);
    file.inode_ = static_cast<uint64_t>(made.st_ino);
    if (!ok) file.remove();  // a full disk: nothing of it stays
    return file;
  }
  return file;
}

int removeEndedTestRunFiles(const std::string& folder) {
  int removed = 0;
  for (const std::string& lockName : files::listFilesWithSuffix(folder, kLockEnd)) {
    const std::string gameName = gameNameOfLock(lockName);
    if (gameName.empty()) continue;
    files::FileLock lock = files::FileLock::take(files::joinPath(folder, lockName));
    if (!lock.held()) continue;  // its run goes on
    const Record record = parseRecord(lock.record());
    if (!record.ours) {
      lock.release();  // only a lock file whose record says it is a run's
      continue;
    }
    const std::string gamePath = files::joinPath(folder, gameName);
    if (isRecordedFile(gamePath, record) && ::unlink(gamePath.c_str()) == 0) ++removed;
    lock.remove();
  }
  return removed;
}

}  // namespace zor::editor
