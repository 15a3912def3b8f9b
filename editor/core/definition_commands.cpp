/*
 * Edits, deletes and reorders the game's class and speedrun definitions. Each command first picks
 * an element through a chooser, which leaves it in editor.dialogs.chosenDatum. editDefinition
 * reopens the script editor on the element's XML until the text is cancelled, accepted, emptied,
 * or refused without a reason. confirmAndDelete removes a definition after a Yes.
 * reorderSpeedrunsCommand fills a second chooser with "Before" and "After" places and moves the
 * speedrun there together with its leading blanks.
 */
#include "editor/core/definition_commands.h"

#include <string>
#include <vector>

#include "editor/core/definition_edit.h"
#include "editor/core/dialogs.h"
#include "editor/core/editor.h"
#include "editor/core/element_lines.h"
#include "editor/core/property_panels.h"
#include "editor/core/script_edit.h"
#include "editor/core/speedrun_chooser.h"
#include "platform/text.h"

namespace zor::editor {
namespace {

const char* kindWord(DefinitionKind kind) { return kind == DefinitionKind::Class ? "class" : "speedrun"; }

// Asks before `element` goes; on Yes deletes it, re-reading the blocks when a
// class went. True when deleted.
bool confirmAndDelete(Editor& editor, xml::Node* element, DefinitionKind kind) {
  const std::string word = kindWord(kind);
  // The name is read before unlinking, so it remains valid for the status text.
  const std::string name = element->attr("name");
  if (editor.port.ask("ZorlED", "Are you sure you want to delete " + word + " '" + name + "'?",
                      QuestionButtons::YesNo) != Answer::Yes) {
    return false;
  }
  editor.port.setStatus(0, "Deleted " + word + ": " + name);
  unlinkWithLine(*editor.game.document, element);
  // Only a class deletion, and only with a zone open, makes the blocks be read again.
  if (kind == DefinitionKind::Class && editor.zone.openZoneNode) {
    reparseAllBlocks(editor);
    editor.port.redrawCanvas();
  }
  markModified(editor);
  return true;
}

// The script window on the serialised `element`. An accepted text replaces the
// element when it passes the checks of a definition of that kind; a refused
// one is shown and the window opens again on it. An empty text deletes the
// element after a confirmation.
bool editDefinition(Editor& editor, xml::Node* element, DefinitionKind kind, const std::string& title,
                    const std::string& prompt) {
  bool changed = false;
  // The first window shows the element as it stands in the document.
  std::string text = xml::Document::serializeNode(element);
  for (;;) {
    ScriptSession session(editor, title, prompt, text, ScriptContext::Game);
    // Any result other than 1 leaves the element unchanged.
    if (runScriptEditor(editor, session) != 1) break;
    if (session.resultText.empty()) {
      changed = confirmAndDelete(editor, element, kind);
      break;
    }
    std::string refusal;
    // On success the element is replaced; on failure `refusal` says why, or is empty.
    if (replaceEditedDefinition(editor, element, session.resultText, kind, &refusal)) {
      changed = true;
      break;
    }
    if (refusal.empty()) break;  // the element is no longer the game's
    editor.port.messageBox("ZorlED", refusal, MessageIcon::Warning);
    // A refused text is shown again, so the user's edits are not lost.
    text = session.resultText;
  }
  editor.port.focusCanvas();
  return changed;
}

}  // namespace

bool editClassCommand(Editor& editor) {
  if (!gameOpen(editor)) return false;
  std::string defaultName;
  // With one object selected, a block's class field becomes the chooser's default.
  if (editor.zone.openZoneNode && editor.zone.selectionCount == 1) {
    const PanelState panel = fillPanel(editor);
    if (panel.kind == PanelKind::Block) defaultName = panel.fields[blockfield::Class];
  }
  if (!chooseClass(editor, "Edit Class", "Select a class to edit:", defaultName)) return false;
  xml::Node* element = editor.dialogs.chosenDatum;
  if (element == nullptr) return false;
  return editDefinition(editor, element, DefinitionKind::Class, "Edit Class", "Edit block class definition:");
}

bool editSpeedrunCommand(Editor& editor) {
  if (chooseSpeedrun(editor, "Edit Speedrun", "Select a speedrun:", "") != 1) return false;
  xml::Node* element = editor.dialogs.chosenDatum;
  if (element == nullptr) return false;
  return editDefinition(editor, element, DefinitionKind::Speedrun, "Edit Speedrun", "Edit speedrun definition:");
}

bool deleteSpeedrunCommand(Editor& editor) {
  if (chooseSpeedrun(editor, "Delete Speedrun", "Select a speedrun:", "") != 1) return false;
  xml::Node* element = editor.dialogs.chosenDatum;
  if (element == nullptr) return false;
  return confirmAndDelete(editor, element, DefinitionKind::Speedrun);
}

bool reorderSpeedrunsCommand(Editor& editor) {
  if (chooseSpeedrun(editor, "Reorder Speedruns", "Select a speedrun to move:", "") != 1) return false;
  xml::Node* moved = editor.dialogs.chosenDatum;
  if (moved == nullptr) return false;
  std::vector<ChooserItem>& list = editor.dialogs.chooserList;
  list.clear();
  xml::Node* root = editor.game.root;
  xml::Node* last = nullptr;
  for (xml::Node* c = root->firstElement(); c; c = c->nextElement()) {
    // Names are matched without regard to case. Other elements, unnamed speedruns and the one
    // being moved give no place.
    if (c == moved || text::toLower(c->name) != "speedrun" || c->attr("name").empty()) continue;
    list.push_back({"Before: " + std::string(c->attr("name")), c});
    last = c;
  }
  if (last == nullptr) {
    editor.port.messageBox("ZorlED", "There is only one speedrun (nothing to reorder).", MessageIcon::Warning);
    return false;
  }
  // The last place is after the last named speedrun. Moving B among A, B and C gives "Before: A",
  // "Before: C" and "After: C", so afterIndex is 2.
  list.push_back({"After: " + std::string(last->attr("name")), last});
  const std::size_t afterIndex = list.size() - 1;
  if (!runChooser(editor, "Move Speedrun", "Select a new position:", -1, false)) return false;
  const int chosen = editor.dialogs.chosenIndex;
  // An index outside the list is treated like a cancelled choice.
  if (chosen < 0 || static_cast<std::size_t>(chosen) > afterIndex) return false;
  xml::Node* target = list[static_cast<std::size_t>(chosen)].datum;
  // The speedrun moves with the indentation of its line, to the start of a line.
  xml::Node* blanks = xml::Document::leadingBlanks(moved);
  if (blanks) xml::Document::unlink(blanks);
  xml::Document::unlink(moved);
  // For the "After" place the speedrun goes right after the last speedrun's element.
  xml::Node* before = target->next;
  if (static_cast<std::size_t>(chosen) != afterIndex) {
    xml::Node* targetBlanks = xml::Document::leadingBlanks(target);
    // For a "Before" place it goes ahead of the target's leading blanks, so the target keeps its
    // own indentation.
    before = targetBlanks ? targetBlanks : target;
  }
  // The moved blanks go back in front of the speedrun, so its line keeps its indentation.
  if (blanks) xml::Document::insertBefore(root, blanks, before);
  xml::Document::insertBefore(root, moved, before);
  markModified(editor);
  // The name is trimmed for the report only; the attribute is left unchanged.
  const std::string report = "Moved speedrun: " + text::trim(moved->attr("name"));
  editor.port.messageBox("ZorlED", report, MessageIcon::Information);
  editor.port.setStatus(0, report);
  editor.port.focusCanvas();
  return true;
}

bool dispatchDefinitionEditCommand(Editor& editor, Command command) {
  switch (command) {
    case Command::EditClass: editClassCommand(editor); return true;
    case Command::EditSpeedrun: editSpeedrunCommand(editor); return true;
    case Command::DeleteSpeedrun: deleteSpeedrunCommand(editor); return true;
    case Command::ReorderSpeedruns: reorderSpeedrunsCommand(editor); return true;
    // False tells the caller the command is not one of these four.
    default: return false;
  }
}

}  // namespace zor::editor
