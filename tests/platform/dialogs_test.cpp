// Dialogs from templates, controls and their notifications, scripted modal runs, menus and
// the MDI frame's placement measures.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/scripted_modals.h"
#include "platform/windows.h"
#include "support/scoped_locale.h"
#include "support/scoped_modal_provider.h"

namespace {

// The tests drive dialogs, menus and an MDI frame through the platform calls and compare what
// their window procedures wrote down. Test_Dialog_Proc adds a line of text to g_notes for the
// messages it handles, and the fixture empties that list before a test. Tests that compare the
// whole list empty it again after creating the dialog, because initialisation logs too. Modal
// calls in the fixture's tests are answered from queues in its Scripted_Modals member, so they
// must be filled before the call. The frame tests keep their own globals, set from inside the
// window procedures while messages are sent or pumped.
std::vector<std::string> g_notes;

// Control ids of the test's template.
enum : int {
  ID_TEST_LANDSCAPE = 807,
  ID_TEST_LIST = 809,
  ID_TEST_SCALE_EDIT = 810,
  ID_TEST_BAR = 10005,
};
const Control_Template test_controls[] = {
    {Control_Kind::Default_Push_Button, IDOK, "Done", 10, 80, 40, 14},
    {Control_Kind::Push_Button, IDCANCEL, "Cancel", 60, 80, 40, 14},
    {Control_Kind::Edit, ID_TEST_SCALE_EDIT, "200", 10, 10, 40, 12},
    {Control_Kind::Check_Box, ID_TEST_LANDSCAPE, "Landscape", 10, 30, 60, 10},
    {Control_Kind::List_Box, ID_TEST_LIST, nullptr, 80, 10, 50, 40, LIST_NOTIFY},
    {Control_Kind::Horizontal_Scroll_Bar, ID_TEST_BAR, nullptr, 10, 60, 100, 10},
};
const Dialog_Template test_dialog{"EnterScales", "Printout Control", "Sans Serif", 8,
                                  0, 0, 140, 100, STYLE_CAPTION | STYLE_SYSMENU, test_controls};

// Returns 1 for the messages it handles and 0 for the rest. A command is logged as id, then
// notification code, taken from the low and high words of wp: a click on Done gives "command 1 0".
LResult Test_Dialog_Proc(Window d, Message_Id m, WParam wp, LParam lp) {
  switch (m) {
    case MSG_INITDIALOG:
      // lp is the last argument of Create_Dialog or Dialog_Box, so passing 42 logs "init 42". The
      // note is added before the edit is changed, since that change raises a command of its own
      // and the init line has to stay first.
      g_notes.push_back("init " + std::to_string(lp));
      // The template starts the edit at "200". Reading "300" later proves that this handler ran
      // before the script or the test looked.
      Set_Dialog_Item_Text(d, ID_TEST_SCALE_EDIT, "300");
      return 1;
    case MSG_COMMAND:
      g_notes.push_back("command " + std::to_string(Low_Word(wp)) + " " + std::to_string(High_Word(wp)));
      // The id given to End_Dialog becomes the return value of Dialog_Box.
      if (Low_Word(wp) == IDOK) End_Dialog(d, IDOK);
      if (Low_Word(wp) == IDCANCEL) End_Dialog(d, IDCANCEL);
      return 1;
    case MSG_HSCROLL:
      // The low word is the scroll code and the high word the position, so a thumb drag to 17 is
      // logged as "scroll 5 17".
      g_notes.push_back("scroll " + std::to_string(Low_Word(wp)) + " " + std::to_string(High_Word(wp)));
      return 1;
    default:
      return 0;
  }
}

class Dialogs : public ::testing::Test {
 protected:
  // g_notes is a global and outlives the fixture object, so lines from the test before would
  // otherwise still be in it.
  void SetUp() override { g_notes.clear(); }
  // A new object for each test, so queued answers and records do not carry over. Tests fill
  // dialog_scripts, box_answers and print_answers, then read dialogs_shown, boxes and
  // printed_pages.
  Scripted_Modals modals;
};

// Several buttons with the default look: Return presses the dialog's default id, not the
// first of them.
TEST_F(Dialogs, ReturnPressesDoneAmongSeveralDefaultButtons) {
  // The first button has id 10 and the second id 1. Choosing the first one that looks like a
  // default would log "command 10 0" instead of "command 1 0".
  const Control_Template controls[] = {
      {Control_Kind::Default_Push_Button, 10, "Measure", 10, 10, 40, 14},
      {Control_Kind::Default_Push_Button, 1, "Done", 10, 80, 40, 14},
  };
  const Dialog_Template dialog_template{"Several", "Several", "Sans Serif", 8, 0, 0, 140, 100,
                                        STYLE_CAPTION, controls};
  Window d = Create_Dialog(dialog_template, nullptr, Test_Dialog_Proc, 0);
  ASSERT_NE(d, nullptr);
  // Drops the "init 0" line, so that the comparison below sees only what the key press caused.
  g_notes.clear();
  // The key goes to the dialog itself and not to a button, so the dialog has to work out which
  // button Return means.
  Send_Message(d, MSG_KEYDOWN, KEY_RETURN, 0);
  EXPECT_EQ(g_notes, std::vector<std::string>{"command 1 0"});
  Destroy_Window(d);
}

TEST_F(Dialogs, ModalDialogReturnsTheResultItsButtonEndsItWith) {
  std::string seen_text;
  // Queued before Dialog_Box, which does not return until the dialog has ended. The script runs
  // inside that call, so capturing the local string by reference is sound.
  modals.dialog_scripts.push_back([&](Window d) {
    seen_text = Get_Dialog_Item_Text(d, ID_TEST_SCALE_EDIT);
    Click_Button(Get_Dialog_Item(d, IDOK));
  });
  EXPECT_EQ(Dialog_Box(test_dialog, nullptr, Test_Dialog_Proc, 42), IDOK);
  EXPECT_EQ(seen_text, "300");
  // The record holds the template's name, not its caption "Printout Control".
  ASSERT_EQ(modals.dialogs_shown, (std::vector<std::string>{"EnterScales"}));
  // Only the first and last notes are checked, because setting the edit during initialisation logs
  // between them.
  EXPECT_EQ(g_notes.front(), "init 42");
  EXPECT_EQ(g_notes.back(), "command 1 0");
}

TEST_F(Dialogs, UnscriptedModalDialogIsCancelled) {
  // With no script queued the dialog is still created and recorded, but it ends with IDCANCEL
  // instead of waiting for input.
  EXPECT_EQ(Dialog_Box(test_dialog, nullptr, Test_Dialog_Proc, 0), IDCANCEL);
  EXPECT_EQ(modals.dialogs_shown.size(), 1u);
}

TEST_F(Dialogs, SettingAnEditsTextRaisesTheChangeNotification) {
  Window d = Create_Dialog(test_dialog, nullptr, Test_Dialog_Proc, 0);
  ASSERT_NE(d, nullptr);
  g_notes.clear();
  Set_Dialog_Item_Text(d, ID_TEST_SCALE_EDIT, "123");
  Set_Dialog_Item_Text(d, ID_TEST_SCALE_EDIT, "123");  // the same text reports again
  // 810 is the edit's id in the low word and 768 the change code in the high word. Two equal lines
  // show that the text is not compared with the old one before notifying.
  EXPECT_EQ(g_notes, (std::vector<std::string>{"command 810 768", "command 810 768"}));
  EXPECT_EQ(Get_Dialog_Item_Text(d, ID_TEST_SCALE_EDIT), "123");
  char small[3];
  // Three bytes hold two characters and the terminator, so "123" is cut to "12". The returned
  // count leaves out the terminator.
  EXPECT_EQ(Get_Dialog_Item_Text(d, ID_TEST_SCALE_EDIT, small, sizeof small), 2u);
  EXPECT_STREQ(small, "12");
  Destroy_Window(d);
}

TEST_F(Dialogs, PlainCheckBoxChangesOnlyWhenTheProgramSetsIt) {
  Window d = Create_Dialog(test_dialog, nullptr, Test_Dialog_Proc, 0);
  ASSERT_NE(d, nullptr);
  g_notes.clear();
  // The click only sends a command with code 0. A program that wants the box to toggle has to
  // answer by calling Check_Dialog_Button, as is done below.
  Click_Button(Get_Dialog_Item(d, ID_TEST_LANDSCAPE));
  EXPECT_EQ(g_notes, (std::vector<std::string>{"command 807 0"}));
  EXPECT_EQ(Is_Dialog_Button_Checked(d, ID_TEST_LANDSCAPE), 0);
  Check_Dialog_Button(d, ID_TEST_LANDSCAPE, 1);
  EXPECT_EQ(Is_Dialog_Button_Checked(d, ID_TEST_LANDSCAPE), 1);
  Destroy_Window(d);
}

TEST_F(Dialogs, ListAndScrollBarKeepTheProgramsState) {
  Window d = Create_Dialog(test_dialog, nullptr, Test_Dialog_Proc, 0);
  ASSERT_NE(d, nullptr);
  Window list = Get_Dialog_Item(d, ID_TEST_LIST);
  for (const char* s : {"100 %", "30 %", "50 %", "80 %"}) List_Add_String(list, s);
  // Cleared after the list is filled and not again, so the single line expected at the end also
  // shows that setting the scroll range and position is silent.
  g_notes.clear();
  // The template gives this list LIST_NOTIFY, so the silence is not due to a missing style.
  // Indices start at 0: entry 3 is "80 %".
  List_Set_Selection(list, 3);
  EXPECT_TRUE(g_notes.empty());  // the program's own selection does not notify
  EXPECT_EQ(List_Get_Caret_Index(list), 3);
  EXPECT_EQ(List_Get_Text(list, 1), "30 %");

  Window bar = Get_Dialog_Item(d, ID_TEST_BAR);
  Scroll_Set_Range(bar, 0, 255);
  // The return value is the position before the call, 0. The new one is held to the range, so 300
  // becomes 255.
  EXPECT_EQ(Scroll_Set_Position(bar, 300), 0);
  EXPECT_EQ(Scroll_Get_Position(bar), 255);
  // Acts as the user dragging the thumb. The parent is told 17, but the bar stays at 255 until the
  // program sets a position itself.
  Scroll_Simulate(bar, SCROLL_THUMBTRACK, 17);
  EXPECT_EQ(g_notes, (std::vector<std::string>{"scroll 5 17"}));
  EXPECT_EQ(Scroll_Get_Position(bar), 255);
  Destroy_Window(d);
}

TEST_F(Dialogs, NumbersInControlsUseAPointWhateverTheLocale) {
  // Platform_Initialise put numbers back to "C" after Qt took the locale from the
  // environment (run this binary with LC_ALL=de_DE.UTF-8 to see it hold).
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  // Runs under a decimal-comma locale when one is installed.
  Scoped_Locale comma(LC_ALL, "de_DE.UTF-8");  // gives back the numbers' "C" as well
  if (!comma.applied()) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  std::setlocale(LC_NUMERIC, "C");  // what Platform_Initialise does after Qt set the locale
  char text[32];
  // With the German decimal comma this would give "1,50", and atof below would stop at the point
  // and return 2.
  std::snprintf(text, sizeof text, "%.2f", 1.5);
  EXPECT_STREQ(text, "1.50");
  EXPECT_DOUBLE_EQ(std::atof("2.25"), 2.25);
  Window d = Create_Dialog(test_dialog, nullptr, Test_Dialog_Proc, 0);
  Set_Dialog_Item_Int(d, ID_TEST_SCALE_EDIT, -1234);
  EXPECT_EQ(Get_Dialog_Item_Text(d, ID_TEST_SCALE_EDIT), "-1234");
  // Starts false, so that a true value afterwards can only come from the call.
  bool ok = false;
  EXPECT_EQ(Get_Dialog_Item_Int(d, ID_TEST_SCALE_EDIT, &ok), -1234);
  EXPECT_TRUE(ok);
  Destroy_Window(d);
}

TEST_F(Dialogs, ScriptedBoxesAreRecordedAndAnswered) {
  // One answer is queued for two boxes. The first box uses it up, and the second falls back to
  // IDNO.
  modals.box_answers.push_back(IDYES);
  EXPECT_EQ(Show_Message_Box(nullptr, "Last chance", "TQ Message", MB_YESNO | MB_ICONQUESTION), IDYES);
  EXPECT_EQ(Show_Message_Box(nullptr, "Again", "TQ Message", MB_YESNO | MB_ICONQUESTION), IDNO);
  ASSERT_EQ(modals.boxes.size(), 2u);
  EXPECT_EQ(modals.boxes[0].text, "Last chance");
  // The mask keeps the icon bits of the style and drops the button bits that MB_YESNO sets.
  EXPECT_EQ(modals.boxes[0].style & 0xF0, static_cast<std::uint32_t>(MB_ICONQUESTION));
  // With no print answer queued the dialog counts as cancelled, and the result is a null printer.
  EXPECT_EQ(Show_Print_Dialog(nullptr), nullptr);
  modals.print_answers.push_back(true);
  auto printer = Show_Print_Dialog(nullptr);
  ASSERT_NE(printer, nullptr);
  // The calls nest: document, page, drawing, end of page, end of document. The finished page is
  // then found in printed_pages.
  ASSERT_TRUE(printer->Start_Document("x") && printer->Start_Page());
  printer->Page().Fill_Rect({0, 0, 10, 10}, Create_Solid_Brush(Make_Colour(255, 0, 0)));
  ASSERT_TRUE(printer->End_Page() && printer->End_Document());
  ASSERT_EQ(modals.printed_pages.size(), 1u);
  EXPECT_EQ(modals.printed_pages[0].At(5, 5) & 0xFFFFFF, 0xFF0000u);
}

// ---- Menus and the MDI frame ----------------------------------------------------------

const Menu_Item_Template file_items[] = {{113, "Last Driver File"}, {114, "Last Project File"},
                                         {0, nullptr, MENU_SEPARATOR}, {106, "  Exit   "}};
const Menu_Popup_Template popups[] = {{"   File   ", file_items}};
const Menu_Template test_menu{"Main_Menu", popups};

// Null until the frame handles MSG_CREATE. Messages that come before it reach Def_Frame_Proc with
// a null client.
Window g_client = nullptr;
std::vector<std::string> g_frame_notes;

LResult Frame_Test_Proc(Window w, Message_Id m, WParam wp, LParam lp) {
  if (m == MSG_CREATE) {
    // Popup 0 is the File menu, where the open children are listed, and 40 is the id that the
    // first child's entry gets.
    Mdi_Client_Params p{Get_Sub_Menu(Get_Window_Menu(w), 0), 40};
    g_client = Create_Window(MDI_CLIENT_CLASS, nullptr, STYLE_CHILD | STYLE_VISIBLE, 0, 0, 0, 0, w,
                             nullptr, 0, reinterpret_cast<LParam>(&p));
    return 0;
  }
  // The command is noted and then still passed on to Def_Frame_Proc.
  if (m == MSG_COMMAND) g_frame_notes.push_back("command " + std::to_string(Low_Word(wp)));
  return Def_Frame_Proc(w, g_client, m, wp, lp);
}

// The client origin and client size last reported to the child, unpacked from lp as signed halves
// so that negative coordinates survive.
Point g_moved, g_sized;
LResult Child_Test_Proc(Window w, Message_Id m, WParam wp, LParam lp) {
  if (m == MSG_MOVE) g_moved = {Low_Signed(lp), High_Signed(lp)};
  if (m == MSG_SIZE) g_sized = {Low_Signed(lp), High_Signed(lp)};
  return Def_MDI_Child_Proc(w, m, wp, lp);
}

TEST(Frame, MenuPicksArriveAsCommandsAndChildrenAreListed) {
  ASSERT_TRUE(Register_Window_Class({"Test_Frame", Frame_Test_Proc}));
  ASSERT_TRUE(Register_Window_Class({"Test_Child", Child_Test_Proc}));
  Menu menu = Load_Menu(test_menu);
  Window frame = Create_Window("Test_Frame", "Frame", STYLE_OVERLAPPED_WINDOW, 0, 0, 700, 600,
                               nullptr, menu);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(g_client, nullptr);
  Show_Window(frame, SHOW_SHOW);
  Menu file = Get_Sub_Menu(menu, 0);
  // The item is found by its command id 114, not by its position in the popup.
  ASSERT_TRUE(Set_Menu_Item_Text(file, 114, "/home/x/a.HIF"));
  EXPECT_EQ(Get_Menu_Item_Text(file, 114), "/home/x/a.HIF");
  g_frame_notes.clear();
  ASSERT_TRUE(Trigger_Menu_Item(file, 106));
  // The command is looked for only after the queue has been pumped.
  Pump_Messages();
  EXPECT_EQ(g_frame_notes, (std::vector<std::string>{"command 106"}));

  // An MDI child placed at its outer rectangle reports the client origin and size that
  // the placement rule turns back into the same rectangle.
  Mdi_Create_Params p{"Test_Child", "Child One", 30, 40, 300, 200};
  Window child = reinterpret_cast<Window>(Send_Message(g_client, MSG_MDICREATE, 0, reinterpret_cast<LParam>(&p)));
  ASSERT_NE(child, nullptr);
  Pump_Messages();
  const int fx = Get_System_Metric(METRIC_CX_FRAME), fy = Get_System_Metric(METRIC_CY_FRAME);
  const int cap = Get_System_Metric(METRIC_CY_CAPTION);
  // MSG_MOVE gives the client origin, which lies inside the border and below the caption. With a
  // border of 4 and a caption of 19, the child at (30, 40) would report (34, 63) and a client size
  // of 292 by 173.
  EXPECT_EQ(g_moved.x - fx, 30);
  EXPECT_EQ(g_moved.y - cap - fy, 40);
  EXPECT_EQ(g_sized.x + 2 * fx, 300);
  EXPECT_EQ(g_sized.y + cap + 2 * fy, 200);
  EXPECT_EQ(Get_Menu_Item_Count(file), 6);  // 4 items, a line, the child
  EXPECT_EQ(Get_Menu_Item_Id(file, 5), 40);
  // The entry carries the child's number in front of its title.
  EXPECT_EQ(Get_Menu_Item_Text_At(file, 5), "1 Child One");

  Send_Message(g_client, MSG_MDIDESTROY, reinterpret_cast<WParam>(child), 0);
  EXPECT_FALSE(Is_Window(child));
  // Closing the last child removes the separating line along with its entry, so the count drops
  // from 6 to 4.
  EXPECT_EQ(Get_Menu_Item_Count(file), 4);
  Destroy_Window(frame);
  EXPECT_FALSE(Is_Window(g_client));
  Pump_Messages();
}

}  // namespace

namespace {

int g_destroyed = 0;
// Handles nothing and only counts MSG_DESTROY, which makes a second destruction visible as a count
// of 2.
LResult Counting_Dialog_Proc(Window, Message_Id m, WParam, LParam) {
  if (m == MSG_DESTROY) ++g_destroyed;
  return 0;
}

TEST(Ownership, DestroyingTheOwnerDestroysItsDialogsOnce) {
  ASSERT_TRUE(Register_Window_Class({"Test_Owner", Def_Window_Proc}));
  Window owner = Create_Window("Test_Owner", "owner", 0, 0, 0, 300, 200, nullptr);
  Window dialog = Create_Dialog(test_dialog, owner, Counting_Dialog_Proc, 0);
  ASSERT_NE(dialog, nullptr);
  g_destroyed = 0;
  // The dialog is owned by this window and must go with it. The later Destroy_Window on the dead
  // handle returns false and sends no further message.
  Destroy_Window(owner);
  EXPECT_FALSE(Is_Window(dialog));
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_FALSE(Destroy_Window(dialog));
  EXPECT_EQ(g_destroyed, 1);
  Pump_Messages();
}

}  // namespace

#include "platform/application.h"
#include "platform/printing.h"

namespace {

TEST(Qt_Provider, OffscreenAnswersCancelledWithoutWaiting) {
  // On a real display these boxes would open and wait for a user, so the test runs only on the
  // offscreen platform.
  if (!Platform_Is_Headless()) GTEST_SKIP() << "needs the offscreen platform";
  Scoped_Modal_Provider qt(&Qt_Modal_Provider());
  EXPECT_EQ(Show_Message_Box(nullptr, "Unable To OPEN Preferences File", "TQ Message", MB_ICONWARNING), IDOK);
  // A box with only an OK button answers IDOK, but a yes/no box answers IDNO, so an unattended run
  // never agrees to a question.
  EXPECT_EQ(Show_Message_Box(nullptr, "DO YOU WISH TO EXIT ?", "TQ Message", MB_YESNO | MB_ICONQUESTION), IDNO);
  File_Dialog_Request request;
  request.filter = {{"Project Files (*.HIF)", "*.HIF"}};
  EXPECT_FALSE(Show_Open_File_Dialog(request).has_value());
  EXPECT_FALSE(Show_Save_File_Dialog(request).has_value());
  EXPECT_EQ(Show_Print_Dialog(nullptr), nullptr);
}

}  // namespace
