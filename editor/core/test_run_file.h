// The temporary game file that a test run plays: "zorled.xml" in the run's
// folder, or "zorled-2.xml", "zorled-3.xml", ... while that name is in use.
// Beside it a hidden lock file (".zorled.xml.lock") is held for as long as the
// run lasts (the game playing it holds it too) and records which file the run
// made. So the file of a run whose editor was killed is known as the editor's
// own and removed once nothing holds it, and a file of that name that the
// editor did not make, or that was changed after it was made, is never touched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/file_lock.h"

namespace zor::editor {

class TestRunFile {
 public:
  TestRunFile() = default;
  // Removes the file and its lock file.
  ~TestRunFile();
  TestRunFile(TestRunFile&& other) noexcept;
  TestRunFile& operator=(TestRunFile&& other) noexcept;
  TestRunFile(const TestRunFile&) = delete;
  TestRunFile& operator=(const TestRunFile&) = delete;

  // Makes a new file in `folder` holding `bytes`, under the first name that no
  // file and no running test run holds; the files of ended runs are removed
  // first. Not made (empty path) when the folder cannot take it.
  static TestRunFile create(const std::string& folder, std::string_view bytes);

  bool made() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  // The game started next holds the run's lock with the editor while it plays.
  void shareWithGame() { lock_.shareWithChildren(true); }
  // Removes the file and its lock file now.
  void remove();

 private:
  std::string path_;
  files::FileLock lock_;
  // Which file the run made, so that only that one is removed.
  uint64_t device_ = 0;
  uint64_t inode_ = 0;
};

// Removes, in `folder`, the files of test runs that have ended (their lock
// files held by no one) when they are still as their run made them, and those
// runs' lock files. Returns how many game files were removed.
int removeEndedTestRunFiles(const std::string& folder);

}  // namespace zor::editor
