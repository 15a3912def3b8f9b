// Helpers for tests of writes that are killed or stopped part-way: a child
// process that writes and dies at a chosen point, and a child that holds the
// lock of files as a writer still at work does.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace zor::testing {

// Runs `write` in a child process that is killed at its `killAt`-th point: the
// start of a step, or half-way through a write of bytes. True when the kill
// came, false when the write ended before it. With `keepZombie` the child is
// not waited for: it stays a zombie, and its number is returned in `child`.
inline bool killedAt(int killAt, const std::function<void(const files::WriteSeam&)>& write, bool keepZombie = false,
                     pid_t* child = nullptr) {
  int report[2];
  if (::pipe(report) != 0) return false;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    int point = 0;
    bool killNext = false;
    auto die = [&] { ::kill(::getpid(), SIGKILL); };
    files::WriteSeam seam;
    seam.beforeStep = [&](files::WriteStep) {
      if (killNext || point++ == killAt) die();
    };
    seam.room = [&](files::WriteStep, uint64_t, std::size_t count) -> std::size_t {
      if (killNext) die();
      if (count < 2 || point++ != killAt) return count;
      killNext = true;  // the rest of these bytes never come
      return count / 2;
    };
    write(seam);
    const char ended = 'e';
    if (::write(report[1], &ended, 1) != 1) _exit(2);
    _exit(0);
  }
  ::close(report[1]);
  // The pipe closes without a word when the child is killed.
  char got = 0;
  const bool killed = ::read(report[0], &got, 1) != 1;
  ::close(report[0]);
  if (child != nullptr) *child = pid;
  if (keepZombie) {
    // Wait until it is a zombie, without collecting it.
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
  } else {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  return killed;
}

// Runs `write` in a child process that is killed as step `at` begins, or, with
// `halfWay`, half-way through its first write of bytes. True when the kill came.
inline bool killedAtStep(files::WriteStep at, const std::function<void(const files::WriteSeam&)>& write,
                         bool halfWay = false) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    bool killNext = false;
    files::WriteSeam seam;
    seam.beforeStep = [&](files::WriteStep step) {
      if (killNext || (!halfWay && step == at)) ::kill(::getpid(), SIGKILL);
    };
    seam.room = [&](files::WriteStep step, uint64_t, std::size_t count) -> std::size_t {
      if (killNext) ::kill(::getpid(), SIGKILL);
      if (!halfWay || step != at || count < 2) return count;
      killNext = true;
      return count / 2;
    };
    write(seam);
    _exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status);
}

// Saves `data` over `path`, a file with other hard links, in a child process
// that is killed half-way through writing it over the file in place: the file
// is left cut, with the kept copies of its old and new content beside it.
// True when the kill came.
inline bool killedHalfWayThroughRewrite(const std::string& path, std::string_view data) {
  return killedAtStep(
      files::WriteStep::RewriteInPlace,
      [&](const files::WriteSeam& seam) {
        files::WriteError error;
        files::writeFileAtomic(path, data, error, seam);
      },
      true);
}

// Where a PausedWriter stops: asked at the start of each step (`bytes` false)
// and before each write of bytes (`bytes` true; it then stops half-way through).
using StopHere = std::function<bool(files::WriteStep, bool bytes)>;

// At the `n`-th point of a write, counted as killedAt counts them (the start of
// a step, or a write of at least two bytes).
inline StopHere atPoint(int n) {
  return [n, point = 0](files::WriteStep, bool) mutable { return point++ == n; };
}

// Half-way through the first write of bytes in step `at`.
inline StopHere halfWayThrough(files::WriteStep at) {
  return [at, done = false](files::WriteStep step, bool bytes) mutable {
    if (done || !bytes || step != at) return false;
    done = true;
    return true;
  };
}

// A child process that runs `write` and stops itself (SIGSTOP) where `stopHere`
// says, holding all that the write holds, until it is continued or killed.
// With `failing`, once continued, the disk takes no more bytes in that step, as
// a full disk would. `noLocks` writes as on a file system without file locks.
class PausedWriter {
 public:
  PausedWriter(StopHere stopHere, const std::function<bool(const files::WriteSeam&)>& write,
               std::optional<files::WriteStep> failing = std::nullopt, bool noLocks = false) {
    pid_ = ::fork();
    if (pid_ == 0) {
      bool stopNext = false;
      bool resumed = false;
      auto pause = [&] {
        ::raise(SIGSTOP);
        resumed = true;
      };
      files::WriteSeam seam;
      seam.noLocks = noLocks;
      seam.beforeStep = [&](files::WriteStep step) {
        if (stopNext) {
          stopNext = false;
          pause();
        } else if (stopHere(step, false)) {
          pause();
        }
      };
      seam.room = [&](files::WriteStep step, uint64_t, std::size_t count) -> std::size_t {
        if (stopNext) {
          stopNext = false;
          pause();
        }
        if (resumed && failing && step == *failing) return 0;
        if (count < 2 || !stopHere(step, true)) return count;
        stopNext = true;  // the rest of these bytes waits
        return count / 2;
      };
      _exit(write(seam) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid_, &status, WUNTRACED);
    stopped_ = WIFSTOPPED(status);
    if (!stopped_) pid_ = -1;
  }
  ~PausedWriter() { kill(); }
  PausedWriter(const PausedWriter&) = delete;
  PausedWriter& operator=(const PausedWriter&) = delete;
  // False when the write ended before its stopping point.
  bool stopped() const { return stopped_; }
  // Continues the write and waits for its end: true when it succeeded.
  bool resume() {
    if (pid_ <= 0) return false;
    ::kill(pid_, SIGCONT);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool stopped_ = false;
};

// A child process that holds the locks of files as their writer does while it
// runs, until this object goes.
class LockHolder {
 public:
  explicit LockHolder(const std::vector<std::string>& paths) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) _exit(1);
      }
      const char ok = 'o';
      if (::write(ready[1], &ok, 1) != 1) _exit(1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char got = 0;
    held_ = ::read(ready[0], &got, 1) == 1;
    ::close(ready[0]);
  }
  ~LockHolder() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool held() const { return held_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

}  // namespace zor::testing
