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

}  // namespace
}  // namespace zor::files
