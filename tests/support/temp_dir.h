// A folder of a test's own under the system's temporary folder, removed with
// everything in it when the test ends.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace zor::testing {

struct TempDir {
  std::string path;  // ends in "/"
  TempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "zorfilesXXXXXX").string();
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back('\0');
    path = std::string(mkdtemp(buf.data())) + "/";
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // The names in the folder, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(path)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // The paths of the files whose names end in `ending`.
  std::vector<std::string> endingIn(const std::string& ending) const {
    std::vector<std::string> out;
    for (const std::string& name : names()) {
      if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
        out.push_back(path + name);
      }
    }
    return out;
  }
};

}  // namespace zor::testing
