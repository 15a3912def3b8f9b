/*
 * Builds and runs three modal editors on a dialog that the caller passes in again each time:
 * GFlags with check boxes and test-start options, ZFlag names, and sound slots. Each run empties
 * the dialog and places controls at design coordinates through a FittedLayout. It then fills a
 * list from the caller's data and binds handlers that call the editor-core commands and redisplay
 * the rows. Finally it shows the dialog through showWithList. Row edits change the caller's data
 * as they happen; only the GFlag test options are read back, and only on OK. The controls are
 * destroyed again before each run returns, so the handlers bound to them go too.
 */
#include "editor/ui/flag_editor_windows.h"

#include "editor/ui/fitted_layout.h"
#include "editor/ui/fixed_dialogs.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "editor/core/flag_editor_commands.h"
#include "platform/text.h"

namespace zor::editor::ui {
namespace {

wxString fromUtf8(const std::string& s) { return wxString::FromUTF8(s.data(), s.size()); }
wxString number(int i) { return fromUtf8(text::formatInt(i)); }

// Pictures of the GFlag list's check column.
constexpr int kUnchecked = 0;
// Indexes into the image list built by addCheckPictures, whose loop adds the unchecked picture
// first and the checked one second.
constexpr int kChecked = 1;

// The list's focused row, or -1.
int currentRow(wxListCtrl* list) {
  // Focus can differ from selection; after a list is refilled no row is focused, so this gives -1
  // until the user picks one.
  return static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED));
}

// Walks GetNextItem from -1 until it returns -1, so rows come in ascending order; the vector is
// empty when nothing is selected.
std::vector<int> selectedRows(wxListCtrl* list) {
  std::vector<int> rows;
  for (long i = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
       i = list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
    rows.push_back(static_cast<int>(i));
  }
  return rows;
}

// OK and Cancel, Enter for OK and Del for the current row; the dialog is
// emptied of an earlier showing first.
void prepare(wxDialog* dialog, const char* title, int width, int height) {
  // The client size set here is only the design size; each run later replaces it with the size
  // layout.apply returns.
  dialog->DestroyChildren();
  dialog->SetTitle(title);
  dialog->SetClientSize(width, height);
  dialog->SetEscapeId(wxID_CANCEL);
}

// OK always sits at x 25; cancelX puts Cancel near each dialog's right edge, e.g. 255 in a
// 360-wide dialog.
void addButtons(wxDialog* dialog, FittedLayout& layout, int y, int cancelX) {
  auto* ok = new wxButton(dialog, wxID_OK, "OK");
  layout.add(ok, 25, y, 80, 25);
  layout.add(new wxButton(dialog, wxID_CANCEL, "Cancel"), cancelX, y, 80, 25);
  ok->SetDefault();
}

// A list column as wide as its heading needs, at least its design width.
void addColumn(wxListCtrl* list, const char* heading, int width) {
  // The 16 pixels leave room around the heading text: a heading measuring 90 gives 106, which wins
  // over a design width of 90.
  list->AppendColumn(heading, wxLIST_FORMAT_LEFT, std::max(width, list->GetTextExtent(heading).x + 16));
}

// Shows the dialog with no row selected and the list focused; `onDelete` runs
// for Del on the current row, `help` for F1. True on OK. The keys are handled by a handler
// pushed for this showing only, as the dialog is shown again later.
bool showWithList(wxDialog* dialog, wxListCtrl* list, const std::function<void(int)>& onDelete,
                  const std::function<void()>& help) {
  // A stack object, popped again before this function returns, so the lambdas' references to
  // onDelete and help stay valid while bound.
  wxEvtHandler keys;
  keys.Bind(wxEVT_CHAR_HOOK, [dialog, list, &onDelete, &help](wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // Only a bare F1 asks for help; F1 with Ctrl, Shift or Alt is skipped on to the focused
    // control.
    if (key == WXK_F1 && event.GetModifiers() == wxMOD_NONE) {
      if (help) help();
    } else if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
      // Enter ends the dialog with OK whichever control has the focus.
      dialog->EndModal(wxID_OK);
    } else if ((key == WXK_DELETE || key == WXK_NUMPAD_DELETE) && currentRow(list) >= 0) {
      // Del does nothing while no row is focused, for example straight after a refill.
      onDelete(currentRow(list));
    } else {
      // Skipping lets every other key, such as Space for the GFlag checks, reach the focused
      // control.
      event.Skip();
    }
  });
  // The window's close box gives the same result as Cancel.
  keys.Bind(wxEVT_CLOSE_WINDOW, [dialog](wxCloseEvent&) { dialog->EndModal(wxID_CANCEL); });
  // Pushed on top so the key and close handlers see the dialog's events before its own handlers.
  dialog->PushEventHandler(&keys);
  list->SetFocus();
  bool confirmed = false;
  {
    KeepShownCentred place(dialog, dialog->GetClientSize());
    confirmed = dialog->ShowModal() == wxID_OK;
  }
  // False because the handler is the local above and must not be deleted by the dialog.
  dialog->PopEventHandler(false);
  return confirmed;
}

wxListCtrl* flagList(wxDialog* dialog, FittedLayout& layout, int height) {
  // Single selection: activation and Del act on one row.
  auto* list = new wxListCtrl(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL);
  layout.add(list, 5, 25, 350, height);
  // The unnamed first column holds only the check pictures, so it keeps a fixed 20-pixel width.
  list->AppendColumn("", wxLIST_FORMAT_LEFT, 20);
  addColumn(list, "Number", 80);
  addColumn(list, "Custom Name", 220);
  return list;
}

void addText(wxDialog* dialog, FittedLayout& layout, const char* text, int x, int y, int w, long style = 0) {
  layout.addLabel(new wxStaticText(dialog, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, style), x, y, w, 20);
}

// Rebuilds every row from flags; row i shows the number i, counting from 0, and image -1 leaves
// the extra last row without a picture.
void fillGFlagRows(wxListCtrl* list, const GFlagList& flags) {
  list->DeleteAllItems();
  const int n = static_cast<int>(flags.rows.size());
  for (int i = 0; i < n; ++i) {
    const GFlagRow& row = flags.rows[static_cast<std::size_t>(i)];
    list->InsertItem(i, "", row.checked ? kChecked : kUnchecked);
    list->SetItem(i, 1, number(i));
    list->SetItem(i, 2, fromUtf8(row.name));
  }
  // The last row adds rows: it has nothing to check.
  list->InsertItem(n, "", -1);
  list->SetItem(n, 2, "Double-click to add more...");
}

// The check column's pictures, drawn by the desktop's own check box.
void addCheckPictures(wxListCtrl* list) {
  const wxSize size = wxRendererNative::Get().GetCheckBoxSize(list);
  // Sized to the native check box, with room for the two pictures added below.
  auto* pictures = new wxImageList(size.x, size.y, true, 2);
  for (int flags : {0, static_cast<int>(wxCONTROL_CHECKED)}) {
    wxBitmap picture(size.x, size.y);
    {
      // The DC lives in its own scope so the bitmap is released from it before it goes into the
      // image list.
      wxMemoryDC dc(picture);
      dc.SetBackground(wxBrush(list->GetBackgroundColour()));
      dc.Clear();
      wxRendererNative::Get().DrawCheckBox(list, dc, wxRect(size), flags);
    }
    pictures->Add(picture);
  }
  // Assign hands ownership to the list, which deletes the image list with itself.
  list->AssignImageList(pictures, wxIMAGE_LIST_SMALL);
}

void setGFlagCheck(wxListCtrl* list, GFlagList& flags, int row, bool checked) {
  // Rows past flags.rows, such as the "add more" row, are ignored.
  if (row < 0 || row >= static_cast<int>(flags.rows.size())) return;
  flags.rows[static_cast<std::size_t>(row)].checked = checked;
  list->SetItemImage(row, checked ? kChecked : kUnchecked);
}

}  // namespace

// False at once for a null dialog; otherwise true only when the dialog ends with OK.
bool runGFlagEditorWindow(wxDialog* dialog, EditorPort& port, GFlagList& flags, const std::function<void()>& help) {
  if (!dialog) return false;
  prepare(dialog, "GFlag Editor", 360, 515);
  FittedLayout layout;
  addText(dialog, layout, "Double-click to rename GFlag, [Del] key to clear.", 10, 5, 330);
  wxListCtrl* list = flagList(dialog, layout, 300);
  addCheckPictures(list);
  fillGFlagRows(list, flags);
  // A click in the check column, or Space, turns the row's check over.
  // The rows are drawn by an inner window of the list, which gets the clicks.
  for (wxWindow* inner : list->GetChildren()) {
    inner->Bind(wxEVT_LEFT_DOWN, [list, inner, &flags](wxMouseEvent& event) {
      // The click arrives in the inner window's coordinates; going through screen coordinates puts
      // it in the list's, as GetItemRect uses.
      const wxPoint at = list->ScreenToClient(inner->ClientToScreen(event.GetPosition()));
      // The loop runs only for clicks left of the check column's right edge, and stops before the
      // "add more" row, which is never toggled.
      for (int row = 0; row < static_cast<int>(flags.rows.size()) && at.x < list->GetColumnWidth(0); ++row) {
        wxRect r;
        if (list->GetItemRect(row, r) && r.Contains(at)) {
          setGFlagCheck(list, flags, row, !flags.rows[static_cast<std::size_t>(row)].checked);
          break;
        }
      }
      // Skipped so the list still selects and focuses the clicked row.
      event.Skip();
    });
  }
  list->Bind(wxEVT_LIST_KEY_DOWN, [list, &flags](wxListEvent& event) {
    const int row = currentRow(list);
    // Space on the "add more" row, or with no focused row, changes nothing.
    if (event.GetKeyCode() == WXK_SPACE && row >= 0 && row < static_cast<int>(flags.rows.size())) {
      setGFlagCheck(list, flags, row, !flags.rows[static_cast<std::size_t>(row)].checked);
    }
    event.Skip();
  });
  addText(dialog, layout, "When testing game:", 10, 335, 130, wxALIGN_RIGHT);
  const char* modes[] = {"Load GFlags from savefile", "Clear all (like new game)", "Set each GFlag checked above"};
  std::vector<wxRadioButton*> modeButtons;
  for (int i = 0; i < 3; ++i) {
    modeButtons.push_back(
        new wxRadioButton(dialog, wxID_ANY, modes[i], wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0));
    layout.add(modeButtons.back(), 150, 335 + 20 * i, 210, 20);
  }
  // A testMode outside 0 to 2 shows the first option, "Load GFlags from savefile".
  modeButtons[static_cast<std::size_t>(flags.testMode >= 0 && flags.testMode <= 2 ? flags.testMode : 0)]->SetValue(true);
  addText(dialog, layout, "Start from:", 10, 400, 130, wxALIGN_RIGHT);
  // wxRB_GROUP starts a second group, so this pair does not clear the test-mode buttons.
  auto* nearest = new wxRadioButton(dialog, wxID_ANY, "Entrance nearest to camera", wxDefaultPosition, wxDefaultSize,
                                    wxRB_GROUP);
  layout.add(nearest, 150, 400, 210, 20);
  auto* main = new wxRadioButton(dialog, wxID_ANY, "Main (unnamed) entrance");
  layout.add(main, 150, 420, 210, 20);
  (flags.nearest ? nearest : main)->SetValue(true);
  addText(dialog, layout, "Selected entrance (always)", 170, 440, 190);
  addButtons(dialog, layout, 470, 255);
  // The fitted size replaces the design size 360 by 515.
  dialog->SetClientSize(layout.apply(360, 515));
  list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [&port, &flags, list](wxListEvent& event) {
    const long row = event.GetIndex();
    // Activation may rename a row or, on the last row, add rows, so the whole list is refilled
    // from flags afterwards.
    activateGFlagRow(port, flags, static_cast<int>(row));
    fillGFlagRows(list, flags);
    // Filling anew drops the selection and scrolls to the top: the row acted on
    // stays the selected one, in view.
    if (row >= 0 && row < list->GetItemCount()) {
      list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
      list->EnsureVisible(row);
    }
  });
  const bool confirmed = showWithList(dialog, list, [&flags, list](int row) {
    clearGFlagRow(flags, row);
    // Del on the "add more" row still reaches clearGFlagRow, but the list is left as it is.
    if (row < static_cast<int>(flags.rows.size())) {
      list->SetItem(row, 2, "");
      setGFlagCheck(list, flags, row, false);
    }
  }, help);
  // The check toggles and names are already in flags; only the test mode and start entrance are
  // taken from the dialog, and only on OK.
  if (confirmed) {
    for (int i = 0; i < 3; ++i) {
      if (modeButtons[static_cast<std::size_t>(i)]->GetValue()) flags.testMode = i;
    }
    flags.nearest = nearest->GetValue();
  }
  // Removes this run's controls so the next run of any editor on this dialog starts empty.
  dialog->DestroyChildren();
  return confirmed;
}

bool runZFlagEditorWindow(wxDialog* dialog, EditorPort& port, ZFlagNames& names, const std::function<void()>& help) {
  if (!dialog) return false;
  prepare(dialog, "ZFlag Editor", 360, 380);
  FittedLayout layout;
  addText(dialog, layout, "Double-click to rename ZFlag, [Del] key to clear.", 10, 5, 330);
  wxListCtrl* list = flagList(dialog, layout, 300);
  // A fixed kZoneFlagCount rows, without check pictures or an "add more" row.
  for (int i = 0; i < kZoneFlagCount; ++i) {
    list->InsertItem(i, "");
    list->SetItem(i, 1, number(i));
    list->SetItem(i, 2, fromUtf8(names.names[static_cast<std::size_t>(i)]));
  }
  addButtons(dialog, layout, 340, 255);
  dialog->SetClientSize(layout.apply(360, 380));
  list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [&port, &names, list](wxListEvent& event) {
    const int row = static_cast<int>(event.GetIndex());
    activateZFlagRow(port, names, row);
    // Only the activated row's name is rewritten, as the row count never changes here.
    if (row >= 0 && row < kZoneFlagCount) list->SetItem(row, 2, fromUtf8(names.names[static_cast<std::size_t>(row)]));
  });
  const bool confirmed = showWithList(dialog, list, [&names, list](int row) {
    clearZFlagRow(names, row);
    if (row < kZoneFlagCount) list->SetItem(row, 2, "");
  }, help);
  dialog->DestroyChildren();
  return confirmed;
}

namespace {

// Precondition: row is below rows.slots.size(); the number and default-name columns are set once
// and not touched here.
void showSoundRow(wxListCtrl* list, const SoundRows& rows, int row) {
  const SoundSlot& slot = rows.slots[static_cast<std::size_t>(row)];
  list->SetItem(row, 2, fromUtf8(slot.customName));
  list->SetItem(row, 3, fromUtf8(slot.file));
  list->SetItem(row, 4, fromUtf8(slot.volume));
}

}  // namespace

bool runSoundEditorWindow(wxDialog* dialog, EditorPort& port, SoundRows& rows, const std::function<void()>& help) {
  if (!dialog) return false;
  prepare(dialog, "Sound Editor", 490, 425);
  FittedLayout layout;
  // Multiple selection, so the buttons below act on every selected row.
  auto* list = new wxListCtrl(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
  addColumn(list, "Number", 50);
  addColumn(list, "Default Name", 90);
  addColumn(list, "Custom Name", 90);
  addColumn(list, "Custom WAV", 150);
  addColumn(list, "Custom Volume", 90);
  int columns = 0;
  // Sums the widths after addColumn has widened any column for its heading.
  for (int c = 0; c < list->GetColumnCount(); ++c) columns += list->GetColumnWidth(c);
  // The list shows its columns whole; the window grows with it.
  layout.addSpace(5, 5, 480, 340, wxSize(columns + 4 + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list), 0));
  layout.add(list, 5, 5, 480, 340);
  // One list row per slot; the default name comes from builtInSoundName and never changes.
  const int count = static_cast<int>(rows.slots.size());
  for (int i = 0; i < count; ++i) {
    list->InsertItem(i, number(i));
    list->SetItem(i, 1, fromUtf8(builtInSoundName(i)));
    showSoundRow(list, rows, i);
  }
  // Every row is rewritten after a command, as the commands may change any of the selected rows.
  auto showAll = [list, &rows, count] {
    for (int i = 0; i < count; ++i) showSoundRow(list, rows, i);
  };
  const struct {
    const char* label;
    int x;
    std::function<void()> action;
  } buttons[] = {
      {"Rename Selected", 5, [&] { renameSelectedSounds(port, rows, selectedRows(list), currentRow(list)); }},
      {"Select WAV...", 125, [&] { selectSoundWav(port, rows, selectedRows(list), currentRow(list)); }},
      {"Clear WAV", 245, [&] { clearSelectedWavs(rows, selectedRows(list)); }},
      {"Custom Volume", 365, [&] { setSelectedVolumes(port, rows, selectedRows(list), currentRow(list)); }},
  };
  for (const auto& b : buttons) {
    auto* button = new wxButton(dialog, wxID_ANY, b.label);
    layout.add(button, b.x, 350, 120, 20);
    // The action is copied into the handler; showAll is copied too.
    button->Bind(wxEVT_BUTTON, [action = b.action, showAll](wxCommandEvent&) {
      action();
      showAll();
    });
  }
  auto* ok = new wxButton(dialog, wxID_OK, "OK");
  layout.add(ok, 25, 385, 80, 25);
  layout.add(new wxButton(dialog, wxID_CANCEL, "Cancel"), 385, 385, 80, 25);
  ok->SetDefault();
  dialog->SetClientSize(layout.apply(490, 425));
  // Double-click does the same as "Rename Selected".
  list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [&port, &rows, list, showAll](wxListEvent&) {
    renameSelectedSounds(port, rows, selectedRows(list), currentRow(list));
    showAll();
  });
  // Del clears only the focused row, even with several rows selected.
  const bool confirmed = showWithList(dialog, list, [&rows, list](int row) {
    clearSoundRow(rows, row);
    if (row < static_cast<int>(rows.slots.size())) showSoundRow(list, rows, row);
  }, help);
  // Removes this run's controls before the dialog is used again.
  dialog->DestroyChildren();
  return confirmed;
}

}  // namespace zor::editor::ui
