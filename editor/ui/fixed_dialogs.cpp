/*
 * Builds the editor's fixed dialogs on wxWidgets over GTK: a list chooser, a one-line text prompt
 * and a script window that hosts a styled text control, plus a helper that creates other
 * fixed-size dialogs. Each dialog is made once by create and shown many times by run, which
 * refills its controls, lays them out again through FittedLayout and returns the user's answer.
 * While a dialog is shown modally, a KeepShownCentred object on the stack pushes an event handler
 * onto it that restores its client size and recentres it on its parent after size, move and show
 * events. Escape and the close box answer Cancel.
 */
#include "editor/ui/fixed_dialogs.h"

#include "editor/ui/fitted_layout.h"

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <cstdlib>

namespace zor::editor::ui {

namespace {

constexpr int kMargin = 5;

wxString fromUtf8(const std::string& s) { return wxString::FromUTF8(s.data(), s.size()); }

}  // namespace

bool ChooserDialog::create(wxWindow* parent) {
  if (!Create(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)) {
    return false;
  }
  panel_ = new wxPanel(this, wxID_ANY);
  prompt_ = new wxStaticText(panel_, wxID_ANY, "");
  keepOnOneLine(prompt_);
  list_ = new wxListBox(panel_, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
  ok_ = new wxButton(panel_, wxID_OK, "OK");
  cancel_ = new wxButton(panel_, wxID_CANCEL, "Cancel");
  layout();
  ok_->SetDefault();
  SetEscapeId(wxID_CANCEL);
  // Enter in the list answers through the list's activation when the key goes
  // down; the desktop then also clicks the default button, when the key comes
  // up, by then perhaps in the next chooser. A click counts only when the
  // button itself was pressed (mouse or key) while this chooser was shown.
  auto arm = [this](auto& e) {
    okPressed_ = true;
    e.Skip();
  };
  // Both handlers skip the event, so the button still presses as usual and only the flag is added.
  ok_->Bind(wxEVT_LEFT_DOWN, arm);
  ok_->Bind(wxEVT_KEY_DOWN, arm);
  // A button event with no press seen since run reset the flag is ignored, so Enter released after
  // an earlier chooser's answer cannot answer this one.
  ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (okPressed_) onOk();
  });
  // A double click answers at once; onOk still requires a selected row.
  list_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { onOk(); });
  // The desktop selects the list's first row when the list gets the focus; a
  // chooser without a preselection keeps none until the user picks one.
  list_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    // Deferred so it runs after the desktop's own selection; checked again because a pick in
    // between turns keepUnselected_ off.
    if (keepUnselected_) CallAfter([this] {
        if (keepUnselected_) list_->SetSelection(wxNOT_FOUND);
      });
  });
  auto userPicks = [this](auto& e) {
    keepUnselected_ = false;
    e.Skip();
  };
  list_->Bind(wxEVT_KEY_DOWN, [this, userPicks](wxKeyEvent& e) {
    // Enter answers only with a row picked; the list would pick its cursor row itself.
    const bool enter = e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER;
    // Returning without Skip swallows the key, so neither the list nor the default button acts on
    // it.
    if (enter && list_->GetSelection() == wxNOT_FOUND) return;
    userPicks(e);
  });
  list_->Bind(wxEVT_LEFT_DOWN, userPicks);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { finish(wxID_CANCEL); });
  return true;
}

void ChooserDialog::layout() {
  // A 240 by 240 design: the list fills the space between the 20-pixel prompt row and the 30-pixel
  // button row, starting at y 25 and 240 - 10 - 60 = 170 high.
  const int w = 240, h = 240, m = kMargin;
  FittedLayout fitted;
  fitted.addLabel(prompt_, m, m, w - 2 * m, 20);
  fitted.add(list_, m, m + 20, w - 2 * m, h - 2 * m - 60);
  fitted.add(ok_, 4 * m, h - m - 30, 80, 25);
  fitted.add(cancel_, w - 4 * m - 80, h - m - 30, 80, 25);
  const wxSize size = fitted.apply(w, h);
  panel_->SetSize(size);
  SetClientSize(size);
}

void ChooserDialog::onOk() {
  if (list_->GetSelection() != wxNOT_FOUND) finish(wxID_OK);
}

void ChooserDialog::finish(int code) {
  if (IsModal()) EndModal(code);  // a dialog ends once
}

int ChooserDialog::run(const ChooserRequest& request, wxWindow* mainWindow) {
  // An empty list answers -1 without showing anything, the same answer as Cancel.
  if (request.items.empty()) return -1;
  SetTitle(fromUtf8(request.title));
  prompt_->SetLabel(fromUtf8(request.prompt));
  layout();
  list_->Clear();
  for (const std::string& item : request.items) list_->Append(fromUtf8(item));
  // A preselection outside 0 to items - 1 is ignored; preselect 3 with three items selects
  // nothing.
  if (request.preselect >= 0 && request.preselect < static_cast<int>(request.items.size())) {
    list_->SetSelection(request.preselect);
  }
  // Saved so the stay-on-top flag set for this request is taken off again after the dialog closes.
  const long style = GetWindowStyleFlag();
  if (request.keepOnTop) SetWindowStyleFlag(style | wxSTAY_ON_TOP);
  // Centred on the first display's client area, so a 250-wide dialog on a 1920-wide area at x 0
  // goes to x (1920 - 250) / 2 = 835.
  if (request.centreOnDesktop && wxDisplay::GetCount() > 0) {
    const wxRect area = wxDisplay(0u).GetClientArea();
    const wxSize size = GetSize();
    SetPosition(wxPoint(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2));
  } else if (mainWindow && mainWindow->IsShown()) {
    CentreOnParent();
  } else {
    CentreOnScreen();
  }
  // Reset before every showing, so a press from an earlier showing cannot answer this one.
  okPressed_ = false;
  // Without a valid preselection the list starts with no row selected, and the focus handler keeps
  // it so until the user clicks or types.
  keepUnselected_ = request.preselect < 0 || request.preselect >= static_cast<int>(request.items.size());
  if (keepUnselected_) list_->SetSelection(wxNOT_FOUND);
  list_->SetFocus();
  int result = wxID_CANCEL;
  // Shown without KeepShownCentred here, since that helper would move the dialog over its parent.
  if (request.centreOnDesktop) {
    result = ShowModal();
  } else {
    // Shown again, the window keeps its size and place under a window manager.
    KeepShownCentred place(this, GetClientSize());
    result = ShowModal();
  }
  SetWindowStyleFlag(style);
  // The selected row on OK, otherwise -1 for Cancel, Escape or the close box.
  return result == wxID_OK ? list_->GetSelection() : -1;
}

bool InputDialog::create(wxWindow* parent) {
  if (!Create(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)) {
    return false;
  }
  panel_ = new wxPanel(this, wxID_ANY);
  prompt_ = new wxStaticText(panel_, wxID_ANY, "");
  keepOnOneLine(prompt_);
  field_ = new wxTextCtrl(panel_, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
  ok_ = new wxButton(panel_, wxID_OK, "OK");
  cancel_ = new wxButton(panel_, wxID_CANCEL, "Cancel");
  layout();
  ok_->SetDefault();
  SetEscapeId(wxID_CANCEL);
  // Enter in the field ends the dialog with OK directly, without going through the default button.
  field_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { EndModal(wxID_OK); });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndModal(wxID_CANCEL); });
  return true;
}

void InputDialog::layout() {
  // A 300 by 90 design: the buttons sit at y 90 - 5 - 30 = 55, each 50 pixels in from its side.
  const int w = 300, h = 90, m = kMargin;
  FittedLayout fitted;
  fitted.addLabel(prompt_, m, m, w - 2 * m, 20);
  fitted.add(field_, 2 * m, m + 20, w - 4 * m, 20);
  fitted.add(ok_, 10 * m, h - m - 30, 80, 25);
  fitted.add(cancel_, w - 10 * m - 80, h - m - 30, 80, 25);
  const wxSize size = fitted.apply(w, h);
  panel_->SetSize(size);
  SetClientSize(size);
}

bool InputDialog::run(const std::string& title, const std::string& prompt, const std::string& defaultText,
                      int fieldFlags, std::string* result) {
  SetTitle(fromUtf8(title));
  prompt_->SetLabel(fromUtf8(prompt));
  // Bit 1 limits typing to digits. Otherwise the validator is reset, because the dialog is reused
  // and may still hold an earlier digit filter.
  if (fieldFlags & 1) {
    field_->SetValidator(wxTextValidator(wxFILTER_DIGITS));
  } else {
    field_->SetValidator(wxDefaultValidator);
  }
  // ChangeValue sets the text without sending a text event.
  field_->ChangeValue(fromUtf8(defaultText));
  layout();
  CentreOnParent();
  // Selected so that the first key typed replaces the default text.
  field_->SelectAll();
  field_->SetFocus();
  int shown = wxID_CANCEL;
  {
    // Shown again, the window keeps its size and place under a window manager.
    KeepShownCentred place(this, GetClientSize());
    shown = ShowModal();
  }
  if (shown != wxID_OK) return false;
  // With a null result only the true or false answer is given.
  if (result) *result = field_->GetValue().utf8_string();
  return true;
}

bool ScriptWindow::create(wxWindow* parent, const wxFont& noticeFont) {
  if (!Create(parent, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER)) {
    return false;
  }
  SetClientSize(586, 440);
  SetMinClientSize(wxSize(440, 165));
  text_ = new wxStyledTextCtrl();
  // On failure text_ stays null and a notice label stands in its place; create still returns true,
  // so the window itself exists.
  if (!text_->Create(this, wxID_ANY, wxPoint(0, 0), GetClientSize())) {
    delete text_;
    text_ = nullptr;
    auto* notice = new wxStaticText(this, wxID_ANY, "Scintilla failed to initialize.", wxPoint(5, 5));
    notice->SetFont(noticeFont);
    wxMessageBox("Scintilla (the script editor) failed to initialize!", "ZorlED", wxOK | wxICON_WARNING);
  }
  return true;
}

namespace {

// Where the desktop shows a window with its frame: wx may not know the frame of a
// window that a window manager decorated before wx asked.
wxRect desktopRect(wxWindow* window) {
  // Without a GDK window, before the widget is realized, wx's own rectangle is the best known.
  GdkWindow* gdk = gtk_widget_get_window(static_cast<GtkWidget*>(window->GetHandle()));
  if (!gdk) return window->GetRect();
  GdkRectangle r;
  // The frame extents include the window manager's decorations, which GetRect may not.
  gdk_window_get_frame_extents(gdk, &r);
  return wxRect(r.x, r.y, r.width, r.height);
}

}  // namespace

KeepShownCentred::KeepShownCentred(wxDialog* dialog, wxSize inner)
    : state_(std::make_shared<State>(State{dialog, inner})) {
  dialog->SetClientSize(inner);
  if (wxWindow* parent = dialog->GetParent(); parent && parent->IsShown()) {
    const wxRect main = desktopRect(parent);
    const wxSize own = dialog->GetSize();
    dialog->Move(main.x + (main.width - own.x) / 2, main.y + (main.height - own.y) / 2);
  } else {
    dialog->CentreOnScreen();
  }
  // Each event is skipped so the dialog still handles it; the check runs on a later turn, after
  // the window manager has applied the change.
  auto later = [state = state_](wxEvent& event) {
    event.Skip();
    state->dialog->CallAfter([state] { check(*state); });
  };
  events_.Bind(wxEVT_SIZE, later);
  events_.Bind(wxEVT_MOVE, later);
  events_.Bind(wxEVT_SHOW, later);
  // Pushed ahead of the dialog's own handlers; the destructor pops it without deleting it, since
  // events_ is a member.
  dialog->PushEventHandler(&events_);
}

KeepShownCentred::~KeepShownCentred() {
  state_->active = false;
  state_->dialog->PopEventHandler(false);
}

void KeepShownCentred::check(State& state) {
  wxDialog* dialog = state.dialog;
  // After 10 corrections it stops, so a window manager that keeps changing the window cannot keep
  // it bouncing.
  if (!state.active || !dialog->IsShown() || state.corrections >= 10) return;
  bool corrected = false;
  if (dialog->GetClientSize() != state.inner) {
    dialog->SetClientSize(state.inner);
    corrected = true;
  }
  if (wxWindow* parent = dialog->GetParent(); parent && parent->IsShown()) {
    const wxRect main = desktopRect(parent);
    const wxSize own = dialog->GetSize();
    const wxPoint centred(main.x + (main.width - own.x) / 2, main.y + (main.height - own.y) / 2);
    const wxPoint at = dialog->GetPosition();
    // Positions within one pixel of centre are left alone, so rounding in the centring never
    // causes a move.
    if (std::abs(at.x - centred.x) > 1 || std::abs(at.y - centred.y) > 1) {
      dialog->Move(centred);
      corrected = true;
    }
  }
  // Only checks that changed something are counted toward the limit.
  if (corrected) ++state.corrections;
}

// Creates a dialog with a fixed client size: no resize border, and Escape answers Cancel.
bool createFixedDialog(wxDialog* dialog, wxWindow* parent, const char* title, int width, int height) {
  if (!dialog->Create(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                      wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)) {
    return false;
  }
  dialog->SetClientSize(width, height);
  dialog->SetEscapeId(wxID_CANCEL);
  return true;
}

}  // namespace zor::editor::ui
