#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"
#include "tests/game/app/temp_folder.h"

namespace zor::files {
namespace {

TEST(FileLock, OneHolderAtATimeUntilItLetsGo) {
  zor::testing::TempFolder temp;
  const std::string path = temp / ".a.lock";
  EXPECT_FALSE(lockHeld(path));  // no lock file
  FileLock first = FileLock::take(path);
  ASSERT_TRUE(first.held());
  EXPECT_TRUE(lockHeld(path));
  EXPECT_FALSE(FileLock::take(path).held());  // a second open, even in this process
  ASSERT_TRUE(first.writeRecord("made 1 2\n"));
  ASSERT_TRUE(first.writeRecord("short\n"));
  EXPECT_EQ(first.record(), "short\n");

  FileLock moved = std::move(first);
  EXPECT_FALSE(first.held());
  EXPECT_TRUE(lockHeld(path));
  moved.release();
  EXPECT_FALSE(lockHeld(path));
  EXPECT_TRUE(fileExists(path));  // released, not removed

  FileLock again = FileLock::take(path);
  ASSERT_TRUE(again.held());
  EXPECT_EQ(again.record(), "short\n");
  again.remove();
  EXPECT_FALSE(fileExists(path));
  EXPECT_FALSE(FileLock::take(temp / "missing/.a.lock").held());
}

// A lock shared with a started program stays held while that program runs,
// after its taker has let it go; an unshared one is not passed on.
TEST(FileLock, SharedWithAStartedProgram) {
  zor::testing::TempFolder temp;
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared);
    const std::string path = temp / ".b.lock";
    FileLock lock = FileLock::take(path);
    ASSERT_TRUE(lock.held());
    lock.shareWithChildren(shared);
    pid_t child = 0;
    char sleepName[] = "sleep";
    char seconds[] = "30";
    char* argv[] = {sleepName, seconds, nullptr};
    ASSERT_EQ(::posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
    lock.release();
    EXPECT_EQ(lockHeld(path), shared);
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_FALSE(lockHeld(path));
    EXPECT_TRUE(FileLock::take(path).held());
  }
}

// On a file system without locks the holder's process number tells: held
// while that process runs, free once it has ended (killed, or a zombie not yet
// collected), and the record kept through it all.
TEST(FileLock, WhereThereAreNoLocksTheHoldersProcessNumberTells) {
  zor::testing::TempFolder temp;
  const std::string path = temp / ".c.lock";
  constexpr LockKind kByNumber = LockKind::ProcessNumbers;
  FileLock first = FileLock::take(path, kByNumber);
  ASSERT_TRUE(first.held());
  EXPECT_TRUE(first.created());
  EXPECT_TRUE(lockHeld(path, kByNumber));
  EXPECT_FALSE(FileLock::take(path, kByNumber).held());  // a second, even in this process
  ASSERT_TRUE(first.writeRecord("made 1 2\n"));
  EXPECT_EQ(first.record(), "made 1 2\n");
  first.release();
  EXPECT_FALSE(lockHeld(path, kByNumber));

  for (const bool zombie : {false, true}) {
    SCOPED_TRACE(zombie ? "a holder not yet collected" : "a killed holder");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FileLock lock = FileLock::take(path, kByNumber);
      if (!lock.held() || !lock.writeRecord("run\n")) ::_exit(1);
      if (zombie) ::_exit(0);  // no release on the way out
      ::raise(SIGKILL);
    }
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
    EXPECT_FALSE(zombie && info.si_code == CLD_EXITED && info.si_status != 0);
    EXPECT_FALSE(lockHeld(path, kByNumber));
    FileLock again = FileLock::take(path, kByNumber);
    ASSERT_TRUE(again.held());
    EXPECT_FALSE(again.created());
    EXPECT_EQ(again.record(), "run\n");
    again.release();
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  }
}

}  // namespace
}  // namespace zor::files
