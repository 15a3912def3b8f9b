/*
 * Tests the editor's preference file and its number text: defaults when the file is missing or
 * unreadable, the fixed key order written out, limits applied while reading, a saved file read
 * back, the recent-file list, window geometry kept on a screen, and decimal text that ignores the
 * desktop locale. Each test builds its own preferences or temporary folder, so no state passes
 * between them.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "editor/core/number_text.h"
#include "editor/core/preferences.h"
#include "platform/files.h"
#include "platform/folder_list.h"
#include "tests/game/app/temp_folder.h"

namespace zor::editor {
namespace {

TEST(EditorPreferences, MissingOrBrokenFileGivesTheDefaults) {
  zor::testing::TempFolder temp;
  const EditorPreferences missing = readPreferences(temp / "none.ini");
  EXPECT_FALSE(missing.fileFound);
  // Control bytes, stray brackets, a lone "=" and a key with no value still yield the full set of
  // defaults checked below.
  const EditorPreferences broken = parsePreferences("\x01\xff garbage\n[[[\n=\nWinW\n", true);
  for (const EditorPreferences& p : {missing, broken}) {
    EXPECT_EQ(p.winX, 0);
    EXPECT_EQ(p.winY, 0);
    EXPECT_EQ(p.winW, 880);
    EXPECT_EQ(p.winH, 660);
    EXPECT_EQ(p.winMax, 0);
    EXPECT_EQ(p.lastPath, "");  // no folder used yet
    EXPECT_EQ(p.lastFile, "");
    EXPECT_EQ(p.mouseWheelZoom, 1);
    EXPECT_EQ(p.scriptFont, "Courier New");
    EXPECT_EQ(p.scriptFontSize, 10);
    // Even with no file the recent list holds five entries, all empty.
    EXPECT_EQ(p.recentFiles.size(), 5u);
    EXPECT_EQ(colourText(p.scriptValue), "8000FF");
    EXPECT_EQ(colourText(p.scriptLineNumber), "FF6000");
    EXPECT_EQ(colourText(p.scriptInactive), "FFE0E0");
  }
}

// The check that the local preference folder can be written touches nothing
// that is there: `test.tmp` is the backup of a game named "test".
TEST(EditorPreferences, TheLocalFolderIsCheckedWithoutTouchingItsFiles) {
  zor::testing::TempFolder temp;
  ASSERT_TRUE(files::createPath(temp / "program/zorled"));
  ASSERT_TRUE(files::writeFileAtomic(temp / "program/zorled/test.tmp", "<zorlan version=\"1\"/>"));
  // The program folder already holds a zorled folder, so it becomes the preference folder; the
  // write check must leave test.tmp byte for byte and add no file, which the listing with an empty
  // suffix shows.
  const EditorFolders folders = findFolders(temp / "program", temp.path(), temp / "config", temp.path());
  EXPECT_EQ(folders.preference, temp / "program/zorled/");
  std::string kept;
  ASSERT_TRUE(files::readFile(temp / "program/zorled/test.tmp", kept, 1000));
  EXPECT_EQ(kept, "<zorlan version=\"1\"/>");
  EXPECT_EQ(files::listFilesWithSuffix(temp / "program/zorled", ""), (std::vector<std::string>{"test.tmp"}));
}

TEST(EditorPreferences, FileIsWrittenWithItsKeysInOrder) {
  EditorPreferences p;
  p.winX = -5;
  p.lastPath = "/home/u/games/";
  p.lastFile = "/home/u/games/castle.zorlan";
  p.lastZone = "tower";
  p.recentFiles = {"/a", "", "/c"};
  p.scriptNode = readColourText("0000FF");
  // RecentSize is written from the list's length, 3 here, and an empty entry keeps its numbered
  // line so positions are not shifted.
  EXPECT_EQ(preferencesText(p),
            "; ZorlED 1.3\n"
            "WinX = -5\nWinY = 0\nWinW = 880\nWinH = 660\nWinMax = 0\nMouseWheelZoom = 1\n"
            "LastPath = /home/u/games/\nLastFile = /home/u/games/castle.zorlan\nLastZone = tower\n"
            "Executable = \nRecentSize = 3\nRecentFile1 = /a\nRecentFile2 = \nRecentFile3 = /c\n"
            "ScriptFont = Courier New\nScriptFontSize = 10\nScriptBackground = FFFFFF\nScriptNormal = 000000\n"
            "ScriptNode = 0000FF\nScriptAttrib = FF0000\nScriptValue = 8000FF\nScriptComment = 008000\n"
            "ScriptLineNumber = FF6000\nScriptLineBack = 401800\nScriptInactive = FFE0E0\n"
            "ScriptSpecial = D0FFD0\n");
}

TEST(EditorPreferences, ValuesAreBoundedOnReading) {
  const EditorPreferences p = parsePreferences(
      "; ZorlED 1.3\nWinX = 99999999999\nWinW = -3\nMouseWheelZoom = -4\nRecentSize = 0\nRecentFile1 = /x\n"
      "ScriptBackground = 102030\nScriptFontSize = 100000\n",
      true);
  // 99999999999 is cut to 100000, a width of -3 is raised to 1, and a font size of 100000 is
  // capped at 400.
  EXPECT_EQ(p.winX, 100000);
  EXPECT_EQ(p.winW, 1);
  EXPECT_EQ(p.mouseWheelZoom, 4);
  ASSERT_EQ(p.recentFiles.size(), 5u);
  EXPECT_EQ(p.recentFiles[0], "/x");
  // Colour text is read as RRGGBB and stored with its bytes reversed: "102030" becomes 0x302010.
  EXPECT_EQ(p.scriptBackground, 0x302010);
  EXPECT_EQ(p.scriptFontSize, 400);
  // A RecentSize of zero or below falls back to five entries, a huge one is capped at
  // kMaxRecentSize, and 7 is kept.
  EXPECT_EQ(parsePreferences("RecentSize = -2\n", true).recentFiles.size(), 5u);
  EXPECT_EQ(parsePreferences("RecentSize = 2000000000\n", true).recentFiles.size(),
            static_cast<std::size_t>(kMaxRecentSize));
  EXPECT_EQ(parsePreferences("RecentSize = 7\n", true).recentFiles.size(), 7u);
}

TEST(EditorPreferences, SavedFileReadsBack) {
  zor::testing::TempFolder temp;
  EditorPreferences p;
  p.winMax = 1;
  p.mouseWheelZoom = 3;
  p.recentFiles = {"/one", "/two"};
  p.scriptComment = 0x123456;
  // The nested folder deep/er/ does not exist yet; saving creates it and writes zorled.ini inside.
  ASSERT_TRUE(savePreferences(p, temp / "deep/er/"));
  const EditorPreferences q = readPreferences(temp / "deep/er/zorled.ini");
  EXPECT_TRUE(q.fileFound);
  EXPECT_EQ(q.winMax, 1);
  EXPECT_EQ(q.mouseWheelZoom, 3);
  EXPECT_EQ(q.recentFiles, p.recentFiles);
  EXPECT_EQ(q.scriptComment, 0x123456);
}

TEST(EditorPreferences, RecentFilesMoveToTheTop) {
  EditorPreferences p;
  p.recentFiles = {"a", "b", "c", "d", "e"};
  // An entry already listed moves to the front, a new one pushes the last out, adding the top
  // entry again changes nothing, and an empty name is ignored.
  addRecentFile(p, "c");
  EXPECT_EQ(p.recentFiles, (std::vector<std::string>{"c", "a", "b", "d", "e"}));
  addRecentFile(p, "f");
  EXPECT_EQ(p.recentFiles, (std::vector<std::string>{"f", "c", "a", "b", "d"}));
  addRecentFile(p, "f");
  EXPECT_EQ(p.recentFiles, (std::vector<std::string>{"f", "c", "a", "b", "d"}));
  addRecentFile(p, "");
  EXPECT_EQ(p.recentFiles[0], "f");
  p.recentFiles = {"", "", ""};
  // Into a list of blanks, "x" takes the first slot and the list keeps its length of three.
  addRecentFile(p, "x");
  EXPECT_EQ(p.recentFiles, (std::vector<std::string>{"x", "", ""}));
}

TEST(EditorPreferences, WindowGeometryFollowsTheWindowStateAndStaysOnAScreen) {
  EditorPreferences p;
  recordWindowGeometry(p, WindowState::Normal, 10, 20, 900, 700);
  EXPECT_EQ(p.winX, 10);
  EXPECT_EQ(p.winW, 900);
  // Maximising only sets winMax and keeps the normal-state position; minimising records nothing.
  recordWindowGeometry(p, WindowState::Maximised, 0, 0, 1, 1);
  EXPECT_EQ(p.winMax, 1);
  EXPECT_EQ(p.winX, 10);
  recordWindowGeometry(p, WindowState::Minimised, 0, 0, 1, 1);
  EXPECT_EQ(p.winMax, 1);
  EXPECT_EQ(p.winW, 900);

  const std::vector<ScreenRect> screens = {{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};
  p.winX = 1500;
  p.winY = 100;
  // x 1500 lies inside the second screen (1280 to 3200), so the position stays.
  fitGeometryToScreens(p, screens);
  EXPECT_EQ(p.winX, 1500);  // on the second screen
  p.winX = -5000;
  p.winY = 9000;
  p.winW = 5000;
  p.winH = 100;
  // Off every screen: width 5000 is cut to the widest screen, 1920, height 100 is raised to 265, x
  // goes to 0 and y to (1024-265)/2 = 379 on the first screen.
  fitGeometryToScreens(p, screens);
  EXPECT_EQ(p.winW, 1920);
  EXPECT_EQ(p.winH, 265);
  EXPECT_EQ(p.winX, 0);
  EXPECT_EQ(p.winY, (1024 - 265) / 2);
}

TEST(EditorNumbers, TrimmedDecimals) {
  // One decimal at most, trailing ".0" dropped, no "-0" for small negatives, and 1e9 written in
  // full rather than in exponent form.
  const std::pair<double, const char*> cases[] = {
      {12.5, "12.5"}, {12.0, "12"}, {100.0, "100"}, {12.54, "12.5"}, {-0.04, "0"},
      {-10.25, "-10.2"}, {0.96, "1"}, {-3.0, "-3"}, {1e9, "1000000000"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(trimmedDecimal(value), expected) << value;
}

// The desktop's locale may use a decimal comma; the files never do.
struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(EditorNumbers, WritersIgnoreACommaLocale) {
  // The C++ global locale gets a comma decimal point, then the first C locale that exists is set;
  // both are put back before the expectation on the written text.
  const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  const std::string cLocale = std::setlocale(LC_ALL, nullptr);
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
    if (std::setlocale(LC_ALL, name)) break;
  }
  EXPECT_EQ(trimmedDecimal(12.5), "12.5");
  EditorPreferences p;
  p.winX = 1234567;
  const std::string text = preferencesText(p);
  std::setlocale(LC_ALL, cLocale.c_str());
  std::locale::global(before);
  EXPECT_NE(text.find("WinX = 1234567\n"), std::string::npos);
}

}  // namespace
}  // namespace zor::editor
