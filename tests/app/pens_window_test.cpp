// The pen colour editor: the stepping rules of the bars, the hand-made radio selection and
// which pens a change reaches.
#include <gtest/gtest.h>

#include "records/frame_handles.h"
#include "app/pen_colours_window.h"
#include "app/frame_window.h"
#include "records/pen_table.h"
#include "platform/controls.h"
#include "platform/messages.h"
#include "platform/windows.h"

namespace {

// Checks first the pure helpers, how a scroll code moves a bar and how button ids map to pens,
// then the editor itself. The window tests send clicks and scrolls to real controls and read the
// results from the shared globals pen_table, pen_selected and the edit values. Those globals
// outlive each window, so the fixture resets the pen table before and after each test.
TEST(Pen_Colour_Bars, StepTable) {
  struct Case {
    int position;
    std::uint32_t code;
    // Counts only for the two thumb codes: the end-of-scroll row passes 7 and still expects 100.
    int thumb;
    int expected;
  };
  // Results are held to 0..255: 5 - 10 gives 0, 250 + 10 gives 255 and a thumb at 300 gives 255.
  const Case cases[] = {
      {100, SCROLL_LINELEFT, 0, 99},    {100, SCROLL_LINERIGHT, 0, 101},
      {100, SCROLL_PAGELEFT, 0, 90},    {100, SCROLL_PAGERIGHT, 0, 110},
      {0, SCROLL_LINELEFT, 0, 0},       {255, SCROLL_LINERIGHT, 0, 255},
      {5, SCROLL_PAGELEFT, 0, 0},       {250, SCROLL_PAGERIGHT, 0, 255},
      {100, SCROLL_THUMBTRACK, 42, 42}, {100, SCROLL_THUMBPOSITION, 300, 255},
      {100, SCROLL_LEFT, 0, 0},         {100, SCROLL_RIGHT, 0, 255},
      {100, SCROLL_ENDSCROLL, 7, 100},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Step_Colour_Bar(c.position, c.code, c.thumb), c.expected)
        << "position " << c.position << " code " << c.code;
}

TEST(Pen_Colour_Bars, SelectorIdsMapBothWays) {
  for (int k = 0; k < PEN_COUNT; ++k) EXPECT_EQ(Pen_Of_Selector_Id(Pen_Selector_Id(k)), k);
  // The loop above would pass for any reversible mapping, so a few ids are also pinned by name.
  EXPECT_EQ(Pen_Selector_Id(0), ID_PEN_0_SELECTOR);
  EXPECT_EQ(Pen_Selector_Id(14), ID_PEN_14_SELECTOR);
  EXPECT_EQ(Pen_Selector_Id(15), ID_PEN_15_SELECTOR);
  EXPECT_EQ(Pen_Of_Selector_Id(ID_THICKNESS_LIST), -1);
  EXPECT_EQ(Pen_Of_Selector_Id(ID_PEN_18_SELECTOR + 1), -1);
}

class Pen_Colour_Window : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset_Pen_Table();
    ASSERT_GT(Register_Window_Classes(), 0);
    window_ = Create_Window(PEN_COLOUR_CLASS, "Setting Internal Fields....",
                            STYLE_OVERLAPPED_WINDOW, 0, 0, 900, 500, nullptr);
    ASSERT_NE(window_, nullptr);
    pen_colour_window = window_;
    Create_Pen_Colour_Controls();
  }
  void TearDown() override {
    Destroy_Window(window_);
    // Destroying the window must clear the shared handle, or later calls would use a dead window.
    EXPECT_EQ(pen_colour_window, nullptr);
    Reset_Pen_Table();
  }
  Window Control(int id) { return Pen_Colour_Control(id); }

  Window window_ = nullptr;
};

TEST_F(Pen_Colour_Window, OpensOnTheHighestSelectedPen) {
  EXPECT_EQ(Scroll_Get_Position(Control(ID_RED_BAR)), 196);  // pen 1 at start
  EXPECT_EQ(Control(ID_PEN_0_SELECTOR), nullptr) << "pen 0 is edited only in the preferences";
}

TEST_F(Pen_Colour_Window, SelectorClickLeavesOnlyThatPen) {
  ASSERT_TRUE(Click_Button(Control(Pen_Selector_Id(3))));
  ASSERT_TRUE(Click_Button(Control(Pen_Selector_Id(7))));
  for (int k = 0; k < PEN_COUNT; ++k) EXPECT_EQ(pen_selected[k], k == 7 ? 1 : 0) << k;
  // Starts at 1 because pen 0 has no selector button here.
  for (int k = 1; k < PEN_COUNT; ++k)
    EXPECT_EQ(Button_Get_Check(Control(Pen_Selector_Id(k))), k == 7 ? 1 : 0) << k;
  // Colour of pen 7 after the reset in SetUp, loaded into the edit values by the click.
  EXPECT_EQ(edit_red, 0);
  EXPECT_EQ(edit_green, 196);
  EXPECT_EQ(edit_blue, 255);
  EXPECT_EQ(Scroll_Get_Position(Control(ID_BLUE_BAR)), 255);
}

TEST_F(Pen_Colour_Window, ThumbTrackStoresIntoThePenAtOnce) {
  ASSERT_TRUE(Click_Button(Control(Pen_Selector_Id(2))));
  ASSERT_TRUE(Scroll_Simulate(Control(ID_RED_BAR), SCROLL_THUMBTRACK, 33));
  EXPECT_EQ(pen_table[2].Red, 33);
  EXPECT_EQ(edit_red, 33);
  EXPECT_EQ(Scroll_Get_Position(Control(ID_RED_BAR)), 33);
}

TEST_F(Pen_Colour_Window, PenZeroTakesThicknessButNoColourHere) {
  Select_Only_Pen(0);
  pen_table[0] = {142, 185, 210, 1, 1};
  ASSERT_TRUE(Scroll_Simulate(Control(ID_GREEN_BAR), SCROLL_RIGHT));
  EXPECT_EQ(pen_table[0].Green, 185) << "colour changes reach pens 1..18 only";
  // The bar itself still moves, although the pen keeps its 185.
  EXPECT_EQ(Scroll_Get_Position(Control(ID_GREEN_BAR)), 255);

  List_Set_Caret_Index(Control(ID_THICKNESS_LIST), 2);
  // The selection message is sent by hand; entry 2 stands for thickness 3.
  Send_Message(window_, MSG_COMMAND, Make_WParam(ID_THICKNESS_LIST, LIST_SELCHANGE),
               reinterpret_cast<LParam>(Control(ID_THICKNESS_LIST)));
  EXPECT_EQ(pen_table[0].Thickness, 3);
  EXPECT_EQ(edit_thick_type[0], 3);
}

TEST_F(Pen_Colour_Window, NoSelectedPenMeansBarsChangeNoPen) {
  // No pen has the number -1, so this clears the whole selection.
  Select_Only_Pen(-1);
  const Pen_Style before = pen_table[5];
  ASSERT_TRUE(Scroll_Simulate(Control(ID_BLUE_BAR), SCROLL_PAGERIGHT));
  EXPECT_EQ(pen_table[5].Blue, before.Blue);
  for (int k = 1; k < PEN_COUNT; ++k)
    EXPECT_EQ(Button_Get_Check(Control(Pen_Selector_Id(k))), 0);
}

}  // namespace
