// The single undo step of the open zone: the state of the objects the last
// recorded command touched, kept as XML text. Undoing applies it and keeps the
// state it replaced in its place, so undoing again redoes.
#pragma once

#include <vector>

namespace zor::editor {

struct Editor;
struct EditorObject;
struct UndoEntry;
struct ZoneState;

// The selected blocks, areas and entrances in list order.
std::vector<EditorObject*> selectedEditableObjects(const Editor& editor);

// Records the step recordUndo(editor, undo::Created) records, for a caller that has
// it at hand: `entries` holds, for each object selectedEditableObjects(editor) gives
// (in that order), its element, the element's parent and its record.
void recordCreated(Editor& editor, std::vector<UndoEntry>&& entries);

// The level references of the open zone renumbered as renumberLevelRefs(zone element,
// mode, a, b) does (mode 0: a level was inserted at a; 1: level a was deleted; 2: a
// level moved from b to a), and those of the state the undo step keeps with them, so
// that undoing puts each object back on the level it was on.
void renumberLevels(ZoneState& zone, int mode, int a, int b);

// recordUndo, clampUndoKind and undoLastStep are declared in edit_commands.h.

}  // namespace zor::editor
