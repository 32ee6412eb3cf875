// A control's own font: its text is drawn in it, a tab control's pages keep theirs.
#include <gtest/gtest.h>

#include <optional>

#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/windows.h"

namespace {

// Columns and rows of a picture that hold dark (text) pixels.
struct Ink {
  int columns = 0, rows = 0;
};
// Without a picture both counts stay zero, so a failed capture is caught by the check that some
// text was drawn.
Ink Ink_Of(const std::optional<Bitmap>& picture) {
  Ink ink;
  if (!picture) return ink;
  auto dark = [&](int x, int y) {
    const std::uint32_t p = picture->pixels[static_cast<std::size_t>(y) * picture->width + x];
    // Adds the three colour bytes and ignores the top one. The sum must be below 288, an average
    // under 96: black gives 0 and counts, mid grey gives 3 * 128 = 384 and does not.
    return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 96;
  };
  // The break leaves a column at its first dark pixel, so it counts once however much ink it
  // holds. The rows below work the same way.
  for (int x = 0; x < picture->width; ++x)
    for (int y = 0; y < picture->height; ++y)
      if (dark(x, y)) { ++ink.columns; break; }
  for (int y = 0; y < picture->height; ++y)
    for (int x = 0; x < picture->width; ++x)
      if (dark(x, y)) { ++ink.rows; break; }
  return ink;
}

class Control_Font : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs before each test, so the same class may be registered again in one process, and that
    // must succeed too.
    ASSERT_TRUE(Register_Window_Class({"Test_Font_Host", Def_Window_Proc}));
    host = Create_Window("Test_Font_Host", "fonts", STYLE_OVERLAPPED_WINDOW, 0, 0, 600, 400, nullptr);
    ASSERT_NE(host, nullptr);
    Show_Window(host, SHOW_SHOW);
  }
  void TearDown() override {
    Destroy_Window(host);
    Pump_Messages();
  }
  Window host = nullptr;
};

TEST_F(Control_Font, StaticTextIsDrawnInTheFontSetForIt) {
  Window label = Create_Control(Control_Kind::Static_Text, "Wide Text", STYLE_VISIBLE, 10, 10,
                                400, 60, host, 100);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(Get_Control_Font(label), System_Font());
  const Ink before = Ink_Of(Capture_Client_Area(label));
  ASSERT_GT(before.columns, 0) << "no text drawn: fonts missing?";

  const Font big = Create_Font("DejaVu Sans", 40, 0, WEIGHT_NORMAL);
  ASSERT_TRUE(Set_Control_Font(label, big));
  EXPECT_EQ(Get_Control_Font(label), big);
  const Ink after = Ink_Of(Capture_Client_Area(label));
  EXPECT_GT(after.columns, before.columns);
  EXPECT_GT(after.rows, before.rows);
}

TEST_F(Control_Font, TabControlTakesTheFontForItsTabsOnly) {
  Window tabs = Create_Control(Control_Kind::Tab_Control, nullptr, STYLE_VISIBLE, 0, 0, 500, 300,
                               host, 200);
  ASSERT_NE(tabs, nullptr);
  Tab_Insert_Item(tabs, 0, "Crossover");
  Tab_Insert_Item(tabs, 1, "Room");
  // A child of the tab control, not of the host, so a font passed down to children would show in
  // its ink.
  Window page_text = Create_Control(Control_Kind::Static_Text, "Page Text", STYLE_VISIBLE, 10, 100,
                                    300, 40, tabs, 201);
  ASSERT_NE(page_text, nullptr);
  // The top of the page area lies below the tab bar, so it serves as a measure of the bar's
  // height.
  const int top_before = Tab_Get_Page_Rect(tabs).top;
  const Ink page_before = Ink_Of(Capture_Client_Area(page_text));

  ASSERT_TRUE(Set_Control_Font(tabs, Create_Font("DejaVu Sans", 6, 0, WEIGHT_NORMAL)));
  EXPECT_LT(Tab_Get_Page_Rect(tabs).top, top_before);  // a smaller font, a lower bar
  // Both sizes are compared with the first height, so the bar must be able to shrink and to grow
  // again.
  ASSERT_TRUE(Set_Control_Font(tabs, Create_Font("DejaVu Sans", 36, 0, WEIGHT_BOLD)));
  EXPECT_GT(Tab_Get_Page_Rect(tabs).top, top_before);
  const Ink page_after = Ink_Of(Capture_Client_Area(page_text));
  EXPECT_EQ(page_after.columns, page_before.columns);
  EXPECT_EQ(page_after.rows, page_before.rows);
  EXPECT_EQ(Get_Control_Font(page_text), System_Font());
}

TEST_F(Control_Font, OnlyControlsTakeAFont) {
  // The host is a plain window, not a control, and is refused like a null one. Asking for the font
  // of a null window still gives the system font.
  EXPECT_FALSE(Set_Control_Font(host, System_Font()));
  EXPECT_FALSE(Set_Control_Font(nullptr, System_Font()));
  EXPECT_EQ(Get_Control_Font(nullptr), System_Font());
}

}  // namespace
