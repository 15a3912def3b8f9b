// The clean-up after writes that were killed: the old content kept aside by a
// rewrite in place goes back only over what that rewrite left, only this
// user's files are touched, a put-back never leaves a file worse, and a writer
// is known to have ended by its lock, not by its process number.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/killed_writes.h"
#include "tests/support/small_tmpfs.h"
#include "tests/support/temp_dir.h"

namespace zor::files {
namespace {

namespace fs = std::filesystem;
using zor::testing::killedAt;
using zor::testing::killedAtStep;
using zor::testing::StoppedWriter;

using zor::testing::TempDir;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void overwriteInPlace(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string lines(const char* word, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += "<" + std::string(word) + " line=\"" + std::to_string(i) + "\"/>\n";
  return s;
}

// Contents of different sizes, so that a mix of two is neither.
const std::string kOld = lines("old", 300);
const std::string kNew = lines("new", 500);
const std::string kUsers = lines("users", 400);

std::string which(const std::string& path) {
  const std::string text = slurp(path);
  return text == kOld ? "old" : text == kNew ? "new" : text == kUsers ? "users" : "cut";
}

// A file of two names in one folder, holding the old content.
void makeLinkedFile(const TempDir& dir) {
  ASSERT_TRUE(writeFileAtomic(dir.path + "a.zorlan", kOld));
  fs::create_hard_link(dir.path + "a.zorlan", dir.path + "b.zorlan");
}

auto saveNew(const std::string& path) {
  return [path](const WriteSeam& seam) {
    WriteError error;
    writeFileAtomic(path, kNew, error, seam);
  };
}

// After any kill of a save, the user writes the file again with another
// program: in place, or by a new file renamed over it, or puts back a copy of
// its old content. The next clean-up never writes over the user's version.
TEST(WriteCleanUp, AKeptCopyNeverGoesOverWhatWasWrittenSince) {
  enum class Then { InPlace, RenamedOver, RestoredOld, CutShort };
  for (const Then then : {Then::InPlace, Then::RenamedOver, Then::RestoredOld, Then::CutShort}) {
    int kills = 0;
    for (int killAt = 0;; ++killAt) {
      SCOPED_TRACE("way " + std::to_string(static_cast<int>(then)) + ", killed at point " + std::to_string(killAt));
      TempDir dir;
      makeLinkedFile(dir);
      const std::string a = dir.path + "a.zorlan";
      if (!killedAt(killAt, saveNew(a))) break;
      ++kills;
      const bool keptCopy = !dir.endingIn(".old").empty();
      std::string expected = "users";
      switch (then) {
        case Then::InPlace: overwriteInPlace(a, kUsers); break;
        case Then::RenamedOver:
          overwriteInPlace(dir.path + "users.tmp", kUsers);
          fs::rename(dir.path + "users.tmp", a);
          break;
        case Then::RestoredOld:
          overwriteInPlace(a, kOld);
          expected = "old";
          break;
        case Then::CutShort:  // the old content's first lines only
          overwriteInPlace(a, kOld.substr(0, kOld.size() / 3));
          expected = "cut";
          break;
      }
      const CleanUpReport report = killAt % 2 == 0 ? removeInterruptedWritesOf(a) : removeInterruptedWrites(dir.path);
      EXPECT_EQ(which(a), expected);
      if (then == Then::InPlace) {
        EXPECT_EQ(which(dir.path + "b.zorlan"), expected);
      }
      // A copy older than the user's version stays, and the clean-up says where.
      const std::vector<std::string> left = dir.endingIn(".old");
      if (then == Then::CutShort) {
        EXPECT_EQ(slurp(a), kOld.substr(0, kOld.size() / 3));
      }
      if (keptCopy && expected != "old") {
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(slurp(left[0]), kOld);
        ASSERT_EQ(report.kept.size(), 1u);
        EXPECT_EQ(report.kept[0].copy, left[0]);
        EXPECT_EQ(report.kept[0].target, a);
        EXPECT_EQ(report.kept[0].why, KeptCopy::Why::WrittenSince);
      } else {
        EXPECT_TRUE(left.empty());
        EXPECT_TRUE(report.kept.empty());
      }
      EXPECT_TRUE(dir.endingIn(".part").empty());
    }
    EXPECT_GE(kills, 10);
  }
}

// One file in two folders: a save through the first is killed, a later save
// through the second ends; opening through the first keeps the later save.
TEST(WriteCleanUp, ASaveThatEndedIsNeverUndoneByAnEarlierKilledOne) {
  for (const bool rewriteEnded : {false, true}) {
    SCOPED_TRACE(rewriteEnded ? "killed once the rewrite was whole" : "killed half-way through the rewrite");
    TempDir dir;
    fs::create_directory(dir.path + "A");
    fs::create_directory(dir.path + "B");
    const std::string a = dir.path + "A/game.zorlan";
    const std::string b = dir.path + "B/game.zorlan";
    ASSERT_TRUE(writeFileAtomic(a, kOld));
    fs::create_hard_link(a, b);
    ASSERT_TRUE(killedAtStep(rewriteEnded ? WriteStep::RemoveKept : WriteStep::RewriteInPlace, saveNew(a), !rewriteEnded));
    WriteError error;
    ASSERT_TRUE(writeFileAtomic(b, kUsers, error)) << error.text;
    const CleanUpReport report = removeInterruptedWritesOf(a);
    EXPECT_EQ(which(a), "users");
    EXPECT_EQ(which(b), "users");
    ASSERT_EQ(report.kept.size(), 1u);
    EXPECT_EQ(slurp(report.kept[0].copy), kOld);
  }
}

// A second program saves while the first is stopped in the middle of its
// rewrite: the stopped one's files are left alone while it lives, and its
// kept copy never goes over the second save once it is killed.
TEST(WriteCleanUp, AStoppedWritersFilesStayAndItsCopyNeverGoesOverALaterSave) {
  TempDir dir;
  makeLinkedFile(dir);
  const std::string a = dir.path + "a.zorlan";
  StoppedWriter first(WriteStep::RewriteInPlace, saveNew(a));
  ASSERT_TRUE(first.stopped());
  const std::vector<std::string> during = dir.names();
  ASSERT_EQ(which(a), "cut");
  EXPECT_EQ(removeInterruptedWrites(dir.path).removed, 0);
  EXPECT_EQ(removeInterruptedWritesOf(a).removed, 0);
  EXPECT_EQ(dir.names(), during);
  EXPECT_EQ(which(a), "cut");

  WriteError error;
  ASSERT_TRUE(writeFileAtomic(dir.path + "b.zorlan", kUsers, error)) << error.text;
  EXPECT_EQ(dir.names(), during);  // the stopped writer's copies are its own still
  first.kill();
  const CleanUpReport report = removeInterruptedWritesOf(a);
  EXPECT_EQ(which(a), "users");
  EXPECT_EQ(which(dir.path + "b.zorlan"), "users");
  EXPECT_EQ(report.kept.size(), 1u);
}

// A save over the file removes the copies of a killed rewrite only when the
// file still held what that rewrite left.
TEST(WriteCleanUp, ASaveRemovesOnlyTheCopiesItOutdates) {
  for (const bool writtenSince : {false, true}) {
    SCOPED_TRACE(writtenSince ? "written since the kill" : "as the kill left it");
    TempDir dir;
    makeLinkedFile(dir);
    const std::string a = dir.path + "a.zorlan";
    ASSERT_TRUE(killedAtStep(WriteStep::RewriteInPlace, saveNew(a), true));
    if (writtenSince) overwriteInPlace(a, kUsers);
    ASSERT_TRUE(writeFileAtomic(a, "<saved/>"));
    EXPECT_EQ(slurp(dir.path + "b.zorlan"), "<saved/>");
    EXPECT_EQ(dir.endingIn(".old").size(), writtenSince ? 1u : 0u);
    EXPECT_EQ(dir.endingIn(".new").size(), writtenSince ? 1u : 0u);
  }
}

// Files of our form that another user owns, in a folder others may write to,
// are neither put back nor removed, and our copies never go onto a file of
// another user's.
TEST(WriteCleanUp, OnlyThisUsersFilesAreTouched) {
  if (::geteuid() != 0) GTEST_SKIP() << "files of another user can only be made by the administrator";
  constexpr uid_t kOther = 65534;
  TempDir dir;
  ::chmod(dir.path.c_str(), 01777);
  const std::string prefs = dir.path + "pref-mac.ini";
  ASSERT_TRUE(writeFileAtomic(prefs, "[mine]\n"));
  // A kept copy planted by another user, with a process number no one has.
  const std::string planted = dir.path + ".pref-mac.ini.p2147483646.deadbeef.old";
  const std::string plantedPart = dir.path + ".pref-mac.ini.p2147483646.deadbeef.part";
  for (const std::string& p : {planted, plantedPart}) {
    ASSERT_TRUE(writeFileAtomic(p, "[planted]\n"));
    ASSERT_EQ(::chown(p.c_str(), kOther, kOther), 0);
  }
  // Copies of a real killed rewrite, made another user's; and a file of
  // another user's with copies of ours.
  TempDir theirs;
  makeLinkedFile(theirs);
  ASSERT_TRUE(killedAtStep(WriteStep::RewriteInPlace, saveNew(theirs.path + "a.zorlan"), true));
  for (const std::string& p : theirs.endingIn(".old")) ASSERT_EQ(::chown(p.c_str(), kOther, kOther), 0);
  for (const std::string& p : theirs.endingIn(".new")) ASSERT_EQ(::chown(p.c_str(), kOther, kOther), 0);
  TempDir othersFile;
  makeLinkedFile(othersFile);
  ASSERT_TRUE(killedAtStep(WriteStep::RewriteInPlace, saveNew(othersFile.path + "a.zorlan"), true));
  ASSERT_EQ(::chown((othersFile.path + "a.zorlan").c_str(), kOther, kOther), 0);

  for (const TempDir* d : {&dir, &theirs, &othersFile}) {
    const std::vector<std::string> before = d->names();
    removeInterruptedWrites(d->path);
    EXPECT_EQ(d->names(), before);
  }
  EXPECT_EQ(slurp(prefs), "[mine]\n");
  EXPECT_EQ(which(theirs.path + "a.zorlan"), "cut");
  EXPECT_EQ(which(othersFile.path + "a.zorlan"), "cut");
}

// A put-back that cannot be written whole leaves the kept copy, and says why;
// the next clean-up with room ends it.
TEST(WriteCleanUp, APutBackThatFailsLeavesTheCopyAndSaysWhy) {
  TempDir dir;
  const std::string a = dir.path + "a.zorlan";
  // A shorter new content, whose rewrite was whole but not flushed, and the
  // put-back after it killed part-way: the file is shorter than the old content.
  const std::string shortNew = kNew.substr(0, kOld.size() / 2);
  ASSERT_TRUE(writeFileAtomic(a, kOld));
  fs::create_hard_link(a, dir.path + "b.zorlan");
  ASSERT_TRUE(killedAtStep(WriteStep::SyncInPlace, [&](const WriteSeam& seam) {
    WriteError error;
    writeFileAtomic(a, shortNew, error, seam);
  }));
  const std::string left = kOld.substr(0, 100) + shortNew.substr(100);
  {
    std::fstream f(a, std::ios::binary | std::ios::in | std::ios::out);
    f.write(kOld.data(), 100);
  }
  ASSERT_EQ(slurp(a), left);
  WriteSeam full;
  full.room = [&](WriteStep, uint64_t offset, std::size_t count) -> std::size_t {
    return offset >= left.size() ? 0 : std::min<std::size_t>(count, left.size() - offset);
  };
  const CleanUpReport failed = removeInterruptedWrites(dir.path, full);
  ASSERT_EQ(failed.kept.size(), 1u);
  EXPECT_EQ(failed.kept[0].why, KeptCopy::Why::PutBackFailed);
  EXPECT_EQ(failed.kept[0].reason, "No space left on device");
  EXPECT_EQ(failed.kept[0].target, a);
  EXPECT_EQ(slurp(failed.kept[0].copy), kOld);
  EXPECT_EQ(dir.endingIn(".new").size(), 1u);
  const CleanUpReport ended = removeInterruptedWrites(dir.path);
  EXPECT_TRUE(ended.kept.empty());
  EXPECT_EQ(which(a), "old");
  EXPECT_EQ(which(dir.path + "b.zorlan"), "old");
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.zorlan", "b.zorlan"}));
}

// On a real small file system (a tmpfs in a mount namespace of a child
// process): with the disk full, a file that holds the whole new content keeps
// it, and one that needs more room for the put-back is left as it is, its copy
// kept and the reason told; once there is room, the put-back ends.
TEST(WriteCleanUp, APutBackOnAFullTmpfsNeverCutsTheFile) {
  TempDir dir;
  const std::string disk = dir.path + "disk/";
  const zor::testing::TmpfsRun run = zor::testing::onASmallTmpfs(disk, 1 << 20, [&] {
    const std::string a = disk + "a.zorlan";
    const std::string b = disk + "b.zorlan";
    std::string oldText;
    while (oldText.size() < 60 * 1024) oldText += kOld;
    std::string newText;
    while (newText.size() < 20 * 1024) newText += kNew;
    auto fill = [&] {
      const int fd = ::open((disk + "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      const std::string block(4096, 'f');
      while (::write(fd, block.data(), block.size()) > 0) {
      }
      ::close(fd);
    };
    auto state = [&](const CleanUpReport& r) {
      const std::string textA = slurp(a);
      std::string s = textA == oldText ? "old" : textA == newText ? "new" : "other";
      s += slurp(b) == textA ? " same" : " differ";
      s += " kept=" + std::to_string(r.kept.size());
      if (!r.kept.empty()) s += " " + r.kept[0].reason;
      return s;
    };
    std::string out;
    // 1. Killed once the rewrite was whole: the whole new content stays.
    writeFileAtomic(a, oldText);
    fs::create_hard_link(a, b);
    killedAtStep(WriteStep::RemoveKept, [&](const WriteSeam& seam) {
      WriteError error;
      writeFileAtomic(a, newText, error, seam);
    });
    fill();
    out += state(removeInterruptedWrites(disk)) + "\n";
    for (const auto& e : fs::directory_iterator(disk)) fs::remove(e.path());
    // 2. A put-back that needs more room than there is.
    writeFileAtomic(a, oldText);
    fs::create_hard_link(a, b);
    killedAtStep(WriteStep::SyncInPlace, [&](const WriteSeam& seam) {
      WriteError error;
      writeFileAtomic(a, newText, error, seam);
    });
    {
      const int fd = ::open(a.c_str(), O_WRONLY);
      if (::pwrite(fd, oldText.data(), 4096, 0) != 4096) _exit(4);
      ::close(fd);
    }
    const std::string before = slurp(a);
    fill();
    const CleanUpReport full = removeInterruptedWrites(disk);
    out += state(full) + (slurp(a) == before ? " untouched" : " touched") + "\n";
    fs::remove(disk + "filler");
    out += state(removeInterruptedWrites(disk)) + "\n";
    return out;
  });
  if (!run.mounted) GTEST_SKIP() << "no tmpfs can be mounted here";
  ASSERT_TRUE(run.ended);
  const std::string& out = run.out;
  EXPECT_EQ(out,
            "new same kept=0\n"
            "other same kept=1 No space left on device untouched\n"
            "old same kept=0\n");
}

// Runs `body` as process number 2 of a new process namespace (as a sandbox
// starts a program every time); false when no such namespace can be made here.
bool asProcess2OfANewNamespace(const std::function<void()>& body) {
  const pid_t outer = fork();
  if (outer == 0) {
    if (::unshare(CLONE_NEWPID) != 0) _exit(3);
    const pid_t init = fork();  // process 1 of the namespace
    if (init == 0) {
      const pid_t second = fork();
      if (second == 0) {
        if (::getpid() != 2) _exit(4);
        body();
        _exit(0);
      }
      int status = 0;
      waitpid(second, &status, 0);
      _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 0);
    }
    int status = 0;
    waitpid(init, &status, 0);
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 6);
  }
  int status = 0;
  waitpid(outer, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Writes the new content and dies half-way through the rewrite in place.
void dieHalfWayThroughTheRewrite(const std::string& path, bool noLocks = false) {
  bool killNext = false;
  WriteSeam seam;
  seam.noLocks = noLocks;
  seam.room = [&](WriteStep step, uint64_t, std::size_t count) -> std::size_t {
    if (killNext) ::kill(::getpid(), SIGKILL);
    if (step != WriteStep::RewriteInPlace || count < 2) return count;
    killNext = true;
    return count / 2;
  };
  WriteError error;
  writeFileAtomic(path, kNew, error, seam);
}

// Whether a writer has ended is told by its lock: a killed writer whose
// process number is in use again (the same number in another process
// namespace) or whose remains were not collected yet (a zombie) has ended;
// only where the file system has no locks does the number tell.
TEST(WriteCleanUp, AWritersEndIsToldByItsLock) {
  {
    SCOPED_TRACE("process 2 of a new namespace at every start");
    TempDir dir;
    makeLinkedFile(dir);
    const std::string a = dir.path + "a.zorlan";
    if (!asProcess2OfANewNamespace([&] { dieHalfWayThroughTheRewrite(a); })) {
      GTEST_SKIP() << "no process namespace can be made here";
    }
    ASSERT_EQ(which(a), "cut");
    ASSERT_TRUE(asProcess2OfANewNamespace([&] { removeInterruptedWrites(dir.path); }));
    EXPECT_EQ(which(a), "old");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.zorlan", "b.zorlan"}));
  }
  for (const bool noLocks : {false, true}) {
    SCOPED_TRACE(noLocks ? "a zombie, no locks" : "a zombie");
    TempDir dir;
    makeLinkedFile(dir);
    const std::string a = dir.path + "a.zorlan";
    WriteSeam cleanUp;
    cleanUp.noLocks = noLocks;
    pid_t zombie = 0;
    ASSERT_TRUE(killedAt(
        0, [&](const WriteSeam&) { dieHalfWayThroughTheRewrite(a, noLocks); }, true, &zombie));
    ASSERT_EQ(which(a), "cut");
    removeInterruptedWritesOf(a, cleanUp);
    EXPECT_EQ(which(a), "old");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.zorlan", "b.zorlan"}));
    waitpid(zombie, nullptr, 0);
  }
  {
    SCOPED_TRACE("no locks: a writer still running, then killed");
    TempDir dir;
    makeLinkedFile(dir);
    const std::string a = dir.path + "a.zorlan";
    WriteSeam cleanUp;
    cleanUp.noLocks = true;
    StoppedWriter writer(WriteStep::RewriteInPlace, saveNew(a), true);
    ASSERT_TRUE(writer.stopped());
    const std::vector<std::string> during = dir.names();
    removeInterruptedWrites(dir.path, cleanUp);
    EXPECT_EQ(dir.names(), during);
    EXPECT_EQ(which(a), "cut");
    writer.kill();
    removeInterruptedWrites(dir.path, cleanUp);
    EXPECT_EQ(which(a), "old");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.zorlan", "b.zorlan"}));
  }
}

}  // namespace
}  // namespace zor::files
