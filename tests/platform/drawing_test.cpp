// Painting: the recording context for painters, the paint cycle of a window, raster
// operations, immediate drawing and the clipboard.
#include <gtest/gtest.h>

#include "platform/clipboard.h"
#include "platform/drawing.h"
#include "platform/recording_drawing.h"
#include "platform/windows.h"

namespace {

// A painter as the application writes them: it only sees the interface.
void Paint_Sample(Drawing_Context& dc) {
  // Select_Pen hands back the pen it replaces. Putting that pen back at the end is what records
  // the last line, "pen solid 1 000000".
  const Pen old = dc.Select_Pen(Create_Pen(Line_Style::Solid, 2, Make_Colour(0, 0, 192)));
  dc.Set_Background_Mode(Background_Mode::Transparent);
  dc.Move_To(0, 0);
  dc.Line_To(10, 20);
  const Point triangle[] = {{0, 0}, {5, 5}, {0, 5}};
  dc.Polygon(triangle);
  dc.Text_Out(3, 4, "Gain");
  dc.Select_Pen(old);
}

TEST(Drawing, RecordingContextRecordsCallsAndState) {
  Recording_Drawing_Context dc;
  Paint_Sample(dc);
  // Colours are written as red, green and blue in hex, so the blue part 192 shows as c0.
  EXPECT_EQ(dc.calls, (std::vector<std::string>{"pen solid 2 0000c0", "bk-mode transparent", "move 0 0",
                                                "line 10 20", "polygon 3: 0 0 5 5 0 5", "text 3 4 Gain",
                                                "pen solid 1 000000"}));
  // Only the move and the line change the current position. The polygon and the text leave it at
  // the line's end.
  EXPECT_EQ(dc.position, (Point{10, 20}));
  EXPECT_EQ(dc.background_mode, Background_Mode::Transparent);
  EXPECT_EQ(dc.Count("text"), 1);
}

int g_paints = 0;
LResult Canvas_Proc(Window w, Message_Id m, WParam wp, LParam lp) {
  if (m == MSG_PAINT) {
    ++g_paints;
    // Begin_Paint and End_Paint enclose the drawing, and the context obtained from the first goes
    // back to the second.
    Drawing_Context* dc = Begin_Paint(w);
    dc->Fill_Rect({0, 0, 10, 10}, Create_Solid_Brush(Make_Colour(255, 255, 0)));
    End_Paint(w, dc);
    return 0;
  }
  return Def_Window_Proc(w, m, wp, lp);
}

TEST(Drawing, PaintCycleErasesWithTheClassBackgroundAndPaints) {
  Window_Class c{"Test_Canvas", Canvas_Proc};
  c.background = Make_Colour(158, 194, 216);
  ASSERT_TRUE(Register_Window_Class(c));
  Window w = Create_Window("Test_Canvas", "canvas", 0, 0, 0, 200, 150, nullptr);
  ASSERT_NE(w, nullptr);
  // Reset after creation, so that a paint caused by creating the window is not counted.
  g_paints = 0;
  // A null rectangle marks the whole window and true asks for the background to be erased. The
  // procedure fills only the first 10 by 10 pixels, so (30, 30) shows the class colour: 158, 194,
  // 216 is 9EC2D8.
  Invalidate_Window(w, nullptr, true);
  Update_Window(w);
  EXPECT_EQ(g_paints, 1);
  Update_Window(w);  // nothing marked: no second paint
  EXPECT_EQ(g_paints, 1);
  const Bitmap picture = Window_Picture(w);
  ASSERT_EQ(picture.width, Get_Client_Rect(w).Width());
  // Keeps the points read below, up to x = 40 and y = 30, inside the picture.
  ASSERT_GT(picture.width, 40);
  ASSERT_GT(picture.height, 40);
  EXPECT_EQ(picture.At(5, 5) & 0xFFFFFF, 0xFFFF00u);
  EXPECT_EQ(picture.At(30, 30) & 0xFFFFFF, 0x9EC2D8u);

  // Drawing twice with the XOR pen leaves the picture as it was (rubber bands).
  Drawing_Context* dc = Get_DC(w);
  // XOR with white inverts each colour part: 9EC2D8 becomes 613D27, and the second pass turns it
  // back.
  dc->Set_Raster_Op(Raster_Op::Xor_Pen);
  dc->Select_Pen(Create_Pen(Line_Style::Solid, 1, Make_Colour(255, 255, 255)));
  dc->Move_To(0, 20);
  dc->Line_To(40, 20);
  Release_DC(w, dc);
  const Bitmap once = Window_Picture(w);
  EXPECT_NE(once.At(30, 20), picture.At(30, 20));
  EXPECT_NE(once.At(39, 20), picture.At(39, 20));
  EXPECT_EQ(once.At(40, 20), picture.At(40, 20));  // a line leaves out its last pixel
  dc = Get_DC(w);
  // The first context has been released, so the raster operation and pen are set again on this
  // one. Without XOR here the line would stay white.
  dc->Set_Raster_Op(Raster_Op::Xor_Pen);
  dc->Select_Pen(Create_Pen(Line_Style::Solid, 1, Make_Colour(255, 255, 255)));
  dc->Move_To(0, 20);
  dc->Line_To(40, 20);
  Release_DC(w, dc);
  EXPECT_EQ(Window_Picture(w).pixels, picture.pixels);
  Destroy_Window(w);
}

TEST(Drawing, ClipboardTakesABitmapAndGivesItBack) {
  Bitmap b;
  b.width = 4;
  b.height = 3;
  // Twelve pixels for 4 by 3. The broken bitmap below claims the same size with an empty pixel
  // list and is refused.
  b.pixels.assign(12, 0xFF112233u);
  ASSERT_TRUE(Set_Clipboard_Bitmap(b));
  const auto back = Get_Clipboard_Bitmap();
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width, 4);
  EXPECT_EQ(back->At(1, 1) & 0xFFFFFF, 0x112233u);
  Bitmap broken;
  broken.width = 4;
  broken.height = 3;  // no pixels
  EXPECT_FALSE(Set_Clipboard_Bitmap(broken));
}

}  // namespace

// Statics ask their parent for colours; the frame-area picture includes what lies on it.
#include "platform/controls.h"
#include "platform/dialogs.h"

namespace {

// At namespace scope because Colour_Proc returns its address as the message result, and a local
// brush would be gone before the caller could use it.
const Brush yellow_brush = Create_Solid_Brush(Make_Colour(255, 255, 0));

// wp carries the drawing context of the static that asks. A return value of 0 leaves a message to
// the default handling.
LResult Colour_Proc(Window, Message_Id m, WParam wp, LParam) {
  if (m == MSG_CTLCOLORSTATIC) {
    reinterpret_cast<Drawing_Context*>(wp)->Set_Text_Colour(Make_Colour(0, 0, 0));
    return reinterpret_cast<LResult>(&yellow_brush);
  }
  return 0;
}

// Control ids of the test's template.
enum : int {
  ID_MEASURED_LABEL = 30,
};
// The text is empty, so the pixel sampled in the test shows the brush and not part of a letter.
const Control_Template label_controls[] = {{Control_Kind::Static_Text, ID_MEASURED_LABEL, "", 2, 2, 50, 10}};
const Dialog_Template label_dialog{"Label", "Label", "Sans Serif", 8, 0, 0, 60, 20,
                                   STYLE_CAPTION | STYLE_VISIBLE, label_controls};

TEST(Drawing, StaticControlTakesTheBrushItsParentReturns) {
  Window d = Create_Dialog(label_dialog, nullptr, Colour_Proc, 0);
  ASSERT_NE(d, nullptr);
  const auto picture = Capture_Client_Area(d);
  ASSERT_TRUE(picture.has_value());
  const Rect r = Get_Window_Rect(Get_Dialog_Item(d, ID_MEASURED_LABEL));
  EXPECT_EQ(picture->At(r.left + 1, r.top + 1) & 0xFFFFFF, 0xFFFF00u);
  // A width of 0 yields no picture, whereas a size larger than the window is allowed.
  EXPECT_FALSE(Capture_Window_Area(d, 0, 10).has_value());
  const auto big = Capture_Window_Area(d, 2000, 10);  // beyond the window: black
  ASSERT_TRUE(big.has_value());
  EXPECT_EQ(big->At(1999, 5) & 0xFFFFFF, 0u);
  Destroy_Window(d);
}

}  // namespace

namespace {

// Adds nothing of its own, so what a window of this class shows comes from its background or from
// the test's drawing.
LResult Plain_Proc(Window w, Message_Id m, WParam wp, LParam lp) { return Def_Window_Proc(w, m, wp, lp); }

// Row y of the window's picture as '#' (pen colour), '.' (background), 'o' (other).
std::string Row(Window w, int y, int from, int to) {
  const Bitmap b = Window_Picture(w);
  std::string s;
  // The end is left out: from 0 to 14 reads pixels 0 to 13.
  for (int x = from; x < to; ++x) {
    const std::uint32_t c = b.At(x, y) & 0xFFFFFF;
    s += c == 0x000000u ? '#' : c == 0xFFFFFFu ? '.' : 'o';
  }
  return s;
}

TEST(Drawing, PatternedPensAndBackgroundModes) {
  Window_Class c{"Test_Plain", Plain_Proc};
  c.background = Make_Colour(255, 255, 255);
  ASSERT_TRUE(Register_Window_Class(c));
  Window w = Create_Window("Test_Plain", "", 0, 0, 0, 200, 150, nullptr);
  // Lets the first paint happen now, because its erase would otherwise wipe out the lines drawn
  // below.
  Update_Window(w);
  Drawing_Context* dc = Get_DC(w);
  dc->Set_Background_Mode(Background_Mode::Transparent);
  // A dot is 3 pixels on and 3 off. The line to 13 covers pixels 0 to 12, so it ends with one
  // pixel of a new dot and pixel 13 stays background.
  dc->Select_Pen(Create_Pen(Line_Style::Dot, 1, 0));
  dc->Move_To(0, 10);
  dc->Line_To(13, 10);
  // A dash is 18 pixels on and 6 off, so 30 pixels hold one full period and 6 pixels of the next
  // dash.
  dc->Select_Pen(Create_Pen(Line_Style::Dash, 1, 0));
  dc->Move_To(0, 20);
  dc->Line_To(30, 20);
  // In opaque mode the gaps are filled with the background colour. Red is neither pen nor window
  // colour, so Row shows it as 'o'.
  dc->Set_Background_Mode(Background_Mode::Opaque);
  dc->Set_Background_Colour(Make_Colour(255, 0, 0));
  dc->Select_Pen(Create_Pen(Line_Style::Dot, 1, 0));
  dc->Move_To(0, 30);
  dc->Line_To(12, 30);
  Release_DC(w, dc);
  EXPECT_EQ(Row(w, 10, 0, 14), "###...###...#.");
  EXPECT_EQ(Row(w, 20, 0, 31), "##################......######.");
  EXPECT_EQ(Row(w, 30, 0, 13), "###ooo###ooo.");
  Destroy_Window(w);
}

int g_colour_asks = 0;

// A static asks for its colours when it paints, so counting the requests tells whether it painted
// again.
LResult Counting_Colour_Proc(Window w, Message_Id m, WParam wp, LParam lp) {
  if (m == MSG_CTLCOLORSTATIC) ++g_colour_asks;
  return Colour_Proc(w, m, wp, lp);
}

TEST(Drawing, AStaticSetToTheTextItHasAlreadyPaintsAgain) {
  // A read-out its parent draws from other values repaints whenever its text is set.
  Window d = Create_Dialog(label_dialog, nullptr, Counting_Colour_Proc, 0);
  ASSERT_NE(d, nullptr);
  // Finishes the paints left from creation, so they are not mistaken for the effect of the first
  // text.
  Pump_Messages();
  // The first empty text equals the template's, and the second "Gain" equals the one just set, so
  // both cases of unchanged text are covered.
  for (const char* text : {"", "", "Gain", "Gain"}) {
    SCOPED_TRACE(text);
    const int before = g_colour_asks;
    Set_Dialog_Item_Text(d, ID_MEASURED_LABEL, text);
    Pump_Messages();
    EXPECT_GT(g_colour_asks, before);
  }
  Destroy_Window(d);
}

TEST(Drawing, WhatIsDrawnOnAFrameShowsOverItsChildrenUntilItsNextPaint) {
  // Registration lasts beyond the test, so a repeated run in the same process would find the class
  // already there.
  if (!Is_Class_Registered("Over_Children_Test")) {
    ASSERT_TRUE(Register_Window_Class({"Over_Children_Test", &Plain_Proc}));
  }
  Window frame = Create_Window("Over_Children_Test", "frame", STYLE_OVERLAPPED_WINDOW | STYLE_VISIBLE,
                               0, 0, 300, 200, nullptr);
  ASSERT_NE(frame, nullptr);
  // As large as the frame, so the frame's own drawing would be hidden without the rule tested
  // here.
  Window cover = Create_Window("Over_Children_Test", "", STYLE_CHILD | STYLE_VISIBLE, 0, 0, 300, 200, frame);
  ASSERT_NE(cover, nullptr);
  Pump_Messages();
  Drawing_Context* dc = Get_DC(frame);
  ASSERT_NE(dc, nullptr);
  // Drawn outside a paint message. The pump that follows shows that the drawing survives ordinary
  // message handling.
  dc->Fill_Rect({10, 10, 40, 30}, yellow_brush);
  Release_DC(frame, dc);
  Pump_Messages();
  auto shown = Capture_Client_Area(frame);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->At(20, 20) & 0xFFFFFF, 0xFFFF00u) << "over the child";
  EXPECT_EQ(shown->At(60, 20) & 0xFFFFFF, 0xFFFFFFu) << "the child elsewhere";
  EXPECT_EQ(Window_Picture(frame).At(20, 20) & 0xFFFFFF, 0xFFFF00u);
  // The drawing is kept with the frame and is not copied into the child's picture, so the child
  // need not repaint to lose it.
  EXPECT_NE(Window_Picture(cover).At(20, 20) & 0xFFFFFF, 0xFFFF00u) << "the child itself is untouched";

  // Only the frame is marked. Its erase and paint discard the yellow, and the child shows white
  // there again.
  Invalidate_Window(frame, nullptr, true);
  Update_Window(frame);
  Pump_Messages();
  shown = Capture_Client_Area(frame);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(shown->At(20, 20) & 0xFFFFFF, 0xFFFFFFu) << "gone with the frame's next paint";
  Destroy_Window(frame);
}

}  // namespace
