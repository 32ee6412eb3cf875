#include "measure/input_level_meter.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/recording_drawing.h"
#include "records/gdi_objects.h"

namespace {

// Lit segments of the column whose left edge is `left`: rectangles drawn while a meter
// brush is selected (the outlines go first with the context's own brush).
int Lit(const Recording_Drawing_Context& dc, int left) {
  int lit = 0;
  bool after_outlines = false;
  int outlines = 0;
  for (const std::string& call : dc.calls) {
    if (call.rfind("rect " + std::to_string(left) + " ", 0) != 0) continue;
    if (++outlines > INPUT_METER_SEGMENTS) after_outlines = true;
    if (after_outlines) ++lit;
  }
  return lit;
}

TEST(Input_Level_Meter_Test, SegmentsLightAtTwiceTheirIndex) {
  Create_Frame_GDI_Objects();
  struct Row {
    float left, right;
    int lit_left, lit_right;
  } rows[] = {
      {0.0f, 0.0f, 1, 1},      {33.9f, 34.0f, 17, 18},
      {32767.0f / 1200.0f, -0.5f, 14, 0},  // a full-scale 16-bit peak at the live scale
      {100.0f, 1.99f, 18, 1},
  };
  const Rect client{0, 0, 40, 200};
  for (const Row& row : rows) {
    Recording_Drawing_Context dc;
    Draw_Input_Level_Meter(dc, client, row.left, row.right);
    EXPECT_EQ(Lit(dc, 5), row.lit_left) << row.left;
    EXPECT_EQ(Lit(dc, 22), row.lit_right) << row.right;
  }
}

TEST(Input_Level_Meter_Test, SegmentGeometryAndColours) {
  Create_Frame_GDI_Objects();
  Recording_Drawing_Context dc;
  Draw_Input_Level_Meter(dc, Rect{0, 0, 40, 200}, 34.0f, -1.0f);
  // Bottom segment of the left column and the line across the top.
  EXPECT_EQ(dc.calls.front(), "rect 5 187 18 198");
  EXPECT_EQ(dc.Count("move 0 11"), 1);
  EXPECT_EQ(dc.Count("line 45 11"), 1);
  // The lit bottom segment is green (brush 17), the top one dark red (brush 0).
  bool green_bottom = false, red_top = false;
  for (std::size_t i = 1; i < dc.calls.size(); ++i) {
    if (dc.calls[i] == "rect 5 187 18 198" && dc.calls[i - 1] == "brush 00e400") green_bottom = true;
    if (dc.calls[i] == "rect 5 17 18 28" && dc.calls[i - 1] == "brush 800000") red_top = true;
  }
  EXPECT_TRUE(green_bottom);
  EXPECT_TRUE(red_top);
}

}  // namespace
