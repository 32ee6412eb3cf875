// Drawing of the pen editors; the pen values come through Get_Pen_Values.
#include <cstdio>

#include "app/frame_handles.h"
#include "app/pen_colours_window.h"
#include "platform/controls.h"
#include "platform/drawing.h"
#include "platform/windows.h"

namespace {

// Made once and kept for the whole run, so painting only selects it and never has to create it.
const Pen kBlackPen = Create_Pen(Line_Style::Solid, 1, Make_Colour(0, 0, 0));

// The text is cut to fit the 32-byte buffer; an int and a few blanks stay well below that.
void Draw_Number(Drawing_Context& dc, int x, int y, const char* format, int value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  dc.Text_Out(x, y, text);
}

}  // namespace

void With_Window_DC(Window window, const std::function<void(Drawing_Context&)>& draw) {
  Drawing_Context* dc = Get_DC(window);
  // Without a context the drawing is skipped altogether, so callers cannot count on `draw` having
  // run.
  if (!dc) return;
  draw(*dc);
  Release_DC(window, dc);
}

void Use_Button_Face_Background(Drawing_Context& dc) {
  // Opaque text paints its own background, which lets a new number cover the old one without
  // erasing the window first.
  dc.Set_Background_Mode(Background_Mode::Opaque);
  dc.Set_Background_Colour(Get_System_Colour(COLOUR_BUTTON_FACE));
}

void Draw_Pen_Row(Drawing_Context& dc, int pen, int left, int top, int text_y) {
  const Pen_Values v = Get_Pen_Values(pen);
  const Pen previous_pen = dc.Select_Pen(kBlackPen);
  // The fill is the pen's stored colour, while the outline stays black so that a swatch close to
  // the button face can still be seen.
  const Brush previous_brush =
      dc.Select_Brush(Create_Solid_Brush(Make_Colour(v.red, v.green, v.blue)));
  dc.Rectangle(left, top, left + 100, top + 10);
  dc.Select_Brush(previous_brush);
  dc.Select_Pen(previous_pen);
  Draw_Number(dc, left + 110, text_y, "%d   ", v.thickness);
  Draw_Number(dc, left + 150, text_y, "%d   ", v.type);
}

// The trailing blanks wipe leftover digits: when 255 drops to 7, the blanks after the 7 cover the
// old 55.
void Draw_Edit_Values(Drawing_Context& dc, int x, int y, int step) {
  Draw_Number(dc, x, y, "%d     ", edit_red);
  Draw_Number(dc, x, y + step, "%d     ", edit_green);
  Draw_Number(dc, x, y + 2 * step, "%d     ", edit_blue);
}

int Paint_Pen_Colours(Drawing_Context& dc) {
  const Pen previous_pen = dc.Select_Pen(kBlackPen);
  const Font previous_font = dc.Select_Font(System_Font());
  Use_Button_Face_Background(dc);
  dc.Text_Out(10, 10, "Colour Scheme [click on X to exit]");
  dc.Text_Out(10, 35, "Red");
  dc.Text_Out(10, 60, "Green");
  dc.Text_Out(10, 85, "Blue");
  Draw_Edit_Values(dc, 325, 35, 25);
  dc.Text_Out(10, 110, "Thickness");
  dc.Text_Out(185, 110, "Type");
  dc.Text_Out(315, 130, "Thick / Type");
  // The font is put back once the last label is drawn; the rows below use the font the context
  // came with.
  dc.Select_Font(previous_font);

  Set_Pen_Editor_Lists(Pen_Colour_Control(ID_THICKNESS_LIST), Pen_Colour_Control(ID_TYPE_LIST));
  Check_Selected_Pen_Boxes();
  for (int k = 1; k <= 18; ++k) {
    // Rows are 20 pixels apart, from y = 150 for pen 1 to y = 490 for pen 18. The swatch starts 4
    // pixels lower, so its 10 pixels sit about level with the text.
    const int y = 150 + 20 * (k - 1);
    Draw_Pen_Row(dc, k, 220, y + 4, y);
  }
  if (pen_colour_window) Set_Window_Text(pen_colour_window, PEN_COLOUR_TITLE);
  dc.Select_Pen(previous_pen);
  return 0;
}

void Paint_Pen_Colour_Window(Window window) {
  // Widens the update area to the whole client area before painting begins, so a partly covered
  // window is erased and redrawn in full.
  Invalidate_Window(window, nullptr, true);
  Drawing_Context* dc = Begin_Paint(window);
  if (!dc) return;
  Paint_Pen_Colours(*dc);
  End_Paint(window, dc);
}

void Erase_Pen_Colour_Background(Drawing_Context& dc, Window window) {
  // Filled with the button face and outlined by the context's default black pen.
  const Rect r = Get_Client_Rect(window);
  const Brush previous = dc.Select_Brush(Create_Solid_Brush(Get_System_Colour(COLOUR_BUTTON_FACE)));
  const Pen previous_pen = dc.Select_Pen(kBlackPen);
  // Draws to the full client rectangle, so the black outline runs along the window's edge.
  dc.Rectangle(r.left, r.top, r.right, r.bottom);
  dc.Select_Pen(previous_pen);
  dc.Select_Brush(previous);
}
