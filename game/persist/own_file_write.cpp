/*
 * Writes the game's files through the atomic file writer and reports on standard error each write
 * that failed and each leftover copy from an earlier interrupted write that had to be kept, so
 * that no such loss goes unreported.
 */
#include "game/persist/own_file_write.h"

#include <cstdio>

#include "platform/files.h"

namespace zor {

bool writeOwnFile(const std::string& path, std::string_view text) {
  files::WriteError error;
  if (files::writeFileAtomic(path, text, error)) return true;
  // The error's reason is named when it has one; otherwise its text stands in.
  const std::string reason = error.reason.empty() ? error.text : error.reason;
  std::fprintf(stderr, "Zorlan: could not write %s: %s\n", path.c_str(), reason.c_str());
  std::fflush(stderr);
  return false;
}

void removeInterruptedWritesIn(const std::string& folder) {
  const files::CleanUpReport report = files::removeInterruptedWrites(folder);
  files::markToldCopies(report);
  for (const files::KeptCopy& kept : report.kept) {
    std::string why;
    switch (kept.why) {
      case files::KeptCopy::Why::WrittenSince: why = "the file was written since"; break;
      case files::KeptCopy::Why::NotKnown: why = "what the save left is not known"; break;
      case files::KeptCopy::Why::PutBackFailed: why = "it could not be put back: " + kept.reason; break;
    }
    std::fprintf(stderr, "Zorlan: the content of %s from before an interrupted save is kept in %s (%s)\n",
                 kept.target.c_str(), kept.copy.c_str(), why.c_str());
  }
  // Flushed once after the loop, whether or not any copy was kept.
  std::fflush(stderr);
}

}  // namespace zor
