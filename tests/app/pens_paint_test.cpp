// What the pen colour editor paints.
#include <gtest/gtest.h>

#include "records/frame_handles.h"
#include "app/pen_colours_window.h"
#include "app/frame_window.h"
#include "platform/controls.h"
#include "platform/messages.h"
#include "platform/recording_drawing.h"
#include "platform/windows.h"

namespace {

// Paints the editor into a recording context and counts the drawing calls that carry a given
// string. The fixture publishes its window in pen_colour_window before it creates the controls,
// because the editor's calls take no window argument and work through that shared handle.
class Pen_Colour_Paint : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(Register_Window_Classes(), 0);
    window_ = Create_Window(PEN_COLOUR_CLASS, "", STYLE_OVERLAPPED_WINDOW, 0, 0, 900, 500,
                            nullptr);
    ASSERT_NE(window_, nullptr);
    pen_colour_window = window_;
    Create_Pen_Colour_Controls();
  }
  void TearDown() override {
    // The pen selection is global and outlives the window, so pen 1 is put back for later tests.
    Select_Only_Pen(1);
    Destroy_Window(window_);
  }
  Window window_ = nullptr;
};

TEST_F(Pen_Colour_Paint, PaintShowsEveryRowTheValuesAndTheTitle) {
  Select_Only_Pen(4);
  Load_Edit_Values_From_Pen(4);
  const Pen_Values pen = Get_Pen_Values(4);
  Recording_Drawing_Context dc;
  Paint_Pen_Colours(dc);
  // One swatch for each of pens 1 to 18, all at x = 220.
  EXPECT_EQ(dc.Count("rect 220 "), 18);
  EXPECT_EQ(dc.Count("rect 220 214 320 224"), 1);  // pen 4: y = 150 + 60, swatch y + 4
  EXPECT_EQ(dc.Count("text 10 10 Colour Scheme [click on X to exit]"), 1);
  EXPECT_EQ(dc.Count("text 325 35 " + std::to_string(pen.red) + "     "), 1);
  EXPECT_EQ(Button_Get_Check(Pen_Colour_Control(Pen_Selector_Id(4))), 1);
  // Thickness starts at 1 and list entries at 0.
  EXPECT_EQ(List_Get_Selection(Pen_Colour_Control(ID_THICKNESS_LIST)), pen.thickness - 1);
  EXPECT_EQ(Get_Window_Text(window_), PEN_COLOUR_TITLE);
}

TEST_F(Pen_Colour_Paint, ScrollRepaintsOnlyTheSelectedRow) {
  ASSERT_TRUE(Click_Button(Pen_Colour_Control(Pen_Selector_Id(2))));
  Recording_Drawing_Context dc;
  Handle_Pen_Colour_Command(dc, Make_WParam(SCROLL_THUMBTRACK, 33),
                            reinterpret_cast<LParam>(Pen_Colour_Control(ID_RED_BAR)));
  EXPECT_EQ(Get_Pen_Values(2).red, 33);
  // A full repaint would record 18 swatches here.
  EXPECT_EQ(dc.Count("rect "), 1);
  EXPECT_EQ(dc.Count("rect 220 174 320 184"), 1);  // pen 2: y = 170
  EXPECT_EQ(dc.Count("text 325 35 33     "), 1);
}

}  // namespace
