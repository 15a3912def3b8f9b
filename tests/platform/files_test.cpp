/*
 * Checks the file layer, mostly `writeFileAtomic`, against real and simulated failures. Each test
 * works in its own `TempDir` and uses `dir.names()` to prove that no temporary or kept copy is
 * left beside the target. A `WriteSeam` passed to a write either limits how many bytes each step
 * may store (`diskWithRoom`) or, through `killedAt`, stops the write at a chosen point. After a
 * stop, `whichContent` sorts each name into old, new or cut. Then `removeInterruptedWritesOf` or
 * `removeInterruptedWrites` must leave both names whole and still linked. The last tests cover
 * creating folders, size and probe queries, `createNewFile` and the path helpers.
 */
#include "platform/files.h"

#include "tests/support/killed_writes.h"
#include "tests/support/small_tmpfs.h"
#include "tests/support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zor::files {
namespace {

namespace fs = std::filesystem;

using zor::testing::TempDir;

// Binary mode keeps NUL, CR and high bytes as stored; the iterator pair reads the whole file into
// one string.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Files, ReadFileReadsBytesExactlyWithinTheBound) {
  TempDir dir;
  // The six bytes hold a NUL, a CR LF pair and 0xff, so a read that stops at NUL or translates
  // line ends would differ.
  const std::string data("a\0b\r\n\xff", 6);
  ASSERT_TRUE(writeFileAtomic(dir.path + "f.bin", data));
  std::string out;
  // The bound is inclusive: a 6-byte file passes a bound of 6.
  EXPECT_TRUE(readFile(dir.path + "f.bin", out, 6));
  EXPECT_EQ(out, data);

  std::string error;
  // A failed read must also clear `out`, not keep the bytes of the earlier read.
  EXPECT_FALSE(readFile(dir.path + "f.bin", out, 5, &error));  // one byte too many
  EXPECT_TRUE(out.empty());
  EXPECT_NE(error.find("too large"), std::string::npos);
}

TEST(Files, ReadFileRefusesWhatIsNotAReadableFile) {
  TempDir dir;
  fs::create_directory(dir.path + "sub");
  // `out` starts non-empty so each refusal is seen to clear it: a missing file, a folder and the
  // empty path.
  std::string out = "left over";
  for (const std::string& p : {dir.path + "missing", dir.path + "sub", std::string()}) {
    EXPECT_FALSE(readFile(p, out, 1000)) << p;
    EXPECT_TRUE(out.empty());
  }
}

TEST(Files, AtomicWriteReplacesTheFileAndLeavesNothingBeside) {
  TempDir dir;
  const std::string target = dir.path + "save.ini";
  ASSERT_TRUE(writeFileAtomic(target, "old"));
  ASSERT_TRUE(writeFileAtomic(target, "new content"));
  EXPECT_EQ(slurp(target), "new content");
  // Only the target remains, so the replace left no temporary beside it.
  EXPECT_EQ(dir.names(), std::vector<std::string>{"save.ini"});
  // Empty content is a valid write and gives a zero-length file.
  ASSERT_TRUE(writeFileAtomic(target, ""));
  EXPECT_EQ(fileSize(target), 0);
}

TEST(Files, AtomicWriteReportsFailureAndKeepsTheOldFile) {
  TempDir dir;
  // No such folder.
  EXPECT_FALSE(writeFileAtomic(dir.path + "nofolder/x.ini", "data"));
  // The target is a folder: the rename fails and the temporary file goes away.
  fs::create_directory(dir.path + "taken");
  std::string error;
  EXPECT_FALSE(writeFileAtomic(dir.path + "taken", "data", &error));
  EXPECT_FALSE(error.empty());
  // The failed rename left the folder alone and its temporary was removed.
  EXPECT_EQ(dir.names(), std::vector<std::string>{"taken"});
  // A name that ends in "/" names no file.
  EXPECT_FALSE(writeFileAtomic(dir.path, "data"));
}

TEST(Files, AtomicWriteDetectsAFullDisk) {
  // A file-size limit makes the write fail the way a full disk does.
  TempDir dir;
  const std::string target = dir.path + "pref.ini";
  ASSERT_TRUE(writeFileAtomic(target, "intact"));
  // `SIGXFSZ` is ignored so that going over the limit gives a write error rather than killing the
  // test process.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // 4096 bytes against a 100000-byte write: the write must fail well before its end.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = writeFileAtomic(target, std::string(100000, 'x'));
  // The limit and the handler are restored before any expectation, so a failing check cannot leave
  // them in force.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  // The old file is unchanged and no partial temporary remains.
  EXPECT_EQ(slurp(target), "intact");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"pref.ini"});
}

TEST(Files, AtomicWriteReplacesTheFileALinkPointsTo) {
  TempDir dir;
  ASSERT_TRUE(createPath(dir.path + "real/"));
  const std::string real = dir.path + "real/game.zorlan";
  ASSERT_TRUE(writeFileAtomic(real, "old"));
  fs::create_symlink(real, dir.path + "absolute");
  fs::create_symlink("real/game.zorlan", dir.path + "relative");
  fs::create_symlink("relative", dir.path + "chain");
  // An absolute link, a relative link and a link to a link; each write must reach the real file
  // and leave the link a link.
  for (const char* link : {"absolute", "relative", "chain"}) {
    ASSERT_TRUE(writeFileAtomic(dir.path + link, link)) << link;
    EXPECT_TRUE(fs::is_symlink(dir.path + link)) << link;
    EXPECT_EQ(slurp(real), link);
    EXPECT_EQ(fs::directory_iterator(dir.path + "real/")->path().filename(), "game.zorlan");  // nothing left
  }
  // A link to a file not there yet makes the file.
  fs::create_symlink("real/new.zorlan", dir.path + "dangling");
  ASSERT_TRUE(writeFileAtomic(dir.path + "dangling", "made"));
  EXPECT_EQ(slurp(dir.path + "real/new.zorlan"), "made");
  EXPECT_TRUE(fs::is_symlink(dir.path + "dangling"));
}

TEST(Files, AtomicWriteKeepsTheModeAndEveryHardLink) {
  TempDir dir;
  const std::string path = dir.path + "save.ini";
  // Each mode is set by hand and must survive the next rewrite.
  for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0664)}) {
    ASSERT_TRUE(writeFileAtomic(path, "a"));
    fs::permissions(path, mode);
    ASSERT_TRUE(writeFileAtomic(path, "b"));
    EXPECT_EQ(fs::status(path).permissions(), mode);
  }
  const std::string other = dir.path + "other-name.ini";
  fs::create_hard_link(path, other);
  // A write through one hard-link name must show under the other. The link count staying 2 shows
  // the file was rewritten in place, not replaced by a new file under one name.
  ASSERT_TRUE(writeFileAtomic(path, "through one name"));
  EXPECT_EQ(slurp(other), "through one name");
  EXPECT_EQ(fs::hard_link_count(path), 2u);
  // Both names share one inode, so `other` has the last mode set by the loop, 0664.
  EXPECT_EQ(fs::status(other).permissions(), fs::perms(0664));
  EXPECT_EQ(dir.names().size(), 2u);
}

TEST(Files, AReadOnlyFileIsNotReplaced) {
  TempDir dir;
  const std::string path = dir.path + "save.ini";
  const std::string other = dir.path + "other-name.ini";
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "with a second name" : "one name");
    fs::remove(other);
    // Write permission from the last round is restored so the setup write can succeed.
    if (fs::exists(path)) fs::permissions(path, fs::perms(0644));  // after the first round
    ASSERT_TRUE(writeFileAtomic(path, "kept"));
    if (linked) fs::create_hard_link(path, other);
    fs::permissions(path, fs::perms(0444));
    WriteError error;
    // The `WriteError` overload reports a fixed reason and a text that names the path.
    EXPECT_FALSE(writeFileAtomic(path, "replaced", error));
    EXPECT_EQ(error.reason, "The file is read-only.");
    EXPECT_NE(error.text.find(path), std::string::npos);
    EXPECT_EQ(slurp(path), "kept");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0444));
    // Neither the failed attempt nor the link leaves an extra entry.
    EXPECT_EQ(dir.names().size(), linked ? 2u : 1u);
  }
}

TEST(Files, AFailedWriteTellsTheSystemsReason) {
  TempDir dir;
  fs::create_directory(dir.path + "taken");
  WriteError error;
  EXPECT_FALSE(writeFileAtomic(dir.path + "taken", "data", error));
  // The reason is the system's error text, and `text` wraps it as "Cannot write <path>: <reason>".
  EXPECT_EQ(error.reason, "Is a directory");
  EXPECT_EQ(error.text, "Cannot write " + dir.path + "taken: Is a directory");
  EXPECT_FALSE(writeFileAtomic(dir.path + "none/x.ini", "data", error));
  EXPECT_EQ(error.reason, "No such file or directory");
}

// The content of a file before and after a save: different sizes, so that a
// mix of the two is never either.
const std::string kOldContent = [] {
  std::string s;
  for (int i = 0; i < 300; ++i) s += "<old line=\"" + std::to_string(i) + "\"/>\n";
  return s;
}();
const std::string kNewContent = [] {
  std::string s;
  for (int i = 0; i < 500; ++i) s += "<new line=\"" + std::to_string(i) + "\"/>\n";
  return s;
}();

// "old", "new" or "cut" for what a file holds.
std::string whichContent(const std::string& path) {
  // Only an exact match counts as old or new; an empty or truncated file is "cut".
  const std::string text = slurp(path);
  return text == kOldContent ? "old" : text == kNewContent ? "new" : "cut";
}

// A file of two names in one folder, holding the old content.
void makeLinkedFile(const TempDir& dir) {
  ASSERT_TRUE(writeFileAtomic(dir.path + "a.zorlan", kOldContent));
  // `b.zorlan` is a second hard link, so the writes must take the rewrite-in-place path.
  fs::create_hard_link(dir.path + "a.zorlan", dir.path + "b.zorlan");
}

// A disk with `space` bytes free as the writes see it: bytes a file gains take
// room, bytes written over what it already has do not.
WriteSeam diskWithRoom(uint64_t& space, uint64_t oldSize) {
  WriteSeam seam;
  // Called once per write step with its offset and byte count; it returns how many bytes fit. It
  // charges only bytes past what the file already owns and lowers `space` by that amount.
  seam.room = [&space, oldSize](WriteStep step, uint64_t offset, std::size_t count) -> std::size_t {
    // Only rewriting in place and putting the old content back write over the existing file's
    // first `oldSize` bytes. Every other step counts all its bytes as new.
    const uint64_t owned = step == WriteStep::RewriteInPlace || step == WriteStep::PutBack ? oldSize : 0;
    const uint64_t end = offset + count;
    const uint64_t firstNew = std::max(offset, owned);
    const uint64_t gained = end > firstNew ? end - firstNew : 0;
    if (gained <= space) {
      space -= gained;
      return count;
    }
    // Worked example, with oldSize 5000, an in-place write at offset 4900 of 200 bytes and 40
    // free: firstNew is 5000 and gained is 100, so 100 + 40 = 140 bytes fit. That is a short
    // write, as on a full disk.
    const uint64_t allowed = (firstNew - offset) + space;
    space = 0;
    return static_cast<std::size_t>(allowed);
  };
  return seam;
}

TEST(Files, ALinkedFileOnAFullDiskIsWrittenUnderEveryNameOrUnderNone) {
  // The old content is kept aside first, and the new one (after a line that
  // names the file), then the file grows in place.
  const uint64_t oldSize = kOldContent.size();
  const uint64_t newSize = kNewContent.size();
  // Found by a first run with near-unlimited room: the bytes the whole linked rewrite takes.
  uint64_t needed = 0;
  {
    TempDir dir;
    makeLinkedFile(dir);
    uint64_t space = UINT64_MAX / 2;
    WriteError error;
    ASSERT_TRUE(writeFileAtomic(dir.path + "a.zorlan", kNewContent, error, diskWithRoom(space, oldSize)));
    needed = UINT64_MAX / 2 - space;
  }
  // The save must store the old copy, the new copy and the growth of the file. It may also add a
  // naming line of fewer than 64 bytes.
  ASSERT_GT(needed, oldSize + newSize + (newSize - oldSize));
  ASSERT_LT(needed, oldSize + newSize + (newSize - oldSize) + 64);
  // Room values sit around zero, around the old size and around `needed`, plus every 1000 bytes
  // below `needed`.
  std::vector<uint64_t> room = {0, 1, oldSize - 1, oldSize, oldSize + 1, needed - 1, needed, needed + 1};
  for (uint64_t free = 1000; free < needed; free += 1000) room.push_back(free);
  for (const uint64_t free : room) {
    SCOPED_TRACE("bytes free: " + std::to_string(free));
    TempDir dir;
    makeLinkedFile(dir);
    uint64_t space = free;
    WriteError error;
    const bool ok = writeFileAtomic(dir.path + "a.zorlan", kNewContent, error, diskWithRoom(space, oldSize));
    // The save succeeds exactly when the room reaches `needed`. Both names then agree: all new or
    // all old.
    EXPECT_EQ(ok, free >= needed);
    const std::string expected = ok ? "new" : "old";
    EXPECT_EQ(whichContent(dir.path + "a.zorlan"), expected);
    EXPECT_EQ(whichContent(dir.path + "b.zorlan"), expected);
    if (!ok) {
      EXPECT_EQ(error.reason, "No space left on device");
    }
    // Two links and two names: the file was never split and no kept copy remains.
    EXPECT_EQ(fs::hard_link_count(dir.path + "a.zorlan"), 2u);
    EXPECT_EQ(dir.names().size(), 2u);
  }
}

using zor::testing::killedAt;

TEST(Files, AKillAtAnyPointOfALinkedRewriteLeavesAWholeCopyThatTheCleanUpPutsBack) {
  int kills = 0;
  // Each kill point is tried in turn. `killedAt` returning false is taken as the write having run
  // past every point, and it then must have written the new content.
  for (int killAt = 0;; ++killAt) {
    SCOPED_TRACE("killed at point " + std::to_string(killAt));
    TempDir dir;
    makeLinkedFile(dir);
    const std::string a = dir.path + "a.zorlan";
    const std::string b = dir.path + "b.zorlan";
    if (!killedAt(killAt, [&](const WriteSeam& seam) {
          WriteError error;
          writeFileAtomic(a, kNewContent, error, seam);
        })) {
      EXPECT_EQ(whichContent(a), "new");
      break;
    }
    ++kills;
    // Both names hold one whole content, or a kept copy holds the old one.
    bool whole = whichContent(a) != "cut" && whichContent(a) == whichContent(b);
    for (const std::string& name : dir.names()) {
      if (name.size() > 4 && name.substr(name.size() - 4) == ".old") whole = whole || whichContent(dir.path + name) == "old";
    }
    EXPECT_TRUE(whole);
    // The next open of either name puts the file right and leaves nothing else.
    if (killAt % 2 == 0) {
      removeInterruptedWritesOf(b);
      removeInterruptedWritesOf(a);
    } else {
      removeInterruptedWrites(dir.path);
    }
    EXPECT_NE(whichContent(a), "cut");
    EXPECT_EQ(whichContent(a), whichContent(b));
    EXPECT_EQ(fs::hard_link_count(a), 2u);
    EXPECT_EQ(dir.names().size(), 2u);
  }
  // Eight or more kill points cover every step and the writes between them.
  EXPECT_GE(kills, 8);  // every step and the writes in between
}

TEST(Files, AKillWhileTheCleanUpPutsTheOldContentBackLeavesItForTheNext) {
  // First a rewrite killed half-way through the file itself.
  TempDir dir;
  makeLinkedFile(dir);
  const std::string a = dir.path + "a.zorlan";
  int killAt = 0;
  // Find the first kill point that leaves `a.zorlan` cut, rebuilding the folder after each try
  // that did not.
  for (;; ++killAt) {
    ASSERT_TRUE(killedAt(killAt, [&](const WriteSeam& seam) {
      WriteError error;
      writeFileAtomic(a, kNewContent, error, seam);
    }));
    if (whichContent(a) == "cut") break;
    fs::remove_all(dir.path);
    fs::create_directory(dir.path);
    makeLinkedFile(dir);
  }
  // The names after that kill, the kept `.old` copy among them.
  const std::vector<std::string> left = dir.names();
  // Then clean-ups killed at each of their points; the last one ends.
  int kills = 0;
  // The clean-up itself is killed at each point in turn. Each time the kept copy must remain so
  // the next clean-up can still use it. The loop ends with the first clean-up that runs through.
  for (int at = 0; killedAt(at, [&](const WriteSeam& seam) { removeInterruptedWrites(dir.path, seam); }); ++at) {
    ++kills;
    EXPECT_EQ(dir.names(), left);  // the kept copy is still there
  }
  EXPECT_GE(kills, 2);
  // The final clean-up restores the old content under both names and removes the kept copy.
  EXPECT_EQ(whichContent(a), "old");
  EXPECT_EQ(whichContent(dir.path + "b.zorlan"), "old");
  EXPECT_EQ(dir.names().size(), 2u);
}

TEST(Files, AKillAtAnyPointOfAPlainWriteLeavesTheOldOrTheNewFile) {
  for (int killAt = 0;; ++killAt) {
    SCOPED_TRACE("killed at point " + std::to_string(killAt));
    TempDir dir;
    const std::string path = dir.path + "save.ini";
    ASSERT_TRUE(writeFileAtomic(path, kOldContent));
    // A file with one name. The kill state is checked first and the loop stops only after that
    // check, so the final unkilled run is checked too.
    const bool killed = killedAt(killAt, [&](const WriteSeam& seam) {
      WriteError error;
      writeFileAtomic(path, kNewContent, error, seam);
    });
    EXPECT_NE(whichContent(path), "cut");
    removeInterruptedWritesOf(path);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"save.ini"});
    if (!killed) break;
  }
}

// On a real small file system (a tmpfs in a mount namespace of a child
// process, where this user may make one): a save of a linked file with less
// and less room left.
TEST(Files, ALinkedFileOnAFullTmpfsIsWrittenUnderEveryNameOrUnderNone) {
  TempDir dir;
  const long page = ::sysconf(_SC_PAGESIZE);
  const std::string disk = dir.path + "disk/";
  // The lambda runs in a child process on a 64-page tmpfs. The result says whether the mount
  // worked and the run ended, and carries the lines it returned.
  const zor::testing::TmpfsRun run = zor::testing::onASmallTmpfs(disk, 64 * page, [&] {
    std::string lines;
    for (long freePages = 0; freePages <= 12; ++freePages) {
      const std::string a = disk + "a.zorlan";
      const std::string b = disk + "b.zorlan";
      // The old text takes at least 2 pages and the new at least 4, so growing the file needs free
      // pages.
      std::string oldText = kOldContent;
      while (static_cast<long>(oldText.size()) < 2 * page) oldText += kOldContent;
      std::string newText = kNewContent;
      while (static_cast<long>(newText.size()) < 4 * page) newText += kNewContent;
      writeFileAtomic(a, oldText);
      fs::create_hard_link(a, b);
      // Fill the disk, then free the pages wanted.
      {
        // The filler takes page blocks until the disk is full. It is then cut by `freePages` pages
        // so that exactly that much room is free.
        const int fill = ::open((disk + "filler").c_str(), O_WRONLY | O_CREAT, 0644);
        const std::string block(static_cast<std::size_t>(page), 'f');
        while (::write(fill, block.data(), block.size()) > 0) {
        }
        const off_t size = ::lseek(fill, 0, SEEK_END);
        // A failed truncate ends the child with status 4, so `run.ended` and the case count will
        // show it.
        if (::ftruncate(fill, std::max<off_t>(0, size - freePages * page)) != 0) _exit(4);
        ::close(fill);
      }
      WriteError error;
      const bool ok = writeFileAtomic(a, newText, error);
      auto which = [&](const std::string& p) {
        const std::string text = slurp(p);
        return text == oldText ? "old" : text == newText ? "new" : "cut";
      };
      // One line per case: free pages, result, content of a, content of b, link count, entries on
      // the disk, reason.
      lines += std::to_string(freePages) + " " + (ok ? "ok" : "failed") + " " + which(a) + " " + which(b) + " " +
               std::to_string(fs::hard_link_count(a)) + " " + std::to_string(std::distance(fs::directory_iterator(disk), {})) +
               " " + (ok ? std::string("-") : error.reason) + "\n";
      fs::remove(a);
      fs::remove(b);
      fs::remove(disk + "filler");
      // Anything left is removed so each round starts with an empty disk.
      for (const auto& e : fs::directory_iterator(disk)) fs::remove(e.path());
    }
    return lines;
  });
  if (!run.mounted) GTEST_SKIP() << "no tmpfs can be mounted here";
  ASSERT_TRUE(run.ended);
  const std::string& lines = run.out;
  std::istringstream in(lines);
  int cases = 0;
  std::set<std::string> outcomes;
  for (std::string line; std::getline(in, line);) {
    SCOPED_TRACE(line);
    ++cases;
    std::istringstream fields(line);
    std::string pages, result, a, b, links, names, reason;
    fields >> pages >> result >> a >> b >> links >> names;
    // The reason may contain spaces, so it is read as the rest of the line.
    std::getline(fields >> std::ws, reason);
    outcomes.insert(result);
    EXPECT_EQ(a, result == "ok" ? "new" : "old");
    EXPECT_EQ(b, a);
    EXPECT_EQ(links, "2");
    EXPECT_EQ(names, "3");  // the two names and the filler: nothing left beside them
    if (result != "ok") {
      EXPECT_EQ(reason, "No space left on device");
    }
  }
  // There are 13 cases, for 0 to 12 free pages, and both outcomes must occur, so the range covers
  // both too little and enough room.
  EXPECT_EQ(cases, 13);
  EXPECT_EQ(outcomes, (std::set<std::string>{"ok", "failed"}));
}

TEST(Files, OnlyOurWritesOfEndedProcessesAreRemoved) {
  TempDir dir;
  // The child exits at once and is reaped. Its number then names no running process, standing for
  // a writer that was killed.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);  // its number now names no process
  const std::string ended = std::to_string(child);
  // The parent's number stands for a running process that holds no lock on the file.
  const std::string running = std::to_string(getppid());
  const std::string self = std::to_string(getpid());
  ASSERT_TRUE(writeFileAtomic(dir.path + "g.zorlan", "game"));
  // Each name is paired with whether clean-up must remove it.
  const std::vector<std::pair<std::string, bool>> files = {
      {".g.zorlan.p" + ended + ".0000abcd.part", true},  // its writer was killed
      // Its writer's process number is in use again: no lock holds it.
      {".g.zorlan.p" + running + ".0000abcd.part", true},
      {".g.zorlan.p" + self + ".0000abcd.part", true},
      {".g.zorlan.p" + ended + ".0000abce.part", false},  // locked: a writer is at work
      {".g.zorlan.bak.p" + ended + ".0000abcd.part", true},
      // Only look like ours: the user's files, whatever they hold.
      {".g.zorlan.0badf00d.part", false},
      {".game.zorlan.deadbeef.part", false},
      {".other.txt.0badf00d.part", false},
      {".g.zorlan.pX1.0000abcd.part", false},
      {".g.zorlan.p0" + ended + ".0000abcd.part", false},  // no leading zero in a process number
      {".g.zorlan.p" + ended + ".0000ABCD.part", false},   // the tag is lower case
      {".g.zorlan.p" + ended + ".000abcd.part", false},    // and eight digits
      {".g.zorlan.p" + ended + ".0000abcd.parts", false},
      {".g.zorlan.p" + ended + ".0000abcd.news", false},
      {".p" + ended + ".0000abcd.part", false},  // no file name
      {"g.zorlan.p" + ended + ".0000abcd.part", false},
  };
  for (const auto& [name, removed] : files) ASSERT_TRUE(writeFileAtomic(dir.path + name, "x"));
  // Holding a lock on the `abce` file marks it as a write still in progress, so it must survive.
  const zor::testing::LockHolder writer({dir.path + ".g.zorlan.p" + ended + ".0000abce.part"});
  ASSERT_TRUE(writer.held());
  // Only the writes of the named file first, then of the whole folder.
  EXPECT_EQ(removeInterruptedWritesOf(dir.path + "g.zorlan").removed, 3);
  EXPECT_TRUE(fileExists(dir.path + ".g.zorlan.bak.p" + ended + ".0000abcd.part"));
  EXPECT_EQ(removeInterruptedWrites(dir.path).removed, 1);
  for (const auto& [name, removed] : files) EXPECT_EQ(fileExists(dir.path + name), !removed) << name;
  EXPECT_EQ(slurp(dir.path + "g.zorlan"), "game");
}

TEST(Files, CreatePathMakesEveryMissingParent) {
  TempDir dir;
  // A trailing slash, an existing path, a doubled slash and the empty path all succeed.
  EXPECT_TRUE(createPath(dir.path + "a/b/c/"));
  EXPECT_TRUE(isFolder(dir.path + "a/b/c"));
  EXPECT_TRUE(createPath(dir.path + "a/b/c"));  // already there
  EXPECT_TRUE(createPath(dir.path + "a/b/d//"));
  EXPECT_TRUE(isFolder(dir.path + "a/b/d"));
  EXPECT_TRUE(createPath(""));
  // A plain file in the way.
  ASSERT_TRUE(writeFileAtomic(dir.path + "file", "x"));
  // A plain file in the way fails both as a parent and as the folder itself.
  EXPECT_FALSE(createPath(dir.path + "file/sub"));
  EXPECT_FALSE(createPath(dir.path + "file"));
}

TEST(Files, SizeExistsAndWritableTell) {
  TempDir dir;
  ASSERT_TRUE(writeFileAtomic(dir.path + "f", "12345"));
  // `fileSize` gives -1 for a missing path and -2 for a folder.
  EXPECT_EQ(fileSize(dir.path + "f"), 5);
  EXPECT_EQ(fileSize(dir.path + "none"), -1);
  EXPECT_EQ(fileSize(dir.path), -2);
  EXPECT_TRUE(fileExists(dir.path + "f"));
  EXPECT_FALSE(fileExists(dir.path));
  EXPECT_TRUE(folderWritable(dir.path));
  EXPECT_FALSE(folderWritable(dir.path + "none"));
  EXPECT_FALSE(folderWritable(dir.path + "f"));
  // The writability probe leaves no file behind.
  EXPECT_TRUE(dir.names().size() == 1u);  // the probe is gone again
  EXPECT_TRUE(deleteFile(dir.path + "f"));
  // Deleting the file again fails because it is gone.
  EXPECT_FALSE(deleteFile(dir.path + "f"));
}

TEST(Files, TheWritableProbeNeverTouchesAFileThatIsThere) {
  TempDir dir;
  // A user's file of the probe's name (the backup of a game named "test").
  ASSERT_TRUE(writeFileAtomic(dir.path + "test.tmp", "the user's backup"));
  // With the probe name given and a file of that name present, the probe still answers and leaves
  // the file as it was.
  EXPECT_TRUE(folderWritable(dir.path, "test.tmp"));
  EXPECT_EQ(slurp(dir.path + "test.tmp"), "the user's backup");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"test.tmp"});
  // The file is made read-only and the default probe is asked; the user's file must still be
  // untouched.
  fs::permissions(dir.path + "test.tmp", fs::perms(0444));
  EXPECT_TRUE(folderWritable(dir.path));
  EXPECT_EQ(slurp(dir.path + "test.tmp"), "the user's backup");
}

TEST(Files, CreateNewFileNeverTakesANameThatIsHeld) {
  TempDir dir;
  bool held = true;
  // `held` is set false on success and true when the name is taken.
  ASSERT_TRUE(createNewFile(dir.path + "claim", &held));
  EXPECT_FALSE(held);
  EXPECT_EQ(fileSize(dir.path + "claim"), 0);
  ASSERT_TRUE(writeFileAtomic(dir.path + "claim", "mine"));
  EXPECT_FALSE(createNewFile(dir.path + "claim", &held));
  EXPECT_TRUE(held);
  EXPECT_EQ(fileSize(dir.path + "claim"), 4);  // left as it was
  // A dangling link counts as a held name, and no file is made at its target.
  fs::create_directory_symlink(dir.path + "none", dir.path + "dangling");
  EXPECT_FALSE(createNewFile(dir.path + "dangling", &held));
  EXPECT_TRUE(held);
  EXPECT_FALSE(fileExists(dir.path + "none"));
  // A missing folder fails without counting as held.
  EXPECT_FALSE(createNewFile(dir.path + "nofolder/claim", &held));
  EXPECT_FALSE(held);
}

TEST(Files, PathHelpers) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* ext;
  };
  // A trailing slash gives an empty name; a dot in a folder is no extension; an extension keeps
  // its case and is taken after the last dot.
  const Case cases[] = {
      {"/a/b/save.ini", "/a/b/", "save.ini", "ini"},
      {"game.ZORLAN", "", "game.ZORLAN", "ZORLAN"},
      {"dir.d/noext", "dir.d/", "noext", ""},
      {"/a/b/", "/a/b/", "", ""},
      {"a.b.c", "", "a.b.c", "c"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(folderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(fileName(c.path), c.name) << c.path;
    EXPECT_EQ(extension(c.path), c.ext) << c.path;
  }
  // `joinPath` puts one slash between the parts, and an absolute second part replaces the first.
  EXPECT_EQ(joinPath("/a", "b"), "/a/b");
  EXPECT_EQ(joinPath("/a/", "b"), "/a/b");
  EXPECT_EQ(joinPath("", "b"), "b");
  EXPECT_EQ(joinPath("/a", "/abs"), "/abs");
  // `absolutePath` joins to the base without resolving "..", and the empty path stays empty.
  EXPECT_EQ(absolutePath("g.zorlan", "/home/p"), "/home/p/g.zorlan");
  EXPECT_EQ(absolutePath("../g.xml", "/home/p/"), "/home/p/../g.xml");
  EXPECT_EQ(absolutePath("/x/g.xml", "/home/p"), "/x/g.xml");
  EXPECT_EQ(absolutePath("", "/home/p"), "");
}

TEST(Files, ProgramAndCurrentFolderAreAbsolute) {
  // Both folders are absolute, and the program folder ends in a slash, ready to join a file name.
  const std::string program = programFolder();
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(program.front(), '/');
  EXPECT_EQ(program.back(), '/');
  EXPECT_EQ(currentFolder().front(), '/');
}

}  // namespace
}  // namespace zor::files
