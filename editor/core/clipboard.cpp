/*
 * Turns the selection into clipboard text and pastes such text back into the open zone. The text
 * is a `zorcopy` document. copySelection measures the selected editable objects' bounding box,
 * stores its negated centre as camx and camy, and deep-copies their elements under the root.
 * pasteFromClipboard checks the text through readClipboardText and inserts copies of the block,
 * area and entrance children after the last object's element. It makes their names unique against
 * the list collectObjectNames fills, parses each into records, and shifts them by camx and camy
 * through movePasted. The pasted objects are left selected and being placed, in view mode 3.
 */
#include "editor/core/clipboard.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "editor/core/edit_commands.h"
#include "editor/core/editing.h"
#include "editor/core/editor.h"
#include "editor/core/element_lines.h"
#include "editor/core/selection.h"
#include "editor/core/undo.h"
#include "format/values.h"
#include "platform/text.h"

namespace zor::editor {

namespace {

// The reasons readClipboardText gives for a refusal; pasteFromClipboard shows the chosen one in a
// warning box.
constexpr const char* kNotValid = "Clipboard data is not valid.";
constexpr const char* kBadXml = "Clipboard XML is not valid.";
constexpr const char* kNoMainNode = "Clipboard XML lacks a main node.";
constexpr const char* kNotExpected = "Clipboard XML is not in the expected format.";

// The shortest text that reads back as the same float.
std::string floatText(float v) {
  // Non-finite values are written as 0, so a copy never writes text that readClipboardText would
  // refuse as non-finite.
  if (!std::isfinite(v)) return "0";
  char buffer[64];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  // A conversion that does not fit the buffer falls back to "0" as well.
  if (r.ec != std::errc()) return "0";
  return std::string(buffer, r.ptr);
}

// The kind of a pasted child by its name, 0 for a name that is not pasted.
int32_t pastedKind(const std::string& name) {
  // Names match without regard to case, and any name beginning "entrance" counts: "Entrance_e3"
  // lowers to "entrance_e3" and is an entrance. A name shorter than 8 characters never matches
  // that prefix.
  const std::string lower = text::toLower(name);
  if (lower == "block") return kind::Block;
  if (lower == "area") return kind::Area;
  if (lower.compare(0, 8, "entrance") == 0) return kind::Entrance;
  return 0;
}

// A null document is what marks the result as refused; callers test the document, not the text.
ClipboardContent refuse(const char* why) {
  ClipboardContent c;
  c.refusal = why;
  return c;
}

// Moves a pasted object, whose records are the last of the list from `first` on, to
// the view. Moving a moving block or an area reads it again, which looks for its
// records in the list: meanwhile the list holds only these, the rest set aside.
void movePasted(Editor& editor, EditorObject* record, std::size_t first, float dx, float dy) {
  auto& list = editor.zone.objects;
  std::vector<std::unique_ptr<EditorObject>> rest;
  // The whole list moves into `rest`, and only the records from `first` on come back into the
  // list. With 10 older records and 2 pasted ones, the list holds 2 during the move.
  rest.swap(list);
  list.assign(std::make_move_iterator(rest.begin() + static_cast<std::ptrdiff_t>(first)),
              std::make_move_iterator(rest.end()));
  // Drops the moved-from slots so that `rest` keeps only the older records.
  rest.resize(first);
  moveObject(editor, record, dx, dy);
  // The pasted records go back after the older ones, so the list order is as before the move.
  for (auto& o : list) rest.push_back(std::move(o));
  list.swap(rest);
}

}  // namespace

ClipboardContent readClipboardText(const std::string& clip) {
  // The size is checked before parsing, so oversized text is never parsed.
  if (clip.size() > kMaxClipboardBytes) return refuse(kNotValid);
  auto document = std::make_unique<xml::Document>();
  if (!document->parse(clip, nullptr)) return refuse(kBadXml);
  const xml::Node* main = document->root();
  if (main == nullptr) return refuse(kNoMainNode);
  // The root name must match exactly, unlike the child names, which match in any case.
  if (main->name != "zorcopy") return refuse(kNotExpected);
  ClipboardContent content;
  content.camx = format::readFloat(main->attr("camx"));
  content.camy = format::readFloat(main->attr("camy"));
  // camz is written but never read back; only camx and camy decide the paste offset.
  if (!std::isfinite(content.camx) || !std::isfinite(content.camy)) return refuse(kNotExpected);
  // The document is kept only after every check passes, so a non-null document always has a
  // `zorcopy` root with finite camx and camy.
  content.document = std::move(document);
  return content;
}

std::string copySelection(Editor& editor) {
  ZoneState& zone = editor.zone;
  if (zone.openZoneNode == nullptr) return "";
  const std::vector<EditorObject*> selection = selectedEditableObjects(editor);
  if (selection.empty()) return "";
  float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
  bool first = true;
  for (const EditorObject* o : selection) {
    if (first) {
      // The first object seeds the box; the others widen it.
      minX = o->x, maxX = o->x + o->w, minY = o->y, maxY = o->y + o->h;
      first = false;
    } else {
      minX = std::min(minX, o->x), maxX = std::max(maxX, o->x + o->w);
      minY = std::min(minY, o->y), maxY = std::max(maxY, o->y + o->h);
    }
  }
  xml::Document scratch;
  xml::Node* root = scratch.createElement("zorcopy");
  // The stored offset is the negated centre of the box. Objects spanning x from 0 to 30 give camx
  // -15, and pasting adds -15 so the group is centred on x 0.
  root->setAttr("camx", floatText(-(minX + maxX) / 2.0f));
  root->setAttr("camy", floatText(-(minY + maxY) / 2.0f));
  root->setAttr("camz", floatText(zone.view.camz));
  // Copies go into a scratch document that is destroyed on return, so the game document is not
  // touched.
  for (const EditorObject* o : selection) xml::Document::appendChild(root, scratch.copyNode(o->node));
  const std::string out = xml::Document::serializeNode(root);
  if (out.empty()) return "";
  // What no paste would take back is not copied, and so not cut.
  if (out.size() > kMaxClipboardBytes) {
    editor.port.setStatus(0, "Too much to copy: the clipboard text would be larger than 4 MiB.");
    return "";
  }
  // Returning "" when the clipboard refuses the text keeps Cut from deleting the selection.
  if (!editor.port.setClipboardText(out)) return "";
  const int n = static_cast<int>(selection.size());
  std::string status;
  if (n > 1) {
    status = "Copied " + text::formatInt(n) + " objects to clipboard.";
  } else {
    // Any kind other than a block or an area is reported as an entrance.
    const int32_t k = selection.front()->kind;
    status = std::string("Copied ") + (k == kind::Block ? "block" : k == kind::Area ? "area" : "entrance") +
             " to clipboard.";
  }
  editor.port.setStatus(0, status);
  return out;
}

int pasteFromClipboard(Editor& editor) {
  ZoneState& zone = editor.zone;
  // Nothing is pasted while the view is in any mode but 0, for example while objects are still
  // being placed.
  if (zone.openZoneNode == nullptr || zone.view.mode != 0) return 0;
  const std::string clip = editor.port.clipboardText();
  if (clip.empty()) return 0;
  const ClipboardContent content = readClipboardText(clip);
  if (!content.document) {
    editor.port.messageBox(kEditorName, content.refusal, MessageIcon::Warning);
    return 0;
  }
  const xml::Node* main = content.document->root();

  // Pasted elements follow the last object's element, each after the one before, so they keep the
  // clipboard's order. With no objects they are appended to the zone.
  xml::Node* at = zone.objects.empty() ? nullptr : zone.objects.back()->node;
  xml::Node* parent = at != nullptr && at->parent != nullptr ? at->parent : zone.openZoneNode;
  deselectAll(editor);
  // Fills the zone's name list, which makeUniqueObjectName consults for the new names.
  collectObjectNames(editor);
  int n = 0;
  for (const xml::Node* c = main->firstElement(); c; c = c->nextElement()) {
    // Only blocks, areas and entrances are pasted; other elements are passed over.
    const int32_t k = pastedKind(c->name);
    if (k == 0) continue;
    // The copy is made in the game document, not in the clipboard's, which is discarded when
    // `content` goes.
    xml::Node* copy = editor.game.document->copyNode(c);
    if (copy == nullptr) continue;
    if (at != nullptr) {
      xml::Document::insertBefore(parent, copy, at->next);
    } else {
      appendElementOnOwnLine(*editor.game.document, parent, copy);
    }
    at = copy;
    if (k == kind::Block) {
      zone.showBlocks = true;
      const std::string oname = copy->attr("oname");
      if (!oname.empty()) copy->setAttr("oname", makeUniqueObjectName(editor, oname, kind::Block));
    } else if (k == kind::Area) {
      zone.showAreas = true;
    } else {
      zone.showEntrances = true;
      // An entrance's name is its element name, so the element itself is renamed.
      copy->setName(makeUniqueObjectName(editor, std::string(copy->name), kind::Entrance));
    }
    // Records parseNewObject adds are appended from this index on, which is what movePasted relies
    // on.
    const std::size_t first = zone.objects.size();
    // An area that follows a named block takes its box below, with all of them.
    EditorObject* record = parseNewObject(editor, copy, objflag::BeingPlaced, true);
    if (record == nullptr) continue;
    movePasted(editor, record, first, content.camx, content.camy);
    selectObject(editor, record);
    ++n;
  }
  if (n == 0) return 0;
  syncAreasToNamedBlocks(editor);
  sortObjects(zone);
  markModified(editor);
  // Mode 3 leaves the pasted objects being placed, following the mouse until they are set down or
  // cancelled.
  zone.view.mode = 3;
  refreshPanel(editor);
  editor.port.redrawCanvas();
  return n;
}

}  // namespace zor::editor
