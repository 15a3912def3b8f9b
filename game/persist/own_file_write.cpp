#include "game/persist/own_file_write.h"

#include <cstdio>

#include "platform/files.h"

namespace zor {

bool writeOwnFile(const std::string& path, std::string_view text) {
  files::WriteError error;
  if (files::writeFileAtomic(path, text, error)) return true;
  const std::string reason = error.reason.empty() ? error.text : error.reason;
  std::fprintf(stderr, "Zorlan: could not write %s: %s\n", path.c_str(), reason.c_str());
  std::fflush(stderr);
  return false;
}

}  // namespace zor
