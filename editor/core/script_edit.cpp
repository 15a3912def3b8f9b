/*
 * Checks the script text typed in the script window, runs one script-editing session for a zone
 * element or the open zone, and splices the accepted result into the game document in place of the
 * old script child. checkScriptText trims the text and parses it as XML, and ScriptSession::accept
 * keeps the parsed document for editScriptOf to copy in. editor.script records the caption,
 * prompt, child and element before each run, so reopenLastScript can repeat the last edit. The
 * chooser helpers each clear and refill editor.dialogs.chooserList, call runChooser, and then read
 * back chosenIndex, chosenText or chosenDatum.
 */
#include "editor/core/script_edit.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "editor/core/dialogs.h"
#include "editor/core/edit_commands.h"
#include "editor/core/editor.h"
#include "editor/core/element_lines.h"
#include "editor/core/help_pages.h"
#include "format/vocabulary.h"
#include "platform/text.h"

namespace zor::editor {

namespace {

// The four characters that checkScriptText trims from both ends of the window text.
bool isBlankOrBreak(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Line breaks as the text control counts them: "\r\n", "\r" and "\n".
int countLineBreaks(std::string_view s) {
  int n = 0;
  // A "\r" followed by "\n" is counted only through its "\n", so "a\r\nb\rc\n" gives 3.
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\n') ++n;
    else if (s[i] == '\r' && (i + 1 >= s.size() || s[i + 1] != '\n')) ++n;
  }
  return n;
}

// Compares lowercased copies; chooseEntrance pairs it with a stable sort, so names that differ
// only in case keep their zone order.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
  return xml::toLowerAscii(a) < xml::toLowerAscii(b);
}

// Searches depth-first through every descendant of top, but not top itself, and stops at the first
// match.
bool isBelow(const xml::Node* top, const xml::Node* wanted) {
  for (const xml::Node* c = top->firstChild; c; c = c->next) {
    if (c == wanted || isBelow(c, wanted)) return true;
  }
  return false;
}

// Looks only at direct element children and compares names with their exact case; the first match
// in document order wins.
xml::Node* firstChildNamed(xml::Node* node, const std::string& name) {
  for (xml::Node* c = node->firstElement(); c; c = c->nextElement())
    if (c->name == name) return c;
  return nullptr;
}

// The names the editor shows for the 24 sound slots.
constexpr const char* kSoundDisplayNames[format::kSoundSlotCount] = {
    "Jump",  "Impact",   "Leap Out", "Leap In", "Die",    "Whoosh",    "Reset", "Checkpoint",
    "Bounce", "Click",   "Yes/Go",   "No/Back", "Bang",   "Teleport",  "Enemy", "Smoke",
    "Platform", "Friend", "Shutdown", "Enemy Low", "Weird", "Blip", "Splash In", "Splash Out"};

}  // namespace

// A slot outside 0 to kSoundSlotCount-1 gives "". Custom names are not applied here, unlike in
// chooseSound.
std::string soundDisplayName(int slot) {
  return slot >= 0 && slot < format::kSoundSlotCount ? kSoundDisplayNames[slot] : "";
}

namespace {

// Keeps the trailing separator, so "C:\g\game.xml" gives "C:\g\", and a path with no separator
// gives "".
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

ScriptCheck checkScriptText(const std::string& text) {
  ScriptCheck check;
  std::size_t begin = 0;
  while (begin < text.size() && isBlankOrBreak(text[begin])) ++begin;
  std::size_t end = text.size();
  while (end > begin && isBlankOrBreak(text[end - 1])) --end;
  check.text = text.substr(begin, end - begin);
  // Blank-only text is accepted with no document; if that session is accepted, editScriptOf
  // removes the old script child.
  if (check.text.empty()) {
    check.accepted = true;
    return check;
  }
  auto document = std::make_unique<xml::Document>();
  xml::ParseError error;
  if (!document->parse(check.text, &error) || document->root() == nullptr) {
    // Without a line number the generic message is used and errorLine is left as it was.
    if (error.line <= 0) {
      check.message = "Invalid XML in script!";
      return check;
    }
    // The parser counted lines of the trimmed text; the window shows the lines before it too.
    check.errorLine = error.line + countLineBreaks(std::string_view(text).substr(0, begin));
    check.message =
        "Invalid XML on line " + std::to_string(check.errorLine) + "!\r\n\r\n" + text::toUpper(error.message);
    return check;
  }
  xml::Node* main = document->root();
  // When the root holds no elements, each text child is unlinked, so the template "<x>\n\n</x>" is
  // stored as an empty element. The next sibling is saved before each unlink.
  if (main->firstElement() == nullptr) {
    for (xml::Node* c = main->firstChild; c;) {
      xml::Node* next = c->next;
      if (c->type == xml::NodeType::Text) xml::Document::unlink(c);
      c = next;
    }
  }
  check.document = std::move(document);
  check.accepted = true;
  return check;
}

ScriptSession::ScriptSession(Editor& editor, std::string title, std::string prompt, std::string text,
                             ScriptContext context)
    : editor_(editor),
      title_(std::move(title)),
      prompt_(std::move(prompt)),
      text_(std::move(text)),
      context_(context) {}

// On refusal the warning is shown and resultText and resultDocument keep their earlier values.
bool ScriptSession::accept(const std::string& windowText, ScriptCheck* check) {
  ScriptCheck result = checkScriptText(windowText);
  if (!result.accepted) {
    editor_.port.messageBox("ZorlED", result.message, MessageIcon::Warning);
    if (check) *check = std::move(result);
    return false;
  }
  resultText = result.text;
  // The document is moved out before result goes to check, so on success the caller's check
  // receives the text but no document.
  resultDocument = std::move(result.document);
  if (check) *check = std::move(result);
  return true;
}

// Keeps the window text in zone.deletedScript and empties both results, so accepting the session
// afterwards removes the old child.
void ScriptSession::deleteScript(const std::string& windowText) {
  editor_.zone.deletedScript = windowText;
  resultText.clear();
  resultDocument.reset();
}

// Collects the onames of blocks in byte order with duplicates kept; an empty list also shows the
// warning.
std::vector<std::string> ScriptSession::namedBlocks() {
  std::vector<std::string> names;
  for (const auto& o : editor_.zone.objects) {
    if (o->kind != kind::Block || o->node == nullptr) continue;
    const std::string& name = o->node->attr("oname");
    if (!name.empty()) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  if (names.empty())
    editor_.port.messageBox("ZorlED", "This zone contains no named blocks.", MessageIcon::Warning);
  return names;
}

// {"a","b"} gives "a,b", and an empty list gives "".
std::string ScriptSession::joinBlockNames(const std::vector<std::string>& chosen) {
  std::string out;
  for (const std::string& n : chosen) out += n + ",";
  if (!out.empty()) out.pop_back();
  return out;
}

std::string ScriptSession::colourText(int red, int green, int blue) {
  char buffer[8];
  // Each channel is masked to its low byte so it fits two hex digits: (255, 16, 300) gives
  // "FF102C".
  std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", red & 0xFF, green & 0xFF, blue & 0xFF);
  return buffer;
}

// Each case fills text from a chooser. A cancel returns false and leaves *inserted untouched.
bool ScriptSession::reference(ScriptReference kind, std::string* inserted) {
  Editor& e = editor_;
  std::string text;
  switch (kind) {
    case ScriptReference::Sound: {
      const int n = chooseSound(e, "Sound Reference", "Choose a sound:");
      if (n < 0) return false;
      text = std::to_string(n);
      break;
    }
    case ScriptReference::GFlag: {
      const int n = chooseNumbered(e, "GFlag Reference", "Choose a GFlag:");
      if (n < 0) return false;
      text = std::to_string(n);
      break;
    }
    case ScriptReference::ZFlag: {
      const int n = chooseZFlag(e, "ZFlag Reference", "Choose a ZFlag:");
      if (n < 0) return false;
      text = std::to_string(n);
      break;
    }
    case ScriptReference::Zone:
      if (!chooseZoneId(e, "Zone Reference", "Choose a zone:", &text)) return false;
      break;
    case ScriptReference::Entrance:
      if (!chooseEntrance(e, "Entrance Reference", "Choose a zone entrance:", &text)) return false;
      break;
    case ScriptReference::SubScript:
      if (!chooseSubScript(e, "Sub Reference", "Choose a sub script:", "", &text)) return false;
      break;
    case ScriptReference::Music: {
      FileRequest request;
      request.title = "Choose Music";
      // The requester starts in the game file's folder, or in the data folder when the game has no
      // path yet.
      request.startPath = e.game.path.empty() ? e.folders.data : folderOf(e.game.path);
      request.pattern = "Ogg Vorbis Audio (*.ogg)|*.ogg";
      const FileChoice choice = e.port.openFileRequester(request);
      if (!choice.chosen || choice.path.empty()) return false;
      text = makeRelativePath(e.game.path, choice.path, "music/");
      break;
    }
    case ScriptReference::Block:
    // These return false here; the window handles them with its own pickers.
    case ScriptReference::Colour:
      return false;  // the window's own pickers
  }
  if (inserted) *inserted = text;
  return true;
}

// The help page is looked up by the session's title.
std::string ScriptSession::helpPage() const { return helpPageFor(HelpWindow::Script, title_).page; }

int runScriptEditor(Editor& editor, ScriptSession& session) {
  // Only a window result of exactly 1 counts as accepted; any other value becomes 0.
  const int result = editor.port.runScriptWindow(session) == 1 ? 1 : 0;
  if (result == 1) editor.port.setStatus(0, "");
  return result;
}

bool editScriptOf(Editor& editor, const std::string& caption, const std::string& prompt, const std::string& child,
                  xml::Node* element) {
  if (caption.empty() || child.empty() || !gameOpen(editor) || !editor.game.document) return false;
  // A null element means the script lives directly under the open zone node.
  xml::Node* node = element ? element : editor.zone.openZoneNode;
  if (node == nullptr) return false;
  xml::Node* old = firstChildNamed(node, child);
  // An existing child is shown serialized; otherwise the window gets an empty element named after
  // child.
  const std::string text =
      old ? nodeToXmlString(old, "\n\n", false) : "<" + child + ">\n\n</" + child + ">";
  // Recorded before the window runs, so reopenLastScript can repeat this edit even if it is
  // cancelled.
  editor.script = {caption, prompt, child, element};
  editor.zone.lastScriptTitle = caption;

  // The zone's own scripts are named with "Script" already ("Zone Start Script").
  const bool named = caption.size() >= 7 && caption.compare(caption.size() - 7, 7, " Script") == 0;
  ScriptSession session(editor, named ? caption : caption + " Script", prompt, text, ScriptContext::Zone);
  const bool accepted = runScriptEditor(editor, session) == 1;
  if (accepted) {
    if (!session.resultText.empty() && session.resultDocument && session.resultDocument->root()) {
      // The copy is renamed to child, so whatever root name was typed in the window is replaced.
      xml::Node* fresh = editor.game.document->copyNode(session.resultDocument->root());
      fresh->setName(child);
      if (old) {
        // The new node goes in right after old, and old is then unlinked, so the script keeps its
        // place among the siblings.
        xml::Document::insertBefore(node, fresh, old->next);
        xml::Document::unlink(old);
      } else {
        xml::Document::appendChild(node, fresh);
      }
    } else if (old) {
      unlinkWithLine(*editor.game.document, old);
    }
    // The game is marked modified only on accept, but the canvas takes the focus either way.
    markModified(editor);
  }
  editor.port.focusCanvas();
  return accepted;
}

void editScript(Editor& editor, const std::string& title, const std::string& prompt, const std::string& child,
                EditorObject* record) {
  editScriptOf(editor, title, prompt, child, record ? record->node : nullptr);
}

void reopenLastScript(Editor& editor) {
  xml::Node* zone = editor.zone.openZoneNode;
  // Copied because editScriptOf overwrites editor.script.
  const ScriptEditorState last = editor.script;
  if (zone == nullptr || last.caption.empty() || editor.zone.lastScriptTitle.empty()) return;
  // The element may have been deleted since, or belong to another zone.
  if (last.element != nullptr && !isBelow(zone, last.element)) {
    editor.script = {};
    editor.zone.lastScriptTitle.clear();
    return;
  }
  editScriptOf(editor, last.caption, last.prompt, last.child, last.element);
}

// With game "C:\g\game.xml" and prefix "music/", "C:\g\music\a.ogg" gives "music/a.ogg" and
// "D:\x\b.ogg" gives "music/b.ogg". An empty game path always takes the prefix branch.
std::string makeRelativePath(const std::string& gamePath, const std::string& path, const std::string& prefix) {
  if (path.empty()) return "";
  const std::string folder = folderOf(gamePath);
  // Folder names compare whole and with their letter case: on this system a
  // folder spelt differently is another folder.
  if (!folder.empty() && path.starts_with(folder)) {
    std::string rest = path.substr(folder.size());
    std::replace(rest.begin(), rest.end(), '\\', '/');
    return rest;
  }
  const std::size_t slash = path.find_last_of("/\\");
  return prefix + (slash == std::string::npos ? path : path.substr(slash + 1));
}

std::string entranceNameOf(const std::string& elementName) {
  // Only the first underscore splits the name, so "e_a_b" gives "a_b"; a name without one gives
  // "", listed as "(Default)".
  const std::size_t underscore = elementName.find('_');
  return underscore == std::string::npos ? "" : elementName.substr(underscore + 1);
}

// Returns false without an open zone or without entrances. The name is read back from the chosen
// node, not from the list text.
bool chooseEntrance(Editor& editor, const std::string& title, const std::string& prompt, std::string* name) {
  if (editor.zone.openZoneNode == nullptr) return false;
  std::vector<std::pair<std::string, xml::Node*>> entrances;
  for (const auto& o : editor.zone.objects)
    if (o->kind == kind::Entrance && o->node) entrances.emplace_back(entranceNameOf(o->node->name), o->node);
  if (entrances.empty()) return false;
  std::stable_sort(entrances.begin(), entrances.end(),
                   [](const auto& a, const auto& b) { return lessIgnoringCase(a.first, b.first); });
  editor.dialogs.chooserList.clear();
  for (const auto& [n, node] : entrances) editor.dialogs.chooserList.push_back({n.empty() ? "(Default)" : n, node});
  if (!runChooser(editor, title, prompt, -1, false)) return false;
  const xml::Node* chosen = editor.dialogs.chosenDatum;
  // A chooser with no chosen datum yields the empty default name.
  const std::string chosenName = chosen ? entranceNameOf(chosen->name) : "";
  editor.dialogs.chosenText = chosenName;
  if (name) *name = chosenName;
  return true;
}

// Matches "sub" elements in any case that have an id, including subs nested in other subs. Ids are
// lowercased, and the count covers the whole subtree.
int collectSubIds(xml::Node* node, std::vector<std::pair<std::string, xml::Node*>>* out) {
  if (node == nullptr) return 0;
  int n = 0;
  for (xml::Node* c = node->firstElement(); c; c = c->nextElement()) {
    if (xml::toLowerAscii(c->name) == "sub" && !c->attr("id").empty()) {
      out->emplace_back(xml::toLowerAscii(c->attr("id")), c);
      ++n;
    }
    n += collectSubIds(c, out);
  }
  return n;
}

// Subs are sorted by lowercased id and the preselection is matched case-insensitively. When ids
// repeat, the last matching index is preselected, and the lowercased list text is returned.
bool chooseSubScript(Editor& editor, const std::string& title, const std::string& prompt,
                     const std::string& preselection, std::string* id) {
  std::vector<std::pair<std::string, xml::Node*>> subs;
  if (collectSubIds(editor.game.root, &subs) == 0) return false;
  std::stable_sort(subs.begin(), subs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  editor.dialogs.chooserList.clear();
  int preselect = -1;
  const std::string wanted = xml::toLowerAscii(preselection);
  for (std::size_t i = 0; i < subs.size(); ++i) {
    editor.dialogs.chooserList.push_back({subs[i].first, subs[i].second});
    if (!wanted.empty() && subs[i].first == wanted) preselect = static_cast<int>(i);
  }
  if (!runChooser(editor, title, prompt, preselect, false)) return false;
  if (id) *id = editor.dialogs.chosenText;
  return true;
}

int chooseNumbered(Editor& editor, const std::string& title, const std::string& prompt) {
  if (!gameOpen(editor)) return -1;
  // Lists at least 32 flags, more when maxGFlags is larger. Names numbered outside the list are
  // ignored, and since list index equals flag number, chosenIndex is the flag.
  const int count = std::max(32, editor.game.maxGFlags);
  editor.dialogs.chooserList.clear();
  for (int i = 0; i < count; ++i) editor.dialogs.chooserList.push_back({std::to_string(i), nullptr});
  for (const GameFlagName& g : editor.game.gflagNames)
    if (g.number >= 0 && g.number < count && !g.name.empty())
      editor.dialogs.chooserList[static_cast<std::size_t>(g.number)].text = std::to_string(g.number) + ": " + g.name;
  if (!runChooser(editor, title, prompt, -1, false)) return -1;
  return editor.dialogs.chosenIndex;
}

int chooseSound(Editor& editor, const std::string& title, const std::string& prompt) {
  if (!gameOpen(editor)) return -1;
  editor.dialogs.chooserList.clear();
  for (int i = 0; i < format::kSoundSlotCount; ++i) {
    // A sound's custom name replaces the built-in one in its entry.
    const std::string& custom = editor.game.sounds[static_cast<std::size_t>(i)].customName;
    editor.dialogs.chooserList.push_back(
        {std::to_string(i) + ": " + (custom.empty() ? kSoundDisplayNames[i] : custom), nullptr});
  }
  if (!runChooser(editor, title, prompt, -1, false)) return -1;
  return editor.dialogs.chosenIndex;
}

int chooseZFlag(Editor& editor, const std::string& title, const std::string& prompt) {
  if (editor.zone.openZoneNode == nullptr) return -1;
  editor.dialogs.chooserList.clear();
  // ZFlags are always 32, numbered 0 to 31; unnamed ones show just the number.
  for (int i = 0; i < 32; ++i) {
    const std::string& name = editor.zone.view.zflagNames[static_cast<std::size_t>(i)];
    editor.dialogs.chooserList.push_back({name.empty() ? std::to_string(i) : std::to_string(i) + ": " + name, nullptr});
  }
  if (!runChooser(editor, title, prompt, -1, false)) return -1;
  return editor.dialogs.chosenIndex;
}

bool chooseZoneId(Editor& editor, const std::string& title, const std::string& prompt, std::string* id) {
  if (!gameOpen(editor) || editor.game.zones.empty()) return false;
  editor.dialogs.chooserList.clear();
  // Zones are listed in game.zones order, and the chosen list text, the zone id, is returned.
  for (const ZoneEntry& z : editor.game.zones) editor.dialogs.chooserList.push_back({z.id, z.node});
  if (!runChooser(editor, title, prompt, -1, false)) return false;
  if (id) *id = editor.dialogs.chosenText;
  return true;
}

}  // namespace zor::editor
