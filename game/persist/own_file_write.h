// Writing the game's own files: the save file, its copy during a speedrun and
// the preference file.
#pragma once

#include <string>
#include <string_view>

namespace zor {

// Writes `text` to `path` whole, or leaves the file as it was (a read-only file
// is not replaced). A failure changes nothing on the screen and play goes on;
// one line on the error output names the file and the reason, so that lost
// progress is never lost without a word. Returns whether the file was written.
bool writeOwnFile(const std::string& path, std::string_view text);

// Cleans up what killed writes left in `folder`, and names on the error output,
// one line each, the copies of an earlier content it had to leave.
void removeInterruptedWritesIn(const std::string& folder);

}  // namespace zor
