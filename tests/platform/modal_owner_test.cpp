// A modal run disables the dialog's owner, never the dialog itself: its own buttons must
// still work, also for a dialog opened while the owner is disabled already.
#include <gtest/gtest.h>

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/scripted_modals.h"
#include "platform/windows.h"

namespace {

const Control_Template ok_controls[] = {
    {Control_Kind::Default_Push_Button, IDOK, "OK", 10, 40, 40, 14},
    {Control_Kind::Push_Button, IDCANCEL, "Cancel", 60, 40, 40, 14},
};
const Dialog_Template ok_dialog{"Owned", "Owned", "Sans Serif", 8,
                                10, 10, 120, 60, STYLE_CAPTION | STYLE_SYSMENU, ok_controls};

// OK ends with 7 and Cancel with 3, values chosen apart so that a result tells which button ended
// the dialog. The comma ends the dialog first and then answers 1 for handled.
LResult Ending_Proc(Window d, Message_Id m, WParam wp, LParam) {
  if (m == MSG_INITDIALOG) return 1;
  if (m == MSG_COMMAND && Low_Word(wp) == IDOK) return End_Dialog(d, 7), 1;
  if (m == MSG_COMMAND && Low_Word(wp) == IDCANCEL) return End_Dialog(d, 3), 1;
  return 0;
}

class Modal_Owner : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Register_Window_Class({"Test_Modal_Owner", Def_Window_Proc}));
    owner = Create_Window("Test_Modal_Owner", "owner", STYLE_OVERLAPPED_WINDOW, 0, 0, 400, 300,
                          nullptr);
    ASSERT_NE(owner, nullptr);
    Show_Window(owner, SHOW_SHOW);
  }
  void TearDown() override {
    Destroy_Window(owner);
    Pump_Messages();
  }
  // A script is queued before Dialog_Box is called and runs while that dialog is open, with the
  // dialog as its argument.
  Scripted_Modals modals;
  Window owner = nullptr;
};

TEST_F(Modal_Owner, ButtonOfTheModalDialogWorksWhileItsOwnerIsDisabled) {
  // Both start as the opposite of what is expected, so a script that did not run fails the test.
  bool owner_enabled = true, button_clicked = false;
  // Capturing locals by reference works because the script runs inside the Dialog_Box call below,
  // before this function returns.
  modals.dialog_scripts.push_back([&](Window d) {
    owner_enabled = Is_Window_Enabled(owner);
    EXPECT_TRUE(Is_Window_Enabled(d));
    button_clicked = Click_Button(Get_Dialog_Item(d, IDOK));
  });
  EXPECT_EQ(Dialog_Box(ok_dialog, owner, Ending_Proc, 0), 7);
  EXPECT_FALSE(owner_enabled);
  EXPECT_TRUE(button_clicked);
  EXPECT_TRUE(Is_Window_Enabled(owner));
}

TEST_F(Modal_Owner, DialogOpenedUnderAnAlreadyDisabledOwnerStillTakesClicks) {
  LResult inner = 0;
  // Scripts are taken in order: this one serves the outer dialog, and the Dialog_Box inside it
  // takes the second. Both must be queued before the outer call starts.
  modals.dialog_scripts.push_back([&](Window outer) {
    // A second modal on the same, now disabled, owner.
    inner = Dialog_Box(ok_dialog, owner, Ending_Proc, 0);
    Click_Button(Get_Dialog_Item(outer, IDCANCEL));
  });
  modals.dialog_scripts.push_back([](Window d) { Click_Button(Get_Dialog_Item(d, IDOK)); });
  EXPECT_EQ(Dialog_Box(ok_dialog, owner, Ending_Proc, 0), 3);
  EXPECT_EQ(inner, 7);
  // Checked after both runs have ended: the inner one found the owner disabled already, and the
  // owner must still come out enabled.
  EXPECT_TRUE(Is_Window_Enabled(owner));
}

TEST_F(Modal_Owner, ADisabledButtonOfTheDialogStaysDisabled) {
  bool clicked = true;
  modals.dialog_scripts.push_back([&](Window d) {
    Enable_Window(Get_Dialog_Item(d, IDOK), false);
    clicked = Click_Button(Get_Dialog_Item(d, IDOK));
  });
  // The refused click ends nothing, so the procedure's 7 does not come back. The run finishes with
  // IDCANCEL itself, not with the 3 that the Cancel button would give.
  EXPECT_EQ(Dialog_Box(ok_dialog, owner, Ending_Proc, 0), IDCANCEL);
  EXPECT_FALSE(clicked);
}

}  // namespace
