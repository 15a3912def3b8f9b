// Every example of the editor's help pages, played in the game: each becomes a
// game of its own (a piece of a zone goes into the start zone; speedrun and
// class definitions go to the game, and a speedrun is started by replaying a
// run file of it), which runs for some seconds of frames. Every title shown on
// the way must lie inside the view: an example shows what its text says.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/app/startup.h"
#include "game/game.h"
#include "game/persist/run_file.h"
#include "game/render/pixel_font.h"
#include "game/render/titles.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/xml.h"
#include "tests/editor/help_page_text.h"
#include "tests/game/app/fake_app_platform.h"
#include "tests/game/app/temp_folder.h"

namespace zor {
namespace {

using zor::testing::between;
using zor::testing::unescapeHtml;

struct Example {
  std::string page;
  int number = 0;  // on its page, from 1
  std::string text;
};

void PrintTo(const Example& e, std::ostream* os) { *os << e.page << ", example " << e.number; }

std::vector<Example> pageExamples() {
  std::vector<Example> out;
  for (const char* page : {"index.htm", "game.htm", "zone.htm", "scripts.htm"}) {
    std::string html;
    files::readFile(std::string(ZOR_SOURCE_DIR) + "/editor/help/" + page, html, 1 << 22);
    int number = 0;
    for (const std::string& pre : between(html, "<pre", "</pre>")) {
      const std::size_t open = pre.find('>');
      if (open == std::string::npos) continue;
      const std::string text = unescapeHtml(pre.substr(open + 1));
      ++number;
      // An outline with "..." in place of its parts is read, not played.
      if (text.find("...") == std::string::npos) out.push_back(Example{page, number, text});
    }
  }
  return out;
}

std::string zoneWithFloor(const std::string& id, const std::string& entrance, const std::string& inside) {
  std::string zone = "<zone id=\"" + id + "\"><levels><level z=\"0\"/><level z=\"50\"/></levels>"
                     "<entrance x=\"0\" y=\"0\"/>";
  if (!entrance.empty()) zone += "<entrance_" + entrance + " x=\"0\" y=\"0\"/>";
  return zone + "<block x=\"-500\" y=\"-20\" w=\"1000\" h=\"20\" flg=\"solid\"/>\n" + inside + "\n</zone>";
}

// The game that plays an example, and the name of its first speedrun (empty
// when it has none).
struct ExampleGame {
  std::string text;
  std::string speedrun;
};

ExampleGame gameOf(const std::string& example) {
  if (example.find("<zorlan") != std::string::npos) return {example, ""};
  xml::Document doc;
  xml::ParseError error;
  if (!doc.parse("<piece>" + example + "</piece>", &error)) {
    ADD_FAILURE() << "the example is no XML: " << error.message << " on line " << error.line;
    return {};
  }
  ExampleGame game;
  std::string root, inZone, zones;
  std::set<std::string> zoneIds = {"first"};
  for (const xml::Node* c = doc.root()->firstElement(); c; c = c->nextElement()) {
    const std::string name = text::toLower(c->name);
    if (name == "speedrun" || name == "class") {
      root += xml::Document::serializeNode(c) + "\n";
    } else {
      inZone += xml::Document::serializeNode(c) + "\n";
    }
    if (name == "speedrun") {
      if (game.speedrun.empty()) game.speedrun = text::toUpper(c->attr("name"));
      const std::string zone = text::toLower(c->attr("zone"));
      if (!zone.empty() && zoneIds.insert(zone).second) zones += zoneWithFloor(zone, c->attr("entrance"), "");
    }
  }
  game.text = "<zorlan version=\"1\">\n" + root + zoneWithFloor("first", "", inZone) + zones + "</zorlan>";
  return game;
}

// A title's box on the surface, in pixels.
struct Box {
  int64_t left, top, right, bottom;
};
Box titleBox(const TitleRecord& t) {
  const int64_t width = pixelTextWidth(t.text, t.size);
  const int64_t left = t.centred ? t.pixelX - width / 2 : t.pixelX;
  return Box{left, t.pixelY, left + width, int64_t{t.pixelY} + t.size};
}

class HelpPageExample : public ::testing::TestWithParam<Example> {};

TEST_P(HelpPageExample, EveryTitleItShowsLiesInsideTheView) {
  const Example& example = GetParam();
  SCOPED_TRACE(example.text);
  const ExampleGame played = gameOf(example.text);
  ASSERT_FALSE(played.text.empty());

  testing::TempFolder folder;
  ASSERT_TRUE(files::writeFileAtomic(folder / "example.zorlan", played.text));
  std::vector<std::string> args = {"-s", "-g", "example.zorlan"};
  if (!played.speedrun.empty()) {
    ASSERT_TRUE(files::writeFileAtomic(folder / "example.zorrun", encodeRunFile(played.speedrun, 1, 0, {})));
    args.push_back("example.zorrun");
  }

  Game game;
  testing::FakePlatform platform;
  constexpr int kFrames = 240;  // four seconds
  int frames = 0;
  std::set<std::string> shown;
  std::map<std::string, std::string> outside;  // title text: where it was first seen outside
  platform.beforeKeyboard = [&](testing::FakePlatform& p, int) {
    if (game.world.currentZoneNode == nullptr) return;
    if (++frames >= kFrames) p.quit = true;
    const ScreenInfo& info = game.screen.info;
    for (const TitleRecord& t : game.script.titles) {
      if (t.text.empty() || !titleShown(t, info)) continue;
      shown.insert(t.text);
      const Box box = titleBox(t);
      if (box.left < info.leftBar || box.right > int64_t{info.leftBar} + info.viewWidth || box.top < info.topBar ||
          box.bottom > int64_t{info.topBar} + info.viewHeight) {
        outside.emplace(t.text, "from " + std::to_string(box.left) + "," + std::to_string(box.top) + " to " +
                                    std::to_string(box.right) + "," + std::to_string(box.bottom) + " on frame " +
                                    std::to_string(frames) + ", outside the view of " +
                                    std::to_string(info.viewWidth) + "x" + std::to_string(info.viewHeight));
      }
    }
  };
  ProgramArgs programArgs;
  programArgs.programFolder = folder.path();
  programArgs.startFolder = folder.path();
  programArgs.args = args;
  EXPECT_EQ(runProgram(game, platform, programArgs), 0) << game.failMessage;
  EXPECT_GE(frames, kFrames) << "the example was not played to its end";
  for (const auto& [text, where] : outside) ADD_FAILURE() << "the title \"" << text << "\" lies " << where;
  // An example with a title shows one.
  if (example.text.find("<title ") != std::string::npos) {
    EXPECT_FALSE(shown.empty()) << "no title was shown";
  }
}

std::string exampleName(const ::testing::TestParamInfo<Example>& info) {
  std::string name = info.param.page.substr(0, info.param.page.find('.'));
  return name + "_" + std::to_string(info.param.number);
}

INSTANTIATE_TEST_SUITE_P(Pages, HelpPageExample, ::testing::ValuesIn(pageExamples()), exampleName);

}  // namespace
}  // namespace zor
