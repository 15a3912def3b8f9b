// The editor's real windows under X, built as the program builds them: every
// side panel and every secondary window is shown and each text is measured
// against the room its control gives it, with a picture of each kept in the
// folder named by ZORLED_WINDOW_SHOTS. Also the menu access keys from the
// canvas, and dialogs shown again at their size and place.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/init.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "editor/core/commands.h"
#include "editor/core/editor.h"
#include "editor/core/flag_name_editors.h"
#include "editor/core/game_document.h"
#include "editor/core/script_edit.h"
#include "editor/core/selection.h"
#include "editor/core/zone_records.h"
#include "editor/ui/canvas_panel.h"
#include "editor/ui/main_frame.h"
#include "editor/ui/secondary_windows.h"
#include "editor/ui/wx_port.h"
#include "platform/files.h"
#include "tests/editor/ui/x_display_hold.h"
#include "tests/game/app/temp_folder.h"

namespace zor::editor::ui {
namespace {

// The program's desktop, except that file requesters and message boxes are only
// recorded: they are the desktop's own windows.
class TestPort : public WxPort {
 public:
  // Titles of the file requesters asked for, open and save alike, in order; each is answered with
  // a default-built FileChoice.
  std::vector<std::string> requesters;
  // Texts of message boxes and questions, in the order they came.
  std::vector<std::string> messages;
  FileChoice openFileRequester(const FileRequest& request) override {
    requesters.push_back(request.title);
    return {};
  }
  FileChoice saveFileRequester(const FileRequest& request) override {
    requesters.push_back(request.title);
    return {};
  }
  // When set, choosers are only recorded too (answered Cancel).
  bool recordChoosers = false;
  std::vector<std::string> choosers;
  // With recordChoosers off, the real chooser window runs; with it on, only the title is kept and
  // -1 is returned.
  int runChooser(const ChooserRequest& request) override {
    if (!recordChoosers) return WxPort::runChooser(request);
    choosers.push_back(request.title);
    return -1;
  }
  void messageBox(const std::string&, const std::string& text, MessageIcon) override { messages.push_back(text); }
  // Every question is recorded and answered No, so the editor always takes its No path.
  Answer ask(const std::string&, const std::string& text, QuestionButtons) override {
    messages.push_back(text);
    return Answer::No;
  }
  // When set, one-line inputs are only recorded and answered with this text.
  const char* promptAnswer = nullptr;
  std::vector<std::string> prompts;
  // With promptAnswer null, the real input window runs; otherwise the title is kept, the answer is
  // written to result and true is returned as though the user accepted it.
  bool promptForText(const std::string& title, const std::string& prompt, const std::string& defaultText,
                     int fieldFlags, std::string* result) override {
    if (!promptAnswer) return WxPort::promptForText(title, prompt, defaultText, fieldFlags, result);
    prompts.push_back(title);
    *result = promptAnswer;
    return true;
  }
};

// One zone with two blocks, one area and a west entrance, so each property panel has an object to
// show. select() counts objects of a kind in this order, so block 0 is "a" and block 1 is "b".
const char* kGame = R"(<zorlan version="1" gtitle="Layout">
<zone id="first" name="First" xlim="-300,300" ylim="-100,300">
<levels><level z="0" color="102030"/><level z="40"/></levels>
<block oname="a" x="-60" y="0" w="10" h="10" z="0" color="FF0000,00FF00" trans="0.5" priority="2"
  flg="semitrans,cyclic" xlim="897.1,937.1" ylim="-10,10" wave="parabola" smp="0.01" duty="0.5" count="3"
  phase="90" grav="1"><standon/></block>
<block oname="b" x="0" y="0" w="20" h="20" z="0"/>
<area xlim="897.1,937.1" ylim="-120.5,-100.5" z="0" color="00FF00" zoom="1.5" flg="deadly"><enter/></area>
<entrance_west x="10" y="20" z="0"/>
</zone>
</zorlan>
)";

// Lets the desktop catch up: handles what is pending for a while.
void settle(int milliseconds = 300) {
  // Each round empties GTK's pending events, then wx's pending events, then sleeps 10 ms, so a
  // call always lasts about the given time even when nothing is pending: the default 300 ms gives
  // about 30 rounds.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    wxTheApp->ProcessPendingEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The widget's GTK name, used only in fault lines; "?" when it has none.
std::string labelOf(GtkWidget* w) {
  const char* name = gtk_widget_get_name(w);
  return name ? name : "?";
}

// A control's texts against the room it is given: every label the toolkit draws,
// the text of each entry and the shown item of each drop-down.
void auditWidget(GtkWidget* widget, const std::string& where, std::vector<std::string>& faults) {
  // An unmapped widget returns before the walk reaches its children, so hidden controls and
  // everything inside them are never measured.
  if (!gtk_widget_get_mapped(widget)) return;
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  // Each fault line gives the text, the size it needs and this widget's allocation.
  auto fault = [&](const std::string& text, int needW, int needH) {
    faults.push_back(where + ": '" + text + "' needs " + std::to_string(needW) + "x" + std::to_string(needH) +
                     ", has " + std::to_string(a.width) + "x" + std::to_string(a.height) + " (" + labelOf(widget) +
                     ")");
  };
  if (GTK_IS_LABEL(widget)) {
    const char* text = gtk_label_get_text(GTK_LABEL(widget));
    if (text && *text) {
      // Logical extents include the full line height and advance, unlike ink extents, and they are
      // compared with the label's whole allocation.
      PangoRectangle ink, logical;
      pango_layout_get_pixel_extents(gtk_label_get_layout(GTK_LABEL(widget)), &ink, &logical);
      if (logical.width > a.width || logical.height > a.height) fault(text, logical.width, logical.height);
    }
  } else if (GTK_IS_ENTRY(widget)) {
    const char* text = gtk_entry_get_text(GTK_ENTRY(widget));
    if (text && *text) {
      PangoRectangle ink, logical;
      pango_layout_get_pixel_extents(gtk_entry_get_layout(GTK_ENTRY(widget)), &ink, &logical);
      // An entry's text is measured against its text area, which lies inside the frame and
      // padding, rather than against the whole allocation.
      GdkRectangle area;
      gtk_entry_get_text_area(GTK_ENTRY(widget), &area);
      if (logical.width > area.width || logical.height > area.height) {
        faults.push_back(where + ": field '" + text + "' needs " + std::to_string(logical.width) + "x" +
                         std::to_string(logical.height) + ", has " + std::to_string(area.width) + "x" +
                         std::to_string(area.height));
      }
    }
  } else if (GTK_IS_CELL_VIEW(widget)) {
    // A cell view is the shown item of a drop-down; its natural width and its natural height for
    // the given width must fit the allocation.
    int minW = 0, natW = 0, minH = 0, natH = 0;
    gtk_widget_get_preferred_width(widget, &minW, &natW);
    gtk_widget_get_preferred_height_for_width(widget, a.width, &minH, &natH);
    if (natW > a.width || natH > a.height) fault("drop-down item", natW, natH);
  }
  if (GTK_IS_CONTAINER(widget)) {
    std::vector<GtkWidget*> children;
    // gtk_container_forall also visits internal children, so labels inside buttons and the
    // drop-downs' cell views are reached. The children are gathered first and walked after the
    // callback returns.
    gtk_container_forall(
        GTK_CONTAINER(widget), [](GtkWidget* child, gpointer list) { static_cast<std::vector<GtkWidget*>*>(list)->push_back(child); },
        &children);
    for (GtkWidget* child : children) auditWidget(child, where, faults);
  }
}

// The wx class name, followed by the label in quotes when there is one, for example "wxButton
// 'OK'".
std::string describe(const wxWindow* w) {
  std::string s = wxString(w->GetClassInfo()->GetClassName()).utf8_string();
  const wxString label = w->GetLabel();
  if (!label.empty()) s += " '" + label.utf8_string() + "'";
  return s;
}

// Every shown control lies within the area of its parent (the whole scrolled area of
// a panel), and so within the window; list columns and status fields fit their texts.
void auditPlaces(wxWindow* parent, const std::string& where, std::vector<std::string>& faults) {
  // Room is the larger of client and virtual size on each axis. With client 300x400 and virtual
  // 300x900, a child lower down in a scrolled panel is checked against 300x900.
  wxSize room = parent->GetClientSize();
  const wxSize virt = parent->GetVirtualSize();
  room.x = std::max(room.x, virt.x);
  room.y = std::max(room.y, virt.y);
  for (wxWindow* child : parent->GetChildren()) {
    // Top-level children are dialogs with their own audit, and the status bar is measured by
    // auditStatusBar instead.
    if (!child->IsShown() || child->IsTopLevel() || dynamic_cast<wxStatusBar*>(child)) continue;
    wxRect r = child->GetRect();
    // In a scrolled parent, GetRect is relative to the view, so the origin's unscrolled position
    // is added. When scrolled down 120 px, a child shown at y=10 lies at y=130.
    if (auto* scrolled = dynamic_cast<wxScrollHelper*>(parent)) {
      r.Offset(scrolled->CalcUnscrolledPosition(wxPoint(0, 0)));
    }
    // GetRight and GetBottom are the last pixel inside the rectangle (x+width-1), so a child may
    // end at room-1 at most.
    if (r.x < 0 || r.y < 0 || r.GetRight() >= room.x || r.GetBottom() >= room.y) {
      faults.push_back(where + ": " + describe(child) + " at " + std::to_string(r.x) + "," + std::to_string(r.y) +
                       " " + std::to_string(r.width) + "x" + std::to_string(r.height) + " outside " +
                       std::to_string(room.x) + "x" + std::to_string(room.y) + " of " + describe(parent));
    }
    if (auto* list = dynamic_cast<wxListCtrl*>(child)) {
      int columns = 0;
      for (int c = 0; c < list->GetColumnCount(); ++c) columns += list->GetColumnWidth(c);
      // Beside the list's own scroll bar.
      const int room = list->GetSize().x - wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list);
      if (columns > room) {
        faults.push_back(where + ": the list's columns take " + std::to_string(columns) + ", it shows " +
                         std::to_string(room));
      }
      for (int c = 0; c < list->GetColumnCount(); ++c) {
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(c, column);
        // Each header needs its text extent plus 8 px of margin.
        const int need = list->GetTextExtent(column.GetText()).x + 8;
        if (need > list->GetColumnWidth(c)) {
          faults.push_back(where + ": column '" + column.GetText().utf8_string() + "' needs " + std::to_string(need) +
                           ", has " + std::to_string(list->GetColumnWidth(c)));
        }
      }
    }
    // Every child is walked with the same name, so nested panels are checked against their own
    // parent's room.
    auditPlaces(child, where, faults);
  }
}

void auditStatusBar(wxFrame* frame, const std::string& where, std::vector<std::string>& faults) {
  wxStatusBar* bar = frame->GetStatusBar();
  // Only fields with text are checked. A 120 px text needs 124 px; in the last field on a 24 px
  // high bar, it needs 148 px.
  for (int i = 0; i < bar->GetFieldsCount(); ++i) {
    const wxString text = bar->GetStatusText(i);
    if (text.empty()) continue;
    wxRect field;
    bar->GetFieldRect(i, field);
    int need = bar->GetTextExtent(text).x + 4;  // the text's margins
    // The last field shares its place with the size grip.
    if (i == bar->GetFieldsCount() - 1) need += bar->GetClientSize().y;
    if (need > field.width) {
      faults.push_back(where + ": status '" + text.utf8_string() + "' needs " + std::to_string(need) + ", has " +
                       std::to_string(field.width));
    }
  }
}

// Writes a picture of the window as shown into the shots folder.
void keepPicture(wxWindow* window, const std::string& name) {
  // With no folder, or an empty one, no picture is taken, but the audit still runs.
  const char* folder = std::getenv("ZORLED_WINDOW_SHOTS");
  if (!folder || !*folder) return;
  files::createPath(folder);
  // The picture is the GdkWindow's pixels as currently shown; without a realized GdkWindow, or
  // when capture fails, nothing is written. The name becomes the file stem, for example
  // panel_block.png.
  GdkWindow* gdk = gtk_widget_get_window(static_cast<GtkWidget*>(window->GetHandle()));
  if (!gdk) return;
  GdkPixbuf* picture =
      gdk_pixbuf_get_from_window(gdk, 0, 0, gdk_window_get_width(gdk), gdk_window_get_height(gdk));
  if (!picture) return;
  const std::string path = std::string(folder) + "/" + name + ".png";
  gdk_pixbuf_save(picture, path.c_str(), "png", nullptr, nullptr);
  g_object_unref(picture);
}

// Runs the GTK text walk from the window's own widget, then the wx placement walk, then the status
// bar check for frames, and keeps the picture last. The returned list is empty when everything
// fits.
std::vector<std::string> audit(wxWindow* window, const std::string& name) {
  std::vector<std::string> faults;
  auditWidget(static_cast<GtkWidget*>(window->GetHandle()), name, faults);
  auditPlaces(window, name, faults);
  if (auto* frame = dynamic_cast<wxFrame*>(window)) auditStatusBar(frame, name, faults);
  keepPicture(window, name);
  return faults;
}

// Puts each fault on its own line in the failure message.
std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

class EditorWindowsTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the temp folder and port exist before the editor is
  // constructed with the port. The secondary windows are kept in port.windows, where the tests
  // reach them. The game is written to a real file and loaded through the editor's own path before
  // zone 0 opens. The final settle lets the frame be mapped before any test measures it.
  EditorWindowsTest() : editor(port) {
    editor.folders.program = temp.path();
    editor.folders.data = temp.path();
    editor.folders.start = temp.path();
    editor.folders.preference = temp / "prefs/";
    frame = new MainFrame(editor);
    port.frame = frame;
    EXPECT_TRUE(frame->create(loadFonts(), [](const std::string&) {}));
    EXPECT_EQ(createSecondaryWindows(port, frame, frame->fonts(), editor.prefs), "");
    frame->canvas()->attach(&editor);
    const std::string path = temp / "layout.zorlan";
    EXPECT_TRUE(files::writeFileAtomic(path, kGame));
    EXPECT_TRUE(loadGameFileForEditing(editor, path));
    EXPECT_TRUE(openZone(editor, editor.game.zones.at(0).node));
    frame->layoutGadgets();
    frame->CentreOnScreen();
    frame->Show();
    frame->refreshProperties();
    settle(500);
  }
  // The port and canvas let go of the frame before Destroy. wx defers deleting a top-level window,
  // and the settle gives that deletion a chance to run.
  ~EditorWindowsTest() override {
    port.frame = nullptr;
    frame->canvas()->attach(nullptr);
    frame->Destroy();
    port.windows = FixedWindows{};
    settle(100);
  }

  // Each pick is (kind, n), meaning the n-th object of that kind in zone order; seen++ == nth
  // matches one object at most. An empty list leaves nothing selected, and a kind with too few
  // objects adds nothing.
  void select(std::initializer_list<std::pair<int32_t, int>> picks) {
    deselectAll(editor);
    for (auto [kind, nth] : picks) {
      int seen = 0;
      for (auto& o : editor.zone.objects) {
        if (o->kind == kind && seen++ == nth) selectObject(editor, o.get());
      }
    }
    frame->refreshProperties();
    settle();
  }

  // Runs `look` on the modal window once it is shown, then closes it as Cancel.
  void whenShown(wxDialog* dialog, std::function<void()> look) {
    // The command shows the dialog modally and does not return until it closes, so the look is
    // queued with CallAfter and runs inside the modal loop. It polls every 20 ms for up to 200
    // tries, about 4 s, and then runs the look regardless. The step holds a pointer to itself so
    // it can queue itself again.
    auto tries = std::make_shared<int>(0);
    auto step = std::make_shared<std::function<void()>>();
    *step = [this, dialog, look, tries, step] {
      if ((!dialog->IsShownOnScreen() || !gtk_widget_get_mapped(static_cast<GtkWidget*>(dialog->GetHandle()))) &&
          ++*tries < 200) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        frame->CallAfter(*step);
        return;
      }
      settle();
      look();
      // The look may already have ended the dialog itself, as the GFlag test does with OK.
      if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
    };
    frame->CallAfter(*step);
  }

  void expectFits(wxWindow* window, const std::string& name) {
    const std::vector<std::string> faults = audit(window, name);
    EXPECT_TRUE(faults.empty()) << joined(faults);
  }

  // The look is queued before dispatch because dispatchCommand blocks. looked is only set if the
  // queued step ran during that call.
  void dialogFits(Command command, wxDialog* dialog, const std::string& name) {
    bool looked = false;
    whenShown(dialog, [&] {
      expectFits(dialog, name);
      looked = true;
    });
    dispatchCommand(editor, *frame, command);
    EXPECT_TRUE(looked) << name << " was not shown";
  }

  zor::testing::TempFolder temp;
  TestPort port;
  Editor editor;
  MainFrame* frame = nullptr;
};

// Each entry is a selection plus a picture name: nothing selected, one of each kind, a block with
// an area, and two blocks.
TEST_F(EditorWindowsTest, EveryPanelShowsItsTextsWhole) {
  const struct {
    std::initializer_list<std::pair<int32_t, int>> picks;
    const char* name;
  } panels[] = {
      {{}, "panel_level"},
      {{{kind::Block, 0}}, "panel_block"},
      {{{kind::Area, 0}}, "panel_area"},
      {{{kind::Entrance, 0}}, "panel_entrance"},
      {{{kind::Block, 0}, {kind::Area, 0}}, "panel_mixed"},
      {{{kind::Block, 0}, {kind::Block, 1}}, "panel_blocks"},
  };
  markModified(editor);  // "Unsaved changes." in the status bar
  for (const auto& p : panels) {
    select(p.picks);
    // The whole frame is audited, including the properties panel and the status bar.
    expectFits(frame, p.name);
  }
}

TEST_F(EditorWindowsTest, EverySecondaryWindowShowsItsTextsWhole) {
  FixedWindows& w = port.windows;
  // Zone Properties and New Zone share one dialog, so it is checked once for each command.
  dialogFits(Command::ZoneProperties, w.zoneProperties, "window4_zone_properties");
  dialogFits(Command::NewZone, w.zoneProperties, "window4_new_zone");
  dialogFits(Command::GameProperties, w.gameProperties, "window5_game_properties");
  dialogFits(Command::SoundEditor, w.soundEditor, "window6_sound_editor");
  dialogFits(Command::GFlagEditor, w.gflagEditor, "window7_gflag_editor");
  dialogFits(Command::ZFlagEditor, w.zflagEditor, "window8_zflag_editor");
  dialogFits(Command::Cleanup, w.cleanup, "window9_cleanup");
  dialogFits(Command::ChangeZone, w.chooser, "window1_open_zone");
  dialogFits(Command::ZoneStartScript, w.script, "window3_script");

  bool looked = false;
  whenShown(w.chooser, [&] {
    expectFits(w.chooser, "window1_backup_files");
    looked = true;
  });
  ChooserRequest backups;
  backups.title = "ZorlED - Backup Files";
  backups.prompt = "Some backup game files were found:";
  backups.items = {"Browse and open...", "Save them for later.", "Delete them all."};
  backups.preselect = 0;
  backups.centreOnDesktop = true;
  // With recordChoosers off, this runs the real chooser, and the queued look measures it with the
  // backup texts.
  port.runChooser(backups);
  EXPECT_TRUE(looked);

  looked = false;
  whenShown(w.input, [&] {
    expectFits(w.input, "window2_input");
    looked = true;
  });
  std::string answer;
  // With promptAnswer null, the real input window is shown with these texts.
  port.promptForText("Reformat XML", "Enter new indentation size (number of spaces):", "2", 1, &answer);
  EXPECT_TRUE(looked);
}

// A depth-first search for the first GtkMenuBar under the given widget; returns null when there is
// none, and each child list is freed.
GtkWidget* menuBarWidget(GtkWidget* widget) {
  if (GTK_IS_MENU_BAR(widget)) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GtkWidget* found = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* c = children; c && !found; c = c->next) found = menuBarWidget(static_cast<GtkWidget*>(c->data));
  g_list_free(children);
  return found;
}

// The menu that the menu bar has open, or -1 when none is.
int openMenu(wxFrame* frame) {
  // A menu counts as open when its GtkMenu widget is mapped; the first such index is returned.
  wxMenuBar* bar = frame->GetMenuBar();
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
    auto* widget = static_cast<GtkWidget*>(bar->GetMenu(i)->m_menu);
    if (widget && gtk_widget_get_mapped(widget)) return static_cast<int>(i);
  }
  return -1;
}

TEST_F(EditorWindowsTest, AccessKeysAndF10OpenTheMenusFromTheCanvas) {
  // Without this, a key that reached the canvas could open a real chooser and block the test.
  port.recordChoosers = true;  // Z on the canvas would open the zone chooser
  wxUIActionSimulator keys;
  auto focusCanvas = [&] {
    frame->Raise();
    settle();
    frame->canvas()->SetFocus();
    settle();
    ASSERT_TRUE(frame->canvas()->HasFocus());
  };
  auto closeMenus = [&] {
    gtk_menu_shell_deactivate(GTK_MENU_SHELL(menuBarWidget(static_cast<GtkWidget*>(frame->GetMenuBar()->GetHandle()))));
    settle();
    ASSERT_EQ(openMenu(frame), -1);
  };
  // The same three keys are tried with the game open, then again after closeGame.
  for (bool gameOpen : {true, false}) {
    SCOPED_TRACE(gameOpen ? "with a game open" : "with no game open");
    if (!gameOpen) closeGame(editor);
    // Before every key, the frame is raised and the canvas given focus again, so each key starts
    // from the canvas.
    focusCanvas();
    keys.Char('z', wxMOD_ALT);
    settle(500);
    EXPECT_EQ(openMenu(frame), 3) << "Alt+Z opens the Zone menu";
    closeMenus();
    focusCanvas();
    keys.Char('f', wxMOD_ALT);
    settle(500);
    EXPECT_EQ(openMenu(frame), 0) << "Alt+F opens the File menu";
    closeMenus();
    focusCanvas();
    keys.Char(WXK_F10);
    settle(500);
    EXPECT_EQ(openMenu(frame), 0) << "F10 opens the menu bar at its first menu";
    closeMenus();
    settle(300);
    // gtest only evaluates the streamed message when the check fails, so front() is only called on
    // a non-empty list.
    EXPECT_TRUE(port.requesters.empty()) << "an access key was taken as typed text: " << port.requesters.front();
    EXPECT_TRUE(port.choosers.empty()) << "an access key was taken as a canvas key: " << port.choosers.front();
    // View mode 0 shows that no key changed the canvas's mode.
    EXPECT_TRUE(editor.zone.view.mode == 0);
  }
}

// The menus show their accelerators in the toolkit's own column and bind none
// of them: the shortcut table binds the keys, once.
TEST_F(EditorWindowsTest, MenusShowAcceleratorsInTheirColumnWithoutBindingThem) {
  wxMenuBar* bar = frame->GetMenuBar();
  struct Shown {
    std::string caption;
    guint key = 0;
    GdkModifierType modifiers{};
  };
  std::vector<Shown> shown;
  // Walks every item, submenus included. GTK must hold no accelerator closure on any item, and the
  // caption must hold no tab or double space, so the shown key can only come from the accel label.
  std::function<void(wxMenu*)> walk = [&](wxMenu* menu) {
    for (wxMenuItem* item : menu->GetMenuItems()) {
      if (item->IsSeparator()) continue;
      GtkWidget* widget = item->GetMenuItem();
      ASSERT_NE(widget, nullptr);
      GList* closures = gtk_widget_list_accel_closures(widget);
      EXPECT_EQ(g_list_length(closures), 0u) << item->GetItemLabel().utf8_string() << " binds a key";
      g_list_free(closures);
      Shown s;
      s.caption = item->GetItemLabel().utf8_string();
      EXPECT_EQ(s.caption.find("  "), std::string::npos) << "accelerator text inside the label: " << s.caption;
      EXPECT_EQ(s.caption.find('\t'), std::string::npos) << s.caption;
      GtkWidget* label = gtk_bin_get_child(GTK_BIN(widget));
      if (label && GTK_IS_ACCEL_LABEL(label)) gtk_accel_label_get_accel(GTK_ACCEL_LABEL(label), &s.key, &s.modifiers);
      shown.push_back(s);
      if (item->GetSubMenu()) walk(item->GetSubMenu());
    }
  };
  for (size_t i = 0; i < bar->GetMenuCount(); ++i) walk(bar->GetMenu(i));
  // Returns the first item with the caption, mnemonic ampersands included. When none matches, it
  // reports a failure and returns an empty Shown with key 0.
  auto find = [&](const std::string& caption) {
    for (const Shown& s : shown) {
      if (s.caption == caption) return s;
    }
    ADD_FAILURE() << "no menu item " << caption;
    return Shown{};
  };
  const struct {
    const char* caption;
    guint key;
    int modifiers;
  } expected[] = {
      {"&New", GDK_KEY_N, GDK_CONTROL_MASK | GDK_SHIFT_MASK},
      {"&Open...", GDK_KEY_O, GDK_CONTROL_MASK},
      {"De&lete", GDK_KEY_Delete, 0},
      {"Zone &Start", GDK_KEY_S, 0},
      {"&Test Game", GDK_KEY_F5, 0},
      {"&Delete Zone...", GDK_KEY_Delete, GDK_CONTROL_MASK | GDK_SHIFT_MASK},
      {"&Insert Object", GDK_KEY_Insert, 0},
      {"&Quit", 0, 0},
  };
  for (const auto& e : expected) {
    const Shown s = find(e.caption);
    EXPECT_EQ(s.key, e.key) << e.caption;
    EXPECT_EQ(static_cast<int>(s.modifiers), e.modifiers) << e.caption;
  }
}

// The GFlag list's rows carry their checks in the first column, which a click turns
// over; its last row ("Double-click to add more...") has none.
TEST_F(EditorWindowsTest, GFlagRowsHaveChecksTheAddingRowNone) {
  wxDialog* dialog = port.windows.gflagEditor;
  bool looked = false;
  whenShown(dialog, [&] {
    looked = true;
    wxListCtrl* list = nullptr;
    // The last wxListCtrl among the dialog's direct children is the one checked.
    for (wxWindow* child : dialog->GetChildren()) {
      if (auto* l = dynamic_cast<wxListCtrl*>(child)) list = l;
    }
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->HasCheckBoxes());
    // The image index of column 0 serves as the check: -1 means none, 0 unchecked, and 1 checked,
    // as the expectations below show.
    auto picture = [list](int row) {
      wxListItem item;
      item.SetId(row);
      item.SetMask(wxLIST_MASK_IMAGE | wxLIST_MASK_TEXT);
      list->GetItem(item);
      return item.GetImage();
    };
    const int last = list->GetItemCount() - 1;
    // There are 33 rows: 32 flag rows and the adding row.
    ASSERT_EQ(last, 32);
    EXPECT_EQ(list->GetItemText(last, 2), "Double-click to add more...");
    EXPECT_EQ(picture(last), -1);
    EXPECT_EQ(picture(3), 0);
    wxRect row;
    ASSERT_TRUE(list->GetItemRect(3, row));
    wxUIActionSimulator mouse;
    // The click lands in the middle of column 0, halfway down row 3, in screen coordinates.
    mouse.MouseMove(list->ClientToScreen(wxPoint(list->GetColumnWidth(0) / 2, row.y + row.height / 2)));
    mouse.MouseClick();
    settle();
    EXPECT_EQ(picture(3), 1);
    // OK is chosen so the click reaches the editor; whenShown then skips its own Cancel because
    // the dialog is no longer modal.
    dialog->EndModal(wxID_OK);
  });
  dispatchCommand(editor, *frame, Command::GFlagEditor);
  EXPECT_TRUE(looked);
  // Read back from the editor: only row 3 changed.
  const GFlagList flags = fillGFlagList(editor);
  ASSERT_GT(flags.rows.size(), 3u);
  EXPECT_TRUE(flags.rows[3].checked);
  EXPECT_FALSE(flags.rows[2].checked);
}

// A row renamed by a double-click stays selected and in view, far down the list too.
TEST_F(EditorWindowsTest, RenamedFlagRowStaysSelectedInView) {
  const struct {
    Command command;
    wxDialog* dialog;
    const char* prompt;
  } editors[] = {
      {Command::GFlagEditor, port.windows.gflagEditor, "GFlag 25 Name"},
      {Command::ZFlagEditor, port.windows.zflagEditor, "ZFlag 25 Name"},
  };
  // Row 25 lies below the first page, which the look asserts, so keeping it in view is really
  // tested.
  constexpr int kRow = 25;
  port.promptAnswer = "far down";
  for (const auto& e : editors) {
    SCOPED_TRACE(e.prompt);
    // Cleared per editor so the check below sees only this editor's prompt.
    port.prompts.clear();
    bool looked = false;
    whenShown(e.dialog, [&] {
      looked = true;
      wxListCtrl* list = nullptr;
      for (wxWindow* child : e.dialog->GetChildren()) {
        if (auto* l = dynamic_cast<wxListCtrl*>(child)) list = l;
      }
      ASSERT_NE(list, nullptr);
      ASSERT_LT(list->GetCountPerPage(), kRow);
      list->EnsureVisible(kRow);
      settle();
      wxRect row;
      ASSERT_TRUE(list->GetItemRect(kRow, row));
      wxUIActionSimulator mouse;
      // The double-click lands 40 px past column 0 in row 25, away from the check column.
      mouse.MouseMove(list->ClientToScreen(wxPoint(row.x + list->GetColumnWidth(0) + 40, row.y + row.height / 2)));
      mouse.MouseDblClick();
      settle();
      ASSERT_EQ(port.prompts, std::vector<std::string>{e.prompt});
      EXPECT_EQ(list->GetItemText(kRow, 2), "far down");
      std::vector<long> selected;
      for (long i = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
           i = list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        selected.push_back(i);
      }
      EXPECT_EQ(selected, std::vector<long>{kRow});
      EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED), kRow);
      // Row 25 is in view when top <= 25 < top + rows per page.
      const long top = list->GetTopItem();
      EXPECT_LE(top, kRow);
      EXPECT_GT(top + list->GetCountPerPage(), kRow);
    });
    dispatchCommand(editor, *frame, e.command);
    EXPECT_TRUE(looked);
  }
}

// Zone, game, flag and sound windows are made anew each time they are shown: each
// showing has the window's size and stands centred on the main window.
TEST_F(EditorWindowsTest, RebuiltDialogsShowAtTheirSizeEveryTime) {
  // Frame extents and placement are only checked when ZORLED_TEST_WM is set.
  if (!std::getenv("ZORLED_TEST_WM")) GTEST_SKIP() << "no window manager";
  FixedWindows& w = port.windows;
  const struct {
    Command command;
    wxDialog* dialog;
    const char* name;
    wxSize least;  // the inner size it is at least shown at
  } dialogs[] = {
      {Command::ZoneProperties, w.zoneProperties, "Zone Properties", {200, 150}},
      {Command::NewZone, w.zoneProperties, "New Zone", {200, 150}},
      {Command::GameProperties, w.gameProperties, "Game Properties", {200, 150}},
      {Command::GFlagEditor, w.gflagEditor, "GFlag Editor", {200, 150}},
      {Command::ZFlagEditor, w.zflagEditor, "ZFlag Editor", {200, 150}},
      {Command::SoundEditor, w.soundEditor, "Sound Editor", {200, 150}},
      // The chooser and the input window serve many commands: one of each shows them.
      {Command::ChangeZone, w.chooser, "Change Zone (the chooser)", {200, 150}},
      {Command::InsertLevel, w.input, "Insert Level (the input window)", {200, 60}},
  };
  for (const auto& d : dialogs) {
    wxSize first;
    // Each dialog is shown four times; the client size of the first showing is the reference for
    // the other three.
    for (int showing = 1; showing <= 4; ++showing) {
      SCOPED_TRACE(std::string(d.name) + ", showing " + std::to_string(showing));
      bool looked = false;
      whenShown(d.dialog, [&] {
        looked = true;
        // What the desktop shows, not what wx asked for.
        GdkWindow* gdk = gtk_widget_get_window(static_cast<GtkWidget*>(d.dialog->GetHandle()));
        ASSERT_NE(gdk, nullptr);
        GdkRectangle shown, main;
        // Frame extents include the decorations. The centres must agree within 2 px: with the main
        // window at x=100 and 800 wide, a 400 px dialog must start between x=298 and x=302.
        gdk_window_get_frame_extents(gdk, &shown);
        gdk_window_get_frame_extents(gtk_widget_get_window(static_cast<GtkWidget*>(frame->GetHandle())), &main);
        const wxSize inner = d.dialog->GetClientSize();
        // The desktop's window width must equal the wx client width.
        EXPECT_EQ(gdk_window_get_width(gdk), inner.x);
        EXPECT_GT(inner.x, d.least.x);
        EXPECT_GT(inner.y, d.least.y);
        if (showing == 1) first = inner;
        EXPECT_EQ(inner, first);
        EXPECT_NEAR(shown.x + shown.width / 2, main.x + main.width / 2, 2);
        EXPECT_NEAR(shown.y + shown.height / 2, main.y + main.height / 2, 2)
            << "dialog " << shown.x << "," << shown.y << " " << shown.width << "x" << shown.height << " main " << main.x
            << "," << main.y << " " << main.width << "x" << main.height << " wx dialog "
            << d.dialog->GetRect().y << "+" << d.dialog->GetRect().height << " wx main " << frame->GetRect().y << "+"
            << frame->GetRect().height;
      });
      dispatchCommand(editor, *frame, d.command);
      EXPECT_TRUE(looked);
    }
  }
}

}  // namespace
}  // namespace zor::editor::ui
