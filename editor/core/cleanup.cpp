/*
 * Runs the clean-up passes over a game document, either the one open in the editor or a game file
 * loaded from disk, and turns each pass's count into a log line. cleanUpGameFile picks the root
 * and document, then runs the chosen passes in a fixed order: useless attributes, redundant
 * attributes, whitespace, comments, then 'sec' nodes. It compares the size before and after to
 * report a percentage. The open game is then marked modified and its zone list and open zone
 * refreshed. An external document is instead written to a new file the user picks.
 */
#include "editor/core/cleanup.h"

#include <cstdio>
#include <memory>

#include "editor/core/editor.h"
#include "editor/core/element_lines.h"
#include "platform/files.h"
#include "platform/text.h"

namespace zor::editor {

namespace {

// The caller passes the name already lower-cased; removeWhitespace uses this to leave these
// elements' subtrees alone unless scripts are included.
bool isScriptElement(const std::string& lowerName) {
  return lowerName == "start" || lowerName == "death" || lowerName == "standon" || lowerName == "die" ||
         lowerName == "enter" || lowerName == "exit" || lowerName == "action";
}

// Limits mean one value for both ends only on blocks and classes; a lone limit
// of a zone or an area reads as that value and 0.
bool singleLimitMeansBoth(const std::string& lowerElementName) {
  return lowerElementName == "block" || lowerElementName == "class";
}

std::string plural(int n) { return n == 1 ? "" : "s"; }

// With n = 3 and found " + Removed 3 comment", the result is " + Removed 3 comments."; with n = 1
// no "s" is added; with n = 0 the none text is returned unchanged.
std::string passLine(int n, const std::string& found, const std::string& none) {
  return n > 0 ? found + plural(n) + "." : none;
}

// The document as written, without XML declaration.
std::size_t serialisedSize(const xml::Document& doc) {
  std::string bytes = xml::Document::serializeNode(doc.documentNode());
  // When a declaration exists, leading blanks are trimmed so the count matches the bytes the save
  // path writes; an all-blank result becomes empty, because erasing from 0 to npos removes
  // everything.
  if (!doc.declaration().empty()) bytes.erase(0, bytes.find_first_not_of(" \t\r\n"));
  return bytes.size();
}

std::string percentText(std::size_t now, std::size_t before) {
  char buffer[64];
  // For example, now 750 and before 1000 give "75.0"; the caller only calls this when before is
  // above zero.
  std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(now) * 100.0 / static_cast<double>(before));
  return buffer;
}

bool confirmReplace(Editor& editor, const std::string& path) {
  // A negative size means no file is there, so nothing would be replaced and no question is asked.
  if (files::fileSize(path) < 0) return true;
  return editor.port.ask(kEditorName, "The file already exists:\r\n" + path + "\r\n\r\nDo you want to replace it?",
                         QuestionButtons::YesNo) == Answer::Yes;
}

// Opens again the zone that was open, from the element that now has its id;
// none stays open when that zone is gone.
void reopenZoneAfterRemoval(Editor& editor) {
  if (!editor.zone.openZoneNode) return;
  // The id is read before closeZone, because the removal may have taken out the old node; the
  // search covers only direct children of the root and compares both name and id without regard to
  // case.
  const std::string id = editor.zone.openZoneNode->attr("id");
  closeZone(editor);
  for (xml::Node* child = editor.game.root->firstElement(); child; child = child->nextElement()) {
    if (text::toLower(child->name) == "zone" && xml::equalsIgnoreCase(child->attr("id"), id)) {
      openZone(editor, child);
      break;
    }
  }
}

}  // namespace

// A setcolor element keeps its own attributes, but its children are still visited by the recursion
// below. Rewrites are collected first so the attribute list is not changed while it is being
// walked.
int removeRedundantAttributes(xml::Node* element) {
  if (!element || !element->isElement()) return 0;
  int count = 0;
  const std::string name = text::toLower(element->name);
  if (name != "setcolor") {
    std::vector<std::pair<std::string, std::string>> rewrites;  // old name, new value
    for (const xml::Attribute& a : element->attributes) {
      const std::string attrName = text::toLower(a.name);
      const bool limit = attrName == "xlim" || attrName == "ylim";
      // Only color and zoom qualify everywhere; xlim and ylim qualify only where one value means
      // both ends.
      if (attrName != "color" && attrName != "zoom" && !(limit && singleLimitMeansBoth(name))) continue;
      const std::vector<std::string> parts = text::split(a.value, ',');
      // For example, "5,5" becomes "5" and a zoom of "2,2,2" becomes "2"; "5,6" is kept, and three
      // equal parts collapse only for zoom.
      if ((parts.size() == 2 && parts[0] == parts[1]) ||
          (attrName == "zoom" && parts.size() == 3 && parts[0] == parts[1] && parts[1] == parts[2])) {
        rewrites.emplace_back(a.name, parts[0]);
      }
    }
    for (const auto& [attrName, value] : rewrites) {
      const std::string lower = text::toLower(attrName);
      // A mixed-case name such as "Color" is removed and written again as "color", so the
      // rewritten attribute always has a lower-case name; each rewrite counts once.
      if (lower != attrName) element->removeAttr(attrName);
      element->setAttr(lower, value);
      ++count;
    }
  }
  for (xml::Node* child = element->firstElement(); child; child = child->nextElement()) {
    count += removeRedundantAttributes(child);
  }
  return count;
}

int removeWhitespace(xml::Node* element, bool includeScripts) {
  if (!element || !element->isElement()) return 0;
  int count = 0;
  bool hadText = false;
  // next is saved before unlinking, since unlink detaches the child from the sibling chain.
  for (xml::Node* child = element->firstChild; child;) {
    xml::Node* next = child->next;
    if (child->type == xml::NodeType::Text) {
      hadText = hadText || !child->text.empty();
      xml::Document::unlink(child);
    }
    child = next;
  }
  // Every text child is removed, but the element counts once, and only if at least one removed
  // text was non-empty.
  if (hadText) ++count;
  for (xml::Node* child = element->firstElement(); child; child = child->nextElement()) {
    // A skipped script child keeps the text of its whole subtree; the element passed in is never
    // checked by name itself.
    if (!includeScripts && isScriptElement(text::toLower(child->name))) continue;
    count += removeWhitespace(child, includeScripts);
  }
  return count;
}

int removeComments(xml::Document& document, xml::Node* element) {
  if (!element || !element->isElement()) return 0;
  int count = 0;
  // next is taken before unlinkWithLine detaches the current child; only element children are
  // descended into.
  for (xml::Node* child = element->firstChild; child;) {
    xml::Node* next = child->next;
    if (child->type == xml::NodeType::Comment) {
      unlinkWithLine(document, child);
      ++count;
    } else if (child->isElement()) {
      count += removeComments(document, child);
    }
    child = next;
  }
  return count;
}

int removeSecNodes(xml::Document& document, xml::Node* element) {
  if (!element || !element->isElement()) return 0;
  int count = 0;
  // A removed element is not searched further, so 'sec' nodes nested inside it are not counted
  // separately. The element passed in is never removed itself.
  for (xml::Node* child = element->firstElement(); child;) {
    xml::Node* next = child->nextElement();
    if (!child->attr("sec").empty()) {
      unlinkWithLine(document, child);
      ++count;
    } else {
      count += removeSecNodes(document, child);
    }
    child = next;
  }
  return count;
}

std::string insertBeforeExtension(const std::string& path, const std::string& suffix) {
  if (path.empty()) return path;
  const std::string name = files::fileName(path);
  const std::size_t dot = name.rfind('.');
  // Only the file name is searched for a dot, so a dot in a folder name is ignored; "readme"
  // becomes "readme_clean".
  if (dot == std::string::npos) return path + suffix;
  // The name is the tail of the path, so this maps its dot back into the path: "dir/a.b.xml" gives
  // name "a.b.xml", dot 3 and at 4 + 3 = 7, giving "dir/a.b_clean.xml".
  const std::size_t at = path.size() - name.size() + dot;
  return path.substr(0, at) + suffix + path.substr(at);
}

void prepareCleanupDialog(const Editor& editor, CleanupDialogState& state) {
  if (!gameOpen(editor)) {
    state.options.openGame = false;
  } else if (!state.openGameOffered) {
    state.options.openGame = true;
    state.openGameOffered = true;
  }
  state.options.sec = false;
}

std::string chooseCleanupInputFile(Editor& editor, const std::string& fieldText) {
  std::string start = text::trim(fieldText);
  if (start.empty()) {
    // Without field text, the start is the open game's folder when a game with a path is open,
    // else the current folder.
    start = !editor.game.path.empty() && gameOpen(editor) ? files::folderPart(editor.game.path) : files::currentFolder();
  }
  FileRequest request{"Select Game File", start, kOpenPattern, 0};
  const FileChoice choice = editor.port.openFileRequester(request);
  return choice.chosen ? choice.path : std::string();
}

void cleanUpGameFile(Editor& editor, const CleanupOptions& options, std::vector<std::string>& log) {
  // includeScripts alone does not count as an action, since it only changes the whitespace pass.
  if (!options.useless && !options.redundant && !options.whitespace && !options.comments && !options.sec) {
    editor.port.messageBox(kEditorName, "No cleanup action is selected.", MessageIcon::Information);
    return;
  }

  std::unique_ptr<xml::Document> external;
  xml::Node* root = nullptr;
  xml::Document* document = nullptr;
  std::string path;
  std::size_t startSize = 0;
  if (options.openGame) {
    // With no game open this returns silently, leaving the previous log untouched.
    if (!gameOpen(editor)) return;
    root = editor.game.root;
    document = editor.game.document.get();
    startSize = serialisedSize(*editor.game.document);
    // The log is cleared only once a document is in hand, so a failed load keeps the previous
    // run's lines.
    log.clear();
    log.push_back("Cleaning open game file...");
  } else {
    path = text::trim(options.inputPath);
    if (path.empty()) path = chooseCleanupInputFile(editor, "");
    if (path.empty()) return;
    external = std::make_unique<xml::Document>();
    xml::ParseError error;
    const int64_t size = files::fileSize(path);
    std::string failure;
    if (size < 0) {
      failure = "Cannot load file:\n" + path;
    } else if (!external->load(path, &error)) {
      // Error code -1 is reported as a load failure; any other parse error is reported as invalid
      // XML.
      failure = error.code == -1 ? "Cannot load file:\n" + path : "Invalid XML file:\n" + path;
    } else if (!external->root() || external->root()->name != "zorlan") {
      failure = "Invalid game file:\n" + path;
    }
    if (!failure.empty()) {
      editor.port.messageBox(kEditorName, failure, MessageIcon::Warning);
      return;
    }
    root = external->root();
    document = external.get();
    // For an external file, the starting size is the size on disk, while the final size is the
    // serialised document.
    startSize = static_cast<std::size_t>(size);
    log.clear();
    log.push_back("Cleaning " + files::fileName(path) + "...");
  }

  if (options.useless) {
    const int n = removeUselessAttributes(root);
    log.push_back(passLine(n, " + Removed " + text::formatInt(n) + " useless attribute",
                           " - No useless attributes found."));
  }
  if (options.redundant) {
    const int n = removeRedundantAttributes(root);
    log.push_back(passLine(n, " + Removed " + text::formatInt(n) + " redundant attribute",
                           " - No redundant attributes found."));
  }
  if (options.whitespace) {
    const int n = removeWhitespace(root, options.includeScripts);
    log.push_back(passLine(n, " + Removed whitespace from " + text::formatInt(n) + " node", " - No whitespace found."));
  }
  if (options.comments) {
    const int n = removeComments(*document, root);
    log.push_back(passLine(n, " + Removed " + text::formatInt(n) + " comment", " - No comments found."));
  }
  if (options.sec) {
    if (options.openGame) {
      std::vector<ZoneEntry>& zones = editor.game.zones;
      // Zone entries with no node, or whose own node carries 'sec', are dropped before
      // removeSecNodes runs, while each node is still in the tree.
      std::erase_if(zones, [](const ZoneEntry& z) { return !z.node || !z.node->attr("sec").empty(); });
    }
    const int n = removeSecNodes(*document, root);
    log.push_back(passLine(n, " + Removed " + text::formatInt(n) + " 'sec' node", " - No 'sec' nodes found."));
    // The open zone, window title and canvas are refreshed only when something was actually
    // removed.
    if (options.openGame && n > 0) {
      reopenZoneAfterRemoval(editor);
      updateWindowTitle(editor, false);
      editor.port.redrawCanvas();
    }
  }

  const xml::Document& doc = options.openGame ? *editor.game.document : *external;
  // An empty start gives no ratio rather than a division by zero.
  if (startSize > 0) log.push_back("Reduced file size to " + percentText(serialisedSize(doc), startSize) + "%.");

  if (options.openGame) {
    // The open game is marked modified even if no pass found anything.
    markModified(editor);
    if (editor.zone.openZoneNode) editor.port.refreshPanel();
    return;
  }

  const std::string proposed = insertBeforeExtension(path, "_clean");
  FileRequest request{"Save Game File", proposed, kSavePattern, saveAsPatternFor(proposed)};
  const FileChoice choice = editor.port.saveFileRequester(request);
  // Cancelling ends the run without saving; the pass lines already logged remain.
  if (!choice.chosen || choice.path.empty()) return;
  const std::string target = applySaveExtension(choice.path, choice.patternIndex);
  if (!confirmReplace(editor, target)) return;
  std::string bytes = xml::Document::serializeNode(external->documentNode());
  // This uses the same trimming as serialisedSize, so the written bytes match the reported size.
  if (!external->declaration().empty()) bytes.erase(0, bytes.find_first_not_of(" \t\r\n"));
  files::WriteError failure;
  // Empty output is treated as a failure; failure.reason may then be empty, in which case the
  // message shows only the path.
  if (bytes.empty() || !files::writeFileAtomic(target, bytes, failure)) {
    std::string text = "Could not save file:\n" + target;
    if (!failure.reason.empty()) text += "\n\n" + failure.reason;
    editor.port.messageBox(kEditorName, text, MessageIcon::Warning);
    return;
  }
  log.push_back("Saved to " + files::fileName(target) + ".");
}

}  // namespace zor::editor
