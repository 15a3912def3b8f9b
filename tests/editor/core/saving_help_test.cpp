// The help's section on saving, backups and interrupted saves (index.htm,
// "saving") quotes what the editor shows and names the files it makes. Each
// quote and name is taken here from the editor as it runs, through the same
// steps a level maker meets, and looked for in the section, so that the page
// cannot drift from the program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "editor/core/session.h"
#include "platform/text.h"
#include "tests/editor/core/editor_fixture.h"
#include "tests/editor/help_page_text.h"
#include "tests/support/killed_writes.h"

namespace zor::editor::test {
namespace {

namespace fs = std::filesystem;

// Runs of blanks and line breaks as one space.
std::string oneLine(const std::string& s) {
  std::string out;
  for (const char c : s) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  return out;
}

// The section's text as a reader sees it: without markup, on one line.
std::string savingSection() {
  std::string page;
  EXPECT_TRUE(files::readFile(std::string(ZOR_SOURCE_DIR) + "/editor/help/index.htm", page, 1 << 20));
  const std::size_t start = page.find("<h2 id=\"saving\">");
  EXPECT_NE(start, std::string::npos) << "index.htm has no section \"saving\"";
  if (start == std::string::npos) return std::string();
  const std::size_t end = page.find("<h2", start + 1);
  std::string html = page.substr(start, end == std::string::npos ? std::string::npos : end - start);
  std::string text;
  bool inTag = false;
  for (const char c : html) {
    if (c == '<') inTag = true;
    if (!inTag) text += c;
    if (c == '>') inTag = false;
  }
  return oneLine(zor::testing::unescapeHtml(text));
}

// The lines of a box's text.
std::vector<std::string> linesOf(const std::string& text) {
  return text::split(text::replaceAll(text, "\r\n", "\n"), '\n');
}

// The section's name pattern (".NAME.pPID.XXXXXXXX.old") for the file `name`:
// NAME is the name, PID a process number, XXXXXXXX eight hexadecimal digits.
std::regex copyPattern(const std::string& pattern, const std::string& name) {
  std::string expression;
  for (std::size_t i = 0; i < pattern.size();) {
    if (pattern.compare(i, 4, "NAME") == 0) {
      expression += std::regex_replace(name, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
      i += 4;
    } else if (pattern.compare(i, 3, "PID") == 0) {
      expression += "[1-9][0-9]*";
      i += 3;
    } else if (pattern.compare(i, 8, "XXXXXXXX") == 0) {
      expression += "[0-9a-f]{8}";
      i += 8;
    } else {
      expression += pattern[i] == '.' ? std::string("\\.") : std::string(1, pattern[i]);
      ++i;
    }
  }
  return std::regex(expression);
}

class SavingHelpTest : public EditorTest {
 protected:
  std::string game() {
    std::string text = "<zorlan version=\"1\" gtitle=\"Castle\">\n";
    for (int i = 0; i < 200; ++i) {
      text += "<zone id=\"room" + std::to_string(i) + "\"><levels><level z=\"0\"/></levels></zone>\n";
    }
    return writeFile("castle.zorlan", text + "</zorlan>\n");
  }
  std::string pref(const std::string& name) { return editor.folders.preference + name; }
  // An editor beside the fixture's, on the same folders.
  struct Other {
    FakePort port;
    Editor editor{port};
  };
  const std::string section = savingSection();
};

TEST_F(SavingHelpTest, TheBackupNamesAreTheOnesTheEditorGives) {
  const std::string path = game();
  // Three editors on one game, and one on a game not saved yet.
  Other second;
  Other third;
  Other unsaved;
  for (Editor* e : {&editor, &second.editor, &third.editor, &unsaved.editor}) {
    e->folders = editor.folders;
    ASSERT_TRUE(loadGameFileForEditing(*e, path));
  }
  unsaved.editor.game.fileName.clear();
  for (FakePort* p : {&port, &second.port, &third.port, &unsaved.port}) p->clock += 61;
  afterEvent(editor);
  afterEvent(second.editor);
  afterEvent(third.editor);
  afterEvent(unsaved.editor);
  const std::vector<std::string> made = {"castle (2).zorlan.tmp", "castle (3).zorlan.tmp", "castle.zorlan.tmp",
                                         "zorled.xml.tmp"};
  ASSERT_EQ(listBackupFiles(editor.folders.preference), made);
  for (const std::string& name : made) EXPECT_NE(section.find(name), std::string::npos) << name;
  EXPECT_TRUE(files::fileExists(pref(".castle.zorlan.tmp.lock")));
  EXPECT_NE(section.find(".castle.zorlan.tmp.lock"), std::string::npos);
  EXPECT_NE(section.find("castle.zorlan.tmp for the game castle.zorlan"), std::string::npos);

  // A backup that cannot be written.
  editor.folders.preference = writeFile("plainfile", "x") + "/";
  port.clock += 61;
  afterEvent(editor);
  const std::string failed = port.status[0].substr(0, port.status[0].find(':') + 1);
  EXPECT_EQ(failed, "Failed to save automatic backup:");
  EXPECT_NE(section.find(failed), std::string::npos);
}

TEST_F(SavingHelpTest, TheChoicesAfterACrashAndWhereTheyPutTheBackups) {
  // "Save them for later." when a game of the backup's name is there already.
  writeFile("prefs/castle.zorlan.tmp", "<zorlan version=\"1\"/>");
  writeFile("prefs/castle.zorlan", "<zorlan version=\"1\" gtitle=\"mine\"/>");
  port.chooserAnswers.push_back(1);
  ASSERT_TRUE(runBackupCheck(editor));
  ASSERT_EQ(port.choosers.size(), 1u);
  const ChooserRequest& chooser = port.choosers[0];
  EXPECT_NE(section.find(chooser.prompt), std::string::npos) << chooser.prompt;
  ASSERT_EQ(chooser.items.size(), 3u);
  for (const std::string& item : chooser.items) EXPECT_NE(section.find(item), std::string::npos) << item;
  EXPECT_TRUE(files::fileExists(pref("castle (2).zorlan")));
  EXPECT_NE(section.find("becomes castle (2).zorlan"), std::string::npos);

  // "Browse and open..." tells that the game has no file yet.
  writeFile("prefs/castle.zorlan.tmp", "<zorlan version=\"1\"/>");
  Other next;
  next.editor.folders = editor.folders;
  next.port.chooserAnswers.push_back(0);
  next.port.fileChoices.push_back({true, pref("castle.zorlan.tmp"), 0});
  ASSERT_TRUE(runBackupCheck(next.editor));
  EXPECT_TRUE(gameOpen(next.editor));
  EXPECT_NE(section.find(next.port.status[0]), std::string::npos) << next.port.status[0];
}

// Another program holds the file's lock all along: the save waits its while
// and fails with the reason.
TEST_F(SavingHelpTest, ASaveWhileAnotherProgramWritesTheFileFailsWithTheQuotedReason) {
  const std::string path = game();
  fs::create_hard_link(path, temp / "other name.zorlan");
  ASSERT_TRUE(loadGameFileForEditing(editor, path));
  markModified(editor);
  const int held = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  EXPECT_FALSE(saveCurrentGame(editor));
  ::close(held);
  ASSERT_EQ(port.messages.size(), 1u);
  const std::vector<std::string> lines = linesOf(port.messages[0].text);
  ASSERT_EQ(lines.size(), 4u) << port.messages[0].text;
  EXPECT_EQ(lines[1], path);
  for (const std::string& quoted : {lines[0], lines[3]}) EXPECT_NE(section.find(quoted), std::string::npos) << quoted;
  EXPECT_TRUE(editor.game.modified);
}

// A save in place killed half-way, and the file written through its other name
// since: the box's words, and the kept copies' names, are the section's.
TEST_F(SavingHelpTest, AnInterruptedSaveKeepsTheCopiesTheSectionNames) {
  const std::string path = game();
  const std::string before = readBack(path);
  const std::string other = temp / "other name.zorlan";
  fs::create_hard_link(path, other);
  const std::string saving = "<zorlan version=\"1\" gtitle=\"What the save was writing\"/>\n";
  ASSERT_TRUE(zor::testing::killedHalfWayThroughRewrite(path, saving));
  {
    std::ofstream out(other, std::ios::binary | std::ios::trunc);
    out << "<zorlan version=\"1\" gtitle=\"Written since\"/>\n";
  }
  ASSERT_TRUE(loadGameFileForEditing(editor, path));
  ASSERT_EQ(port.messages.size(), 1u);
  const std::vector<std::string> lines = linesOf(port.messages[0].text);
  ASSERT_EQ(lines.size(), 6u) << port.messages[0].text;
  EXPECT_EQ(lines[1], path);
  for (const std::string& quoted : {lines[0], lines[3], lines[4]}) {
    EXPECT_NE(section.find(quoted), std::string::npos) << quoted;
  }

  // The copy of the old content, and the one of the new, beside the name saved through.
  const std::string copy = lines[5];
  ASSERT_EQ(files::folderPart(copy), files::folderPart(path));
  for (const char* end : {".old", ".new"}) {
    const std::string pattern = std::string(".NAME.pPID.XXXXXXXX") + end;
    ASSERT_NE(section.find(pattern), std::string::npos) << pattern;
    const std::string name = files::fileName(copy.substr(0, copy.size() - 4) + end);
    EXPECT_TRUE(std::regex_match(name, copyPattern(pattern, "castle.zorlan"))) << name;
    EXPECT_TRUE(files::fileExists(files::folderPart(path) + name)) << name;
  }
  const std::string example = ".castle.zorlan.p4711.3fa2c09e.old";
  EXPECT_NE(section.find(example), std::string::npos);
  EXPECT_TRUE(std::regex_match(example, copyPattern(".NAME.pPID.XXXXXXXX.old", "castle.zorlan")));

  // The .old copy is the whole game from before the save, and opens as one.
  EXPECT_EQ(readBack(copy), before);
  const std::string newCopy = readBack(copy.substr(0, copy.size() - 4) + ".new");
  EXPECT_EQ(newCopy.substr(newCopy.size() - std::min(newCopy.size(), saving.size())), saving);
  Other reader;
  reader.editor.folders = editor.folders;
  ASSERT_TRUE(loadGameFileForEditing(reader.editor, copy));
  EXPECT_EQ(reader.editor.game.document->root()->attr("gtitle"), "Castle");
}

// The same save, its .new copy removed by hand: the box cannot tell what the
// save left, says so in the section's words, and says it again at the next
// open. The copy is then got back through the file window's "All Files".
TEST_F(SavingHelpTest, WithoutTheNewCopyTheBoxSaysItIsNotKnownAtEveryOpen) {
  const std::string path = game();
  const std::string before = readBack(path);
  fs::create_hard_link(path, temp / "other name.zorlan");
  ASSERT_TRUE(zor::testing::killedHalfWayThroughRewrite(
      path, "<?xml version=\"1.0\"?>\n<zorlan version=\"1\" gtitle=\"Half\"/>\n"));
  for (const auto& e : fs::directory_iterator(temp.path())) {
    if (e.path().extension() == ".new") fs::remove(e.path());
  }
  std::string copy;
  for (int open = 0; open < 2; ++open) {
    SCOPED_TRACE(open == 0 ? "first open" : "next open");
    Other opening;
    opening.editor.folders = editor.folders;
    loadGameFileForEditing(opening.editor, path);
    ASSERT_EQ(opening.port.messages.size(), 1u);
    const std::vector<std::string> lines = linesOf(opening.port.messages[0].text);
    ASSERT_EQ(lines.size(), 6u) << opening.port.messages[0].text;
    EXPECT_EQ(lines[3], "It is not known what that save left in the file.");
    for (const std::string& quoted : {lines[0], lines[3], lines[4]}) {
      EXPECT_NE(section.find(quoted), std::string::npos) << quoted;
    }
    copy = lines[5];
    EXPECT_EQ(readBack(copy), before);
  }

  // "All Files (*.*)" is the open window's choice that lists the copy.
  const std::string pattern = kOpenPattern;
  const std::string allFiles = text::split(pattern, '|')[2];
  EXPECT_EQ(allFiles, "All Files (*.*)");
  EXPECT_NE(section.find("choose " + allFiles), std::string::npos);
}

}  // namespace
}  // namespace zor::editor::test
