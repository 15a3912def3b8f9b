/*
 * Turns the canvas's mouse, timer and key events into edits and camera moves on the open zone. The
 * zone view's mode (Idle, Panning, Moving, Placing) chooses what each event does, and CanvasState
 * carries what a gesture needs between events: the press point, the object waiting to be dragged,
 * the mode a pan interrupted, which button started the pan, and the click-cycling timer. A press
 * on a selected object only records it: moving past the drag threshold records one undo step and
 * starts Moving, while releasing without moving reselects it. A click on another object selects it
 * and starts a timer whose ticks step through the objects lying deeper under the same point. A pan
 * saves the mode below it and restores it on release, which is why placingObjects also counts a
 * pan begun while placing.
 */
#include "editor/core/canvas_controller.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "editor/core/canvas_drawing.h"
#include "editor/core/edit_commands.h"
#include "editor/core/editor.h"
#include "editor/core/number_text.h"
#include "editor/core/selection.h"
#include "editor/core/zone_dialogs.h"
#include "format/values.h"
#include "platform/text.h"

namespace zor::editor {

namespace {

// view.mode and canvas.savedMode hold these values as plain integers; a pan stores the mode it
// interrupted in savedMode.
enum Mode { Idle = 0, Panning = 1, Moving = 2, Placing = 3 };

void redraw(Editor& editor) { editor.port.redrawCanvas(); }

bool zoneOpen(const Editor& editor) { return editor.zone.openZoneNode != nullptr; }

const EditorLevel* currentLevel(const Editor& editor) {
  const ZoneState& zone = editor.zone;
  int n = zone.levelCount();
  if (n == 0) return nullptr;
  // The stored level index is wrapped into range even when negative: with 3 levels, -1 gives ((-1
  // % 3) + 3) % 3 = 2; a zone without levels gives null.
  return &zone.levels[static_cast<size_t>(((zone.currentLevel % n) + n) % n)];
}

float currentLevelZ(const Editor& editor) {
  const EditorLevel* level = currentLevel(editor);
  // With no levels the current depth is taken as 0.
  return level ? level->z : 0.0f;
}

// The selected blocks, areas and entrances in list order. Moving a block may rebuild its
// path previews, so callers walk this copy rather than the list itself.
std::vector<EditorObject*> selectedObjects(const Editor& editor) {
  std::vector<EditorObject*> out;
  // Only kinds from Block to Entrance count; a record of any other kind keeps its Selected flag
  // but is left out.
  for (const auto& o : editor.zone.objects)
    if ((o->flags & objflag::Selected) && o->kind >= kind::Block && o->kind <= kind::Entrance) out.push_back(o.get());
  return out;
}

// Moves every selected object by (dx, dy).
void moveSelection(Editor& editor, float dx, float dy) {
  std::vector<ObjectMove> moves;
  // All the moves go to moveObjects in one call rather than one object at a time.
  for (EditorObject* o : selectedObjects(editor)) moves.push_back({o, dx, dy});
  moveObjects(editor, moves);
}

EditorObject* onlySelected(const Editor& editor, int32_t wantedKind) {
  // The count and the walk must both give one object, and of the wanted kind; otherwise null, and
  // keys such as C, N and S fall through to their other branches.
  if (editor.zone.selectionCount != 1) return nullptr;
  std::vector<EditorObject*> s = selectedObjects(editor);
  if (s.size() != 1 || s[0]->kind != wantedKind) return nullptr;
  return s[0];
}

void grab(Editor& editor, CanvasWindow& window, bool on) {
  // The window is told only when the state changes, so a repeated grab or release reaches it once.
  if (editor.canvas.pointerGrabbed == on) return;
  editor.canvas.pointerGrabbed = on;
  window.grabPointer(on);
}

// Releases the pointer where no canvas event brought the window along.
void releasePointer(Editor& editor) {
  if (!editor.canvas.pointerGrabbed) return;
  editor.canvas.pointerGrabbed = false;
  // Without a canvas window only the flag is cleared.
  if (CanvasWindow* window = editor.port.canvasWindow()) window->grabPointer(false);
}

void stopCycling(Editor& editor) {
  // The flag is cleared even when no timer ran.
  if (editor.canvas.cycleTimerRunning) editor.port.stopTimer(kCycleTimer);
  editor.canvas.cycleTimerRunning = false;
}

void afterSelectionClick(Editor& editor) {
  refreshPanel(editor);
  redraw(editor);
  // The status line shows the distance between two selected objects or the corner or size of one.
  formatMeasurementReadout(editor);
}

// The end of a press: left button up, the pointer leaving, or the capture lost.
void endPress(Editor& editor, CanvasWindow& window, const CanvasMouseEvent& event, bool panEnds) {
  CanvasState& c = editor.canvas;
  ZoneView& view = editor.zone.view;
  // A pan ends here only when panEnds: for LeftUp and Leave that is a pan started by Shift+left
  // (panSource 1), so a middle-button pan lasts until MiddleUp; a lost capture ends any pan.
  if (view.mode == Panning && panEnds) {
    grab(editor, window, false);
    view.mode = c.savedMode;
  } else if (view.mode == Idle && c.pendingDrag != nullptr) {
    EditorObject* pressed = c.pendingDrag;
    if (event.modifiers.ctrl) {
      deselectObject(editor, pressed);
      afterSelectionClick(editor);
    } else {
      deselectAll(editor);
      selectObject(editor, pressed);
      refreshPanel(editor);
      redraw(editor);
    }
  } else if (view.mode == Moving) {
    // The drag's undo kind is settled and the pointer released before the mode returns to Idle.
    clampUndoKind(editor);
    grab(editor, window, false);
    view.mode = Idle;
  }
  // Every end of a press stops click cycling and forgets the pending drag.
  stopCycling(editor);
  c.pendingDrag = nullptr;
}

void placeObjects(Editor& editor) {
  // Each object is dropped under the mouse at its own depth: relativeDepth turns the pointer's
  // screen position into a world position at that object's z, so objects on different levels land
  // under the same point.
  const Projection p = canvasProjection(editor);
  std::vector<EditorObject*> placed;
  for (const auto& o : editor.zone.objects)
    if ((o->flags & objflag::BeingPlaced) && o->kind >= kind::Block && o->kind <= kind::Entrance)
      placed.push_back(o.get());
  std::vector<ObjectMove> moves;
  moves.reserve(placed.size());
  for (EditorObject* o : placed) {
    // The flag goes before the move, one object at a time.
    o->flags &= ~objflag::BeingPlaced;
    float zrel = p.relativeDepth(o->z);
    moves.push_back({o, p.worldX(static_cast<float>(editor.canvas.mouseX), zrel),
                     p.worldY(static_cast<float>(editor.canvas.mouseY), zrel)});
  }
  moveObjects(editor, moves);
  // Clears BeingPlaced on records of other kinds too, which the collecting loop skipped.
  for (const auto& o : editor.zone.objects) o->flags &= ~objflag::BeingPlaced;
  // Placed, the objects go into the file (a save while they followed the mouse left them out).
  if (!placed.empty()) markModified(editor);
  editor.zone.view.mode = Idle;
  recordUndo(editor, undo::Created);
  refreshPanel(editor);
  redraw(editor);
}

void leftDown(Editor& editor, CanvasWindow& window, const CanvasMouseEvent& e) {
  CanvasState& c = editor.canvas;
  ZoneView& view = editor.zone.view;
  // Left presses are ignored while a pan or drag is under way.
  if (view.mode == Panning || view.mode == Moving) return;
  // Shift+left starts a pan and saves the current mode, Placing included, so placing goes on when
  // the pan ends.
  if (e.modifiers.shift) {
    c.panSource = 1;
    c.pressX = e.x;
    c.pressY = e.y;
    grab(editor, window, true);
    c.savedMode = view.mode;
    view.mode = Panning;
    return;
  }
  // While placing, a click drops the objects where the mouse is.
  if (view.mode == Placing) {
    placeObjects(editor);
    return;
  }
  // Hit testing starts again from the topmost object (skip 0) for a new click.
  c.cycleSkip = 0;
  EditorObject* hit = hitTest(editor, e.x, e.y, 0);
  // An already selected object is only recorded: the release selects it alone, or a move past the
  // threshold drags the whole selection.
  if (hit != nullptr && (hit->flags & objflag::Selected)) {
    c.pressX = e.x;
    c.pressY = e.y;
    c.pendingDrag = hit;
  } else if (hit != nullptr) {
    if (!e.modifiers.ctrl) deselectAll(editor);
    selectObject(editor, hit);
    c.lastClickedObject = hit;
    editor.port.startTimer(kCycleTimer, kCyclePeriodMs);
    c.cycleTimerRunning = true;
    c.pressX = e.x;
    c.pressY = e.y;
  } else if (!e.modifiers.ctrl) {
    deselectAll(editor);
  }
  afterSelectionClick(editor);
}

void mouseMove(Editor& editor, const CanvasMouseEvent& e, CanvasWindow& window) {
  CanvasState& c = editor.canvas;
  ZoneView& view = editor.zone.view;
  if (view.mode == Idle && c.pendingDrag != nullptr) {
    // The differences are taken in 64 bits before abs, so they cannot overflow the event's integer
    // coordinates.
    if (std::abs(int64_t(e.x) - c.pressX) > kDragThreshold || std::abs(int64_t(e.y) - c.pressY) > kDragThreshold) {
      editor.port.setStatus(0, "");
      // The undo step is recorded once, when the drag begins and before anything moves.
      recordUndo(editor, undo::Moved);
      view.mode = Moving;
      c.pendingDrag = nullptr;
      stopCycling(editor);
      grab(editor, window, true);
    }
  } else if (view.mode == Moving) {
    const Projection p = canvasProjection(editor);
    // Screen y grows downward, so the vertical difference is taken the other way round to move
    // objects up with the pointer.
    float ddx = static_cast<float>(e.x - c.pressX), ddy = static_cast<float>(c.pressY - e.y);
    std::vector<ObjectMove> moves;
    for (EditorObject* o : selectedObjects(editor)) {
      float zrel = p.relativeDepth(o->z);
      if (!Projection::inView(zrel)) continue;
      // Each object moves by the pointer's offset times its relative depth over the scale, so an
      // object twice as deep moves twice as far and stays under the pointer; one outside the view
      // is not moved.
      moves.push_back({o, zrel * ddx / p.scale, zrel * ddy / p.scale});
    }
    moveObjects(editor, moves);
    // The press point follows the pointer, so each move event adds only the change since the last.
    c.pressX = e.x;
    c.pressY = e.y;
    redraw(editor);
  } else if (view.mode == Panning) {
    // The pan speed is the depth from the camera to the current level in hundreds, rounded half to
    // even: level z 0 and camz -250 give 2.5, so 2; camz -350 gives 4; camz -50 gives 0.
    float f = std::nearbyint((currentLevelZ(editor) - view.camz) / 100.0f);  // halves to even
    // The negated test also turns NaN into the minimum factor of 1.
    if (!(f >= 1.0f)) f = 1.0f;
    view.camx += f * static_cast<float>(c.pressX - e.x);
    view.camy += f * static_cast<float>(e.y - c.pressY);
    c.pressX = e.x;
    c.pressY = e.y;
    redraw(editor);
  } else if (view.mode == Placing) {
    // One object following the mouse: its position fields show where a click would drop it.
    if (editor.zone.selectionCount == 1) refreshPanel(editor);
    redraw(editor);
  }
}

void noZoneClick(Editor& editor) {
  // With a game open a zone is chosen; otherwise the game is opened first and then a zone chosen.
  if (gameOpen(editor)) {
    chooseAndOpenZone(editor);
  } else {
    openGameThenChooseZone(editor, "");
  }
  updateWindowTitle(editor, true);
  redraw(editor);
}

std::string shownKindWord(int32_t k) { return k == kind::Block ? "blocks" : k == kind::Area ? "areas" : "entrances"; }

void toggleShow(Editor& editor, int32_t k) {
  ZoneState& zone = editor.zone;
  bool& flag = k == kind::Block ? zone.showBlocks : k == kind::Area ? zone.showAreas : zone.showEntrances;
  flag = !flag;
  if (flag) {
    // Areas shown again are first brought in line with the named blocks.
    if (k == kind::Area) syncAreasToNamedBlocks(editor);
    for (EditorObject* h : zone.hiddenObjects)
      if (h->kind == k) {
        // The note appears once if any hidden object of this kind remains.
        editor.port.setStatus(0, "Note: some " + shownKindWord(k) + " are hidden. (Right-click to show all.)");
        break;
      }
  } else {
    // Objects of this kind leave the selection, in list order; those still being placed
    // are discarded.
    std::vector<EditorObject*> targets;
    // The targets are gathered first because removeObject changes zone.objects while they are
    // walked.
    for (const auto& o : zone.objects)
      if (o->kind == k && (o->flags & objflag::Selected)) targets.push_back(o.get());
    for (EditorObject* target : targets) {
      if (target->flags & objflag::BeingPlaced) {
        removeObject(editor, target, true);
      } else {
        target->flags &= ~objflag::Selected;
        --zone.selectionCount;
      }
    }
    // The count cannot drop below zero.
    if (zone.selectionCount < 0) zone.selectionCount = 0;
    if (zone.view.mode == Placing) {
      bool anyPlaced = false;
      for (const auto& o : zone.objects) anyPlaced = anyPlaced || (o->flags & objflag::BeingPlaced);
      // Placing ends when no object being placed is left.
      if (!anyPlaced) zone.view.mode = Idle;
    }
    editor.port.setStatus(0, "");
  }
  updateWindowTitle(editor, true);
  refreshPanel(editor);
  redraw(editor);
}

// Adds or removes the word "invisible" in a flag list, as the Ctrl+I key writes it.
std::string trimCommas(const std::string& s) {
  // Only leading and trailing commas are stripped: ",solid,," gives "solid", and a string of
  // commas gives an empty string.
  size_t a = s.find_first_not_of(','), b = s.find_last_not_of(',');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::string withoutInvisible(const std::string& flg) {
  // The list is wrapped in commas so the word matches at either end: "solid,invisible" becomes
  // ",solid,invisible,", then ",solid,", then "solid".
  return trimCommas(text::replaceAll("," + flg + ",", ",invisible,", ","));
}

void toggleInvisible(Editor& editor) {
  std::vector<EditorObject*> blocks;
  for (EditorObject* o : selectedObjects(editor))
    if (o->kind == kind::Block && o->node) blocks.push_back(o);
  if (blocks.empty()) return;
  // A block shown invisible for want of a colour has no word to remove: only the
  // blocks whose flags change are written, and with none the game and the undo step
  // stay as they were.
  const bool makeVisible = (blocks.front()->flags & objflag::Invisible) != 0;
  std::vector<std::pair<EditorObject*, std::string>> changes;
  for (EditorObject* o : blocks) {
    const std::string was = o->node->attr("flg");
    std::string flg = withoutInvisible(was);
    // The word is removed before it is appended, so a block that had it does not get it twice.
    if (!makeVisible) flg = trimCommas(flg + ",invisible");
    if (flg != was) changes.emplace_back(o, std::move(flg));
  }
  if (!changes.empty()) {
    recordUndo(editor, undo::Attributes);
    std::vector<xml::Node*> changed;
    changed.reserve(changes.size());
    for (auto& [o, flg] : changes) {
      o->node->setAttr("flg", flg);
      changed.push_back(o->node);
    }
    // Only the changed nodes are read back into the editor's objects.
    rereadElements(editor, changed);
    markModified(editor);
  }
  refreshPanel(editor);
  redraw(editor);
}

bool promptNumberPair(Editor& editor, float* dx, float* dy) {
  std::string input;
  if (!editor.port.promptForText("Move Selected", "Enter distance to move objects: dx, dy", "", 0, &input)) return false;
  // A leading y is shorthand for a vertical move only: "y20" becomes "0,20".
  if (!input.empty() && (input[0] == 'y' || input[0] == 'Y')) input = "0," + input.substr(1);
  *dx = format::readFloat(text::trim(text::field(input, ',', 0)));
  *dy = format::readFloat(text::trim(text::field(input, ',', 1)));
  // Cancelling, an unreadable number or a move of (0, 0) gives false and nothing moves.
  return std::isfinite(*dx) && std::isfinite(*dy) && !(*dx == 0.0f && *dy == 0.0f);
}

void alignToGrid(Editor& editor) {
  std::string input;
  if (!editor.port.promptForText("Align Selected", "Enter grid size to align to:", editor.canvas.gridText, 0, &input))
    return;
  // The sign of the grid is dropped; zero, NaN and infinity are rejected, and only an accepted
  // text is kept as the next prompt's default.
  float g = std::fabs(format::readFloat(text::trim(input)));
  if (!(g > 0.0f) || !std::isfinite(g)) return;
  editor.canvas.gridText = input;
  recordUndo(editor, undo::Attributes);
  std::vector<ObjectMove> moves;
  for (EditorObject* o : selectedObjects(editor)) {
    // Each object snaps to the nearest multiple of the grid: x 37 on grid 10 gives round(3.7) * 10
    // = 40, so dx = 3.
    float dx = std::round(o->x / g) * g - o->x, dy = std::round(o->y / g) * g - o->y;
    if (std::isfinite(dx) && std::isfinite(dy)) moves.push_back({o, dx, dy});
  }
  moveObjects(editor, moves);
  refreshPanel(editor);
  redraw(editor);
  markModified(editor);
}

void cameraHomeEnd(Editor& editor, bool home) {
  ZoneView& view = editor.zone.view;
  // The depth distance is at least 200. std::max returns its first argument when that is NaN,
  // hence the check that follows.
  float d = std::max(currentLevelZ(editor) - view.camz, 200.0f);
  if (std::isnan(d)) d = 200.0f;
  float third = static_cast<float>(editor.canvas.width) / 3.0f;
  // The camera goes to the zone's left (Home) or right (End) limit, moved inward so the limit sits
  // a third of the canvas width from the window's edge at that depth.
  if (home)
    view.camx = view.xmin + d * third / editor.canvas.scale;
  else
    view.camx = view.xmax - d * third / editor.canvas.scale;
}

EditorObject* defaultEntranceRecord(const Editor& editor) {
  xml::Node* zoneNode = editor.zone.openZoneNode;
  // Only the first entrance element counts; if no editor record stands for it the result is null
  // rather than a later entrance.
  for (xml::Node* n = zoneNode ? zoneNode->firstElement() : nullptr; n; n = n->nextElement()) {
    if (n->name != "entrance") continue;
    for (const auto& o : editor.zone.objects)
      if (o->node == n && o->kind == kind::Entrance) return o.get();
    return nullptr;
  }
  return nullptr;
}

void arrowKey(Editor& editor, int dx, int dy, const Modifiers& m) {
  ZoneView& view = editor.zone.view;
  const bool selection = editor.zone.selectionCount > 0;
  // Ctrl moves the selection by 5 per press and Ctrl+Shift resizes it by 5; without a selection
  // these fall through to moving the camera.
  if (m.ctrl && selection && !m.shift) {
    recordUndo(editor, undo::Moved);
    moveSelection(editor, 5.0f * static_cast<float>(dx), 5.0f * static_cast<float>(dy));
    editor.port.setStatus(0, "");
  } else if (m.ctrl && selection && m.shift) {
    recordUndo(editor, undo::Sized);
    resizeSelection(editor, 5.0f * static_cast<float>(dx), 5.0f * static_cast<float>(dy));
    editor.port.setStatus(0, "");
  } else if (m.shift) {
    // Shift pans across 60 at a time, and up or down moves the camera's depth by 20.
    view.camx += 60.0f * static_cast<float>(dx);
    view.camz += 20.0f * static_cast<float>(dy);
  } else {
    view.camx += 20.0f * static_cast<float>(dx);
    view.camy += 20.0f * static_cast<float>(dy);
  }
  redraw(editor);
}

void deleteKey(Editor& editor, CanvasWindow& window) {
  ZoneView& view = editor.zone.view;
  // Delete removes the selection only when no gesture is under way; while placing it cancels the
  // placing instead.
  if (view.mode == Idle && editor.zone.selectionCount > 0) {
    recordUndo(editor, undo::Deleted);
    int n = deleteSelectedObjects(editor);
    if (n > 1) editor.port.setStatus(0, "Deleted " + std::to_string(n) + " objects.");
    if (n > 0) markModified(editor);
    refreshPanel(editor);
    redraw(editor);
  } else if (placingObjects(editor)) {
    cancelPlacing(editor, &window);
  }
}

}  // namespace

void canvasResized(Editor& editor, int32_t width, int32_t height) {
  // Negative sizes count as 0, and the projection scale is reset on every resize.
  editor.canvas.width = std::max(width, 0);
  editor.canvas.height = std::max(height, 0);
  editor.canvas.scale = kProjectionScale;
}

void canvasMouse(Editor& editor, CanvasWindow& window, const CanvasMouseEvent& e) {
  CanvasState& c = editor.canvas;
  // The pointer position is kept only on enter and move; placeObjects drops objects at it.
  if (e.kind == CanvasMouseKind::Enter || e.kind == CanvasMouseKind::Move) {
    c.mouseX = e.x;
    c.mouseY = e.y;
  }
  if (!zoneOpen(editor)) {
    // With no zone open, a left click opens one, and every other mouse event is ignored.
    if (e.kind == CanvasMouseKind::LeftDown) noZoneClick(editor);
    return;
  }
  ZoneView& view = editor.zone.view;
  switch (e.kind) {
    case CanvasMouseKind::LeftDown: leftDown(editor, window, e); break;
    case CanvasMouseKind::LeftUp:
    // A release or leave ends a pan only if Shift+left started it.
    case CanvasMouseKind::Leave: endPress(editor, window, e, c.panSource == 1); break;
    case CanvasMouseKind::CaptureLost: endPress(editor, window, e, true); break;
    case CanvasMouseKind::Enter: break;
    case CanvasMouseKind::Move: mouseMove(editor, e, window); break;
    case CanvasMouseKind::RightClick:
      if (placingObjects(editor)) {
        cancelPlacing(editor, &window);
      } else if (!editor.zone.hiddenObjects.empty()) {
        restoreHidden(editor, true);
        redraw(editor);
        editor.port.setStatus(0, "");
      }
      break;
    case CanvasMouseKind::MiddleDown:
      // A middle-button pan starts only from Idle and returns to Idle.
      if (view.mode != Idle) break;
      c.panSource = 3;
      c.pressX = e.x;
      c.pressY = e.y;
      grab(editor, window, true);
      c.savedMode = Idle;
      view.mode = Panning;
      break;
    case CanvasMouseKind::MiddleUp:
      if (view.mode == Panning && c.panSource == 3) {
        grab(editor, window, false);
        view.mode = c.savedMode;
      }
      break;
    case CanvasMouseKind::Wheel: {
      if (view.mode != Idle && view.mode != Panning) break;
      const int zoomSetting = editor.prefs.mouseWheelZoom;
      // The wheel zooms when the zoom setting is nonzero or Ctrl is held, but not both; the
      // setting's value multiplies the zoom step, so its sign sets the direction.
      const bool zoom = (zoomSetting != 0) != e.modifiers.ctrl;
      const float d = static_cast<float>(e.wheelNotches);
      if (zoom)
        view.camz += kPanStep * d * static_cast<float>(zoomSetting);
      else
        view.camy += kPanStep * d;
      redraw(editor);
      break;
    }
  }
}

void canvasTimer(Editor& editor) {
  CanvasState& c = editor.canvas;
  // Ticks do nothing unless cycling runs in Idle mode on an open zone.
  if (!zoneOpen(editor) || editor.zone.view.mode != Idle || !c.cycleTimerRunning) return;
  c.cycleSkip += 1;
  // Each tick skips one more object under the press point, so successive ticks select ever deeper
  // objects.
  EditorObject* hit = hitTest(editor, c.pressX, c.pressY, c.cycleSkip);
  if (hit != nullptr) {
    if (c.lastClickedObject && (c.lastClickedObject->flags & objflag::Selected))
      deselectObject(editor, c.lastClickedObject);
    selectObject(editor, hit);
    c.lastClickedObject = hit;
  } else {
    // With nothing deeper, the last object picked is deselected and cycling stops.
    c.cycleSkip = -1;
    deselectObject(editor, c.lastClickedObject);
    stopCycling(editor);
  }
  refreshPanel(editor);
  redraw(editor);
}

void canvasFocusChanged(Editor& editor) { redraw(editor); }

void canvasCharacter(Editor& editor, CanvasWindow&, uint32_t) {
  // Any character typed while no game is open starts opening one.
  if (gameOpen(editor)) return;
  noZoneClick(editor);
}

void canvasKey(Editor& editor, CanvasWindow& window, const CanvasKeyEvent& e) {
  const Modifiers& m = e.modifiers;
  if (!zoneOpen(editor)) {
    // Without an open zone, only Z acts, and only with a game open.
    if (gameOpen(editor) && e.key == key::letter('Z')) noZoneClick(editor);
    return;
  }
  ZoneState& zone = editor.zone;
  ZoneView& view = zone.view;
  const bool selection = zone.selectionCount > 0;
  const bool placing = placingObjects(editor);
  switch (e.key) {
    case key::letter('A'):
      if (m.ctrl) {
        if (!placing) selectAllShown(editor);
      } else {
        toggleShowAreas(editor);
      }
      break;
    case key::letter('B'): toggleShowBlocks(editor); break;
    case key::letter('C'):
      if (m.ctrl) {
        copySelection(editor);
      } else if (EditorObject* area = onlySelected(editor, kind::Area)) {
        editScript(editor, "Action", "Edit area's Action script:", "action", area);
        refreshPanel(editor);
      }
      break;
    case key::letter('D'):
      if (m.ctrl) {
        // The zone is marked modified only when something was duplicated.
        if (duplicateSelection(editor) > 0) markModified(editor);
      } else if (EditorObject* block = onlySelected(editor, kind::Block)) {
        editScript(editor, "Die", "Edit block's Die script:", "die", block);
      } else if (!selection) {
        editScript(editor, "Zone Death Script", "Edit zone's Death script:", "death", nullptr);
      }
      break;
    case key::letter('E'): toggleShowEntrances(editor); break;
    case key::letter('F'):
      if (selection && zone.selectionKind != kind::Entrance) {
        recordUndo(editor, undo::Attributes);
        fitObjects(editor);
      }
      break;
    case key::letter('G'):
      if (selection) alignToGrid(editor);
      break;
    case key::letter('H'):
      if (placing) break;
      if (m.shift) {
        if (!zone.hiddenObjects.empty()) {
          restoreHidden(editor, false);
          redraw(editor);
        }
      } else if (selection) {
        hideSelection(editor);
        refreshPanel(editor);
        redraw(editor);
      }
      break;
    case key::letter('I'):
      if (m.ctrl) {
        if (selection) toggleInvisible(editor);
      } else {
        zone.invertBackground = !zone.invertBackground;
        redraw(editor);
      }
      break;
    case key::letter('L'):
      if (selection) {
        if (placing) break;
        deselectAll(editor);
        redraw(editor);
      } else if (zone.levelCount() > 0) {
        int n = zone.levelCount();
        int cur = ((zone.currentLevel % n) + n) % n;
        zone.currentLevel = m.shift ? (cur + n - 1) % n : (cur + 1) % n;
      }
      refreshPanel(editor);
      redraw(editor);
      break;
    case key::letter('M'):
      if (selection) {
        float dx = 0.0f, dy = 0.0f;
        if (!promptNumberPair(editor, &dx, &dy)) break;
        recordUndo(editor, undo::Attributes);
        moveSelection(editor, dx, dy);
        refreshPanel(editor);
        redraw(editor);
      }
      break;
    case key::letter('N'):
      if (EditorObject* area = onlySelected(editor, kind::Area)) {
        editScript(editor, "Enter", "Edit area's Enter script:", "enter", area);
        refreshPanel(editor);
      }
      break;
    case key::letter('Q'):
      if (selection) {
        recordUndo(editor, undo::Attributes);
        squareSelection(editor, 1);
      }
      break;
    case key::letter('R'):
      if (selection) {
        recordUndo(editor, undo::Attributes);
        rotateSelection(editor);
      }
      break;
    case key::letter('S'):
      if (EditorObject* block = onlySelected(editor, kind::Block)) {
        editScript(editor, "StandOn", "Edit block's StandOn script:", "standon", block);
        refreshPanel(editor);
      } else if (!selection) {
        editScript(editor, "Zone Start Script", "Edit zone's Start script:", "start", nullptr);
      }
      break;
    case key::letter('T'): toggleShowPaths(editor); break;
    case key::letter('V'):
      if (m.ctrl) pasteFromClipboard(editor);
      break;
    case key::letter('W'):
      if (selection) {
        recordUndo(editor, undo::Attributes);
        squareSelection(editor, -1);
      }
      break;
    case key::letter('X'):
      if (m.ctrl) {
        if (view.mode != Idle || !selection) break;
        if (copySelection(editor).empty()) break;  // kept when not on the clipboard
        recordUndo(editor, undo::Deleted);
        if (deleteSelectedObjects(editor) > 0) markModified(editor);
        refreshPanel(editor);
        redraw(editor);
      } else if (EditorObject* area = onlySelected(editor, kind::Area)) {
        editScript(editor, "Exit", "Edit area's Exit script:", "exit", area);
        refreshPanel(editor);
      }
      break;
    case key::letter('Z'):
      if (m.ctrl) {
        if (placing) {
          cancelPlacing(editor, &window);
        } else if (undoLastStep(editor) > 0) {
          markModified(editor);
        }
      } else if (view.mode == Idle) {
        chooseAndOpenZone(editor);
        updateWindowTitle(editor, true);
        redraw(editor);
      }
      break;
    case key::Delete: deleteKey(editor, window); break;
    case key::Insert:
      // Any pan, drag or cycling ends before the new object is inserted.
      endPointerGesture(editor);
      insertObject(editor, 0);
      break;
    case key::Home:
      // Ctrl+Home centres the camera on the zone's first entrance, 150 in front of it; without
      // Ctrl or such an entrance it acts as plain Home.
      if (EditorObject* entrance = m.ctrl ? defaultEntranceRecord(editor) : nullptr) {
        view.camx = entrance->x + entrance->w / 2.0f;
        view.camy = entrance->y + entrance->h / 2.0f;
        view.camz = entrance->z - 150.0f;
      } else {
        cameraHomeEnd(editor, true);
      }
      redraw(editor);
      break;
    case key::End:
      cameraHomeEnd(editor, false);
      redraw(editor);
      break;
    case key::PageUp:
      // Page Up and Page Down move the camera's depth by three pan steps.
      view.camz += 3.0f * kPanStep;
      redraw(editor);
      break;
    case key::PageDown:
      view.camz -= 3.0f * kPanStep;
      redraw(editor);
      break;
    case key::Left: arrowKey(editor, -1, 0, m); break;
    case key::Right: arrowKey(editor, 1, 0, m); break;
    case key::Up: arrowKey(editor, 0, 1, m); break;
    case key::Down: arrowKey(editor, 0, -1, m); break;
    default: break;
  }
}

void toggleShowBlocks(Editor& editor) { toggleShow(editor, kind::Block); }
void toggleShowAreas(Editor& editor) { toggleShow(editor, kind::Area); }
void toggleShowEntrances(Editor& editor) { toggleShow(editor, kind::Entrance); }
void toggleShowPaths(Editor& editor) {
  editor.zone.showPaths = !editor.zone.showPaths;
  updateWindowTitle(editor, true);
  refreshPanel(editor);
  redraw(editor);
}

// Two selected objects show the second minus the first in list order, one block shows its top
// right corner, one area its size; anything else empties the status line.
void formatMeasurementReadout(Editor& editor) {
  std::vector<EditorObject*> s = selectedObjects(editor);
  std::string out;
  auto trimmedDecimal = [](float v) { return editor::trimmedDecimal(static_cast<double>(v)); };
  if (editor.zone.selectionCount == 2 && s.size() == 2) {
    out = "Distance: ( " + trimmedDecimal(s[1]->x - s[0]->x) + ",  " + trimmedDecimal(s[1]->y - s[0]->y) + ",  " +
          trimmedDecimal(s[1]->z - s[0]->z) + " )";
  } else if (editor.zone.selectionCount == 1 && s.size() == 1) {
    const EditorObject& o = *s[0];
    if (o.kind == kind::Block)
      out = "Top right: ( " + trimmedDecimal(o.x + o.w) + ",  " + trimmedDecimal(o.y + o.h) + " )";
    else if (o.kind == kind::Area)
      out = "Size: width = " + trimmedDecimal(o.w) + ",  height = " + trimmedDecimal(o.h);
  }
  editor.port.setStatus(0, out);
}

void selectAllShown(Editor& editor) {
  ZoneState& zone = editor.zone;
  if (!zoneOpen(editor) || zone.view.mode == Placing) return;
  // One walk in list order, each record asked for some steps ahead (a big zone's records
  // lie all over memory): a shown block, area or entrance is selected and every other
  // record not, and the count and the kind of the selection are taken on the way, as
  // deselecting all, selecting each shown object and recomputing the kind give them.
  flushBlockTemplate(editor);
  // One bit for each shown kind, at the kind's own value.
  const int32_t shownKinds = (zone.showBlocks ? 1 << kind::Block : 0) | (zone.showAreas ? 1 << kind::Area : 0) |
                             (zone.showEntrances ? 1 << kind::Entrance : 0);
  const auto& objects = zone.objects;
  constexpr std::size_t kAhead = 128;
  int count = 0;
  uint32_t selectedKinds = 0;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // The record 128 places ahead is prefetched for writing, as its flags will be changed.
    if (i + kAhead < objects.size()) __builtin_prefetch(objects[i + kAhead].get(), 1);
    EditorObject& o = *objects[i];
    const bool shown = o.kind >= kind::Block && o.kind <= kind::Entrance && ((shownKinds >> o.kind) & 1) != 0;
    o.flags = (o.flags & ~objflag::Selected) | (shown ? objflag::Selected : 0);
    count += shown ? 1 : 0;
    selectedKinds |= shown ? 1u << o.kind : 0u;
  }
  zone.selectionCount = count;
  // One kind among the selected objects is the selection's kind; none or several give none.
  zone.selectionKind = selectedKinds != 0 && (selectedKinds & (selectedKinds - 1)) == 0
                           ? static_cast<int32_t>(__builtin_ctz(selectedKinds))
                           : kSelectionNone;
  editor.port.refreshPanel();
  redraw(editor);
}

void focusOnSelection(Editor& editor, int d) {
  if (!zoneOpen(editor)) return;
  ZoneView& view = editor.zone.view;
  std::vector<EditorObject*> s = selectedObjects(editor);
  if (s.empty()) {
    // With nothing selected, the camera's depth moves by half a pan step in the direction d.
    view.camz += 0.5f * kPanStep * static_cast<float>(d);
    redraw(editor);
    return;
  }
  float minLeft = 0, maxRight = 0, minBottom = 0, maxTop = 0, minZ = 0;
  bool first = true;
  for (EditorObject* o : s) {
    // A checkpoint block is centred on its x, so its left edge is x - w/2.
    float left = (o->kind == kind::Block && (o->flags & objflag::Checkpoint)) ? o->x - o->w / 2.0f : o->x;
    float right = left + o->w, bottom = o->y, top = o->y + o->h;
    if (first) {
      minLeft = left, maxRight = right, minBottom = bottom, maxTop = top, minZ = o->z;
      first = false;
    } else {
      minLeft = std::min(minLeft, left), maxRight = std::max(maxRight, right);
      minBottom = std::min(minBottom, bottom), maxTop = std::max(maxTop, top), minZ = std::min(minZ, o->z);
    }
  }
  view.camx = (minLeft + maxRight) / 2.0f;
  view.camy = (minBottom + maxTop) / 2.0f;
  // The camera moves 10 per d in depth but never nearer than 15 in front of the nearest selected
  // object.
  view.camz = std::min(view.camz + 10.0f * static_cast<float>(d), minZ - 15.0f);
  redraw(editor);
}

void selectNextOfKind(Editor& editor, int d) {
  ZoneState& zone = editor.zone;
  if (!zoneOpen(editor) || zone.selectionCount != 1 || zone.view.mode == Placing) return;
  std::vector<EditorObject*> s = selectedObjects(editor);
  if (s.size() != 1) return;
  EditorObject* from = s[0];
  const int n = static_cast<int>(zone.objects.size());
  int at = 0;
  while (at < n && zone.objects[static_cast<size_t>(at)].get() != from) ++at;
  EditorObject* next = nullptr;
  for (int step = 1; step < n; ++step) {
    // The list is walked from the selected object in direction d with wrapping: with 5 records, at
    // 0 and d = -1, the first step looks at index 4.
    EditorObject* o = zone.objects[static_cast<size_t>(((at + step * d) % n + n) % n)].get();
    if (o->kind == from->kind && !(o->flags & objflag::Hidden)) {
      next = o;
      break;
    }
  }
  // With no other visible object of that kind the selection stays as it is.
  if (next == nullptr) return;
  deselectObject(editor, from);
  selectObject(editor, next);
  ZoneView& view = zone.view;
  // The camera centres on the new object, a checkpoint at its x and y, 150 in front of its depth.
  if (next->kind == kind::Block && (next->flags & objflag::Checkpoint)) {
    view.camx = next->x;
    view.camy = next->y;
  } else {
    view.camx = next->x + next->w / 2.0f;
    view.camy = next->y + next->h / 2.0f;
  }
  view.camz = next->z - 150.0f;
  refreshPanel(editor);
  redraw(editor);
}

void findBlockCommand(Editor& editor) {
  ZoneState& zone = editor.zone;
  if (!zoneOpen(editor) || zone.view.mode == Placing) return;
  ChooserRequest request;
  request.title = "Find Block";
  request.prompt = "Choose a named block:";
  std::vector<EditorObject*> named;
  for (const auto& o : zone.objects) {
    if (o->kind != kind::Block || o->node == nullptr || o->node->attr("oname").empty()) continue;
    named.push_back(o.get());
    // named and the chooser's items are filled in the same order, so the chosen index picks the
    // block directly.
    request.items.push_back(o->node->attr("oname"));
  }
  if (named.empty()) {
    editor.port.messageBox("ZorlED",
                           "This zone contains no named blocks.\r\nYou can name blocks by editing their Oname property.",
                           MessageIcon::Information);
    editor.port.focusCanvas();
    return;
  }
  int chosen = editor.port.runChooser(request);
  if (chosen >= 0 && static_cast<size_t>(chosen) < named.size()) {
    deselectAll(editor);
    // The chosen block is shown and unhidden, so the selection can see it.
    zone.showBlocks = true;
    EditorObject* block = named[static_cast<size_t>(chosen)];
    block->flags &= ~objflag::Hidden;
    zone.hiddenObjects.erase(std::remove(zone.hiddenObjects.begin(), zone.hiddenObjects.end(), block),
                             zone.hiddenObjects.end());
    selectObject(editor, block);
    refreshPanel(editor);
    focusOnSelection(editor, 1);
  }
  editor.port.focusCanvas();
}

void cancelPlacing(Editor& editor, CanvasWindow* window) {
  if (!zoneOpen(editor) || !placingObjects(editor)) return;
  discardPlacedObjects(editor);
  // With a window the grab is released through it; releasePointer covers the case without one.
  if (window) grab(editor, *window, false);
  releasePointer(editor);
  editor.zone.view.mode = Idle;
  editor.canvas.pendingDrag = nullptr;
  refreshPanel(editor);
  redraw(editor);
}

bool placingObjects(const Editor& editor) {
  const int32_t mode = editor.zone.view.mode;
  // A pan begun while placing still counts as placing, because the pan returns to Placing.
  return mode == Placing || (mode == Panning && editor.canvas.savedMode == Placing);
}

void endPointerGesture(Editor& editor) {
  CanvasState& c = editor.canvas;
  ZoneView& view = editor.zone.view;
  // The same ending as a release, but with no selection change and no window at hand.
  if (view.mode == Panning) {
    view.mode = c.savedMode;
  } else if (view.mode == Moving) {
    clampUndoKind(editor);
    view.mode = Idle;
  }
  releasePointer(editor);
  stopCycling(editor);
  c.pendingDrag = nullptr;
}

// Every gesture and cycling state returns to idle, and the last clicked object is forgotten.
void resetCanvasInteraction(Editor& editor) {
  CanvasState& c = editor.canvas;
  releasePointer(editor);
  stopCycling(editor);
  c.pendingDrag = nullptr;
  c.lastClickedObject = nullptr;
  c.cycleSkip = 0;
  c.panSource = 0;
  c.savedMode = Idle;
  editor.zone.view.mode = Idle;
}

}  // namespace zor::editor
