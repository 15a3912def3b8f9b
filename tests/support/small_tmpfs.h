// A real small file system for tests of a full disk: a tmpfs mounted in a
// mount namespace of a child process (and a user namespace, where this user
// may not mount otherwise).
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace zor::testing {

struct TmpfsRun {
  bool mounted = false;  // false: no tmpfs can be mounted here
  bool ended = false;    // the body ran to its end
  std::string out;       // what it returned
};

// Runs `body` in a child process that has a tmpfs of `bytes` mounted at the
// folder `disk` (made for it), and brings back what `body` returns.
inline TmpfsRun onASmallTmpfs(const std::string& disk, long bytes, const std::function<std::string()>& body) {
  TmpfsRun run;
  int report[2];
  if (::pipe(report) != 0) return run;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(report[0]);
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
      if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(3);
      std::ofstream("/proc/self/setgroups") << "deny";
      std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
      std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(3);
    std::filesystem::create_directories(disk);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes)).c_str()) != 0) _exit(3);
    const std::string out = body();
    if (::write(report[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) _exit(5);
    _exit(0);
  }
  ::close(report[1]);
  char buffer[4096];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) run.out.append(buffer, static_cast<std::size_t>(n));
  ::close(report[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.mounted = !(WIFEXITED(status) && WEXITSTATUS(status) == 3);
  run.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

}  // namespace zor::testing
