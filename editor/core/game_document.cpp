/*
 * Keeps the open game as one XML document in editor.game and handles its whole life: loading with
 * checks, saving, Save As, closing, and the window title. A load runs its checks in order (size,
 * parse, root name, version), then closes the zone and calls adoptGameDocument to reset the
 * game-wide state, and only then reads the header, editor settings and sound slots. A failed load
 * stores two messages that tellLoadFailure shows later. A save takes out the objects still being
 * placed, strips empty attributes, serializes the tree, puts the objects back and writes the bytes
 * atomically. diskStamp records the file as loaded or saved, so a later save can notice changes
 * made from outside.
 */
#include "editor/core/game_document.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "editor/core/editor.h"
#include "editor/core/element_lines.h"
#include "editor/core/test_run_file.h"
#include "format/values.h"
#include "platform/files.h"
#include "platform/text.h"

namespace zor::editor {

namespace {

// Only stores the two messages and shows nothing, so a caller such as openGameCommand can redraw
// first and report afterwards through tellLoadFailure.
void failLoad(Editor& editor, std::string status, std::string box) {
  editor.game.loadStatusText = std::move(status);
  editor.game.loadBoxText = std::move(box);
}

void readEditorNode(GameFileState& game, const xml::Node* node) {
  // Spaces are stripped from the list, so "1, 2" is kept as "1,2".
  game.setflags = text::removeAll(node->attr("setflags"), " ");
  // nearest is read only when the attribute is present; otherwise the 1 set by adoptGameDocument
  // stays.
  if (node->hasAttr("nearest")) game.nearest = format::readInt(node->attr("nearest"));
  const std::string mode = text::toLower(node->attr("gflags"));
  // The match is case-insensitive, and any other value, including a missing one, gives mode 0.
  game.gflagTestMode = mode == "clear" ? 1 : mode == "checked" ? 2 : 0;

  // gnames alternates number and name, e.g. "3|Door|7|Key" gives flag 3 named Door and flag 7
  // named Key; the i + 1 bound drops a trailing number that has no name.
  const std::vector<std::string> names = text::split(node->attr("gnames"), '|');
  for (std::size_t i = 0; i + 1 < names.size(); i += 2) {
    const std::string& name = names[i + 1];
    // The first empty name ends the list, so no pair after it is read.
    if (name.empty()) break;
    const int64_t number = format::readInt64(names[i]);
    // Numbers outside 0..kMaxGameFlagNumber are skipped, but the pairs after them are still read.
    if (number < 0 || number > kMaxGameFlagNumber) continue;
    game.gflagNames.push_back({name, static_cast<int>(number)});
    // maxGFlags only grows from the 32 set by adoptGameDocument; a flag numbered 40 raises it to
    // 41, while a flag numbered 5 leaves it at 32.
    game.maxGFlags = std::max(game.maxGFlags, static_cast<int>(number) + 1);
  }

  if (node->hasAttr("soundnames")) {
    const std::vector<std::string> sounds = text::split(node->attr("soundnames"), '|');
    // Names beyond the slot count are ignored, and slots without a name keep the empty name left
    // by adoptGameDocument.
    for (std::size_t i = 0; i < sounds.size() && i < game.sounds.size(); ++i) {
      game.sounds[i].customName = text::trim(sounds[i]);
    }
  }
}

void readLoadSounds(GameFileState& game, const xml::Node* node) {
  // nums drives the loop: files and vols are matched to it by position, so without nums neither of
  // them is read.
  const std::string& nums = node->attr("nums");
  if (nums.empty()) return;
  const std::vector<std::string> numbers = text::split(nums, ',');
  const std::vector<std::string> fileList = text::split(node->attr("files"), '|');
  const std::vector<std::string> volumes = text::split(node->attr("vols"), ',');
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const int32_t n = format::readInt(numbers[i]);
    if (n < 0) continue;  // no slot
    // The slot number wraps, so with N slots the number N + 2 lands in slot 2; a later entry for
    // the same slot overwrites an earlier one.
    SoundSlot& slot = game.sounds[static_cast<std::size_t>(n % format::kSoundSlotCount)];
    // A number with no matching file or volume entry gets an empty string rather than keeping the
    // slot's old value.
    slot.file = i < fileList.size() ? fileList[i] : std::string();
    slot.volume = i < volumes.size() ? volumes[i] : std::string();
  }
}

constexpr const char* kTooLargeToOpen =
    "The game has grown larger than 64 MiB, more than ZorlED and Zorlan can open. Remove some of it and save again.";

// "Could not save file:" with the path and, when there is one, the reason.
void showSaveFailure(Editor& editor, const std::string& path, const std::string& why) {
  std::string text = "Could not save file:\r\n" + path;
  if (!why.empty()) text += "\r\n\r\n" + why;
  editor.port.messageBox(kEditorName, text, MessageIcon::Warning);
}

bool hasExtension(const std::string& path, const char* ext) {
  // Only the extension of the file-name part is compared, in lower case, so "GAME.XML" matches
  // "xml"; ext must be passed in lower case.
  return text::toLower(files::extension(files::fileName(path))) == ext;
}

// Asks before a file is replaced; true when it may be written.
// The elements of the objects that still follow the mouse: the user has not placed
// them, so no file holds them. Each is taken out with the sibling it stood before,
// and with the blanks that begin its line when it has the line to itself, and all
// are put back in the reverse order, which restores the tree exactly.
struct DetachedElement {
  xml::Node* node;
  xml::Node* parent;
  // The sibling that followed the node when it was taken out; insertBefore puts the node back in
  // front of it.
  xml::Node* next;
};

// Takes out only objects flagged BeingPlaced whose kind is no later than Entrance and whose node
// has a parent. The seen set keeps two objects that share one node from unlinking it twice.
std::vector<DetachedElement> detachPlacingElements(Editor& editor) {
  std::vector<DetachedElement> out;
  std::unordered_set<const xml::Node*> seen;
  for (const auto& o : editor.zone.objects) {
    xml::Node* node = o->node;
    if (!(o->flags & objflag::BeingPlaced) || o->kind > kind::Entrance || node == nullptr || node->parent == nullptr ||
        !seen.insert(node).second) {
      continue;
    }
    // Blanks that would keep a line of their own go too (an element put on a line of
    // its own has one line break before it).
    xml::Node* blanks = blanksOfItsLine(node);
    // A blank text that holds two or more line breaks stays in place: "\n\n  " keeps its empty
    // line in the file, while "\n  " goes with the element.
    if (blanks != nullptr && std::count(blanks->text.begin(), blanks->text.end(), '\n') > 1) blanks = nullptr;
    // The element is recorded before its blanks. The reverse walk in reattach therefore puts the
    // blanks back first, then the element in front of the same sibling, which lands it right after
    // its blanks.
    out.push_back({node, node->parent, node->next});
    xml::Document::unlink(node);
    if (blanks != nullptr) {
      out.push_back({blanks, blanks->parent, blanks->next});
      xml::Document::unlink(blanks);
    }
  }
  return out;
}

void reattach(const std::vector<DetachedElement>& detached) {
  // The walk goes backwards because each entry's sibling was recorded in the tree as it stood
  // after the earlier removals. Undoing the last removal first brings every recorded sibling back
  // before it is used.
  for (auto it = detached.rbegin(); it != detached.rend(); ++it) xml::Document::insertBefore(it->parent, it->node, it->next);
}

bool confirmOverwrite(Editor& editor, const std::string& path) {
  // A negative size means no file is there, so nothing is asked.
  if (files::fileSize(path) < 0) return true;
  // Any answer but Yes refuses the write.
  return editor.port.ask(kEditorName, "The file already exists:\r\n" + path + "\r\n\r\nDo you want to replace it?",
                         QuestionButtons::YesNo) == Answer::Yes;
}

}  // namespace

// Passes the report to files::markToldCopies before any box is shown, then shows one warning for
// each kept copy, with a reason chosen by its why value.
void tellKeptCopies(Editor& editor, const files::CleanUpReport& report) {
  files::markToldCopies(report);
  for (const files::KeptCopy& kept : report.kept) {
    std::string why;
    switch (kept.why) {
      case files::KeptCopy::Why::WrittenSince: why = "The file was changed after that."; break;
      case files::KeptCopy::Why::NotKnown: why = "It is not known what that save left in the file."; break;
      case files::KeptCopy::Why::PutBackFailed: why = "It could not be put back: " + kept.reason; break;
    }
    editor.port.messageBox(kEditorName,
                           "A save of this file was interrupted:\r\n" + kept.target + "\r\n\r\n" + why +
                               "\r\nIts content from before that save is kept in:\r\n" + kept.copy,
                           MessageIcon::Warning);
  }
}

// Whether a game is open depends on root alone; document and path are not consulted.
bool gameOpen(const Editor& editor) { return editor.game.root != nullptr; }

bool loadGameFileForEditing(Editor& editor, const std::string& path) {
  GameFileState& game = editor.game;
  // The old messages are cleared first, so a later tellLoadFailure never repeats a stale message;
  // an empty path then returns false with none set.
  game.loadStatusText.clear();
  game.loadBoxText.clear();
  if (path.empty()) return false;

  // What saves of this game that were killed half-way left: their temporary
  // files go, and the old content kept aside by a rewrite in place comes back,
  // before the file is read.
  tellKeptCopies(editor, files::removeInterruptedWritesOf(path));
  auto doc = std::make_unique<xml::Document>();
  xml::ParseError error;
  const int64_t size = files::fileSize(path);
  // A missing file (negative size) and an empty one both stop here with the same message, before
  // any parse is tried.
  if (size <= 0) {
    failLoad(editor, "XML load error: " + path,
             "Could not load file:\r\n" + path + "\r\n\r\nCheck filename and try again.");
    return false;
  }
  if (!doc->load(path, &error)) {
    // The size is looked at only after a parse fails, so an oversized file gets its own message
    // instead of the parser's. Size is positive here, so the unsigned cast keeps its value.
    if (static_cast<uint64_t>(size) > xml::kMaxDocumentBytes) {
      failLoad(editor, "XML load error: " + path,
               "Could not load file:\r\n" + path + "\r\n\r\nThe file is larger than 64 MiB, more than ZorlED can open.");
    } else if (error.code == -1) {
      failLoad(editor, "XML load error: " + path,
               "Could not load file:\r\n" + path + "\r\n\r\nCheck filename and try again.");
    } else {
      failLoad(editor, "XML syntax error: " + path,
               "XML Error: " + error.message + "\r\n\r\nLine " + text::formatInt(error.line) + " of file: \r\n" +
                   path);
    }
    return false;
  }
  // Files of test runs beside the game whose editor was killed.
  if (!files::folderPart(path).empty()) removeEndedTestRunFiles(files::folderPart(path));
  xml::Node* root = doc->root();
  // A parsed document without a root returns false with no message set, so tellLoadFailure then
  // shows nothing.
  if (!root) return false;
  if (root->name != "zorlan") {
    failLoad(editor, "Invalid file: " + path,
             "Invalid file header \"" + root->name + "\" in file:\r\n" + path);
    return false;
  }
  const int32_t version = format::readInt(root->attr("version"));
  // Only version 1 passes both checks: 0 or below is invalid, and anything above 1 is unsupported.
  if (version <= 0) {
    failLoad(editor, "Invalid file version: " + path,
             "Invalid file format version (" + text::formatInt(version) + ") in file:\r\n" + path);
    return false;
  }
  if (version > 1) {
    failLoad(editor, "Unsupported file version: " + path,
             "This software cannot read file formats beyond version 1.\r\nTry upgrading to a newer version of ZorlED.");
    return false;
  }

  // From here the file counts as opened: it joins the recent files and becomes lastFile, and
  // lastZone is cleared, before any zone is read.
  addRecentFile(editor.prefs, path);
  editor.port.setRecentFiles(editor.prefs.recentFiles);
  editor.prefs.lastFile = path;
  editor.prefs.lastZone.clear();

  // adoptGameDocument leaves the header fields alone, so setting them before that call is enough.
  game.gtitle = root->attr("gtitle");
  game.gversion = root->attr("gversion");
  game.gauthor = root->attr("gauthor");
  game.gurl = root->attr("gurl");
  game.gdesc = root->attr("gdesc");
  // A zone still open would point into the document about to go.
  closeZone(editor);
  // adoptGameDocument resets flags, sounds and zones, so the reading loop below has to run after
  // it.
  adoptGameDocument(editor, std::move(doc), root, path);
  updateWindowTitle(editor, false);

  // Element names match in any case. A zone without an id is left out of the list, and unknown
  // elements are skipped.
  for (xml::Node* child = root->firstElement(); child; child = child->nextElement()) {
    const std::string name = text::toLower(child->name);
    if (name == "zone") {
      if (!child->attr("id").empty()) game.zones.push_back({child->attr("id"), child});
    } else if (name == "zorled") {
      readEditorNode(game, child);
    } else if (name == "loadsounds") {
      readLoadSounds(game, child);
    }
  }
  // stable_sort keeps zones with equal ids in file order; ids compare as strings, so "10" sorts
  // before "9".
  std::stable_sort(game.zones.begin(), game.zones.end(),
                   [](const ZoneEntry& a, const ZoneEntry& b) { return a.id < b.id; });
  // The backup clock counts from the moment of loading.
  editor.session.lastBackupTime = editor.port.now();
  editor.port.setStatus(0, "Opened: " + path);
  return true;
}

void tellLoadFailure(Editor& editor) {
  // Each message is shown only when it is set, so a failure that stored none passes without a box.
  if (!editor.game.loadStatusText.empty()) editor.port.setStatus(0, editor.game.loadStatusText);
  if (!editor.game.loadBoxText.empty()) {
    editor.port.messageBox(kEditorName, editor.game.loadBoxText, MessageIcon::Warning);
  }
}

bool openGameCommand(Editor& editor, const std::string& requested, const std::string& pattern) {
  std::string path = requested;
  if (path.empty()) {
    // With no path given, the requester starts in requesterFolder and reuses the last pattern; the
    // chosen folder and pattern are kept for the next request.
    FileRequest request{"Open Game", requesterFolder(editor.prefs, editor.folders), pattern,
                        editor.session.openPatternIndex};
    const FileChoice choice = editor.port.openFileRequester(request);
    // Cancelling, or choosing nothing, returns false with nothing changed.
    if (!choice.chosen || choice.path.empty()) return false;
    path = choice.path;
    editor.prefs.lastPath = files::folderPart(path);
    editor.session.openPatternIndex = choice.patternIndex;
  }
  // This check returns before confirmDiscardChanges, so reopening the open path never discards its
  // unsaved changes; paths are compared as exact strings.
  if (gameOpen(editor) && path == editor.game.path) {
    editor.port.setStatus(0, "Game already open: " + path);
    return false;
  }
  // confirmDiscardChanges also closes the game, so on true no game is open, as
  // loadGameFileForEditing expects.
  if (!confirmDiscardChanges(editor)) return false;
  const bool loaded = loadGameFileForEditing(editor, path);
  // Title, panel and canvas are refreshed even after a failed load, because the previous game is
  // already closed; the failure boxes come after the redraw.
  updateWindowTitle(editor, true);
  editor.port.redrawCanvas();
  if (!loaded) tellLoadFailure(editor);
  editor.port.focusCanvas();
  return loaded;
}

// Strips empty attributes only from the listed data elements, and recurses only through zorlan and
// zone. The children of a block, area, entrance, class or speedrun are never visited, and any
// other element returns 0.
int removeUselessAttributes(xml::Node* element) {
  if (!element || !element->isElement()) return 0;
  const std::string name = text::toLower(element->name);
  const bool walk = name == "zorlan" || name == "zone";
  const bool own = walk || name == "block" || name == "area" || name == "entrance" || name == "class" ||
                   name == "speedrun";
  if (!own) return 0;
  // Names are collected first and removed after the loop, so the attribute list is not changed
  // while it is being walked.
  std::vector<std::string> useless;
  for (const xml::Attribute& a : element->attributes) {
    // An empty zone `track` means silence; an empty `gravity` or `zoom` changes play too.
    const std::string attrName = text::toLower(a.name);
    const bool kept = name == "zone" && (attrName == "track" || attrName == "gravity" || attrName == "zoom");
    // Only empty values go. Names match case-insensitively, so an empty TRACK on a zone is kept as
    // well.
    if (a.value.empty() && !kept) useless.emplace_back(a.name);
  }
  for (const std::string& attrName : useless) element->removeAttr(attrName);
  int removed = static_cast<int>(useless.size());
  if (walk) {
    for (xml::Node* child = element->firstElement(); child; child = child->nextElement()) {
      removed += removeUselessAttributes(child);
    }
  }
  return removed;
}

bool gameFileBytes(Editor& editor, std::string* out, std::string* why) {
  out->clear();
  if (!gameOpen(editor)) return false;
  // The placing elements are out only while the tree is serialized and go back right after. The
  // attribute clean-up and the version attribute, though, stay in the edited tree.
  const std::vector<DetachedElement> placing = detachPlacingElements(editor);
  removeUselessAttributes(editor.game.root);
  editor.game.root->setAttr("version", "1");
  std::string bytes = xml::Document::serializeNode(editor.game.document->documentNode());
  reattach(placing);
  // reattach runs before this check, so an empty result never leaves objects detached.
  if (bytes.empty()) return false;  // the tree could not be written
  // The line break that followed a dropped declaration goes with it.
  if (!editor.game.document->declaration().empty()) {
    // This erases every leading blank; if the text were all blanks, find_first_not_of gives npos
    // and the whole string is erased.
    bytes.erase(0, bytes.find_first_not_of(" \t\r\n"));
  }
  // The limit is checked on the final bytes, so a game grown past what the loader accepts is
  // refused instead of written.
  if (bytes.size() > xml::kMaxDocumentBytes) {
    if (why) *why = kTooLargeToOpen;
    return false;
  }
  *out = std::move(bytes);
  return true;
}

bool writeGameFile(Editor& editor, const std::string& path, bool showStatus, std::string* why) {
  std::string bytes;
  if (path.empty() || !gameFileBytes(editor, &bytes, why)) return false;
  files::WriteError failure;
  if (!files::writeFileAtomic(path, bytes, failure)) {
    if (why) *why = failure.reason;
    return false;
  }
  // After a good write, leftovers of earlier interrupted saves of this path are removed; unlike at
  // load, the report is not shown.
  files::removeInterruptedWritesOf(path);
  if (showStatus) editor.port.setStatus(0, "Saved: " + path);
  return true;
}

// No extension or .zorlan gives 0, .xml gives 1, and anything else gives 2; e.g. "level.XML" gives
// 1.
int saveAsPatternFor(const std::string& defaultPath) {
  const std::string ext = text::toLower(files::extension(files::fileName(defaultPath)));
  if (ext.empty() || ext == "zorlan") return 0;
  if (ext == "xml") return 1;
  return 2;
}

// Index 0 adds .zorlan and index 1 adds .xml unless the name already ends with it, so "quest" with
// index 1 becomes "quest.xml"; any other index keeps the name as typed.
std::string applySaveExtension(const std::string& path, int patternIndex) {
  if (patternIndex == 0 && !hasExtension(path, "zorlan")) return path + ".zorlan";
  if (patternIndex == 1 && !hasExtension(path, "xml")) return path + ".xml";
  return path;
}

bool saveGameAs(Editor& editor, const std::string& defaultPath) {
  const std::string start = defaultPath.empty() ? requesterFolder(editor.prefs, editor.folders) : defaultPath;
  FileRequest request{"Save Game", start, kSavePattern, saveAsPatternFor(defaultPath)};
  const FileChoice choice = editor.port.saveFileRequester(request);
  if (!choice.chosen || choice.path.empty()) return false;
  if (!confirmOverwrite(editor, choice.path)) return false;
  const std::string path = applySaveExtension(choice.path, choice.patternIndex);
  // When an extension was added, the final name may be a different existing file, so overwriting
  // it is asked about again.
  if (path != choice.path && !confirmOverwrite(editor, path)) return false;
  editor.prefs.lastPath = files::folderPart(path);
  std::string why;
  if (!writeGameFile(editor, path, true, &why)) {
    showSaveFailure(editor, path, why);
    return false;
  }
  // The game takes the new path and stamp only after a successful write; after a failure the old
  // path stays, and a later Save still targets it.
  editor.prefs.lastFile = path;
  editor.game.path = path;
  editor.game.fileName = files::fileName(path);
  editor.game.diskStamp = files::fileStamp(path);
  updateWindowTitle(editor, true);
  return true;
}

bool saveCurrentGame(Editor& editor) {
  if (!gameOpen(editor)) return false;
  bool saved = false;
  if (!editor.game.path.empty()) {
    const std::string& path = editor.game.path;
    // Only a file there to lose is asked about; a write over anything else fails by itself.
    if (files::fileSize(path) >= 0 && files::fileStamp(path) != editor.game.diskStamp &&
        editor.port.ask(kEditorName,
                        "The file has been changed by another program since it was opened or saved here:\r\n" + path +
                            "\r\n\r\nDo you want to overwrite it with this game?\r\n(No keeps the file, and the "
                            "game stays open to save it under another name.)",
                        QuestionButtons::YesNo) != Answer::Yes) {
      return false;
    }
    std::string why;
    saved = writeGameFile(editor, editor.game.path, true, &why);
    // The stamp is refreshed only after a good write, so a failed save still warns about an
    // outside change the next time.
    if (saved) editor.game.diskStamp = files::fileStamp(path);
    if (!saved) showSaveFailure(editor, editor.game.path, why);
  } else {
    // A game saved for the first time (a new one, or a backup opened at
    // start-up) enters the recent files under the name it got.
    saved = saveGameAs(editor, "");
    if (saved) {
      addRecentFile(editor.prefs, editor.game.path);
      editor.port.setRecentFiles(editor.prefs.recentFiles);
    }
  }
  // The modified flag is cleared only when a save succeeded; cancelling Save As counts as not
  // saved.
  if (saved) clearModified(editor);
  return saved;
}

bool saveAsCommand(Editor& editor) {
  if (!gameOpen(editor)) return false;
  // saveGameAs already sets the path and title. This adds the recent entry and clears the modified
  // flag, which saveGameAs alone leaves set.
  if (!saveGameAs(editor, editor.game.path)) return false;
  addRecentFile(editor.prefs, editor.game.path);
  editor.port.setRecentFiles(editor.prefs.recentFiles);
  clearModified(editor);
  return true;
}

bool confirmDiscardChanges(Editor& editor) {
  if (!gameOpen(editor)) return true;
  // No closes without saving. Cancel, or a save that fails or is cancelled, keeps the game open
  // and returns false.
  if (editor.game.modified) {
    const Answer answer = editor.port.ask(
        kEditorName, "This game has been modified.\r\nDo you want to save your changes?", QuestionButtons::YesNoCancel);
    if (answer == Answer::Cancel) return false;
    if (answer == Answer::Yes && !saveCurrentGame(editor)) return false;
  }
  // Every path that reaches here closes the game, so true always means no game is open now.
  closeGame(editor);
  return true;
}

bool confirmCloseGame(Editor& editor) {
  if (!gameOpen(editor)) return true;
  if (!confirmDiscardChanges(editor)) return false;
  // After the close it clears the main status slot and redraws, which confirmDiscardChanges does
  // not do.
  editor.port.setStatus(0, "");
  updateWindowTitle(editor, true);
  editor.port.redrawCanvas();
  return true;
}

// Resets every game-wide field except the header strings and the load messages. maxGFlags goes
// back to 32 and nearest to 1, the values readEditorNode then builds on.
void adoptGameDocument(Editor& editor, std::unique_ptr<xml::Document> doc, xml::Node* root,
                       const std::string& path) {
  GameFileState& game = editor.game;
  game.document = std::move(doc);
  game.root = root;
  game.path = path;
  game.fileName = files::fileName(path);
  game.diskStamp = files::fileStamp(path);
  game.nearest = 1;
  game.gflagTestMode = 0;
  game.setflags.clear();
  game.maxGFlags = 32;
  game.gflagNames.clear();
  for (SoundSlot& slot : game.sounds) slot = SoundSlot{};
  game.zones.clear();
  game.modified = false;
  editor.port.setStatus(1, "");
}

// Always returns true, and does nothing when no game is open. The zone is closed before the
// document it refers into is freed.
bool closeGame(Editor& editor) {
  if (gameOpen(editor)) {
    closeZone(editor);
    editor.game.zones.clear();
    editor.game.root = nullptr;
    editor.game.document.reset();
    editor.game.path.clear();
    editor.game.modified = false;
    editor.port.setStatus(1, "");
    updateWindowTitle(editor, false);
  }
  return true;
}

void markModified(Editor& editor) {
  // Returns early when the game is already modified, so the status and title change only on the
  // first edit after a load or save.
  if (editor.game.modified) return;
  editor.game.modified = true;
  editor.port.setStatus(1, "Unsaved changes.");
  updateWindowTitle(editor, false);
}

void clearModified(Editor& editor) {
  // Unlike markModified, this always updates the status and title, even when nothing was modified.
  editor.game.modified = false;
  editor.port.setStatus(1, "");
  updateWindowTitle(editor, false);
}

std::string windowTitle(const Editor& editor) {
  std::string title = kEditorName;
  if (!gameOpen(editor)) return title;
  const GameFileState& game = editor.game;
  // The shown name falls back from the game title to the file name to "New Game"; with no title
  // and the file "quest.zorlan" the title ends in "- quest.zorlan".
  const std::string& shown = !game.gtitle.empty() ? game.gtitle : !game.fileName.empty() ? game.fileName : "New Game";
  title += " - " + shown;
  if (editor.zone.openZoneNode) {
    // The open zone is named by its view name, or by its id attribute when that is empty.
    title += " (" + (editor.zone.view.name.empty() ? editor.zone.openZoneNode->attr("id") : editor.zone.view.name) + ")";
  }
  if (game.modified) title += "*";
  return title;
}

void updateWindowTitle(Editor& editor, bool refreshPanel) {
  editor.port.setTitle(windowTitle(editor));
  if (refreshPanel) editor.port.refreshPanel();
}

xml::Node* getEditorNode(Editor& editor) {
  if (!gameOpen(editor)) return nullptr;
  // Creates the zorled element on first use as the root's last child; adding it does not call
  // markModified.
  xml::Node* node = editor.game.root->childByPath("zorled");
  if (!node) {
    node = editor.game.document->createElement("zorled");
    xml::Document::appendChild(editor.game.root, node);
  }
  return node;
}

xml::Node* findClassNode(const Editor& editor, const std::string& className) {
  if (className.empty() || !gameOpen(editor)) return nullptr;
  for (xml::Node* child = editor.game.root->firstElement(); child; child = child->nextElement()) {
    // Names compare exactly, case included, unlike the lower-cased names the loader matches; the
    // first class with the name wins.
    if (child->name == "class" && child->attr("name") == className) return child;
  }
  return nullptr;
}

std::string nodeToXmlString(const xml::Node* element, const std::string& replacement, bool stripChildren) {
  if (!element) return "";
  // The replacement alone takes effect only for an element with no children; with children it
  // applies only when stripChildren is set.
  const bool replace = !replacement.empty() && !element->firstChild;
  if (!replace && (!stripChildren || !element->firstChild)) {
    // The element as it is (nothing to strip). Written into a string of about its
    // size, and trimmed only where there is something to trim: an undo step keeps
    // this text for every object of a big selection.
    std::string out;
    if (!element->firstChild) {
      // The size estimate counts both tag names plus brackets, and for each attribute its name,
      // value, '=', quotes and a space. For <zone id="a"/> that is 2*4+8 + 2+1+4 = 23, and reserve
      // gets 23 + 23/8 = 25.
      std::size_t bytes = 2 * element->name.size() + 8;
      for (const xml::Attribute& a : element->attributes) bytes += a.name.size() + a.value.size() + 4;
      out.reserve(bytes + bytes / 8);
    }
    xml::Document::writeNode(element, out, nullptr);
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    // trim runs only when the text begins or ends with a blank, which spares a second copy in the
    // usual case.
    if (!out.empty() && (blank(out.front()) || blank(out.back()))) return text::trim(out);
    return out;
  }
  // A shallow copy: the element with its attributes (copied as a list, in one pass),
  // and the replacement text.
  xml::Document scratch;
  // The copy lives in a scratch document freed on return, and every child is removed from it, so
  // only the tag and its attributes remain.
  xml::Node* copy = scratch.copyNode(element);
  while (copy->firstChild) scratch.removeNode(copy->firstChild);
  // With stripChildren set and an empty replacement, the element is written with no content at
  // all.
  if (!replacement.empty() && (stripChildren || replace)) {
    xml::Document::appendChild(copy, scratch.createText(replacement));
  }
  return text::trim(xml::Document::serializeNode(copy));
}

}  // namespace zor::editor
