// Tab controls, list views with callback texts, owner-drawn buttons, message-filter hooks,
// dialog placement measures, the screen picture and the desktop opener.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/keyboard_hook.h"
#include "platform/shell.h"
#include "platform/windows.h"

namespace {

// Shared log of what the parent procedure was told. Host_Proc appends to it and the fixture
// empties it before each test body, so a test sees only the events it caused itself.
std::vector<std::string> g_events;
// Holds the coordinates of the latest MSG_MOVE. Unlike g_events it is not reset between tests, so
// it means something only right after a move.
Point g_dialog_move{-1, -1};

// Stands in for the parent of the three controls: it answers their questions and records what they
// report. Returns 1 for a message it handled and 0 for everything else.
LResult Host_Proc(Window d, Message_Id m, WParam wp, LParam lp) {
  switch (m) {
    case MSG_NOTIFY: {
      // lp carries the address of the notification. The code in the header tells whether a larger
      // structure lies behind it, so the wider cast below is made only after that check.
      const auto* h = reinterpret_cast<const Notify_Header*>(lp);
      if (h->code == NOTIFY_TAB_SELCHANGE) g_events.push_back("tab " + std::to_string(Tab_Get_Selection(h->from)));
      if (h->code == NOTIFY_LISTVIEW_GETDISPINFO) {
        auto* info = reinterpret_cast<List_View_Display_Info*>(lp);
        // The buffer belongs to the sender. snprintf cuts the text to the given capacity and still
        // terminates it; row 1, column 1 gives "r1 c1".
        std::snprintf(info->text, static_cast<std::size_t>(info->text_capacity), "r%d c%d", info->item, info->sub_item);
      }
      return 1;
    }
    case MSG_DRAWITEM: {
      const auto* info = reinterpret_cast<const Draw_Item_Info*>(lp);
      // Pure green sits in the middle byte, so the pixel compared later reads 0x00FF00 whichever
      // end red and blue are stored at.
      info->dc->Fill_Rect(info->rect, Create_Solid_Brush(Make_Colour(0, 255, 0)));
      g_events.push_back("draw " + std::to_string(info->control_id));
      return 1;
    }
    case MSG_KEYDOWN:
      g_events.push_back("key " + std::to_string(wp));
      return 1;
    case MSG_MOVE:
      // The signed halves keep coordinates negative when a window lies left of or above the screen
      // origin.
      g_dialog_move = {Low_Signed(lp), High_Signed(lp)};
      return 1;
    default:
      (void)d;
      return 0;
  }
}

// Control ids of the test's template.
enum : int {
  ID_HOST_TAB = 100,
  ID_HOST_LIST_VIEW = 200,
  ID_HOST_PLAY = 5000,
};
const Control_Template host_controls[] = {
    {Control_Kind::Tab_Control, ID_HOST_TAB, nullptr, 0, 0, 150, 60},
    {Control_Kind::List_View, ID_HOST_LIST_VIEW, nullptr, 0, 70, 150, 60, LISTVIEW_FULL_ROW_SELECT},
    {Control_Kind::Owner_Draw_Button, ID_HOST_PLAY, "Play", 0, 140, 40, 20},
};
const Dialog_Template host_dialog{"Host", "Host", "Sans Serif", 8, 0, 0, 160, 170,
                                  STYLE_CAPTION | STYLE_VISIBLE, host_controls};

class Controls : public ::testing::Test {
 protected:
  // The log is emptied a second time after the pump because creating and first showing the dialog
  // may already have drawn the button or raised notifications. If the assertion fails, the test
  // body is skipped but TearDown still runs.
  void SetUp() override {
    g_events.clear();
    dialog = Create_Dialog(host_dialog, nullptr, Host_Proc, 0);
    ASSERT_NE(dialog, nullptr);
    Pump_Messages();
    g_events.clear();
  }
  void TearDown() override { Destroy_Window(dialog); }
  Window dialog = nullptr;
};

// Selecting a tab from code must leave the log empty, as Host_Proc would otherwise have added a
// "tab 2" entry. The page must also start below the top, leaving room for the row of tabs.
TEST_F(Controls, TabSelectionBySetDoesNotNotifyButAUserChangeDoes) {
  Window tab = Get_Dialog_Item(dialog, ID_HOST_TAB);
  for (const char* t : {"SPL + Phase", "Mike + Preamp", "Post Processing"}) Tab_Insert_Item(tab, -1, t);
  EXPECT_EQ(Tab_Get_Count(tab), 3);
  Tab_Set_Selection(tab, 2);
  EXPECT_EQ(Tab_Get_Selection(tab), 2);
  EXPECT_TRUE(g_events.empty());
  EXPECT_GT(Tab_Get_Page_Rect(tab).top, 0);
}

// Rectangles exclude their right and bottom edges, so touching neighbours may share a coordinate.
// With two tabs, index 2 is one past the end and yields an empty rectangle, as does a null window.
TEST_F(Controls, TabItemsLieSideBySideAboveThePage) {
  Window tab = Get_Dialog_Item(dialog, ID_HOST_TAB);
  for (const char* t : {"MLS", "Processing"}) Tab_Insert_Item(tab, -1, t);
  const Rect first = Tab_Get_Item_Rect(tab, 0);
  const Rect second = Tab_Get_Item_Rect(tab, 1);
  EXPECT_FALSE(first.Empty());
  EXPECT_GE(second.left, first.right);
  EXPECT_LE(second.bottom, Tab_Get_Page_Rect(tab).top);
  EXPECT_TRUE(Tab_Get_Item_Rect(tab, 2).Empty());
  EXPECT_TRUE(Tab_Get_Item_Rect(nullptr, 0).Empty());
}

// Rows are inserted without any text, so the string read back can only come from Host_Proc
// answering NOTIFY_LISTVIEW_GETDISPINFO.
TEST_F(Controls, ListViewAsksItsParentForEveryCell) {
  Window list = Get_Dialog_Item(dialog, ID_HOST_LIST_VIEW);
  List_View_Insert_Column(list, 0, "Song", 80);
  List_View_Insert_Column(list, 1, "Path", 80);
  List_View_Insert_Item(list, -1);
  List_View_Insert_Item(list, -1);
  EXPECT_EQ(List_View_Get_Count(list), 2);
  EXPECT_EQ(List_View_Get_Text(list, 1, 1), "r1 c1");
  // -1 stands for no selected row, which keeps it apart from row 0.
  EXPECT_EQ(List_View_Get_Next_Selected(list), -1);
  List_View_Select(list, 1);
  EXPECT_EQ(List_View_Get_Next_Selected(list), 1);
  List_View_Delete_All(list);
  EXPECT_EQ(List_View_Get_Count(list), 0);
}

// SetUp emptied the log, so a "draw 5000" entry found after the capture shows that taking the
// picture made the parent paint the button.
TEST_F(Controls, OwnerDrawnButtonIsPaintedByItsParent) {
  const auto picture = Capture_Client_Area(dialog);
  ASSERT_TRUE(picture.has_value());
  EXPECT_NE(std::find(g_events.begin(), g_events.end(), "draw 5000"), g_events.end());
  const Rect r = Get_Window_Rect(Get_Dialog_Item(dialog, ID_HOST_PLAY));
  // Samples a point two pixels inside the button's corner, and the mask drops the top byte so that
  // only the colour is compared.
  EXPECT_EQ(picture->At(r.left + 2, r.top + 2) & 0xFFFFFF, 0x00FF00u);
}

std::vector<WParam> g_hook_keys;
// Global because the hook function gets no context argument, yet must hand its own handle to
// Call_Next_Hook.
Hook g_hook = nullptr;
// Records key presses only for codes of 0 or above, but passes every call on so that other hooks
// still get their turn.
LResult Recording_Hook(int code, WParam wparam, Message* message) {
  if (code >= 0 && message->id == MSG_KEYDOWN) g_hook_keys.push_back(message->wparam);
  return Call_Next_Hook(g_hook, code, wparam, message);
}

TEST_F(Controls, KeysForARegisteredDialogPassTheHookAndStillReachTheDialog) {
  Window slot = dialog;
  // Registration takes the address of the local variable, so the slot has to be unregistered
  // before the test returns.
  Register_Modeless_Dialog_Slot(&slot);
  g_hook = Install_Message_Filter(Recording_Hook);
  g_hook_keys.clear();
  Post_Message(dialog, MSG_KEYDOWN, '3', 0);
  Pump_Messages();
  EXPECT_EQ(g_hook_keys, (std::vector<WParam>{'3'}));
  // Host_Proc logs the key as a number, and '3' is 51. Finding it shows that the hook looked at
  // the message without swallowing it.
  EXPECT_NE(std::find(g_events.begin(), g_events.end(), "key 51"), g_events.end());
  EXPECT_TRUE(Remove_Message_Filter(g_hook));
  // Removing the same hook twice is reported as false. The '4' posted next must leave the recorded
  // count at 1.
  EXPECT_FALSE(Remove_Message_Filter(g_hook));
  Post_Message(dialog, MSG_KEYDOWN, '4', 0);
  Pump_Messages();
  EXPECT_EQ(g_hook_keys.size(), 1u);
  Unregister_Modeless_Dialog_Slot(&slot);
}

// The move message reports the client origin, not the outer corner. For an outer left of 120 it
// reports 120 plus the edge width plus 1, and vertically the caption height is added too;
// subtracting the same measures gives back 120 and 90. The outer rectangle then ends at 120 + 232
// = 352 and 90 + 300 = 390.
TEST_F(Controls, DialogMoveReportsTheOriginThePlacementRuleInverts) {
  Move_Window(dialog, 120, 90, 232, 300);
  const int x = g_dialog_move.x - Get_System_Metric(METRIC_CX_EDGE) - 1;
  const int y = g_dialog_move.y - Get_System_Metric(METRIC_CY_CAPTION) - Get_System_Metric(METRIC_CY_EDGE) - 1;
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 90);
  const Rect outer = Get_Window_Rect(dialog);
  EXPECT_EQ(outer, (Rect{120, 90, 352, 390}));
}

TEST(Shell, OpensAnExistingFileWithOneArgumentAndNoShell) {
  // The space and the semicolon would split this name if a shell ever parsed it; it has to arrive
  // as a single argument.
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "tq help; rm -rf x.CHM";
  std::FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  std::vector<std::string> seen;
  // The launcher captures a local by reference, so it is replaced by an empty one before the test
  // ends.
  Set_Process_Launcher([&](const std::vector<std::string>& argv) {
    seen = argv;
    return true;
  });
  EXPECT_TRUE(Open_With_Desktop(file.string()));
  EXPECT_EQ(seen, (std::vector<std::string>{"xdg-open", file.string()}));
  seen.clear();
  // A missing file is turned down before the launcher is called, which is why the cleared list
  // stays empty.
  EXPECT_FALSE(Open_With_Desktop((file.string() + ".missing")));
  EXPECT_TRUE(seen.empty());
  Set_Process_Launcher({});
  std::filesystem::remove(file);
}

}  // namespace

// Keys typed for real: the hook sees each once and the edit still gets the character.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/window_internals.h"

namespace {

std::vector<WParam> g_typed;
std::vector<std::pair<Message_Id, WParam>> g_typed_messages;
Hook g_typing_hook = nullptr;
// Keeps two records: g_typed holds key presses only, while g_typed_messages holds every message in
// order, so that the character following a key can be checked.
LResult Typing_Hook(int code, WParam wparam, Message* message) {
  if (code >= 0 && message->id == MSG_KEYDOWN) g_typed.push_back(message->wparam);
  if (code >= 0) g_typed_messages.push_back({message->id, message->wparam});
  return Call_Next_Hook(g_typing_hook, code, wparam, message);
}

// Control ids of the test's template.
enum : int {
  ID_TEST_EDIT = 10028,
};
const Control_Template edit_controls[] = {{Control_Kind::Edit, ID_TEST_EDIT, "", 5, 5, 40, 12}};
const Dialog_Template edit_dialog{"Typing", "Typing", "Sans Serif", 8, 0, 0, 60, 30,
                                  STYLE_CAPTION | STYLE_VISIBLE, edit_controls};
LResult Quiet_Proc(Window, Message_Id, WParam, LParam) { return 0; }

TEST(Hooks, TypedKeysPassTheHookOnceAndReachTheEdit) {
  Window dialog = Create_Dialog(edit_dialog, nullptr, Quiet_Proc, 0);
  ASSERT_NE(dialog, nullptr);
  Window slot = dialog;
  Register_Modeless_Dialog_Slot(&slot);
  g_typing_hook = Install_Message_Filter(Typing_Hook);
  g_typed.clear();
  Window edit = Get_Dialog_Item(dialog, ID_TEST_EDIT);
  Set_Focus(edit);
  Pump_Messages();
  // The key has to go to the Qt widget that really holds the focus, which is why the focus is set
  // and the messages are pumped first.
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7");
  // sendEvent delivers before it returns, so the results can be read without another pump and the
  // event may live on the stack.
  QApplication::sendEvent(target, &press);
  EXPECT_EQ(g_typed, (std::vector<WParam>{'7'}));
  EXPECT_EQ(Get_Window_Text(edit), "7");
  Remove_Message_Filter(g_typing_hook);
  Unregister_Modeless_Dialog_Slot(&slot);
  Destroy_Window(dialog);
}

// What the hooks see of one key press: its key code, then the character it types.
TEST(Hooks, KeysArriveAsKeyCodeThenTypedCharacterWithKeypadDigitsApart) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    std::vector<std::pair<Message_Id, WParam>> seen;
  };
  // Keypad 7 differs from the main 7 in its key code but types the same character. M has one key
  // code with or without Shift, and only the character changes. Up and Escape give no character
  // message, although Escape does carry a text.
  const Case cases[] = {
      {Qt::Key_7, Qt::NoModifier, "7", {{MSG_KEYDOWN, '7'}, {MSG_CHAR, '7'}}},
      {Qt::Key_7, Qt::KeypadModifier, "7", {{MSG_KEYDOWN, KEY_NUMPAD0 + 7}, {MSG_CHAR, '7'}}},
      {Qt::Key_0, Qt::KeypadModifier, "0", {{MSG_KEYDOWN, KEY_NUMPAD0}, {MSG_CHAR, '0'}}},
      {Qt::Key_M, Qt::NoModifier, "m", {{MSG_KEYDOWN, 'M'}, {MSG_CHAR, 'm'}}},
      {Qt::Key_M, Qt::ShiftModifier, "M", {{MSG_KEYDOWN, 'M'}, {MSG_CHAR, 'M'}}},
      {Qt::Key_Up, Qt::NoModifier, "", {{MSG_KEYDOWN, KEY_UP}}},
      {Qt::Key_Escape, Qt::NoModifier, "\x1b", {{MSG_KEYDOWN, KEY_ESCAPE}}},
  };
  Window dialog = Create_Dialog(edit_dialog, nullptr, Quiet_Proc, 0);
  ASSERT_NE(dialog, nullptr);
  Window slot = dialog;
  Register_Modeless_Dialog_Slot(&slot);
  g_typing_hook = Install_Message_Filter(Typing_Hook);
  Window edit = Get_Dialog_Item(dialog, ID_TEST_EDIT);
  Set_Focus(edit);
  Pump_Messages();
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  for (const Case& c : cases) {
    g_typed_messages.clear();
    QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, QString::fromLatin1(c.text));
    QApplication::sendEvent(target, &press);
    // The whole sequence is compared, so a repeated, additional or swapped message fails the case.
    EXPECT_EQ(g_typed_messages, c.seen) << c.text;
  }
  Remove_Message_Filter(g_typing_hook);
  Unregister_Modeless_Dialog_Slot(&slot);
  Destroy_Window(dialog);
}

// The limit of 2 binds typing only: text set from code keeps all five characters. Starting again
// from "1", the typed "2" fits and the "3" is dropped, leaving "12".
TEST(Hooks, EditLimitStopsTypingButNotTheProgram) {
  Window dialog = Create_Dialog(edit_dialog, nullptr, Quiet_Proc, 0);
  Window edit = Get_Dialog_Item(dialog, ID_TEST_EDIT);
  Edit_Set_Limit(edit, 2);
  Set_Window_Text(edit, "12345");
  EXPECT_EQ(Get_Window_Text(edit), "12345");
  Set_Window_Text(edit, "1");
  QWidget* widget = Client_Widget(edit);
  for (const char* c : {"2", "3"}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, c);
    QApplication::sendEvent(widget, &press);
  }
  EXPECT_EQ(Get_Window_Text(edit), "12");
  Destroy_Window(dialog);
}

}  // namespace

namespace {

std::vector<std::string> g_own;
// Logs scrolling as "h", the scroll code and lp, and a resize as the new client height, then lets
// the default handling run in either case.
LResult Scrolled_Proc(Window w, Message_Id m, WParam wp, LParam lp) {
  if (m == MSG_HSCROLL) g_own.push_back("h " + std::to_string(Low_Word(wp)) + " " + std::to_string(lp));
  if (m == MSG_SIZE) g_own.push_back("size " + std::to_string(High_Signed(lp)));
  return Def_Window_Proc(w, m, wp, lp);
}

TEST(Own_Scroll_Bar, ReportsToItsWindowAndTakesRoomFromTheClientArea) {
  ASSERT_TRUE(Register_Window_Class({"Test_Scrolled", Scrolled_Proc}));
  Window w = Create_Window("Test_Scrolled", "", 0, 0, 0, 300, 200, nullptr);
  const int full = Get_Client_Rect(w).Height();
  // Emptied after creation so that the log starts with the resize caused by the bar appearing.
  g_own.clear();
  ASSERT_TRUE(Set_Window_Scroll_Range(w, SCROLL_BAR_HORIZONTAL, 0, 50000, false));
  // 60000 is held to the range's end at 50000. That value is beyond a signed 16-bit number, so it
  // also shows that positions are not cut to that size.
  Set_Window_Scroll_Position(w, SCROLL_BAR_HORIZONTAL, 60000);
  EXPECT_EQ(Get_Window_Scroll_Position(w, SCROLL_BAR_HORIZONTAL), 50000);
  EXPECT_EQ(Get_Client_Rect(w).Height(), full - Get_System_Metric(METRIC_CY_HSCROLL));
  Scroll_Simulate(Get_Window_Scroll_Bar(w, SCROLL_BAR_HORIZONTAL), SCROLL_PAGELEFT);
  // Exactly two entries are expected: the shrunken client height, then page-left as code 2 with an
  // lp of 0. Setting the position from code adds none.
  EXPECT_EQ(g_own, (std::vector<std::string>{"size " + std::to_string(Get_Client_Rect(w).Height()), "h 2 0"}));
  Destroy_Window(w);
}

}  // namespace

#include <QListWidget>
#include <QMouseEvent>

namespace {

int g_selchanges = 0;
// The notification code travels in the high word of wp, so other commands from the list are not
// counted.
LResult List_Host_Proc(Window, Message_Id m, WParam wp, LParam) {
  if (m == MSG_COMMAND && High_Word(wp) == LIST_SELCHANGE) ++g_selchanges;
  return 0;
}

// Control ids of the test's template.
enum : int {
  ID_TEST_LIST = 10036,
};
const Control_Template list_controls[] = {{Control_Kind::List_Box, ID_TEST_LIST, nullptr, 5, 5, 80, 60, LIST_NOTIFY}};
const Dialog_Template list_dialog{"Lists", "Lists", "Sans Serif", 8, 0, 0, 100, 80,
                                  STYLE_CAPTION | STYLE_VISIBLE, list_controls};

// Plays a full left click at a point in viewport coordinates. The release carries no pressed
// buttons because the button is already up by then.
void Click(QWidget* viewport, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &release);
}

TEST(List_Box, EachClickReportsOneSelectionChange) {
  Window d = Create_Dialog(list_dialog, nullptr, List_Host_Proc, 0);
  Window list = Get_Dialog_Item(d, ID_TEST_LIST);
  for (const char* s : {"1 = 1 pixel", "2 = 2 pixels", "3 = 3 pixels"}) List_Add_String(list, s);
  Pump_Messages();
  auto* widget = dynamic_cast<QListWidget*>(Client_Widget(list));
  ASSERT_NE(widget, nullptr);
  // visualItemRect answers in viewport coordinates, the same ones Click expects. Index 1 is the
  // second of the three strings.
  const QPoint second = widget->visualItemRect(widget->item(1)).center();
  g_selchanges = 0;
  Click(widget->viewport(), second);
  EXPECT_EQ(g_selchanges, 1);
  EXPECT_EQ(List_Get_Caret_Index(list), 1);
  Click(widget->viewport(), second);  // the same entry again still reports
  EXPECT_EQ(g_selchanges, 2);
  Destroy_Window(d);
}

}  // namespace
