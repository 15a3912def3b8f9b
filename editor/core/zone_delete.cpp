/*
 * Deletes a zone the user picks from the open game. When there are no zones, it offers to create
 * one instead. Otherwise it asks for a zone and a confirmation, closes that zone first if it is
 * the open one, and then takes three things out: the zone element from the document, its entry
 * from the zone list, and the matching per-zone element from the editor node. It returns true only
 * when a zone was deleted.
 */
#include "editor/core/zone_delete.h"

#include <algorithm>
#include <string>

#include "editor/core/dialogs.h"
#include "editor/core/editor.h"
#include "editor/core/element_lines.h"
#include "editor/core/zone_dialogs.h"
#include "platform/text.h"

namespace zor::editor {

bool deleteZoneCommand(Editor& editor) {
  EditorPort& port = editor.port;
  if (!gameOpen(editor)) return false;
  if (editor.game.zones.empty()) {
    if (port.ask("ZorlED", "No zones exist. Would you like to create one now?", QuestionButtons::YesNo) ==
        Answer::Yes) {
      editZoneProperties(editor, true);
    }
    return false;
  }
  // Only a result of 1 from chooseZone goes on; any other result gives focus back to the canvas
  // and stops without a change.
  if (chooseZone(editor, "Delete Zone", "Choose a zone to delete:", false) != 1) {
    port.focusCanvas();
    return false;
  }
  xml::Node* zone = editor.dialogs.chosenDatum;
  auto entry = std::find_if(editor.game.zones.begin(), editor.game.zones.end(),
                            [zone](const ZoneEntry& e) { return e.node == zone; });
  // The chosen datum must still be an entry of the zone list; otherwise nothing is changed.
  if (zone == nullptr || entry == editor.game.zones.end()) return false;
  // The id is copied because erasing the entry below would leave a reference to it dangling, and
  // it is still needed for the flags name and the status text.
  const std::string id = entry->id;
  const std::string question = "Are you sure you want to delete zone '" + id + "'?\r\nThis cannot be undone" +
                               (editor.game.path.empty() ? "." : " without reopening the file.");
  if (port.ask("ZorlED", question, QuestionButtons::YesNo) != Answer::Yes) {
    port.focusCanvas();
    return false;
  }
  // The open zone is closed before its element leaves the document, so the editor's records and
  // open node no longer point into it.
  if (editor.zone.openZoneNode == zone) {
    closeZone(editor);
    updateWindowTitle(editor, true);
    port.redrawCanvas();
  }
  unlinkWithLine(*editor.game.document, zone);
  editor.game.zones.erase(entry);
  xml::Node* editorNode = getEditorNode(editor);
  // The per-zone element is named zone_ plus the id in lower case: id 'Cave' gives 'zone_cave'.
  // Only the first element with that name is removed.
  const std::string flagsName = "zone_" + text::toLower(id);
  for (xml::Node* c = editorNode ? editorNode->firstElement() : nullptr; c; c = c->nextElement()) {
    if (c->name == flagsName) {
      unlinkWithLine(*editor.game.document, c);
      break;
    }
  }
  port.setStatus(0, "Deleted zone: " + id);
  markModified(editor);
  port.focusCanvas();
  return true;
}

}  // namespace zor::editor
