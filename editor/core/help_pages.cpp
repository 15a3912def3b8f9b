/*
 * Opens local help pages with the desktop's default handler and builds the About box text.
 * helpPageFor maps each window, and the script window by its title, to a page and a section.
 * showWindowHelp hands these to showHelp, which builds the path under the data folder and shows a
 * warning box when the page is missing, empty or cannot be opened.
 */
#include "editor/core/help_pages.h"

#include "editor/core/editor.h"
#include "platform/files.h"

namespace zor::editor {

std::string helpPagePath(const EditorFolders& folders, const std::string& page) {
  // The data folder is joined as it is, so it must end with a separator; "zordata/" and "game.htm"
  // give "zordata/zorled/game.htm".
  return folders.data + "zorled/" + page;
}

std::string helpPageFailureText(const std::string& path) {
  return "The help page " + files::fileName(path) + " could not be opened:\n" + path;
}

bool showHelp(Editor& editor, const std::string& page, const std::string& section) {
  const std::string path = helpPagePath(editor.folders, page);
  // A size of zero or less skips the open attempt, so a missing or empty page goes straight to the
  // box.
  if (files::fileSize(path) > 0 && editor.port.openWithDesktop(path, section)) return true;
  editor.port.messageBox("ZorlED", helpPageFailureText(path), MessageIcon::Warning);
  return false;
}

HelpPage helpPageFor(HelpWindow window, const std::string& scriptTitle) {
  switch (window) {
    case HelpWindow::GameProperties: return {"game.htm", ""};
    case HelpWindow::ZoneProperties: return {"zone.htm", ""};
    case HelpWindow::GFlagEditor: return {"game.htm", "#gflags"};
    case HelpWindow::ZFlagEditor: return {"zone.htm", "#zflags"};
    case HelpWindow::SoundEditor: return {"game.htm", "#sounds"};
    case HelpWindow::Cleanup: return {"tools.htm", ""};
    case HelpWindow::Script:
      // The title must match exactly, case included; any other title opens the general scripts
      // page.
      if (scriptTitle == "Edit Speedrun") return {"game.htm", "#speedruns"};
      if (scriptTitle == "Edit Class") return {"game.htm", "#classes"};
      return {"scripts.htm", ""};
    // Main has no page of its own and falls through to the main help page, with no section.
    case HelpWindow::Main: break;
  }
  return {kMainHelpPage, ""};
}

bool showWindowHelp(Editor& editor, HelpWindow window, const std::string& scriptTitle) {
  const HelpPage help = helpPageFor(window, scriptTitle);
  return showHelp(editor, help.page, help.section);
}

std::string aboutText(const std::string& buildDate) {
  static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  std::string when;
  // At least 11 characters are needed to reach the four-digit year at position 7. A shorter
  // string, or an unknown month, leaves the date out of the text.
  if (buildDate.size() >= 11) {
    for (const char* m : kMonths) {
      if (buildDate.compare(0, 3, m, 3) == 0) when = std::string(" (") + m + " " + buildDate.substr(7, 4) + ")";
    }
  }
  return "ZorlED 1.3" + when + "\n\nThis software uses:\nExpat XML Parser\nScintilla Text Editor";
}

void showAbout(Editor& editor) {
  editor.port.messageBox("ZorlED", aboutText(__DATE__), MessageIcon::Information);
}

}  // namespace zor::editor
