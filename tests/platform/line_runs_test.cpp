// A run of Line_To calls is drawn together, yet it leaves exactly the pixels that drawing each
// line on its own leaves, for every pen and mode, and in the order of all drawing on the window.
#include <gtest/gtest.h>

#include <string>
#include <ostream>
#include <vector>

#include "platform/drawing.h"
#include "platform/windows.h"

namespace {

LResult Plain_Proc(Window w, Message_Id m, WParam wp, LParam lp) { return Def_Window_Proc(w, m, wp, lp); }

constexpr int kSize = 120;

Window New_Window() {
  static const bool registered = [] {
    Window_Class c{"Test_Line_Runs", Plain_Proc};
    c.background = Make_Colour(255, 255, 255);
    return Register_Window_Class(c);
  }();
  EXPECT_TRUE(registered);
  Window w = Create_Window("Test_Line_Runs", "", 0, 0, 0, kSize, kSize, nullptr);
  Update_Window(w);
  return w;
}

// A trace as the plots draw them: steps up and down in one column, slopes, a point repeated,
// lines back over drawn pixels, and lines leaving the window.
std::vector<Point> Trace() {
  std::vector<Point> points{{5, 60}, {5, 40}, {5, 40}, {6, 80}, {30, 20}, {30, 90},
                            {31, 91}, {60, 60}, {20, 60}, {100, 10}, {100, 10}, {140, 50},
                            {90, 110}, {-10, 70}, {50, 5}};
  for (int x = 50; x < 110; ++x) points.push_back({x, 60 + (x * 37 % 23) - 11});
  return points;
}

struct Pen_Case {
  const char* name;
  Pen pen;
  Raster_Op op;
  Background_Mode mode;
};
void PrintTo(const Pen_Case& c, std::ostream* out) { *out << c.name; }

class Line_Runs : public ::testing::TestWithParam<Pen_Case> {};

// Draws the trace; `one_by_one` sets the raster operation again after every line, so each
// line is drawn before the next is given, as a single line always was.
Bitmap Draw(const Pen_Case& c, bool one_by_one) {
  Window w = New_Window();
  Drawing_Context* dc = Get_DC(w);
  dc->Select_Pen(c.pen);
  dc->Set_Raster_Op(c.op);
  dc->Set_Background_Mode(c.mode);
  dc->Set_Background_Colour(Make_Colour(255, 0, 0));
  const std::vector<Point> points = Trace();
  dc->Move_To(points[0].x, points[0].y);
  for (const Point& p : points) {
    dc->Line_To(p.x, p.y);
    if (one_by_one) dc->Set_Raster_Op(c.op);
  }
  Release_DC(w, dc);
  Bitmap picture = Window_Picture(w);
  Destroy_Window(w);
  return picture;
}

TEST_P(Line_Runs, ARunLeavesThePixelsOfItsLinesDrawnOneByOne) {
  const Bitmap together = Draw(GetParam(), false);
  const Bitmap alone = Draw(GetParam(), true);
  ASSERT_GT(together.width, 60);
  ASSERT_EQ(together.width, alone.width);
  int changed = 0;
  for (std::uint32_t px : alone.pixels) changed += (px & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_GT(changed, 200) << "the trace is drawn";
  EXPECT_TRUE(together.pixels == alone.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Pens, Line_Runs,
    ::testing::Values(
        Pen_Case{"Solid", {Line_Style::Solid, 1, Make_Colour(0, 0, 192)}, Raster_Op::Copy_Pen, Background_Mode::Transparent},
        Pen_Case{"DotOpaque", {Line_Style::Dot, 1, 0}, Raster_Op::Copy_Pen, Background_Mode::Opaque},
        Pen_Case{"DashTransparent", {Line_Style::Dash, 1, 0}, Raster_Op::Copy_Pen, Background_Mode::Transparent},
        Pen_Case{"SolidXor", {Line_Style::Solid, 1, Make_Colour(0, 255, 0)}, Raster_Op::Xor_Pen, Background_Mode::Transparent},
        Pen_Case{"DotNotXor", {Line_Style::Dot, 1, Make_Colour(9, 9, 9)}, Raster_Op::Not_Xor_Pen, Background_Mode::Opaque},
        Pen_Case{"Invert", {Line_Style::Solid, 1, 0}, Raster_Op::Not, Background_Mode::Transparent},
        Pen_Case{"WideSolid", {Line_Style::Solid, 3, Make_Colour(0, 128, 0)}, Raster_Op::Copy_Pen, Background_Mode::Transparent},
        Pen_Case{"WideDashXor", {Line_Style::Dash, 2, Make_Colour(0, 0, 255)}, Raster_Op::Xor_Pen, Background_Mode::Opaque}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Line_Run_Order, WaitingLinesAreDrawnBeforeAnyOtherDrawingAndBeforeThePictureIsRead) {
  Window w = New_Window();
  Drawing_Context* first = Get_DC(w);
  Drawing_Context* second = Get_DC(w);
  first->Select_Pen(Create_Pen(Line_Style::Solid, 1, Make_Colour(0, 0, 255)));
  first->Move_To(10, 10);
  first->Line_To(10, 50);  // waits
  second->Fill_Rect({0, 0, 20, 30}, Create_Solid_Brush(Make_Colour(255, 255, 0)));
  first->Line_To(50, 50);  // after the fill, so on top of it where they meet
  second->Fill_Rect({40, 45, 60, 55}, Create_Solid_Brush(Make_Colour(255, 255, 0)));
  first->Move_To(70, 70);
  first->Line_To(70, 90);  // still waiting when the picture is taken
  const Bitmap picture = Window_Picture(w);
  EXPECT_EQ(picture.At(10, 20) & 0xFFFFFF, 0xFFFF00u) << "the fill came after the first line";
  EXPECT_EQ(picture.At(10, 40) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(picture.At(30, 50) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(picture.At(45, 50) & 0xFFFFFF, 0xFFFF00u) << "the second fill came after the run";
  EXPECT_EQ(picture.At(70, 80) & 0xFFFFFF, 0x0000FFu);
  Release_DC(w, second);
  Release_DC(w, first);
  Destroy_Window(w);
}

}  // namespace
