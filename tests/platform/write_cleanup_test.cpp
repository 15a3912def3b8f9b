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
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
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
using zor::testing::PausedWriter;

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
  for (int i = 0; i < count; ++i) s.append("<").append(word).append(" line=\"").append(std::to_string(i)).append("\"/>\n");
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

// What the folder holds once every write has ended whole: the file's two names.
const std::vector<std::string> kTheTwoNamesAlone = {"a.zorlan", "b.zorlan"};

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

bool saved(const std::string& path, const std::string& text, const WriteSeam& seam) {
  WriteError error;
  return writeFileAtomic(path, text, error, seam);
}

// A save that waits for the lock a little only, so that the tests run fast.
bool savedWithoutWaiting(const std::string& path, const std::string& text, WriteError& error) {
  WriteSeam seam;
  seam.lockWait = std::chrono::milliseconds(100);
  return writeFileAtomic(path, text, error, seam);
}

// What a folder holds: each name with its bytes.
std::vector<std::string> snapshot(const TempDir& dir) {
  std::vector<std::string> out;
  for (const std::string& name : dir.names()) out.push_back(name + "=" + slurp(dir.path + name));
  return out;
}

// One writer at a time: while a save of a file with two names is stopped at
// any point of its rewrite, a second save of it through the other name fails
// with its reason and touches nothing. The first, continued, ends whole, or,
// when the disk is full by then, puts back its old content over nothing but
// what it wrote; killed, it leaves what the clean-up puts right. Then the
// second save goes through.
TEST(WriteCleanUp, WhileOneSaveRewritesAFileASecondFailsAndTouchesNothing) {
  enum class Then { Continued, ContinuedOnAFullDisk, Killed };
  for (const Then then : {Then::Continued, Then::ContinuedOnAFullDisk, Then::Killed}) {
    int stops = 0;
    for (int stopAt = 0;; ++stopAt) {
      SCOPED_TRACE("way " + std::to_string(static_cast<int>(then)) + ", stopped at point " + std::to_string(stopAt));
      TempDir dir;
      makeLinkedFile(dir);
      const std::string a = dir.path + "a.zorlan";
      const std::string b = dir.path + "b.zorlan";
      PausedWriter first(
          zor::testing::atPoint(stopAt), [&](const WriteSeam& seam) { return saved(a, kNew, seam); },
          then == Then::ContinuedOnAFullDisk ? std::optional(WriteStep::RewriteInPlace) : std::nullopt);
      if (!first.stopped()) break;
      ++stops;
      const std::vector<std::string> during = snapshot(dir);
      WriteError error;
      EXPECT_FALSE(savedWithoutWaiting(b, kUsers, error));
      EXPECT_EQ(error.reason, "The file is being written by another program.");
      EXPECT_EQ(error.text, b + " is being written by another program");
      EXPECT_EQ(snapshot(dir), during);
      // A clean-up meanwhile leaves it all alone, and has nothing to tell.
      const CleanUpReport report = removeInterruptedWritesOf(a);
      EXPECT_EQ(report.removed, 0);
      EXPECT_TRUE(report.kept.empty());
      EXPECT_EQ(snapshot(dir), during);
      if (then == Then::Killed) {
        first.kill();
        EXPECT_TRUE(removeInterruptedWrites(dir.path).kept.empty());
        const std::string left = which(a);
        EXPECT_TRUE(left == "old" || left == "new") << left;
      } else {
        const bool ended = first.resume();
        EXPECT_EQ(which(a), ended ? "new" : "old");
        if (then == Then::Continued) {
          EXPECT_TRUE(ended);
        }
      }
      EXPECT_EQ(slurp(b), slurp(a));
      EXPECT_EQ(dir.names(), kTheTwoNamesAlone);
      ASSERT_TRUE(savedWithoutWaiting(b, kUsers, error)) << error.text;
      EXPECT_EQ(which(a), "users");
    }
    EXPECT_GE(stops, 10);
  }
}

// However long the holder of the lock stays stopped, a save waits for it a
// couple of seconds at most, then says why it failed.
TEST(WriteCleanUp, ASaveWaitsForAStoppedWriterOnlyAWhile) {
  TempDir dir;
  makeLinkedFile(dir);
  PausedWriter first(zor::testing::atPoint(0), [&](const WriteSeam& seam) { return saved(dir.path + "a.zorlan", kNew, seam); });
  ASSERT_TRUE(first.stopped());
  const auto began = std::chrono::steady_clock::now();
  WriteError error;
  EXPECT_FALSE(writeFileAtomic(dir.path + "b.zorlan", kUsers, error));
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10));
  EXPECT_EQ(error.reason, "The file is being written by another program.");
  EXPECT_TRUE(first.resume());
  EXPECT_EQ(which(dir.path + "b.zorlan"), "new");
}

// A clean-up stopped at any point of its put-back holds the file as a rewrite
// does: a save meanwhile fails and touches nothing, and the put-back, continued
// or done again after a kill, brings the old content back whole.
TEST(WriteCleanUp, WhileACleanUpPutsBackASaveFailsAndTouchesNothing) {
  int stops = 0;
  for (int stopAt = 0;; ++stopAt) {
    SCOPED_TRACE("stopped at point " + std::to_string(stopAt));
    TempDir dir;
    makeLinkedFile(dir);
    const std::string a = dir.path + "a.zorlan";
    ASSERT_TRUE(killedAtStep(WriteStep::RewriteInPlace, saveNew(a), true));
    PausedWriter cleanUp(zor::testing::atPoint(stopAt), [&](const WriteSeam& seam) {
      return removeInterruptedWritesOf(a, seam).kept.empty();
    });
    if (!cleanUp.stopped()) break;
    ++stops;
    const std::vector<std::string> during = snapshot(dir);
    WriteError error;
    EXPECT_FALSE(savedWithoutWaiting(dir.path + "b.zorlan", kUsers, error));
    EXPECT_EQ(error.reason, "The file is being written by another program.");
    EXPECT_EQ(snapshot(dir), during);
    if (stopAt % 2 == 0) {
      EXPECT_TRUE(cleanUp.resume());
    } else {
      cleanUp.kill();
      EXPECT_TRUE(removeInterruptedWrites(dir.path).kept.empty());
    }
    EXPECT_EQ(which(a), "old");
    EXPECT_EQ(dir.names(), kTheTwoNamesAlone);
    ASSERT_TRUE(savedWithoutWaiting(dir.path + "b.zorlan", kUsers, error)) << error.text;
    EXPECT_EQ(which(a), "users");
  }
  EXPECT_GE(stops, 4);
}

// A save that begins on a file a killed rewrite left half-written keeps, as
// its own old content, the last whole content; killed anywhere in turn, the
// clean-up brings back that content (or its own new one, once whole) and has
// nothing to tell. The first rewrite is killed half-way, or failed on a full
// disk and could not put its old content back either.
TEST(WriteCleanUp, ASaveOnWhatAKilledRewriteLeftKeepsTheLastWholeContent) {
  for (const bool fullDisk : {false, true}) {
    int kills = 0;
    for (int killAt = 0;; ++killAt) {
      SCOPED_TRACE(std::string(fullDisk ? "after a failed save, " : "after a killed save, ") + "killed at point " +
                   std::to_string(killAt));
      TempDir dir;
      makeLinkedFile(dir);
      const std::string a = dir.path + "a.zorlan";
      const std::string b = dir.path + "b.zorlan";
      if (fullDisk) {
        WriteSeam full;
        full.room = [](WriteStep step, uint64_t offset, std::size_t count) -> std::size_t {
          if (step == WriteStep::PutBack) return 0;
          if (step == WriteStep::RewriteInPlace) return offset >= 2000 ? 0 : std::min<std::size_t>(count, 2000 - offset);
          return count;
        };
        WriteError error;
        ASSERT_FALSE(writeFileAtomic(a, kNew, error, full));
        ASSERT_NE(error.text.find("its old content is kept in"), std::string::npos) << error.text;
      } else {
        ASSERT_TRUE(killedAtStep(WriteStep::RewriteInPlace, saveNew(a), true));
      }
      ASSERT_EQ(which(a), "cut");
      if (!killedAt(killAt, [&](const WriteSeam& seam) { saved(b, kUsers, seam); })) break;
      ++kills;
      for (const std::string& copy : dir.endingIn(".old")) EXPECT_EQ(which(copy), "old") << copy;
      const CleanUpReport report = killAt % 2 == 0 ? removeInterruptedWritesOf(b) : removeInterruptedWrites(dir.path);
      EXPECT_TRUE(report.kept.empty());
      const std::string left = which(a);
      EXPECT_TRUE(left == "old" || left == "users") << left;
      EXPECT_EQ(slurp(b), slurp(a));
      EXPECT_EQ(dir.names(), kTheTwoNamesAlone);
    }
    EXPECT_GE(kills, 10);
  }
}

// Leaves the two copies of a killed rewrite of `file` under the name `stem`
// (".a.zorlan.p1.00000001", say), kept at `keptAt` seconds; the copy of the
// new content records the rewrite's order, or, as an earlier version wrote
// it, none.
void plantRewrite(const TempDir& dir, const std::string& stem, const std::string& file, const std::string& oldText,
                  const std::string& newText, std::optional<uint64_t> order, int64_t keptAt) {
  struct stat st{};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  std::string head = "rewrite " + std::to_string(st.st_dev) + " " + std::to_string(st.st_ino);
  if (order) head += " " + std::to_string(*order);
  overwriteInPlace(dir.path + stem + ".old", oldText);
  overwriteInPlace(dir.path + stem + ".new", head + "\n" + newText);
  const struct timespec times[2] = {{keptAt, 0}, {keptAt, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir.path + stem + ".old").c_str(), times, 0), 0);
}

// Two killed rewrites of one file, the second begun on what the first left:
// they are judged newest first, by the order their copies record (or, for
// copies of an earlier version that record none, by when the old content was
// kept), never by their names, so that the content that comes back is the
// last whole one, and nothing is said to be written since.
TEST(WriteCleanUp, KilledRewritesOfOneFileAreJudgedNewestFirst) {
  const std::string halfWritten = kNew.substr(0, 2000) + kOld.substr(2000);
  const std::string left = kUsers.substr(0, 1000) + halfWritten.substr(1000);
  struct Case {
    const char* name;
    std::optional<uint64_t> firstOrder, secondOrder;
    int64_t firstKept, secondKept;
  };
  const Case cases[] = {
      {"as an earlier version left them", std::nullopt, std::nullopt, 1000000, 2000000},
      {"orders recorded, kept at the same second", 7, 8, 1000000, 1000000},
      {"orders recorded against the times", 7, 8, 2000000, 1000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    makeLinkedFile(dir);
    const std::string a = dir.path + "a.zorlan";
    overwriteInPlace(a, left);
    // The first rewrite's name comes first.
    plantRewrite(dir, ".a.zorlan.p1.00000001", a, kOld, kNew, c.firstOrder, c.firstKept);
    plantRewrite(dir, ".a.zorlan.p1.00000002", a, halfWritten, kUsers, c.secondOrder, c.secondKept);
    const CleanUpReport report = removeInterruptedWritesOf(a);
    EXPECT_TRUE(report.kept.empty());
    EXPECT_EQ(which(a), "old");
    EXPECT_EQ(which(dir.path + "b.zorlan"), "old");
    EXPECT_EQ(dir.names(), kTheTwoNamesAlone);
  }
}

// A kept copy the user was told about stays until the user removes it, even
// when the file comes to hold what its killed rewrite was writing, or to look
// like what it left, and through a save. One no one was told about is judged
// again at each clean-up.
TEST(WriteCleanUp, ACopyTheUserWasToldOfStays) {
  {
    TempDir dir;
    makeLinkedFile(dir);
    const std::string a = dir.path + "a.zorlan";
    ASSERT_TRUE(killedAtStep(WriteStep::RewriteInPlace, saveNew(a), true));
    overwriteInPlace(a, kUsers);
    ASSERT_EQ(removeInterruptedWritesOf(a).kept.size(), 1u);
    overwriteInPlace(a, kNew);
    EXPECT_TRUE(removeInterruptedWritesOf(a).kept.empty());
    EXPECT_EQ(dir.names(), kTheTwoNamesAlone);
  }
  TempDir dir;
  makeLinkedFile(dir);
  const std::string a = dir.path + "a.zorlan";
  ASSERT_TRUE(killedAtStep(WriteStep::RewriteInPlace, saveNew(a), true));
  overwriteInPlace(a, kUsers);
  const CleanUpReport told = removeInterruptedWritesOf(a);
  ASSERT_EQ(told.kept.size(), 1u);
  EXPECT_EQ(told.kept[0].why, KeptCopy::Why::WrittenSince);
  markToldCopies(told);
  const std::string copy = told.kept[0].copy;
  const std::string cut = kNew.substr(0, 100) + kOld.substr(100);
  for (const std::string& text : {kNew, cut}) {
    overwriteInPlace(a, text);
    const CleanUpReport again = removeInterruptedWrites(dir.path);
    ASSERT_EQ(again.kept.size(), 1u);
    EXPECT_EQ(again.kept[0].copy, copy);
    EXPECT_EQ(slurp(a), text);
  }
  ASSERT_TRUE(writeFileAtomic(a, kNew));
  EXPECT_EQ(removeInterruptedWritesOf(a).kept.size(), 1u);
  EXPECT_EQ(slurp(copy), kOld);
  EXPECT_EQ(dir.endingIn(".new").size(), 1u);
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
  EXPECT_EQ(dir.names(), kTheTwoNamesAlone);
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
    EXPECT_EQ(dir.names(), kTheTwoNamesAlone);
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
    EXPECT_EQ(dir.names(), kTheTwoNamesAlone);
    waitpid(zombie, nullptr, 0);
  }
  {
    SCOPED_TRACE("no locks: a writer still running, then killed");
    TempDir dir;
    makeLinkedFile(dir);
    const std::string a = dir.path + "a.zorlan";
    WriteSeam cleanUp;
    cleanUp.noLocks = true;
    PausedWriter writer(zor::testing::halfWayThrough(WriteStep::RewriteInPlace),
                        [&](const WriteSeam& seam) { return saved(a, kNew, seam); }, std::nullopt, true);
    ASSERT_TRUE(writer.stopped());
    const std::vector<std::string> during = dir.names();
    removeInterruptedWrites(dir.path, cleanUp);
    EXPECT_EQ(dir.names(), during);
    EXPECT_EQ(which(a), "cut");
    writer.kill();
    removeInterruptedWrites(dir.path, cleanUp);
    EXPECT_EQ(which(a), "old");
    EXPECT_EQ(dir.names(), kTheTwoNamesAlone);
  }
}

}  // namespace
}  // namespace zor::files
