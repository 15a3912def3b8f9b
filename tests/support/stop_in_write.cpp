// Loaded into a real program (LD_PRELOAD) by the tests of writers stopped
// half-way: the program stops itself (SIGSTOP), as under a debugger or job
// control, at a chosen point of its next write of one file, and goes on when
// it is continued.
//
//   ZOR_STOP_FILE  the file (any of its names)
//   ZOR_STOP_ARM   a file whose presence arms the stop; it is removed as the
//                  program stops, so that it stops once for each arming
//   ZOR_STOP_AT    "lock": once the program holds the file's lock;
//                  "truncate": as it cuts the file to its new length, its new
//                  content written over the old one
#include <dlfcn.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

bool armedFor(const char* point, int fd) {
  const char* at = std::getenv("ZOR_STOP_AT");
  const char* file = std::getenv("ZOR_STOP_FILE");
  const char* arm = std::getenv("ZOR_STOP_ARM");
  if (at == nullptr || file == nullptr || arm == nullptr || std::strcmp(at, point) != 0) return false;
  struct stat target{};
  struct stat opened{};
  if (::stat(file, &target) != 0 || ::fstat(fd, &opened) != 0) return false;
  if (target.st_dev != opened.st_dev || target.st_ino != opened.st_ino) return false;
  return ::unlink(arm) == 0;
}

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int flock(int fd, int operation) {
  static const auto real = next<int (*)(int, int)>("flock");
  const int result = real(fd, operation);
  if (result == 0 && (operation & LOCK_EX) != 0 && armedFor("lock", fd)) ::raise(SIGSTOP);
  return result;
}

extern "C" int ftruncate(int fd, off_t length) {
  static const auto real = next<int (*)(int, off_t)>("ftruncate");
  if (armedFor("truncate", fd)) ::raise(SIGSTOP);
  return real(fd, length);
}
