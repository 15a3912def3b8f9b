// What the README tells a player about the game holds for the game as built: the
// zone ids it lists for `-z` are the built-in game's zones, in their order, and
// each of them can be entered; and a start with `-z` or `-f` is play like any
// other, whose zone, flags and unlocked speedruns the saved game keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/app/startup.h"
#include "game/game.h"
#include "game/load/game_file.h"
#include "game/model/zone_model.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "tests/game/app/fake_app_platform.h"
#include "tests/game/app/temp_folder.h"

namespace zor {
namespace {

// The `code` words of the paragraph that begins with `opening`.
std::vector<std::string> codeWordsOfParagraph(const std::string& readme, const std::string& opening) {
  std::vector<std::string> words;
  const size_t start = readme.find(opening);
  if (start == std::string::npos) return words;
  size_t end = readme.find("\n\n", start);
  if (end == std::string::npos) end = readme.size();
  for (size_t at = readme.find('`', start); at < end;) {
    const size_t close = readme.find('`', at + 1);
    if (close == std::string::npos || close > end) break;
    words.push_back(readme.substr(at + 1, close - at - 1));
    at = readme.find('`', close + 1);
  }
  return words;
}

TEST(ReadmeClaims, TheZoneIdsListedForMinusZAreTheBuiltInGamesZones) {
  std::string readme;
  ASSERT_TRUE(files::readFile(std::string(ZOR_SOURCE_DIR) + "/README.md", readme, 1 << 20));
  std::vector<std::string> listed = codeWordsOfParagraph(readme, "The zones of the built-in game, for `-z`");
  ASSERT_FALSE(listed.empty()) << "the README lists no zone ids";
  ASSERT_EQ(listed.front(), "-z");
  listed.erase(listed.begin());

  Game game;
  loadGameFile(game);
  ASSERT_FALSE(game.failed) << game.failMessage;
  std::vector<std::string> zones;
  for (const xml::Node* z = game.data.document.root()->firstElement(); z != nullptr; z = z->nextElement()) {
    if (text::toLower(z->name) != "zone") continue;
    EXPECT_TRUE(zoneHasLevels(*z)) << z->attr("id");
    zones.push_back(text::toLower(z->attr("id")));
  }
  EXPECT_EQ(listed, zones);
}

// Runs the program on the built-in game with the arguments, in a program folder
// of its own, for a few frames of play, then quits as the window's close box does.
struct StartedGame {
  Game game;
  int status = -1;
  std::vector<std::string> unlocked;  // the speedruns unlocked while it played
  StartedGame(const testing::TempFolder& folder, std::vector<std::string> arguments) {
    testing::FakePlatform platform;
    int frames = 0;
    platform.beforeKeyboard = [&](testing::FakePlatform& p, int) {
      if (game.world.currentZoneNode == nullptr || ++frames < 5) return;
      p.quit = true;
      unlocked.clear();
      for (const SpeedrunRecord& r : game.data.speedruns) {
        if (r.bestTime != 0) unlocked.push_back(r.name);
      }
    };
    ProgramArgs args;
    args.programFolder = folder.path();
    args.startFolder = folder.path();
    args.args = std::move(arguments);
    status = runProgram(game, platform, args);
  }
};

// The README's command-line table: `-z` and `-f` write the saved game. After
// `-z summit` a plain start resumes at the summit with WHOLE GAME, which the
// summit unlocks; after `-f 3,17` the next plain start keeps flags 3 and 17.
TEST(ReadmeClaims, StartingWithMinusZOrMinusFWritesTheSavedGame) {
  std::string readme;
  ASSERT_TRUE(files::readFile(std::string(ZOR_SOURCE_DIR) + "/README.md", readme, 1 << 20));
  const size_t zRow = readme.find("| `-z zone`");
  ASSERT_NE(zRow, std::string::npos);
  EXPECT_NE(readme.substr(zRow, readme.find('\n', zRow) - zRow).find("saved game"), std::string::npos)
      << "the README's -z row does not say that the saved game keeps it";

  testing::TempFolder folder;
  {
    StartedGame summit(folder, {"-s", "-z", "summit"});
    ASSERT_EQ(summit.status, 0);
    EXPECT_EQ(summit.game.world.currentZoneId, "summit");
  }
  StartedGame again(folder, {"-s"});
  ASSERT_EQ(again.status, 0);
  EXPECT_EQ(again.game.world.currentZoneId, "summit");
  EXPECT_EQ(again.unlocked, std::vector<std::string>{"WHOLE GAME"});

  {
    StartedGame flags(folder, {"-s", "-f", "3,17"});
    ASSERT_EQ(flags.status, 0);
  }
  StartedGame after(folder, {"-s"});
  EXPECT_TRUE(after.game.gameFlags.isSet(3));
  EXPECT_TRUE(after.game.gameFlags.isSet(17));
  EXPECT_FALSE(after.game.gameFlags.isSet(4));
}

}  // namespace
}  // namespace zor
