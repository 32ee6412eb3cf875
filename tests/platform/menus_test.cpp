// Menu items checked and greyed by the program: the user sees the mark and cannot pick a
// greyed item; the calls find items in nested popups and refuse unknown ids.
#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <string>
#include <vector>

#include "platform/menus.h"
#include "platform/window_internals.h"
#include "platform/windows.h"

namespace {

enum Menu_Test_Id { ID_OPEN = 101, ID_PLAYER_MODE = 102, ID_LINEAR = 201, ID_MINIMUM = 202 };

// The tables are built from the inside out, since a popup refers to its items and the file menu
// points at this popup. They have static storage, so those references hold for the whole run.
const Menu_Item_Template phase_items[] = {{ID_LINEAR, "Linear"}, {ID_MINIMUM, "Minimum"}};
const Menu_Popup_Template phase_popup{"Phase", phase_items};
// The separator and the nested popup carry id 0, so neither can be addressed by one of the ids
// above. The fourth field is what makes the last entry open a popup.
const Menu_Item_Template file_items[] = {{ID_OPEN, "Open"},
                                        {0, nullptr, MENU_SEPARATOR},
                                        {ID_PLAYER_MODE, "Player Mode", MENU_CHECKED},
                                        {0, "Phase", 0, &phase_popup}};
const Menu_Popup_Template popups[] = {{"File", file_items}};
const Menu_Template menu_template{"Test_Menu", popups};

std::vector<int> g_commands;

// The picked item's id is in the low word of the WParam.
LResult Command_Proc(Window w, Message_Id m, WParam wp, LParam lp) {
  if (m == MSG_COMMAND) g_commands.push_back(static_cast<int>(Low_Word(wp)));
  return Def_Window_Proc(w, m, wp, lp);
}

class Menus : public ::testing::Test {
 protected:
  void SetUp() override {
    g_commands.clear();
    // SetUp runs before each test, so registering the same class name again must also succeed.
    ASSERT_TRUE(Register_Window_Class(Window_Class{"Menus_Test_Frame", Command_Proc}));
    menu = Load_Menu(menu_template);
    frame = Create_Window("Menus_Test_Frame", "frame", STYLE_OVERLAPPED_WINDOW, 0, 0, 300, 200,
                          nullptr, menu);
    ASSERT_NE(frame, nullptr);
    file = Get_Sub_Menu(menu, 0);
  }
  void TearDown() override { Destroy_Window(frame); }
  // The item as the user sees it in the menu bar.
  QAction* Shown(const char* text) {
    // Looks at the Qt actions below the outer widget, not at the menu's own data, so a test sees
    // whether a change reached the screen objects. The text must match exactly; without a match
    // the result is null.
    for (QAction* a : frame->outer->findChildren<QAction*>())
      if (a->text() == QString::fromUtf8(text)) return a;
    return nullptr;
  }
  Menu menu = nullptr, file = nullptr;
  Window frame = nullptr;
};

TEST_F(Menus, CheckMarksShowAndFollowTheProgram) {
  ASSERT_NE(Shown("Player Mode"), nullptr);
  EXPECT_TRUE(Shown("Player Mode")->isChecked()) << "from the template";
  EXPECT_TRUE(Check_Menu_Item(file, ID_PLAYER_MODE, false));
  EXPECT_FALSE(Shown("Player Mode")->isChecked());
  EXPECT_TRUE(Check_Menu_Item(menu, ID_MINIMUM, true)) << "found from the bar, in a nested popup";
  EXPECT_TRUE(Shown("Minimum")->isChecked());
  // Checking one item leaves its neighbour alone: these are independent marks, not a choice of
  // one.
  EXPECT_FALSE(Shown("Linear")->isChecked());
  // The result says whether the id was found, not what the mark was before.
  EXPECT_FALSE(Check_Menu_Item(file, 999, true));
}

TEST_F(Menus, AGreyedItemCannotBePickedUntilEnabledAgain) {
  EXPECT_TRUE(Enable_Menu_Item(file, ID_OPEN, false));
  EXPECT_FALSE(Shown("Open")->isEnabled());
  EXPECT_FALSE(Trigger_Menu_Item(file, ID_OPEN));
  // Pumped before looking, so a command that had been queued in spite of the refusal would show up
  // in the list.
  Pump_Messages();
  EXPECT_TRUE(g_commands.empty());

  EXPECT_TRUE(Enable_Menu_Item(file, ID_OPEN, true));
  EXPECT_TRUE(Shown("Open")->isEnabled());
  EXPECT_TRUE(Trigger_Menu_Item(file, ID_OPEN));
  Pump_Messages();
  // Comparing the whole list also proves that one pick gives exactly one command.
  EXPECT_EQ(g_commands, std::vector<int>{ID_OPEN});
  EXPECT_FALSE(Enable_Menu_Item(file, 999, false));
}

}  // namespace
