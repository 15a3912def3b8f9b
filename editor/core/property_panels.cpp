/*
 * Fills the property panel's PanelState from the selected blocks, areas or entrances, or from the
 * current level when nothing is selected, and writes edited fields back into the zone's XML
 * elements. Reading goes fillPanel → fillPanelFrom → fillBlock, fillArea, fillEntrance or
 * fillLevel. Writing goes applyFieldToSelection or applyPanelField → applyToElements → applyBlock,
 * applyArea, applyEntrance or applyLevel, each of which sets attributes, rereads the changed
 * objects and marks the game modified through finishEdit. One object or the level takes each
 * keystroke, and the panel's typing fields remember what the element held when a run began, so a
 * refused number can be taken back. Several objects take a field on Enter, after an undo step is
 * recorded.
 */
#include "editor/core/property_panels.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "editor/core/address_table.h"
#include "editor/core/canvas_drawing.h"
#include "editor/core/definition_dialogs.h"
#include "editor/core/edit_commands.h"
#include "editor/core/editor.h"
#include "editor/core/element_lines.h"
#include "editor/core/number_text.h"
#include "editor/core/undo.h"
#include "editor/core/zone_dialogs.h"
#include "format/values.h"
#include "platform/text.h"

namespace zor::editor {

// Display names, indexed like kFlagKeywords; the index constants in the anonymous namespace below
// depend on both tables keeping this order.
const std::array<const char*, kBlockFlagCount> kFlagNames = {
    "Solid",    "Cyclic",   "Dynamic",          "Motion",    "Scenic", "Circular", "No Border",
    "Spatial",  "Has Face", "Semi-solid",       "Sad Eyes",  "Semi-transparent", "Evil Eyes",
    "Light-up", "Deadly",   "Bouncy",           "Checkpoint", "Horizon", "Invisible", "Class"};
// Keywords as they stand in a block's comma-separated "flg" attribute; fillBlock finds them by
// substring search, not by whole list entries.
const std::array<const char*, kBlockFlagCount> kFlagKeywords = {
    "solid",   "cyclic", "dynamic", "motion",  "scenic",    "circular",   "noborder", "spatial",  "hasface",   "semisol",
    "sad",     "semitrans", "evil", "lightup", "deadly",    "bouncy",     "checkpoint", "horizon", "invisible", "class"};
// Index 0 has the empty keyword, so applying the first wave removes the "wave" attribute
// (setOrRemoveAll), and a "wave" that reads empty selects index 0 in fillBlock.
const std::array<const char*, kWaveCount> kWaveKeywords = {"", "square", "saw", "tri", "parabola", "prox", "rand"};
const std::array<const char*, kWaveCount> kWaveNames = {"Sine",      "Square",    "Sawtooth", "Triangle",
                                                        "Parabolic", "Proximity", "Random"};
// A block carries at most one of these after applyBlock writes its rate: rateIndex picks which
// one, and the caption at the same index names it.
const std::array<const char*, 3> kRateAttributes = {"freq", "fall", "smp"};
const std::array<const char*, 3> kRateCaptions = {"Frequency:", "Fall Speed:", "Spatial Frequency:"};

namespace {

// Positions in kFlagNames and kFlagKeywords, e.g. kMotion 3 is "Motion"/"motion" and kClassFlag 19
// is "Class", whose checkbox follows the class field rather than "flg".
constexpr int kMotion = 3, kCircular = 5, kSpatial = 7, kHasFace = 8, kSad = 10, kEvil = 12, kCheckpoint = 16,
              kHorizon = 17, kInvisible = 18, kClassFlag = 19;

// Strips only the ends: ",a,b," becomes "a,b", while an inner empty entry as in "a,,b" stays.
std::string trimCommas(std::string s) {
  while (!s.empty() && s.front() == ',') s.erase(s.begin());
  while (!s.empty() && s.back() == ',') s.pop_back();
  return s;
}

// An empty value means the attribute goes away rather than being stored as an empty string.
void setOrRemove(xml::Node* node, const char* attribute, const std::string& value) {
  if (value.empty()) {
    node->removeAttr(attribute);
  } else {
    node->setAttr(attribute, value);
  }
}

// The records' elements in the order they lie in memory: a big selection is written
// in that order rather than the drawing order, which jumps all over the document.
std::vector<xml::Node*> elementsInMemoryOrder(const std::vector<EditorObject*>& records) {
  std::vector<xml::Node*> nodes;
  nodes.reserve(records.size());
  for (const EditorObject* r : records) nodes.push_back(r->node);
  // The element pointer is its own sort key, so the nodes come out in ascending address order.
  sortByAddress(nodes, [](const xml::Node* node) { return node; });
  return nodes;
}

// Readies in one piece the memory that setting the attribute on every element takes.
void readyForAttribute(Editor& editor, const std::vector<xml::Node*>& nodes, std::string_view name,
                       std::size_t valueBytes) {
  // A single element gains nothing from one reservation; without a document there is nowhere to
  // reserve. The byte count sums each node's own estimate for this name and value length.
  if (nodes.size() < 2 || editor.game.document == nullptr) return;
  std::size_t bytes = 0;
  for (const xml::Node* node : nodes) bytes += node->setAttrBytes(name, valueBytes);
  editor.game.document->reserveForCopies(bytes);
}

// `value` into the attribute of every record's element, or the attribute removed when
// the value is empty.
void setOrRemoveAll(Editor& editor, const std::vector<EditorObject*>& records, const char* attribute,
                    const std::string& value) {
  const std::vector<xml::Node*> nodes = elementsInMemoryOrder(records);
  // Removing writes no value, so there is nothing to reserve.
  if (!value.empty()) readyForAttribute(editor, nodes, attribute, value.size());
  for (xml::Node* node : nodes) setOrRemove(node, attribute, value);
}

// The records' elements read again, all in one pass over the list.
void rereadRecords(Editor& editor, const std::vector<EditorObject*>& records) {
  // Collects the nodes first so rereadObjects handles them together rather than one call per
  // record.
  std::vector<xml::Node*> nodes;
  nodes.reserve(records.size());
  for (const EditorObject* r : records) nodes.push_back(r->node);
  rereadObjects(editor, nodes);
}

// Rereads every block, area and entrance, then resorts the zone's objects; used after the level
// list changes (a Z edit reorders levels, a level is deleted).
void rereadAll(Editor& editor) {
  std::vector<xml::Node*> nodes;
  for (const auto& o : editor.zone.objects) {
    if (o->kind == kind::Block || o->kind == kind::Area || o->kind == kind::Entrance) nodes.push_back(o->node);
  }
  rereadObjects(editor, nodes);
  sortObjects(editor.zone);
}

// The fields are sized even when the zone has no levels, so callers can index them. currentLevel
// is clamped: with 3 levels and currentLevel 5 the panel shows level 2 and its subtitle says
// "Level 2".
void fillLevel(const Editor& editor, PanelState& p) {
  p.kind = PanelKind::Level;
  p.title = "Level Properties";
  p.fields.assign(levelfield::FieldCount, "");
  const ZoneState& zone = editor.zone;
  if (zone.levels.empty()) return;
  const int current = std::clamp(zone.currentLevel, 0, zone.levelCount() - 1);
  const EditorLevel& level = zone.levels[static_cast<std::size_t>(current)];
  p.subtitle = "Level " + text::formatInt(current);
  p.fields[levelfield::Z] = level.zText;
  p.fields[levelfield::Color] = level.colourText;
  p.unlocked = level.unlocked != 0;
}

void fillBlock(const xml::Node* node, PanelState& p) {
  // With several objects selected `node` is null: the fields stay empty and flags, wave and rate
  // keep the PanelState defaults.
  p.fields.assign(blockfield::FieldCount, "");
  if (!node) return;
  auto f = [&](int field, const char* attribute) { p.fields[static_cast<std::size_t>(field)] = node->attr(attribute); };
  f(blockfield::Oname, "oname");
  f(blockfield::X, "x");
  f(blockfield::Y, "y");
  f(blockfield::W, "w");
  f(blockfield::H, "h");
  f(blockfield::Z, "z");
  f(blockfield::Level, "level");
  const std::string colour = node->attr("color");
  // Split at the first comma: "a,b" gives Color1 "a" and Color2 "b"; with no comma substr(0, npos)
  // takes the whole text and Color2 is empty.
  const std::size_t comma = colour.find(',');
  p.fields[blockfield::Color1] = colour.substr(0, comma);
  p.fields[blockfield::Color2] = comma == std::string::npos ? "" : colour.substr(comma + 1);
  f(blockfield::Trans, "trans");
  f(blockfield::Pri, "priority");
  f(blockfield::Persist, "persist");
  f(blockfield::Class, "class");
  f(blockfield::XLim, "xlim");
  f(blockfield::YLim, "ylim");
  f(blockfield::Duty, "duty");
  f(blockfield::Count, "count");
  f(blockfield::Phase, "phase");
  f(blockfield::Grav, "grav");
  const std::string flg = node->attr("flg");
  for (int i = 0; i < kBlockFlagCount; ++i) p.flags[static_cast<std::size_t>(i)] = flg.find(kFlagKeywords[static_cast<std::size_t>(i)]) != std::string::npos;
  // The Class checkbox is not read from "flg"; it is checked exactly when the class field is
  // non-empty.
  p.flags[kClassFlag] = !p.fields[blockfield::Class].empty();
  const std::string wave = node->attr("wave");
  // The first keyword equal to the attribute wins; an unmatched wave leaves waveIndex at its
  // default.
  for (int i = 0; i < kWaveCount; ++i) {
    if (wave == kWaveKeywords[static_cast<std::size_t>(i)]) {
      p.waveIndex = i;
      break;
    }
  }
  // The first non-empty of "freq", "fall", "smp" in that order sets both rateIndex and the rate
  // field.
  for (int i = 0; i < 3; ++i) {
    const std::string v = node->attr(kRateAttributes[static_cast<std::size_t>(i)]);
    if (!v.empty()) {
      p.rateIndex = i;
      p.fields[blockfield::Rate] = v;
      break;
    }
  }
  // A script counts as present when the matching child element exists.
  p.scriptPresent[0] = node->childByPath("standon") != nullptr;
  p.scriptPresent[1] = node->childByPath("die") != nullptr;
}

void fillArea(const xml::Node* node, PanelState& p) {
  p.fields.assign(areafield::FieldCount, "");
  if (!node) return;
  // The table order is the areafield numbering: applyArea uses the same table, so both must change
  // together.
  const char* attributes[areafield::FieldCount] = {"xlim", "ylim", "oname", "z", "level", "color", "zoom"};
  for (int i = 0; i < areafield::FieldCount; ++i) p.fields[static_cast<std::size_t>(i)] = node->attr(attributes[i]);
  p.deadly = std::string(node->attr("flg")).find("deadly") != std::string::npos;
  p.scriptPresent[0] = node->childByPath("enter") != nullptr;
  p.scriptPresent[1] = node->childByPath("exit") != nullptr;
  p.scriptPresent[2] = node->childByPath("action") != nullptr;
}

void fillEntrance(const xml::Node* node, PanelState& p) {
  p.fields.assign(entrancefield::FieldCount, "");
  if (!node) return;
  // The entrance name is what follows the first underscore of the element name: "entrance_north"
  // gives "north", a bare "entrance" gives "".
  const std::string name = node->name;
  const std::size_t underscore = name.find('_');
  p.fields[entrancefield::Name] = underscore == std::string::npos ? "" : name.substr(underscore + 1);
  p.fields[entrancefield::X] = node->attr("x");
  p.fields[entrancefield::Y] = node->attr("y");
  p.fields[entrancefield::Z] = node->attr("z");
  p.fields[entrancefield::Level] = node->attr("level");
}

// While the one selected object still follows the mouse, its position fields show
// what a click at the mouse would write (the placing click moves it by the world
// point under the mouse at its depth).
void fillPlacingPosition(const Editor& editor, const EditorObject& r, PanelState& p) {
  // The mouse pixel is turned into world units at the object's depth relative to the view and
  // added to the stored values; with "x" "10" and px 2.5 the field shows the decimal text of 12.5.
  const Projection view = canvasProjection(editor);
  const float zrel = view.relativeDepth(r.z);
  const float px = view.worldX(static_cast<float>(editor.canvas.mouseX), zrel);
  const float py = view.worldY(static_cast<float>(editor.canvas.mouseY), zrel);
  const xml::Node* e = r.node;
  auto moved = [](const std::string& number, float d) {
    return trimmedDecimal(static_cast<double>(format::readFloat(number) + d));
  };
  // A block's absent position or limits stay absent rather than being made from the mouse alone.
  if (r.kind == kind::Block) {
    if (!std::string(e->attr("x")).empty()) p.fields[blockfield::X] = moved(e->attr("x"), px);
    if (!std::string(e->attr("y")).empty()) p.fields[blockfield::Y] = moved(e->attr("y"), py);
    if (!std::string(e->attr("xlim")).empty()) p.fields[blockfield::XLim] = shiftLimits(e->attr("xlim"), px);
    if (!std::string(e->attr("ylim")).empty()) p.fields[blockfield::YLim] = shiftLimits(e->attr("ylim"), py);
  } else if (r.kind == kind::Area) {
    // An area that follows a named block, or whose limits are not a pair, stays where it is.
    if (!std::string(e->attr("oname")).empty()) return;
    // Only a limit written as a pair (holding a comma) is shifted.
    if (std::string(e->attr("xlim")).find(',') != std::string::npos)
      p.fields[areafield::XLim] = shiftLimits(e->attr("xlim"), px);
    if (std::string(e->attr("ylim")).find(',') != std::string::npos)
      p.fields[areafield::YLim] = shiftLimits(e->attr("ylim"), py);
  } else if (r.kind == kind::Entrance) {
    // An entrance's position is always shown shifted, without the emptiness test blocks get.
    p.fields[entrancefield::X] = moved(e->attr("x"), px);
    p.fields[entrancefield::Y] = moved(e->attr("y"), py);
  }
}

// Every edit marks the game modified and updates the title; `resort` is for depth or level
// changes, and `reread` here only decides whether the canvas is redrawn.
void finishEdit(Editor& editor, bool reread, bool resort) {
  markModified(editor);
  updateWindowTitle(editor, false);
  if (resort) sortObjects(editor.zone);
  if (reread) editor.port.redrawCanvas();
}

// Maps the field to its attribute and to whether the objects must be reread (and the canvas
// redrawn) or resorted; fields such as "oname", "persist", "duty", "count" and "grav" are written
// without either.
void applyBlock(Editor& editor, PanelState& panel, int field, const std::vector<EditorObject*>& records) {
  using namespace blockfield;
  struct Target {
    const char* attribute;
    bool reread;
    bool resort;
  };
  Target t{"", false, false};
  // A field index past the fields gives an empty value, which would remove the attribute.
  std::string value = field < static_cast<int>(panel.fields.size()) ? panel.fields[static_cast<std::size_t>(field)] : "";
  switch (field) {
    case Oname: t = {"oname", false, false}; break;
    case X: t = {"x", true, false}; break;
    case Y: t = {"y", true, false}; break;
    case W: t = {"w", true, false}; break;
    case H: t = {"h", true, false}; break;
    case Z: t = {"z", true, true}; break;
    case Level: t = {"level", true, true}; break;
    case Color1:
    case Color2:
      t = {"color", true, false};
      // Either colour field writes the pair: Color1 "a" and Color2 "b" give "a,b"; an empty Color2
      // gives just "a".
      value = panel.fields[Color2].empty() ? panel.fields[Color1] : panel.fields[Color1] + "," + panel.fields[Color2];
      break;
    case Trans: t = {"trans", true, false}; break;
    case Pri: t = {"priority", true, false}; break;
    case Persist: t = {"persist", false, false}; break;
    case Class:
      t = {"class", true, false};
      // The Class checkbox follows the field as fillBlock would set it.
      panel.flags[kClassFlag] = !value.empty();
      break;
    case XLim: t = {"xlim", true, false}; break;
    case YLim: t = {"ylim", true, false}; break;
    case Wave:
      t = {"wave", true, false};
      // The wave index is clamped into range; choosing index 0 writes the empty keyword and so
      // removes "wave".
      value = kWaveKeywords[static_cast<std::size_t>(std::clamp(panel.waveIndex, 0, kWaveCount - 1))];
      break;
    case Rate:
    // The text field and its choice box both target the attribute picked by rateIndex, and both
    // write the rate field's text.
    case RateChoice: t = {kRateAttributes[static_cast<std::size_t>(std::clamp(panel.rateIndex, 0, 2))], false, false}; break;
    case Duty: t = {"duty", false, false}; break;
    case Count: t = {"count", false, false}; break;
    case Phase: t = {"phase", true, false}; break;
    case Grav: t = {"grav", false, false}; break;
    default: return;
  }
  const bool rate = field == Rate || field == RateChoice;
  if (rate) value = panel.fields[Rate];
  // All three rate attributes are cleared first, so switching the choice from "freq" to "fall"
  // moves the value rather than leaving both; an empty value leaves none.
  if (rate) {
    for (xml::Node* node : elementsInMemoryOrder(records)) {
      for (const char* a : kRateAttributes) node->removeAttr(a);
      if (!value.empty()) node->setAttr(t.attribute, value);
    }
  } else {
    setOrRemoveAll(editor, records, t.attribute, value);
  }
  if (t.reread) rereadRecords(editor, records);
  // The status line confirms the attribute only when it went to several objects.
  if (records.size() > 1) editor.port.setStatus(0, "Applied attribute: '" + std::string(t.attribute) + "'");
  finishEdit(editor, t.reread, t.resort);
}

// applyArea checks its field range; fields up to Level (xlim, ylim, oname, z, level) are reread
// and redrawn, while color and zoom are only written and marked modified.
void applyArea(Editor& editor, PanelState& panel, int field, const std::vector<EditorObject*>& records) {
  const char* attributes[areafield::FieldCount] = {"xlim", "ylim", "oname", "z", "level", "color", "zoom"};
  if (field < 0 || field >= areafield::FieldCount) return;
  const bool reread = field <= areafield::Level;
  const bool resort = field == areafield::Z || field == areafield::Level;
  setOrRemoveAll(editor, records, attributes[field], panel.fields[static_cast<std::size_t>(field)]);
  if (reread) rereadRecords(editor, records);
  finishEdit(editor, reread, resort);
}

void applyEntrance(Editor& editor, PanelState& panel, int field, const std::vector<EditorObject*>& records) {
  const std::string& value = panel.fields[static_cast<std::size_t>(field)];
  // The name lives in the element's tag, not in an attribute, so it is handled apart from the
  // other fields.
  if (field == entrancefield::Name) {
    // The element name carries the entrance's name, and the game's command
    // line splits zone and entrance at ":": only names that stay one name.
    if (!value.empty() && !isValidZoneId(value)) {
      editor.port.messageBox("ZorlED", "An entrance name may hold only letters, digits, '_', '-' and '.'.",
                             MessageIcon::Warning);
      // The field shows again the name the element keeps.
      if (!records.empty()) {
        // A fresh panel filled from the first record's element yields the name it still carries.
        PanelState kept;
        fillEntrance(records.front()->node, kept);
        panel.fields[entrancefield::Name] = kept.fields[entrancefield::Name];
      }
      return;
    }
    // An empty name gives the bare tag "entrance", which fillEntrance reads back as an empty name.
    for (EditorObject* r : records) r->node->setName(value.empty() ? "entrance" : "entrance_" + value);
    finishEdit(editor, false, false);
    return;
  }
  // Index 0 is unused here because the name was handled above; the rest follow entrancefield
  // numbering.
  const char* attributes[entrancefield::FieldCount] = {"", "x", "y", "z", "level"};
  const bool resort = field == entrancefield::Z || field == entrancefield::Level;
  setOrRemoveAll(editor, records, attributes[field], value);
  rereadRecords(editor, records);
  finishEdit(editor, true, resort);
}

// Needs an open zone and at least one level. currentLevel is clamped before use, so `old` is
// always a valid index.
void applyLevel(Editor& editor, PanelState& panel, int field) {
  ZoneState& zone = editor.zone;
  if (zone.levels.empty() || !zone.openZoneNode) return;
  const int old = std::clamp(zone.currentLevel, 0, zone.levelCount() - 1);
  EditorLevel& level = zone.levels[static_cast<std::size_t>(old)];
  const std::string& value = panel.fields[static_cast<std::size_t>(field)];
  if (field == levelfield::Z) {
    xml::Node* node = level.node;
    level.zText = value;
    node->setAttr("z", value);
    level.z = format::readFloat(value);
    // The stable sort keeps levels of equal z in their former order. Example: levels at z 0, 10,
    // 20 with level 0 set to 15 sort to 10, 15, 20; the loop finds the edited node at 1, so
    // currentLevel becomes 1 and the levels are renumbered before every object is reread.
    std::stable_sort(zone.levels.begin(), zone.levels.end(),
                     [](const EditorLevel& a, const EditorLevel& b) { return a.z < b.z; });
    int now = old;
    for (int i = 0; i < zone.levelCount(); ++i) {
      if (zone.levels[static_cast<std::size_t>(i)].node == node) now = i;
    }
    zone.currentLevel = now;
    panel.subtitle = "Level " + text::formatInt(now);
    if (now != old) renumberLevels(zone, 2, now, old);
    rereadAll(editor);
  } else if (field == levelfield::Color) {
    level.colourText = value;
    // The parsed colour is kept alongside the text the panel shows.
    level.colour = readColourText(value);
    level.node->setAttr("color", value);
  } else {
    return;
  }
  finishEdit(editor, true, false);
}

// The panel fields the game reads as numbers (comma-separated where it reads a list),
// with the message a non-finite value gets: "nan" or "inf" would leave the game a
// zone it cannot show.
std::string numberFieldRefusal(const PanelState& panel, int field) {
  // Returns the warning for a number field, or empty for any other field, so callers use it both
  // as the message and as the test of whether a field is numeric.
  const auto number = [](const char* name) { return std::string(name) + " should be a number."; };
  const auto limits = [](const char* axis) { return std::string(axis) + " Limits format should be 'min,max'."; };
  switch (panel.kind) {
    case PanelKind::Block:
      switch (field) {
        case blockfield::X: return number("X");
        case blockfield::Y: return number("Y");
        case blockfield::W: return number("Width");
        case blockfield::H: return number("Height");
        case blockfield::Z: return number("Z");
        case blockfield::Trans: return number("Transparency");
        case blockfield::XLim: return limits("X");
        case blockfield::YLim: return limits("Y");
        case blockfield::Rate:
        case blockfield::RateChoice: {
          // The caption loses its trailing colon: "Fall Speed:" gives "Fall Speed should be a
          // number."
          std::string caption = kRateCaptions[static_cast<std::size_t>(std::clamp(panel.rateIndex, 0, 2))];
          if (!caption.empty() && caption.back() == ':') caption.pop_back();
          return number(caption.c_str());
        }
        case blockfield::Duty: return number("Duty cycle");
        case blockfield::Phase: return number("Phase");
        case blockfield::Grav: return number("Gravity");
        default: return "";
      }
    case PanelKind::Area:
      switch (field) {
        case areafield::XLim: return limits("X");
        case areafield::YLim: return limits("Y");
        case areafield::Z: return number("Z");
        case areafield::Zoom: return number("Zoom");
        default: return "";
      }
    case PanelKind::Entrance:
      switch (field) {
        case entrancefield::X: return number("X");
        case entrancefield::Y: return number("Y");
        case entrancefield::Z: return number("Z");
        default: return "";
      }
    case PanelKind::Level: return field == levelfield::Z ? number("Z") : "";
    default: return "";
  }
}

// The field a change of `field` shows in: the rate's choice box changes the rate field.
int shownField(const PanelState& panel, int field) {
  // The choice box shows nothing itself, so refusals and typing runs are tracked on the rate text
  // field.
  return field == blockfield::RateChoice && panel.kind == PanelKind::Block ? blockfield::Rate : field;
}

// The warning for a number field holding a non-finite value; empty when the field
// is no number field or its value is finite.
std::string nonFiniteRefusal(const PanelState& panel, int field) {
  // The message is looked up with the original field, while the value is read from the field that
  // shows it.
  const int shown = shownField(panel, field);
  if (shown < 0 || static_cast<std::size_t>(shown) >= panel.fields.size()) return "";
  const std::string message = numberFieldRefusal(panel, field);
  if (message.empty()) return "";
  const std::string& value = panel.fields[static_cast<std::size_t>(shown)];
  // Every comma part must read as finite: "1,nan" is refused by its second part, and text without
  // commas is one part.
  for (std::size_t i = 0, n = static_cast<std::size_t>(text::countChar(value, ',')) + 1; i < n; ++i) {
    if (!std::isfinite(format::readFloat(text::field(value, ',', i)))) return message;
  }
  return "";
}

// The refusal's warning, and the field shows again what the element keeps.
void showRefusal(Editor& editor, PanelState& panel, int field, const std::string& message) {
  const int shown = shownField(panel, field);
  editor.port.messageBox("ZorlED", message, MessageIcon::Warning);
  // The panel is refilled from the elements, but only the refused field (and for the rate, its
  // choice) is copied back; other fields keep what was typed.
  const PanelState kept = fillPanel(editor);
  if (kept.kind == panel.kind && static_cast<std::size_t>(shown) < kept.fields.size()) {
    panel.fields[static_cast<std::size_t>(shown)] = kept.fields[static_cast<std::size_t>(shown)];
    if (shown == blockfield::Rate && panel.kind == PanelKind::Block) panel.rateIndex = kept.rateIndex;
  }
}

// A number field holding a non-finite value is refused with a warning, and the
// field shows again what the element keeps. True when refused.
bool refuseNonFiniteField(Editor& editor, PanelState& panel, int field) {
  const std::string message = nonFiniteRefusal(panel, field);
  if (message.empty()) return false;
  showRefusal(editor, panel, field, message);
  return true;
}

// True when `field` is a number field whose text is on its way to a word the game
// reads as no finite number: some comma part is, past its blanks, a bare sign or
// blanks alone, or a sign and the start of "inf" or "nan" ("n", "-in"). Such text is
// not written while it is typed, so that a word refused when complete leaves the
// element as it was before the word was begun.
bool typingNonFiniteWord(const PanelState& panel, int field) {
  // Examples per comma part: " " and "-" hold the write, as do "i", "-in" and "Na"; "12" does not,
  // nor does a complete "inf" (nonFiniteRefusal judges that). An empty part with no blanks or sign
  // is skipped, so "1," is written.
  if (field < 0 || static_cast<std::size_t>(field) >= panel.fields.size()) return false;
  // Picking a rate in the choice box is a selection, not typing, so it is never held back.
  if (panel.kind == PanelKind::Block && field == blockfield::RateChoice) return false;
  if (numberFieldRefusal(panel, field).empty()) return false;
  const std::string& value = panel.fields[static_cast<std::size_t>(field)];
  for (std::size_t i = 0, n = static_cast<std::size_t>(text::countChar(value, ',')) + 1; i < n; ++i) {
    const std::string part = text::field(value, ',', i);
    std::size_t k = 0;
    while (k < part.size() && (part[k] == ' ' || part[k] == '\t')) ++k;
    const bool blanks = k > 0;
    const bool sign = k < part.size() && (part[k] == '-' || part[k] == '+');
    if (sign) ++k;
    const std::string rest = text::toLower(part.substr(k));
    if (rest.empty()) {
      if (blanks || sign) return true;
      continue;
    }
    for (const std::string_view word : {std::string_view("inf"), std::string_view("nan")}) {
      // Only a strict prefix counts; the whole word is left to the refusal.
      if (rest.size() < word.size() && word.substr(0, rest.size()) == rest) return true;
    }
  }
  return false;
}

}  // namespace

// Gives focus to the first field of the shown panel; a mixed selection or no open zone has no
// panel fields, so it returns false.
bool focusPanel(Editor& editor) {
  const PanelKind kind = fillPanel(editor).kind;
  int field = -1;
  switch (kind) {
    case PanelKind::Block: field = blockfield::Oname; break;
    case PanelKind::Area: field = areafield::XLim; break;
    case PanelKind::Entrance: field = entrancefield::Name; break;
    case PanelKind::Level: field = levelfield::Z; break;
    default: return false;
  }
  editor.port.focusPanelField(kind, field);
  return true;
}

// Only selected blocks, areas and entrances, in the zone's object order; other selected kinds
// never reach the panel.
std::vector<EditorObject*> selectedRecords(const Editor& editor) {
  std::vector<EditorObject*> out;
  for (const auto& o : editor.zone.objects) {
    if ((o->flags & objflag::Selected) &&
        (o->kind == kind::Block || o->kind == kind::Area || o->kind == kind::Entrance)) {
      out.push_back(o.get());
    }
  }
  return out;
}

namespace {

// The panel filled from the selected elements (or the current level) as they are;
// `placing`: the position fields of an object that follows the mouse show where a
// click would put it.
PanelState fillPanelFrom(const Editor& editor, bool placing) {
  // Without an open zone the default PanelState is returned. Nothing selected shows the level,
  // differing kinds show a Mixed panel with no fields, and several of one kind show empty fields
  // with the Enter hint.
  PanelState p;
  if (!editor.zone.openZoneNode) return p;
  const std::vector<EditorObject*> records = selectedRecords(editor);
  if (records.empty()) {
    fillLevel(editor, p);
    return p;
  }
  const int32_t first = records.front()->kind;
  for (const EditorObject* r : records) {
    if (r->kind != first) {
      p.kind = PanelKind::Mixed;
      p.title = "Properties";
      p.subtitle = "Multiple object types selected.";
      return p;
    }
  }
  const xml::Node* node = records.size() == 1 ? records.front()->node : nullptr;
  if (records.size() > 1) p.subtitle = "[Enter] applies property to all selected.";
  if (first == kind::Block) {
    p.kind = PanelKind::Block;
    p.title = "Block Properties";
    fillBlock(node, p);
  } else if (first == kind::Area) {
    p.kind = PanelKind::Area;
    p.title = "Area Properties";
    fillArea(node, p);
  } else {
    p.kind = PanelKind::Entrance;
    p.title = "Entrance Properties";
    fillEntrance(node, p);
  }
  // Placing positions are shown only for a single selection whose object is still marked
  // BeingPlaced.
  if (placing && node && (records.front()->flags & objflag::BeingPlaced)) fillPlacingPosition(editor, *records.front(), p);
  return p;
}

// A Mixed or empty panel applies nothing.
void applyToElements(Editor& editor, PanelState& panel, int field, const std::vector<EditorObject*>& records) {
  switch (panel.kind) {
    case PanelKind::Level: applyLevel(editor, panel, field); break;
    case PanelKind::Block: applyBlock(editor, panel, field, records); break;
    case PanelKind::Area: applyArea(editor, panel, field, records); break;
    case PanelKind::Entrance: applyEntrance(editor, panel, field, records); break;
    default: break;
  }
}

// The first keystroke of a run in `shown` notes what the element holds before it.
void beginTyping(const Editor& editor, PanelState& panel, int shown) {
  // A run lasts while edits stay on the same shown field. The start is read from the element, not
  // the panel, because the panel already holds the new keystroke.
  if (panel.typingField == shown) return;
  const PanelState held = fillPanelFrom(editor, false);
  if (held.kind != panel.kind || shown < 0 || static_cast<std::size_t>(shown) >= held.fields.size()) return;
  panel.typingField = shown;
  panel.typingStart = held.fields[static_cast<std::size_t>(shown)];
  panel.typingRateIndex = held.rateIndex;
}

// On a refusal: what the run wrote before it is taken back.
void takeBackTyping(Editor& editor, PanelState& panel, int shown, const std::vector<EditorObject*>& records) {
  // Only the run that began on this field can be taken back.
  if (panel.typingField != shown) return;
  const PanelState held = fillPanelFrom(editor, false);
  if (held.kind != panel.kind || static_cast<std::size_t>(shown) >= held.fields.size()) return;
  const bool rate = panel.kind == PanelKind::Block && shown == blockfield::Rate;
  // When the element still holds the run's start (and for the rate, its choice), nothing was
  // written and nothing needs restoring.
  if (held.fields[static_cast<std::size_t>(shown)] == panel.typingStart &&
      (!rate || held.rateIndex == panel.typingRateIndex)) {
    return;  // the run wrote nothing yet
  }
  // Restoring the start into the panel and applying it writes the old value back into the element.
  panel.fields[static_cast<std::size_t>(shown)] = panel.typingStart;
  if (rate) panel.rateIndex = panel.typingRateIndex;
  applyToElements(editor, panel, shown, records);
}

}  // namespace

// The public fill shows where a click would put an object that follows the mouse.
PanelState fillPanel(const Editor& editor) { return fillPanelFrom(editor, true); }

// Removes `k` as a whole list entry and, when `add` is set, appends it at the end. Example:
// "solid,motion" with k "motion": ",solid,motion," loses ",motion," and trims to "solid"; with add
// it becomes "solid,motion" again.
std::string flagListWith(const std::string& f, const std::string& k, bool add) {
  std::string list = text::replaceAll("," + f + ",", "," + k + ",", ",");
  list = trimCommas(list);
  if (add) list = trimCommas(list + "," + k);
  return list;
}

void applyPanelField(Editor& editor, PanelState& panel, int field) {
  const std::vector<EditorObject*> records = selectedRecords(editor);
  // One object or the level applies each keystroke; Enter over several applies what the field holds.
  const bool keystrokes = records.size() <= 1;
  // The run's start must be noted before anything is written for this keystroke, or takeBackTyping
  // would have nothing to restore to.
  if (keystrokes) beginTyping(editor, panel, shownField(panel, field));
  const std::string refusal = nonFiniteRefusal(panel, field);
  if (!refusal.empty()) {
    // The element goes back before the warning shows (the field that takes the focus
    // back after it begins another run).
    if (keystrokes) takeBackTyping(editor, panel, shownField(panel, field), records);
    showRefusal(editor, panel, field, refusal);
    return;
  }
  // A half-typed "inf" or "nan" is kept in the panel only; the element keeps its last good value
  // until the word is finished or replaced.
  if (keystrokes && typingNonFiniteWord(panel, field)) return;
  applyToElements(editor, panel, field, records);
}

// The Enter path. With several objects it refuses a shared non-empty block name or any entrance
// name, and refuses non-finite numbers before recording undo, so a refusal leaves no undo step.
// One object applies without recording undo here.
bool applyFieldToSelection(Editor& editor, PanelState& panel, int field) {
  const std::vector<EditorObject*> records = selectedRecords(editor);
  if (records.size() > 1) {
    if (panel.kind == PanelKind::Block && field == blockfield::Oname && !panel.fields[blockfield::Oname].empty()) {
      editor.port.messageBox("ZorlED", "You should not give multiple blocks the same name!", MessageIcon::Warning);
      return false;
    }
    if (panel.kind == PanelKind::Entrance && field == entrancefield::Name) {
      editor.port.messageBox("ZorlED", "You should not give multiple entrances the same name!", MessageIcon::Warning);
      return false;
    }
    if (refuseNonFiniteField(editor, panel, field)) return false;
    recordUndo(editor, undo::Attributes);
  }
  applyPanelField(editor, panel, field);
  return true;
}

bool applyFocusedField(Editor& editor) {
  const std::vector<EditorObject*> records = selectedRecords(editor);
  // Only several selected objects apply a field on Enter; otherwise, or when the focus is not on a
  // field of the panel for this kind, Enter returns the focus to the canvas.
  if (editor.zone.openZoneNode && records.size() > 1) {
    PanelState& panel = editor.panel;
    const int field = editor.port.focusedPanelField();
    const int32_t k = records.front()->kind;
    // Any record that is neither block nor area counts as an entrance, which holds because
    // selectedRecords admits only those three kinds.
    const PanelKind shows = k == kind::Block ? PanelKind::Block : k == kind::Area ? PanelKind::Area : PanelKind::Entrance;
    // Only a field of the panel that shows this selection (never a mixed one).
    if (field >= 0 && static_cast<std::size_t>(field) < panel.fields.size() && panel.kind == shows) {
      return applyFieldToSelection(editor, panel, field);
    }
  }
  editor.port.focusCanvas();
  editor.port.redrawCanvas();
  return false;
}

bool applyBlockFlag(Editor& editor, PanelState& panel, int index, bool checked) {
  // The Class flag is set through the class field, never through "flg".
  if (index < 0 || index >= kBlockFlagCount || index == kClassFlag) return false;
  const std::vector<EditorObject*> records = selectedRecords(editor);
  if (records.empty()) return false;
  const std::string name = kFlagNames[static_cast<std::size_t>(index)];
  if (records.size() > 1) {
    const std::string question = checked ? "Apply '" + name + "' flag to all selected blocks?"
                                         : "Remove '" + name + "' flag from all selected blocks?";
    // Declining resets the checkbox to its former state and writes nothing.
    if (editor.port.ask("ZorlED", question, QuestionButtons::YesNo) != Answer::Yes) {
      panel.flags[static_cast<std::size_t>(index)] = !checked;
      return false;
    }
  }
  panel.flags[static_cast<std::size_t>(index)] = checked;
  recordUndo(editor, undo::Attributes);
  const std::string keyword = kFlagKeywords[static_cast<std::size_t>(index)];
  for (EditorObject* r : records) {
    xml::Node* node = r->node;
    node->setAttr("flg", flagListWith(node->attr("flg"), keyword, checked));
    // Side effects run only for a single selection, and when unchecking only for Motion.
    if (records.size() == 1 && (checked || index == kMotion)) {
      if (index == kMotion && checked) {
        // Turning Motion on seeds empty limits from the position, so "x" "40" gives "xlim" "40".
        if (std::string(node->attr("xlim")).empty() && !std::string(node->attr("x")).empty()) {
          node->setAttr("xlim", node->attr("x"));
          panel.fields[blockfield::XLim] = node->attr("xlim");
        }
        if (std::string(node->attr("ylim")).empty() && !std::string(node->attr("y")).empty()) {
          node->setAttr("ylim", node->attr("y"));
          panel.fields[blockfield::YLim] = node->attr("ylim");
        }
      } else if (index == kMotion) {
        // Turning Motion off seeds an empty position from the first limit: "xlim" "10,50" gives
        // "x" "10".
        const std::string xs = text::field(node->attr("xlim"), ',', 0);
        if (std::string(node->attr("x")).empty() && !xs.empty()) {
          node->setAttr("x", xs);
          panel.fields[blockfield::X] = xs;
        }
        const std::string ys = text::field(node->attr("ylim"), ',', 0);
        if (std::string(node->attr("y")).empty() && !ys.empty()) {
          node->setAttr("y", ys);
          panel.fields[blockfield::Y] = ys;
        }
      } else if ((index == kSad || index == kEvil) && !panel.flags[kHasFace]) {
        node->setAttr("flg", flagListWith(node->attr("flg"), "hasface", true));
        panel.flags[kHasFace] = true;
      } else if (index == kSpatial && panel.fields[blockfield::Rate].empty()) {
        // A spatial block without any rate gets "smp" (rate choice 2) with a starting value.
        node->setAttr("smp", "0.01");
        panel.rateIndex = 2;
        panel.fields[blockfield::Rate] = "0.01";
      }
    }
  }
  rereadRecords(editor, records);
  markModified(editor);
  updateWindowTitle(editor, false);
  // Only flags that change the drawing redraw the canvas; the focus always goes back to it.
  const bool redraw = index == kMotion || index == kCircular || index == kHasFace || index == kSad ||
                      index == kEvil || index == kCheckpoint || index == kHorizon || index == kInvisible;
  if (redraw) editor.port.redrawCanvas();
  editor.port.focusCanvas();
  return true;
}

// Non-area records are skipped; when "deadly" was the only entry the list becomes empty and "flg"
// is removed. No undo step is recorded here.
void applyAreaDeadly(Editor& editor, PanelState& panel, bool checked) {
  panel.deadly = checked;
  for (EditorObject* r : selectedRecords(editor)) {
    if (r->kind != kind::Area) continue;
    setOrRemove(r->node, "flg", flagListWith(r->node->attr("flg"), "deadly", checked));
  }
  finishEdit(editor, false, false);
}

// Unlocked is written as "1" and removed rather than stored as "0".
void applyLevelUnlocked(Editor& editor, PanelState& panel, bool checked) {
  ZoneState& zone = editor.zone;
  if (zone.levels.empty()) return;
  EditorLevel& level = zone.levels[static_cast<std::size_t>(std::clamp(zone.currentLevel, 0, zone.levelCount() - 1))];
  panel.unlocked = checked;
  level.unlocked = checked ? 1 : 0;
  if (checked) {
    level.node->setAttr("unlocked", "1");
  } else {
    level.node->removeAttr("unlocked");
  }
  finishEdit(editor, false, false);
}

void swapBlockColours(Editor& editor, PanelState& panel) {
  const std::vector<EditorObject*> records = selectedRecords(editor);
  // Only one selected block can swap its colours.
  if (records.size() != 1 || panel.kind != PanelKind::Block) return;
  // With no second colour there is nothing to exchange: the first colour
  // never becomes empty.
  if (panel.fields[blockfield::Color2].empty()) return;
  // "a" and "b" become "b,a"; the block is parsed again and the whole panel refilled from it.
  const std::string colour = trimCommas(panel.fields[blockfield::Color2] + "," + panel.fields[blockfield::Color1]);
  records.front()->node->setAttr("color", colour);
  parseBlock(editor, records.front()->node, false, 0);
  panel = fillPanel(editor);
  finishEdit(editor, true, false);
}

// Only the colour fields of a block, an area or the level open the colour requester, starting from
// the field's current colour.
bool pickSwatchColour(Editor& editor, PanelState& panel, int field) {
  const bool block = panel.kind == PanelKind::Block && (field == blockfield::Color1 || field == blockfield::Color2);
  const bool area = panel.kind == PanelKind::Area && field == areafield::Color;
  const bool level = panel.kind == PanelKind::Level && field == levelfield::Color;
  if (!(block || area || level) || static_cast<std::size_t>(field) >= panel.fields.size()) return false;
  std::string& text = panel.fields[static_cast<std::size_t>(field)];
  int32_t chosen = 0;
  const bool picked = editor.port.chooseColour(readColourText(text), &chosen);
  editor.port.focusCanvas();
  if (!picked) return false;
  const std::string hex = colourText(chosen);
  // The level's colour goes through applyLevel, which writes the element and parsed colour.
  if (level) {
    text = hex;
    applyLevel(editor, panel, levelfield::Color);
    return true;
  }
  const std::vector<EditorObject*> records = selectedRecords(editor);
  if (records.empty()) return false;
  // Block colours record an undo step; area colours do not.
  if (block) recordUndo(editor, undo::Attributes);
  text = hex;
  for (EditorObject* r : records) {
    xml::Node* node = r->node;
    if (block) {
      const std::string colour = node->attr("color");
      const std::size_t comma = colour.find(',');
      const std::string first = colour.substr(0, comma);
      const std::string second = comma == std::string::npos ? "" : colour.substr(comma + 1);
      // Color1 replaces the first part and keeps the second: "a,b" with c gives "c,b", and "a"
      // gives "c" once trimmed. Color2 keeps the first: "a,b" gives "a,c".
      node->setAttr("color", field == blockfield::Color1 ? trimCommas(hex + "," + second) : first + "," + hex);
    } else {
      node->setAttr("color", hex);
    }
  }
  rereadRecords(editor, records);
  finishEdit(editor, true, false);
  return true;
}

// Copies the zone's persist tag into every selected element; with no tag the user may open the
// zone properties instead, and nothing is written.
void takeZonePersist(Editor& editor, PanelState& panel) {
  const std::vector<EditorObject*> records = selectedRecords(editor);
  if (records.empty()) return;
  const std::string& tag = editor.zone.view.persist;
  if (!tag.empty()) {
    panel.fields[blockfield::Persist] = tag;
    for (EditorObject* r : records) r->node->setAttr("persist", tag);
    finishEdit(editor, false, false);
  } else if (editor.port.ask("ZorlED",
                             "This zone does not have a Persist property.\r\nWould you like to edit zone properties now?",
                             QuestionButtons::YesNo) == Answer::Yes) {
    editZoneProperties(editor, false);
  }
  editor.port.focusCanvas();
}

void chooseBlockClass(Editor& editor, PanelState& panel) {
  const std::vector<EditorObject*> records = selectedRecords(editor);
  if (records.empty()) return;
  bool anyClass = false;
  // Only direct children of the game root named "class" with a non-empty name count as classes.
  for (const xml::Node* c = editor.game.root->firstElement(); c; c = c->nextElement()) {
    if (c->name == "class" && !std::string(c->attr("name")).empty()) anyClass = true;
  }
  if (!anyClass) {
    if (editor.port.ask("ZorlED", "This game does not have any block classes.\r\nWould you like to create one now?",
                        QuestionButtons::YesNo) == Answer::Yes) {
      createClass(editor);
    }
  } else if (chooseClass(editor, "Set Class", "Choose a block class:", panel.fields[blockfield::Class])) {
    const std::string name = editor.dialogs.chosenText;
    panel.fields[blockfield::Class] = name;
    panel.flags[kClassFlag] = true;
    for (EditorObject* r : records) r->node->setAttr("class", name);
    rereadRecords(editor, records);
    finishEdit(editor, true, false);
  }
  editor.port.focusCanvas();
}

// Returns -1 when the zone has no named blocks, 1 when the user chose one (its name in
// editor.dialogs.chosenText), and 0 when cancelled.
int chooseNamedBlock(Editor& editor, const std::string& title, const std::string& prompt, bool preselect) {
  std::vector<ChooserItem> items;
  std::vector<const EditorObject*> records;
  for (const auto& o : editor.zone.objects) {
    if (o->kind == kind::Block && !std::string(o->node->attr("oname")).empty()) {
      items.push_back({o->node->attr("oname"), o->node});
    }
  }
  if (items.empty()) return -1;
  // Items are sorted by name; the stable sort keeps blocks with the same name in zone order.
  std::stable_sort(items.begin(), items.end(), [](const ChooserItem& a, const ChooserItem& b) { return a.text < b.text; });
  int at = 0;
  // With preselect and exactly one selected block that is named, the chooser opens on it;
  // otherwise on the first item.
  if (preselect) {
    const std::vector<EditorObject*> selected = selectedRecords(editor);
    if (selected.size() == 1) {
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].datum == selected.front()->node) at = static_cast<int>(i);
      }
    }
  }
  editor.dialogs.chooserList = std::move(items);
  return runChooser(editor, title, prompt, at, false) ? 1 : 0;
}

void attachAreasToBlock(Editor& editor, PanelState& panel) {
  const int chosen = chooseNamedBlock(editor, "Select Block", "Select block to attach area to:", false);
  if (chosen == -1) {
    editor.port.messageBox("ZorlED",
                           "This zone contains no named blocks.\r\nYou can name blocks by editing their Oname property.",
                           MessageIcon::Information);
  } else if (chosen == 1) {
    const std::string name = editor.dialogs.chosenText;
    panel.fields[areafield::Oname] = name;
    std::vector<EditorObject*> areas;
    // Only selected areas take the block name; other selected kinds are left alone.
    for (EditorObject* r : selectedRecords(editor)) {
      if (r->kind != kind::Area) continue;
      r->node->setAttr("oname", name);
      areas.push_back(r);
    }
    rereadRecords(editor, areas);
    finishEdit(editor, true, false);
  }
  editor.port.focusCanvas();
}

bool deleteCurrentLevel(Editor& editor) {
  ZoneState& zone = editor.zone;
  if (!zone.openZoneNode || zone.levels.empty()) return false;
  // The last level is never deleted.
  if (zone.levelCount() == 1) {
    editor.port.messageBox("ZorlED", "You cannot delete this level.\r\nThere must always be at least one.",
                           MessageIcon::Warning);
    return false;
  }
  // The warning names reloading only when the game has a file it could be reloaded from.
  const std::string question = editor.game.path.empty()
                                   ? "Are you sure you want to delete this z-level?\r\nThis cannot be undone."
                                   : "Are you sure you want to delete this z-level?\r\nThis cannot be undone without "
                                     "reloading the file.";
  if (editor.port.ask("ZorlED", question, QuestionButtons::YesNo) != Answer::Yes) return false;
  const int index = std::clamp(zone.currentLevel, 0, zone.levelCount() - 1);
  // Levels are renumbered before the element is removed, while the deleted level's node is still
  // in the list.
  renumberLevels(zone, 1, index, 0);
  removeWithLine(*editor.game.document, zone.levels[static_cast<std::size_t>(index)].node);
  zone.levels.erase(zone.levels.begin() + index);
  // The current level clamps to the new last one: deleting index 2 of 3 leaves currentLevel 1.
  zone.currentLevel = std::min(index, zone.levelCount() - 1);
  rereadAll(editor);
  markModified(editor);
  updateWindowTitle(editor, true);
  editor.port.redrawCanvas();
  return true;
}

}  // namespace zor::editor
