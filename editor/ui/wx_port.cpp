/*
 * Implements the editor core's port with wxWidgets, passing status text, titles, dialogs,
 * clipboard, timers, child processes, the clock and canvas or panel calls to the main frame. Each
 * call that shows a modal dialog or blocks holds a ModalScope, and the shared depth count lets the
 * frame tell when the last one has closed. Any of these calls may come while the frame is absent
 * or hidden, so each checks it first. The alive_ flag is shared with desktop openers that may end
 * after the port is destroyed.
 */
#include "editor/ui/wx_port.h"

#include <wx/clipbrd.h>
#include <wx/colordlg.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/msgdlg.h>
#include <wx/process.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <gio/gio.h>

#include <cctype>

#include "editor/ui/canvas_panel.h"
#include "editor/ui/form_dialog.h"
#include "editor/ui/fixed_dialogs.h"
#include "editor/ui/flag_editor_windows.h"
#include "editor/ui/main_frame.h"
#include "editor/ui/script_editor_window.h"
#include "format/values.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"

namespace zor::editor::ui {

namespace {

// Passes the byte count so the conversion does not depend on a terminating zero byte.
wxString fromUtf8(const std::string& s) { return wxString::FromUTF8(s.data(), s.size()); }

// A hidden or absent frame gives no parent, so the dialog is not attached to a window that is not
// on screen.
wxWindow* dialogParent(MainFrame* frame) {
  return frame && frame->IsShown() ? static_cast<wxWindow*>(frame) : nullptr;
}

}  // namespace

// Counts the modal dialogs open, so that the after-event steps wait for them.
WxPort::ModalScope::ModalScope(WxPort& p) : port(p) { ++port.modalDepth_; }
// Only the outermost scope acts: with two nested dialogs, closing the inner one takes the depth
// from 2 to 1 and does nothing. Focus returns to the canvas before onModalEnded runs.
WxPort::ModalScope::~ModalScope() {
  if (--port.modalDepth_ == 0) {
    if (port.frame && port.frame->IsShown()) port.frame->canvas()->SetFocus();
    if (port.onModalEnded) port.onModalEnded();
  }
}

// Only "\r\n" pairs change; a lone "\r" stays as it is.
std::string desktopLineBreaks(const std::string& text) { return text::replaceAll(text, "\r\n", "\n"); }

// The pattern alternates label and wildcard parts, so even indices are labels and are copied
// unchanged. Only odd parts have their letters bracketed: "XML|*.xml" splits into ["XML",
// "*.xml"], and "*.xml" becomes "*.[xX][mM][lL]". Non-letters pass through as they are.
std::string caseFreePattern(const std::string& pattern) {
  std::string out;
  const std::vector<std::string> parts = text::split(pattern, '|');
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '|';
    if (i % 2 == 0) {  // a label
      out += parts[i];
      continue;
    }
    for (char c : parts[i]) {
      if (std::isalpha(static_cast<unsigned char>(c))) {
        out += '[';
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out += ']';
      } else {
        out += c;
      }
    }
  }
  return out;
}

WxPort::WxPort() = default;
// Clears the shared flag, so a DesktopOpener that finishes later shows no box through this port.
WxPort::~WxPort() { *alive_ = false; }

void WxPort::setStatus(int field, const std::string& text) {
  // Field 0 is written to status field 0 and any other value to field 1. Nothing is written when
  // the frame has no status bar.
  if (frame && frame->GetStatusBar()) frame->SetStatusText(fromUtf8(text), field == 0 ? 0 : 1);
}

void WxPort::setTitle(const std::string& title) {
  if (frame) frame->SetTitle(fromUtf8(title));
}

void WxPort::messageBox(const std::string& title, const std::string& text, MessageIcon icon) {
  long style = wxOK;
  switch (icon) {
    case MessageIcon::Information: style |= wxICON_INFORMATION; break;
    case MessageIcon::Warning: style |= wxICON_WARNING; break;
    case MessageIcon::Error: style |= wxICON_ERROR; break;
    case MessageIcon::Question: style |= wxICON_QUESTION; break;
  }
  // The scope is declared before the dialog, so the dialog is destroyed first and the focus and
  // onModalEnded steps run once it is gone.
  ModalScope modal(*this);
  wxMessageDialog dialog(dialogParent(frame), fromUtf8(desktopLineBreaks(text)), fromUtf8(title), style);
  dialog.ShowModal();
}

Answer WxPort::ask(const std::string& title, const std::string& text, QuestionButtons buttons) {
  long style = wxICON_QUESTION | wxYES_NO;
  if (buttons == QuestionButtons::YesNoCancel) style |= wxCANCEL;
  ModalScope modal(*this);
  wxMessageDialog dialog(dialogParent(frame), fromUtf8(desktopLineBreaks(text)), fromUtf8(title), style);
  switch (dialog.ShowModal()) {
    case wxID_YES: return Answer::Yes;
    case wxID_NO: return Answer::No;
    // Closing the box without Yes or No counts as No when there are two buttons, and as Cancel
    // when there are three.
    default: return buttons == QuestionButtons::YesNo ? Answer::No : Answer::Cancel;
  }
}

int WxPort::runChooser(const ChooserRequest& request) {
  // Returns -1 without showing anything when there is no chooser window or no items.
  if (!windows.chooser || request.items.empty()) return -1;
  ModalScope modal(*this);
  return windows.chooser->run(request, frame);
}

bool WxPort::promptForText(const std::string& title, const std::string& prompt, const std::string& defaultText,
                           int fieldFlags, std::string* result) {
  if (!windows.input) return false;
  ModalScope modal(*this);
  return windows.input->run(title, prompt, defaultText, fieldFlags, result);
}

FileChoice WxPort::fileRequester(const FileRequest& request, bool save) {
  std::string folder = request.startPath;
  std::string name;
  // A start path that is not a folder is split, so the dialog opens in its folder with the file
  // name filled in. An empty path leaves both empty.
  if (!folder.empty() && !files::isFolder(folder)) {
    name = files::fileName(folder);
    folder = files::folderPart(folder);
  }
  ModalScope modal(*this);
  wxFileDialog dialog(dialogParent(frame), fromUtf8(request.title), fromUtf8(folder), fromUtf8(name),
                      fromUtf8(caseFreePattern(request.pattern)),
                      save ? wxFD_SAVE : (wxFD_OPEN | wxFD_FILE_MUST_EXIST));
  dialog.SetFilterIndex(request.patternIndex);
  FileChoice choice;
  if (dialog.ShowModal() != wxID_OK) return choice;
  choice.chosen = true;
  // The chosen path is made absolute against the current folder.
  choice.path = files::absolutePath(dialog.GetPath().utf8_string(), files::currentFolder());
  choice.patternIndex = dialog.GetFilterIndex();
  return choice;
}

FileChoice WxPort::openFileRequester(const FileRequest& request) { return fileRequester(request, false); }
FileChoice WxPort::saveFileRequester(const FileRequest& request) { return fileRequester(request, true); }

bool WxPort::runForm(FormRequest& request) {
  // Only window numbers 4 and 5 have dialogs; any other number returns false. The same number
  // selects the help page used by F1.
  wxDialog* window = request.window == 4 ? windows.zoneProperties : request.window == 5 ? windows.gameProperties : nullptr;
  if (!window) return false;
  ModalScope modal(*this);
  const HelpWindow page = request.window == 4 ? HelpWindow::ZoneProperties : HelpWindow::GameProperties;
  return runFormDialog(window, request, [this, page] { help(page); });
}

bool WxPort::runGFlagEditor(GFlagList& list) {
  if (!windows.gflagEditor) return false;
  ModalScope modal(*this);
  return runGFlagEditorWindow(windows.gflagEditor, *this, list, [this] { help(HelpWindow::GFlagEditor); });
}

bool WxPort::runZFlagEditor(ZFlagNames& names) {
  if (!windows.zflagEditor) return false;
  ModalScope modal(*this);
  return runZFlagEditorWindow(windows.zflagEditor, *this, names, [this] { help(HelpWindow::ZFlagEditor); });
}

bool WxPort::runSoundEditor(SoundRows& rows) {
  if (!windows.soundEditor) return false;
  ModalScope modal(*this);
  return runSoundEditorWindow(windows.soundEditor, *this, rows, [this] { help(HelpWindow::SoundEditor); });
}

bool WxPort::chooseColour(int32_t start, int32_t* chosen) {
  wxColourData data;
  data.SetChooseFull(true);
  // Colours are packed as 0xBBGGRR with red in the low byte, so 0x0000FF is pure red. A negative
  // start leaves the dialog's default colour. The result is packed the same way.
  if (start >= 0) data.SetColour(wxColour(start & 0xFF, (start >> 8) & 0xFF, (start >> 16) & 0xFF));
  ModalScope modal(*this);
  wxColourDialog dialog(dialogParent(frame), &data);
  if (dialog.ShowModal() != wxID_OK) return false;
  const wxColour c = dialog.GetColourData().GetColour();
  *chosen = static_cast<int32_t>(c.Red()) | (static_cast<int32_t>(c.Green()) << 8) | (static_cast<int32_t>(c.Blue()) << 16);
  return true;
}

namespace {
// X has two clipboards; Ctrl+C and Ctrl+V use the one that menus and keys use.
void useTheClipboard() {
#if defined(__WXGTK__) || defined(__WXX11__)
  wxTheClipboard->UsePrimarySelection(false);
#endif
}
}  // namespace

bool WxPort::setClipboardText(const std::string& text) {
  useTheClipboard();
  if (!wxTheClipboard->Open()) return false;
  // The clipboard is closed whether or not SetData succeeds; the return value reports SetData.
  const bool taken = wxTheClipboard->SetData(new wxTextDataObject(fromUtf8(text)));
  wxTheClipboard->Close();
  return taken;
}

std::string WxPort::clipboardText() {
  std::string text;
  useTheClipboard();
  if (wxTheClipboard->Open()) {
    // Only Unicode text is read. Other contents, or a clipboard that cannot be opened, give an
    // empty string.
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) {
      wxTextDataObject data;
      wxTheClipboard->GetData(data);
      text = data.GetText().utf8_string();
    }
    wxTheClipboard->Close();
  }
  return text;
}

void WxPort::startTimer(int id, int milliseconds) {
  if (!frame) return;
  // operator[] creates an empty slot for a new id. Each id gets one timer, whose events go to the
  // frame with that id, and later calls restart it with the new interval.
  auto& timer = timers_[id];
  if (!timer) timer = std::make_unique<wxTimer>(frame, id);
  timer->Start(milliseconds);
}

void WxPort::stopTimer(int id) {
  auto it = timers_.find(id);
  // An unknown id is ignored. A stopped timer stays in the map and is reused by startTimer.
  if (it != timers_.end()) it->second->Stop();
}

int WxPort::startProcess(const std::vector<std::string>& argv, const std::string& folder, bool wait) {
  if (argv.empty()) return -1;
  // The wxStrings are kept in owned because the wc_str pointers in args point into them. args ends
  // with nullptr as wxExecute requires.
  std::vector<wxString> owned;
  for (const std::string& a : argv) owned.push_back(fromUtf8(a));
  std::vector<const wchar_t*> args;
  for (const wxString& a : owned) args.push_back(a.wc_str());
  args.push_back(nullptr);
  wxExecuteEnv env;
  env.cwd = fromUtf8(folder);
  // The child gets a copy of this process's environment and runs in the given folder.
  wxGetEnvMap(&env.env);
  // Without waiting, returns 1 if wxExecute reports a started process and 0 otherwise. With
  // waiting, returns the exit code while a ModalScope is held, so the after-event steps wait for
  // the child.
  if (!wait) return wxExecute(args.data(), wxEXEC_ASYNC, nullptr, &env) != 0 ? 1 : 0;
  ModalScope modal(*this);
  return static_cast<int>(wxExecute(args.data(), wxEXEC_SYNC, nullptr, &env));
}

process::Result WxPort::runProgram(const std::vector<std::string>& argv, const std::string& folder) {
  // The scope counts the game run as modal, so onModalEnded runs once the game has ended.
  ModalScope modal(*this);
  // The hidden window reaches the screen first (drawing only: no input, no timer)...
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_UI);
  // ...then the event loop stays blocked on purpose: no event, timer or backup until the game ends.
  return process::runAndWait(argv, folder);
}

int64_t WxPort::now() {
  // The offset file is read fresh on each call, up to 64 bytes. A failed read leaves the local
  // clock unchanged.
  int64_t seconds = dates::localSecondsSince1970();
  if (!clockOffsetFile.empty()) {
    std::string offset;
    if (files::readFile(clockOffsetFile, offset, 64)) seconds += format::readInt64(offset);
  }
  return seconds;
}

void WxPort::pause(int milliseconds) {
  // Drawing only: the user's keys and clicks wait for the loop.
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_UI);
  // The sleep blocks the whole thread, and with it every event, for the full time.
  wxMilliSleep(static_cast<unsigned long>(milliseconds));
}

void WxPort::showMainWindow(bool shown) {
  if (frame) frame->Show(shown);
}

void WxPort::redrawCanvas() {
  if (frame) frame->canvas()->Refresh();
}

CanvasWindow* WxPort::canvasWindow() { return frame ? frame->canvas() : nullptr; }

void WxPort::focusCanvas() {
  if (frame && frame->IsShown()) frame->canvas()->SetFocus();
}

void WxPort::refreshPanel() {
  if (frame) frame->refreshProperties();
}

void WxPort::focusPanelField(PanelKind kind, int field) {
  if (frame) frame->focusPropertyField(kind, field);
}

int WxPort::focusedPanelField() { return frame ? frame->focusedPropertyField() : -1; }

void WxPort::setRecentFiles(const std::vector<std::string>& paths) {
  if (frame) frame->setRecentFiles(paths);
}

void WxPort::endProgram(int exitCode) {
  // The timers are destroyed before onEnd runs, so none of them fires during shutdown.
  timers_.clear();
  if (onEnd) onEnd(exitCode);
}

int WxPort::runScriptWindow(ScriptSession& session) {
  // Only a ScriptEditorWindow can run a session; any other window, or none, returns 0 with no
  // dialog shown.
  auto* window = dynamic_cast<ScriptEditorWindow*>(windows.script);
  if (!window) return 0;
  ModalScope modal(*this);
  return window->run(session, frame);
}

namespace {

// The desktop's opener, run without waiting for it. When it ends in failure (it
// found no program for the page), the one box that names the page; a page it
// opened ends it with success.
class DesktopOpener : public wxProcess {
 public:
  DesktopOpener(WxPort& port, std::shared_ptr<bool> portAlive, std::string path)
      : port_(port), portAlive_(std::move(portAlive)), path_(std::move(path)) {}
  // Nothing else owns the opener once it has been handed to wxExecute, so it deletes itself when
  // the process ends. A nonzero status shows the box only while the port still exists.
  void OnTerminate(int, int status) override {
    if (status != 0 && *portAlive_) port_.messageBox("ZorlED", helpPageFailureText(path_), MessageIcon::Warning);
    delete this;
  }

 private:
  WxPort& port_;
  std::shared_ptr<bool> portAlive_;
  std::string path_;
};

}  // namespace

bool WxPort::openWithDesktop(const std::string& path, const std::string& section) {
  // The page goes to the desktop's handler as a file address with its section;
  // the toolkit's own launcher would turn a file address back into a path, and a
  // path has no section. Without xdg-open the desktop's file associations are
  // asked directly. Neither shows a box of its own: a failure is the caller's
  // one box, or the opener's when it fails later.
  const wxString url = wxFileSystem::FileNameToURL(wxFileName(wxString::FromUTF8(path))) + wxString::FromUTF8(section);
  wxPathList searchPath;
  searchPath.AddEnvList("PATH");
  const wxString opener = searchPath.FindAbsoluteValidPath("xdg-open");
  if (!opener.empty()) {
    const wchar_t* argv[] = {opener.wc_str(), url.wc_str(), nullptr};
    auto* process = new DesktopOpener(*this, alive_, path);
    // When launching fails, no OnTerminate will arrive, so the opener is deleted here.
    if (wxExecute(argv, wxEXEC_ASYNC, process) > 0) return true;
    delete process;
    return false;
  }
  GError* error = nullptr;
  // Launch errors are only freed here; the caller learns of a failure from the false result alone.
  const bool opened = g_app_info_launch_default_for_uri(url.utf8_str(), nullptr, &error) != FALSE;
  if (error != nullptr) g_error_free(error);
  return opened;
}

}  // namespace zor::editor::ui
