// Item messages sent to a dialog's controls: each kind answers its own, every kind answers
// the text messages, and a message of another kind is answered with 0 and changes nothing.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <cstring>
#include <string>

#include "platform/control_messages.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/window_internals.h"
#include "platform/windows.h"

namespace {

// Values run on from 10, so ID_SCROLL is 16 and ID_GROUP is 18. The unknown id 999 used further
// down has to stay outside this range.
enum Item_Id {
  ID_PUSH = 10, ID_CHECK, ID_RADIO, ID_EDIT, ID_LIST, ID_COMBO, ID_SCROLL, ID_LABEL, ID_GROUP,
};

// Tests lean on these rows. The edit's starting text "200" is read back to show that a foreign
// message left it alone, and the drop-down list's rectangle is repeated by hand in the height
// test. LIST_NOTIFY is set on the list box, so its zero command count cannot be put down to a
// missing style.
const Control_Template item_controls[] = {
    {Control_Kind::Push_Button, ID_PUSH, "Push", 4, 4, 40, 14},
    {Control_Kind::Check_Box, ID_CHECK, "Check", 4, 20, 60, 10},
    {Control_Kind::Auto_Radio_Button, ID_RADIO, "Radio", 4, 32, 60, 10},
    {Control_Kind::Edit, ID_EDIT, "200", 4, 44, 40, 12},
    {Control_Kind::List_Box, ID_LIST, nullptr, 80, 4, 50, 40, LIST_NOTIFY},
    {Control_Kind::Drop_Down_List, ID_COMBO, nullptr, 80, 50, 50, 40},
    {Control_Kind::Horizontal_Scroll_Bar, ID_SCROLL, nullptr, 4, 100, 100, 10},
    {Control_Kind::Static_Text, ID_LABEL, "Level", 4, 60, 40, 10},
    {Control_Kind::Group_Box, ID_GROUP, "Outputs", 140, 4, 60, 60},
};
const Dialog_Template item_dialog{"Items", "Items", "Sans Serif", 8, 0, 0, 210, 120,
                                  STYLE_POPUP | STYLE_CAPTION, item_controls};

// Kept at file scope because the dialog procedure is a plain function and cannot reach the
// fixture.
int g_commands = 0;

// A command is counted but still answered with 0, so counting does not change what the sender gets
// back.
LResult Counting_Proc(Window, Message_Id m, WParam, LParam) {
  if (m == MSG_COMMAND) ++g_commands;
  return m == MSG_INITDIALOG ? 1 : 0;
}

class Item_Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog = Create_Dialog(item_dialog, nullptr, Counting_Proc, 0);
    // A fatal failure in SetUp makes the framework skip the test body, so the tests can use the
    // dialog without checking it for null.
    ASSERT_NE(dialog, nullptr);
    // Reset after creation, so that commands sent while the dialog was being built do not count
    // towards a test's total.
    g_commands = 0;
  }
  void TearDown() override { Destroy_Window(dialog); }
  LResult Send(int id, Message_Id m, WParam wp = 0, LParam lp = 0) {
    return Send_Dialog_Item_Message(dialog, id, m, wp, lp);
  }
  // The pointer travels as an integer in the LParam, so the text must stay alive until the call
  // returns. The callers here pass string literals.
  LResult Send_Text(int id, Message_Id m, WParam wp, const char* text) {
    return Send(id, m, wp, reinterpret_cast<LParam>(text));
  }
  Window dialog = nullptr;
};

TEST_F(Item_Messages, CheckBoxesAndRadiosSetAndReportTheirCheck) {
  for (int id : {ID_CHECK, ID_RADIO}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Send(id, MSG_BUTTON_GETCHECK), 0);
    Send(id, MSG_BUTTON_SETCHECK, 1);
    EXPECT_EQ(Send(id, MSG_BUTTON_GETCHECK), 1);
    EXPECT_EQ(Is_Dialog_Button_Checked(dialog, id), 1);
    // The radio button goes through this step too: the program can clear it directly, without
    // another button having to take over the mark.
    Send(id, MSG_BUTTON_SETCHECK, 0);
    EXPECT_EQ(Send(id, MSG_BUTTON_GETCHECK), 0);
  }
  EXPECT_EQ(g_commands, 0) << "setting a check mark does not notify";
  // A push button has no check mark to set.
  Send(ID_PUSH, MSG_BUTTON_SETCHECK, 1);
  // The set is sent first, so the 0 shows that it was ignored and not merely that nothing had been
  // asked yet.
  EXPECT_EQ(Send(ID_PUSH, MSG_BUTTON_GETCHECK), 0);
}

TEST_F(Item_Messages, AClickMessageClicksAndNotifies) {
  // Unlike setting a check mark, a click sent by the program counts as the user's action and
  // reaches the dialog procedure as one command.
  Send(ID_PUSH, MSG_BUTTON_CLICK);
  EXPECT_EQ(g_commands, 1);
}

TEST_F(Item_Messages, EditsTakeALimitAndReadOnlyAndEveryKindAnswersItsText) {
  // The edit stays read-only for the rest of the test, and the text loop below still replaces its
  // "200" with "0.25". Read-only therefore does not stop MSG_SETTEXT.
  Send(ID_EDIT, MSG_EDIT_SETREADONLY, 1);
  Send(ID_EDIT, MSG_EDIT_LIMITTEXT, 4);
  // The limit is read from the window's internal record. The new text "0.25" is exactly 4
  // characters long, so the limit does not cut it.
  EXPECT_EQ(Live(Get_Dialog_Item(dialog, ID_EDIT))->edit_limit, 4);
  auto* edit = qobject_cast<QLineEdit*>(Client_Widget(Get_Dialog_Item(dialog, ID_EDIT)));
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->isReadOnly());

  struct Text_Case {
    int id;
    const char* set;
  };
  for (const Text_Case& c : {Text_Case{ID_EDIT, "0.25"}, Text_Case{ID_LABEL, "Level 3"},
                             Text_Case{ID_PUSH, "Play"}, Text_Case{ID_CHECK, "Invert"},
                             Text_Case{ID_GROUP, "Inputs"}}) {
    SCOPED_TRACE(c.set);
    EXPECT_EQ(Send_Text(c.id, MSG_SETTEXT, 0, c.set), 1);
    EXPECT_EQ(Send(c.id, MSG_GETTEXTLENGTH), static_cast<LResult>(std::strlen(c.set)));
    // Holds four characters and the closing zero. "Level 3" reports its full length of 7, but the
    // copy answers 4 and leaves "Leve"; "Play" just fits and also answers 4.
    char buffer[5];
    EXPECT_EQ(Send(c.id, MSG_GETTEXT, sizeof buffer, reinterpret_cast<LParam>(buffer)),
              static_cast<LResult>(std::min<std::size_t>(std::strlen(c.set), 4)));
    EXPECT_EQ(std::string(buffer), std::string(c.set).substr(0, 4)) << "cut to the buffer";
  }
}

// List boxes and drop-down lists answer the same questions under their own names.
struct List_Messages {
  int id;
  // These fields share one type, so two messages swapped in the initialisers below would still
  // compile. Keep the order here and there the same.
  Message_Id add, insert, remove, reset, set_selection, get_selection, get_text, text_length,
      count, find;
};

// Names the case in test output.
void PrintTo(const List_Messages& c, std::ostream* os) { *os << "control " << c.id; }

class Item_List_Messages : public Item_Messages,
                           public ::testing::WithParamInterface<List_Messages> {};

// The steps build on one another. Adding gives indexes 0 and 1, then inserting "48000" at 1 pushes
// "96000" to index 2, where the search finds it.
TEST_P(Item_List_Messages, EntriesAreAddedFoundSelectedReadAndRemoved) {
  const List_Messages& l = GetParam();
  EXPECT_EQ(Send_Text(l.id, l.add, 0, "44100"), 0);
  EXPECT_EQ(Send_Text(l.id, l.add, 0, "96000"), 1);
  EXPECT_EQ(Send_Text(l.id, l.insert, 1, "48000"), 1);
  EXPECT_EQ(Send(l.id, l.count), 3);
  // A start of -1 makes the search cover the list from its first entry.
  EXPECT_EQ(Send_Text(l.id, l.find, static_cast<WParam>(-1), "96000"), 2);
  EXPECT_EQ(Send_Text(l.id, l.find, static_cast<WParam>(-1), "22050"), LIST_ERROR);

  EXPECT_EQ(Send(l.id, l.set_selection, 1), 1);
  EXPECT_EQ(Send(l.id, l.get_selection), 1);
  EXPECT_EQ(Send(l.id, l.set_selection, 7), LIST_ERROR);
  EXPECT_EQ(Send(l.id, l.get_selection), 1) << "a bad index keeps the selection";

  // Fatal on purpose: the get_text message carries an index and a pointer but no buffer size, so
  // the length must be known to fit. Five characters and the closing zero fill text[6] exactly.
  ASSERT_EQ(Send(l.id, l.text_length, 1), 5);
  char text[6];
  EXPECT_EQ(Send(l.id, l.get_text, 1, reinterpret_cast<LParam>(text)), 5);
  EXPECT_STREQ(text, "48000");
  // With three entries, index 3 is the first one past the end, which would catch a check that is
  // off by one.
  EXPECT_EQ(Send(l.id, l.text_length, 3), LIST_ERROR);
  EXPECT_EQ(Send(l.id, l.get_text, 3, reinterpret_cast<LParam>(text)), LIST_ERROR);

  // Removing answers the number of entries left, here 2 of 3, not the index removed.
  EXPECT_EQ(Send(l.id, l.remove, 0), 2);
  EXPECT_EQ(Send(l.id, l.remove, 5), LIST_ERROR);
  Send(l.id, l.reset);
  EXPECT_EQ(Send(l.id, l.count), 0);
  EXPECT_EQ(g_commands, 0) << "nothing the program does to a list notifies";
}

// Runs the same steps once for each row. The last argument turns the control's id into a test
// name, which may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Item_List_Messages,
    ::testing::Values(
        List_Messages{ID_LIST, MSG_LIST_ADDSTRING, MSG_LIST_INSERTSTRING, MSG_LIST_DELETESTRING,
                      MSG_LIST_RESETCONTENT, MSG_LIST_SETCURSEL, MSG_LIST_GETCURSEL,
                      MSG_LIST_GETTEXT, MSG_LIST_GETTEXTLEN, MSG_LIST_GETCOUNT,
                      MSG_LIST_FINDSTRINGEXACT},
        List_Messages{ID_COMBO, MSG_COMBO_ADDSTRING, MSG_COMBO_INSERTSTRING,
                      MSG_COMBO_DELETESTRING, MSG_COMBO_RESETCONTENT, MSG_COMBO_SETCURSEL,
                      MSG_COMBO_GETCURSEL, MSG_COMBO_GETLBTEXT, MSG_COMBO_GETLBTEXTLEN,
                      MSG_COMBO_GETCOUNT, MSG_COMBO_FINDSTRINGEXACT}),
    [](const auto& info) { return info.param.id == ID_LIST ? "list_box" : "drop_down_list"; });

TEST_F(Item_Messages, AListBoxReportsItsCaret) {
  Send_Text(ID_LIST, MSG_LIST_ADDSTRING, 0, "Woofer");
  Send_Text(ID_LIST, MSG_LIST_ADDSTRING, 0, "Tweeter");
  // Success is answered with 0 here, whereas setting the selection answers the index. With two
  // entries, 9 is out of range and gives LIST_ERROR.
  EXPECT_EQ(Send(ID_LIST, MSG_LIST_SETCARETINDEX, 1), 0);
  EXPECT_EQ(Send(ID_LIST, MSG_LIST_GETCARETINDEX), 1);
  EXPECT_EQ(Send(ID_LIST, MSG_LIST_SETCARETINDEX, 9), LIST_ERROR);
}

TEST_F(Item_Messages, ScrollBarsTakeARangeAndAClampedPosition) {
  // Setting the range answers the old position, 0. That lies below the new minimum, so the bar
  // then stands at 10.
  EXPECT_EQ(Send(ID_SCROLL, MSG_SCROLL_SETRANGE, 10, 60), 0) << "the position before";
  EXPECT_EQ(Send(ID_SCROLL, MSG_SCROLL_GETPOS), 10) << "brought into the new range";
  int minimum = 0, maximum = 0;
  // The two results come back through pointers, the minimum through the WParam and the maximum
  // through the LParam.
  Send(ID_SCROLL, MSG_SCROLL_GETRANGE, reinterpret_cast<WParam>(&minimum),
       reinterpret_cast<LParam>(&maximum));
  EXPECT_EQ(minimum, 10);
  EXPECT_EQ(maximum, 60);
  EXPECT_EQ(Send(ID_SCROLL, MSG_SCROLL_SETPOS, 25, 1), 10);
  EXPECT_EQ(Send(ID_SCROLL, MSG_SCROLL_GETPOS), 25);
  // The answer is again the position before the call, 25. The request for 900 is accepted but
  // stops at the maximum, 60.
  EXPECT_EQ(Send(ID_SCROLL, MSG_SCROLL_SETPOS, 900, 1), 25);
  EXPECT_EQ(Send(ID_SCROLL, MSG_SCROLL_GETPOS), 60);
  Send(ID_SCROLL, MSG_SCROLL_GETRANGE, 0, 0);  // no place to answer: nothing happens
}

TEST_F(Item_Messages, AMessageOfAnotherKindIsAnsweredWithZeroAndChangesNothing) {
  // One real entry goes in first, so the count of 1 below shows both that nothing was added and
  // that nothing was lost.
  Send_Text(ID_LIST, MSG_LIST_ADDSTRING, 0, "one");
  struct Foreign {
    int id;
    Message_Id message;
  };
  // List box and drop-down list are crossed in both directions, because their messages do the same
  // work and are the easiest to confuse.
  const Foreign foreign[] = {{ID_EDIT, MSG_LIST_ADDSTRING},   {ID_LIST, MSG_COMBO_ADDSTRING},
                            {ID_COMBO, MSG_LIST_ADDSTRING},  {ID_LABEL, MSG_BUTTON_SETCHECK},
                            {ID_SCROLL, MSG_EDIT_LIMITTEXT}, {ID_CHECK, MSG_SCROLL_SETPOS}};
  for (const Foreign& f : foreign) {
    SCOPED_TRACE(f.id);
    // The arguments would leave a trace if a message were obeyed: "x" as a new entry, or 1 as a
    // check mark. The checks after the loop look for such traces.
    EXPECT_EQ(Send_Text(f.id, f.message, 1, "x"), 0);
  }
  EXPECT_EQ(Send(ID_LIST, MSG_LIST_GETCOUNT), 1);
  EXPECT_EQ(Send(ID_COMBO, MSG_COMBO_GETCOUNT), 0);
  EXPECT_EQ(Send(ID_CHECK, MSG_BUTTON_GETCHECK), 0);
  EXPECT_EQ(Send(ID_SCROLL, MSG_SCROLL_GETPOS), 0);
  EXPECT_EQ(Get_Dialog_Item_Text(dialog, ID_EDIT), "200");
  EXPECT_EQ(Send(999, MSG_GETTEXTLENGTH), 0) << "no such item";
}

TEST_F(Item_Messages, ADropDownListIsOneLineHighUntilItOpens) {
  // The template gives left, top, width and height, but this takes edges: 80 + 50 = 130 and 50 +
  // 40 = 90. Mapping turns dialog units into pixels, so both heights compare in one unit.
  const Rect mapped = Map_Dialog_Rect(dialog, {80, 50, 130, 90});
  const Rect shown = Get_Window_Rect(Get_Dialog_Item(dialog, ID_COMBO));
  EXPECT_LT(shown.bottom - shown.top, mapped.bottom - mapped.top);
}

}  // namespace

namespace {

// The one rule of where a scroll code moves a bar, as the volume, colour, distance and level
// bars use it.
TEST(Scroll_Position_After, StepsThumbsEndsAndClamps) {
  // In order: line step 1, page step 3, minimum 0, maximum 66.
  const Scroll_Steps volume{1, 3, 0, 66};
  struct Case {
    int position;
    std::uint32_t code;
    int thumb;
    int expected;
  };
  // A page right from 65 would reach 68 and stops at 66. SCROLL_ENDSCROLL ignores the thumb, so 10
  // stays 10 even with a thumb of 50, yet a position of 80 is still brought down to 66.
  const Case cases[] = {
      {10, SCROLL_LINELEFT, 0, 9},     {10, SCROLL_LINERIGHT, 0, 11},
      {10, SCROLL_PAGELEFT, 0, 7},     {65, SCROLL_PAGERIGHT, 0, 66},
      {0, SCROLL_LINELEFT, 0, 0},      {10, SCROLL_THUMBTRACK, 40, 40},
      {10, SCROLL_THUMBPOSITION, 99, 66}, {10, SCROLL_LEFT, 0, 0},
      {10, SCROLL_RIGHT, 0, 66},       {10, SCROLL_ENDSCROLL, 50, 10},
      {80, SCROLL_ENDSCROLL, 0, 66},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Scroll_Position_After(c.position, c.code, c.thumb, volume), c.expected)
        << c.position << " " << c.code;
  // A minimum other than 0 shows that SCROLL_LEFT goes to the range's start, 2, and not to zero.
  EXPECT_EQ(Scroll_Position_After(5, SCROLL_LEFT, 0, {1, 10, 2, 9}), 2);
}

}  // namespace
