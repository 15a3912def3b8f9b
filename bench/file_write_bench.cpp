// What a save of a game file costs, one zone of the full size: a plain file
// (replaced by a renamed new file) and a file with a second hard link
// (rewritten in place under its lock, its old and new content kept aside
// first), against the floor of any whole-file save: the bytes written to a new
// file, flushed, renamed over the old one and the folder flushed.
//
// The files are written in a folder made under the current one, which should
// be on a real disk (a tmpfs makes every flush free).
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/level_file.h"
#include "bench/median_ratios.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
  std::string path;
  Folder() {
    std::string pattern = (fs::current_path() / "file_write_bench.XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    path = std::string(::mkdtemp(buffer.data())) + "/";
  }
  ~Folder() { fs::remove_all(path); }
};

// Two contents of the zone, saved in turn, as edits between saves change it.
struct Contents {
  std::string a;
  std::string b;
  explicit Contents(int blocks) : a(zor::bench::levelGameFile(blocks, 2024)), b(zor::bench::levelGameFile(blocks, 2025)) {}
};

void BM_SaveFloor(benchmark::State& state) {
  const Contents contents(static_cast<int>(state.range(0)));
  Folder folder;
  const std::string target = folder.path + "game.zorlan";
  const std::string temp = folder.path + ".game.zorlan.new";
  bool flip = false;
  for (auto _ : state) {
    const std::string& text = flip ? contents.b : contents.a;
    flip = !flip;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || ::fsync(fd) != 0) {
      state.SkipWithError("cannot write");
      break;
    }
    ::close(fd);
    ::rename(temp.c_str(), target.c_str());
    const int dir = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir);
    ::close(dir);
  }
}

void saveInTurn(benchmark::State& state, bool linked) {
  const Contents contents(static_cast<int>(state.range(0)));
  Folder folder;
  const std::string target = folder.path + "game.zorlan";
  if (!zor::files::writeFileAtomic(target, contents.b)) {
    state.SkipWithError("cannot write");
    return;
  }
  if (linked) fs::create_hard_link(target, folder.path + "other.zorlan");
  bool flip = false;
  for (auto _ : state) {
    if (!zor::files::writeFileAtomic(target, flip ? contents.b : contents.a)) {
      state.SkipWithError("cannot write");
      break;
    }
    flip = !flip;
  }
}

void BM_PlainSave(benchmark::State& state) { saveInTurn(state, false); }
void BM_LinkedSave(benchmark::State& state) { saveInTurn(state, true); }

BENCHMARK(BM_SaveFloor)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainSave)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LinkedSave)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  using zor::bench::MedianRatio;
  return zor::bench::runWithMedianRatios(
      argc, argv,
      {
          {"plain save / floor, 2,000 blocks", "BM_PlainSave/2000", 1, "BM_SaveFloor/2000", 1, 1.3},
          {"plain save / floor, 20,000 blocks", "BM_PlainSave/20000", 1, "BM_SaveFloor/20000", 1, 1.3},
          {"linked save / floor, 2,000 blocks", "BM_LinkedSave/2000", 1, "BM_SaveFloor/2000", 1, 4.0},
          {"linked save / floor, 20,000 blocks", "BM_LinkedSave/20000", 1, "BM_SaveFloor/20000", 1, 4.0},
      });
}
