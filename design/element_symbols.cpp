/*
 * Draws the elements of a channel diagram as fixed pixel shapes placed relative to their first
 * terminal, and the ghost of a move. A kind is looked up in one of two tables, symbols or
 * outlines, and the glyph found there is called; the ghost walks the wires and elements of
 * work_channel and draws the marked ones. The steps share the context's current pen, brush and
 * font, so a glyph puts the caller's objects back before it draws parts meant for the caller's
 * colours.
 */
#include "design/element_symbols.h"

#include <array>

#include "design/channel_store.h"
#include "records/channel_record.h"
#include "records/gdi_objects.h"

namespace {

void Line(Drawing_Context& dc, int x1, int y1, int x2, int y2) {
  dc.Move_To(x1, y1);
  dc.Line_To(x2, y2);
}

template <std::size_t N>
void Polyline(Drawing_Context& dc, const std::array<Point, N>& points) {
  dc.Polyline(points);
}

// The lead and terminal dot every two-terminal glyph starts with.
void Horizontal_Lead_In(Drawing_Context& dc, int x, int y) {
  Line(dc, x, y, x + 7, y);
  dc.Ellipse(x - 2, y - 2, x + 3, y + 3);
}

void Horizontal_Lead_Out(Drawing_Context& dc, int x, int y, int from) {
  Line(dc, x + from, y, x + 40, y);
  dc.Ellipse(x + 37, y - 2, x + 42, y + 3);
}

// Open on the left: four points give three strokes and no edge from (x + 3, y + 25) back to (x +
// 3, y + 15), where the driver's body stands.
void Cone(Drawing_Context& dc, int x, int y) {
  Polyline(dc, std::array<Point, 4>{{{x + 3, y + 15}, {x + 12, y + 8}, {x + 12, y + 32},
                                     {x + 3, y + 25}}});
}

// A filter or room-EQ block: leads and dots at both ends, a cyan box from x + left to
// x + right in pen_black.
void Block_Symbol(Drawing_Context& dc, int x, int y, int left, int right) {
  // This lead is drawn before pen_black goes in and the other one after it comes out, so both take
  // the caller's pen. With right = 33 the second lead starts at x + 32, just inside the box edge,
  // which leaves no gap.
  Horizontal_Lead_In(dc, x, y);
  const Pen pen = dc.Select_Pen(pen_black);
  const Brush brush = dc.Select_Brush(brush_cyan);
  dc.Round_Rect(x + left, y - 17, x + right, y + 18, 5, 5);
  dc.Select_Brush(brush);
  dc.Select_Pen(pen);
  Horizontal_Lead_Out(dc, x, y, right - 1);
}

}  // namespace

int Draw_Driver_Symbol(Drawing_Context& dc, int x, int y) {
  Line(dc, x, y, x, y + 10);
  dc.Ellipse(x - 2, y - 2, x + 3, y + 3);
  const Pen pen = dc.Select_Pen(pen_black);
  Line(dc, x - 5, y + 14, x - 5, y + 27);
  Line(dc, x + 4, y + 20, x + 12, y + 20);
  Cone(dc, x, y);
  const Brush brush = dc.Select_Brush(brush_grey);
  dc.Polygon(std::array<Point, 4>{{{x + 5, y + 14}, {x + 12, y + 8}, {x + 12, y + 20},
                                   {x + 5, y + 20}}});
  dc.Polygon(std::array<Point, 4>{{{x + 5, y + 20}, {x + 12, y + 20}, {x + 12, y + 32},
                                   {x + 5, y + 27}}});
  // `brush` holds the caller's brush from the first selection, so the plate is filled with that
  // one. The selections below ignore what they replace, and the last restore uses `brush` again.
  dc.Select_Brush(brush);
  dc.Rectangle(x + 12, y + 5, x + 15, y + 36);
  dc.Select_Brush(brush_cyan);
  // Painted over the parts already drawn, the wide cyan body first and the narrow grey core on
  // top; the reverse order would hide the core.
  dc.Round_Rect(x - 4, y + 10, x + 5, y + 31, 4, 4);
  dc.Select_Brush(brush_grey);
  dc.Round_Rect(x - 2, y + 10, x + 3, y + 31, 2, 2);
  dc.Select_Brush(brush);
  dc.Select_Pen(pen);
  Line(dc, x, y + 30, x, y + 40);
  dc.Ellipse(x - 2, y + 38, x + 3, y + 43);
  return 0;
}

int Draw_Input_Symbol(Drawing_Context& dc, int x, int y) {
  dc.Ellipse(x - 3, y - 3, x + 3, y + 3);
  Line(dc, x - 3, y, x - 7, y);
  dc.Ellipse(x - 12, y - 3, x - 6, y + 3);
  return 0;
}

int Draw_Filter_Symbol(Drawing_Context& dc, int x, int y) {
  Block_Symbol(dc, x, y, 6, 33);
  // Transparent text keeps the cyan fill visible around the letters. Afterwards the mode is Opaque
  // whatever it was before, so a caller that wants another mode has to set it again.
  dc.Set_Background_Mode(Background_Mode::Transparent);
  dc.Text_Out(x + 9, y - 7, "Filt");
  dc.Set_Background_Mode(Background_Mode::Opaque);
  return 0;
}

int Draw_Junction_Symbol(Drawing_Context& dc, int x, int y) {
  dc.Ellipse(x - 3, y - 3, x + 3, y + 3);
  return 0;
}

int Draw_Ground_Symbol(Drawing_Context& dc, int x, int y) {
  Line(dc, x, y, x, y + 13);
  dc.Ellipse(x - 2, y - 2, x + 3, y + 3);
  Line(dc, x - 5, y + 13, x + 5, y + 13);
  Line(dc, x - 3, y + 15, x + 3, y + 15);
  Line(dc, x - 1, y + 17, x + 2, y + 17);
  return 0;
}

int Draw_Room_EQ_Symbol(Drawing_Context& dc, int x, int y) {
  Block_Symbol(dc, x, y, 5, 36);
  dc.Set_Background_Mode(Background_Mode::Transparent);
  const Font font = dc.Select_Font(medium_font);
  dc.Text_Out(x + 8, y - 12, "Room");
  dc.Select_Font(font);
  dc.Text_Out(x + 11, y - 2, "EQ");
  dc.Set_Background_Mode(Background_Mode::Opaque);
  return 0;
}

int Draw_Driver_Outline(Drawing_Context& dc, int x, int y) {
  Line(dc, x, y, x, y + 10);
  dc.Ellipse(x - 2, y - 2, x + 3, y + 3);
  Polyline(dc, std::array<Point, 5>{{{x - 3, y + 10}, {x + 3, y + 10}, {x + 3, y + 30},
                                     {x - 3, y + 30}, {x - 3, y + 10}}});
  Line(dc, x, y + 30, x, y + 40);
  dc.Ellipse(x - 2, y + 38, x + 3, y + 43);
  Cone(dc, x, y);
  return 0;
}

int Draw_Input_Outline(Drawing_Context& dc, int x, int y) {
  Draw_Input_Symbol(dc, x, y);
  // The letters I and N above and left of the terminal.
  Line(dc, x - 12, y - 17, x - 12, y - 5);
  Line(dc, x - 8, y - 12, x - 8, y - 5);
  Line(dc, x - 2, y - 12, x - 2, y - 5);
  Line(dc, x - 8, y - 12, x - 2, y - 5);
  return 0;
}

int Draw_Filter_Outline(Drawing_Context& dc, int x, int y) {
  Horizontal_Lead_In(dc, x, y);
  dc.Round_Rect(x + 7, y - 17, x + 33, y + 18, 5, 5);
  Horizontal_Lead_Out(dc, x, y, 32);
  return 0;
}

int Draw_Junction_Outline(Drawing_Context& dc, int x, int y) { return Draw_Junction_Symbol(dc, x, y); }
int Draw_Ground_Outline(Drawing_Context& dc, int x, int y) { return Draw_Ground_Symbol(dc, x, y); }
// The ghost of a room EQ is the filter's box, x + 7 to x + 33, narrower than the symbol's x + 5 to
// x + 36; the terminals fall on the same points.
int Draw_Room_EQ_Outline(Drawing_Context& dc, int x, int y) { return Draw_Filter_Outline(dc, x, y); }

namespace {

using Glyph = int (*)(Drawing_Context&, int, int);

// Index = element kind.
constexpr Glyph kSymbols[7] = {nullptr,           &Draw_Driver_Symbol,   &Draw_Input_Symbol,
                               &Draw_Filter_Symbol, &Draw_Junction_Symbol, &Draw_Ground_Symbol,
                               &Draw_Room_EQ_Symbol};
// Must keep the order of kSymbols. A further kind needs an entry in both tables, a larger array
// size and a higher upper bound in Draw_By_Kind.
constexpr Glyph kOutlines[7] = {nullptr,            &Draw_Driver_Outline,   &Draw_Input_Outline,
                                &Draw_Filter_Outline, &Draw_Junction_Outline, &Draw_Ground_Outline,
                                &Draw_Room_EQ_Outline};

int Draw_By_Kind(const Glyph (&table)[7], int kind, Drawing_Context& dc, int x, int y) {
  // Kind 0 is kept out because its entry is null, and a value above 6 would read past the table.
  if (kind >= 1 && kind <= 6) table[kind](dc, x, y);
  return 0;
}

// Both ghosts: `pen` is the pen each part is drawn in, or nullptr for the current one.
void Draw_Ghost(Drawing_Context& dc, const Pen* pen) {
  if (!work_channel) return;
  const Channel_Record& r = *work_channel;
  const auto with_pen = [&](auto draw) {
    Pen previous{};
    if (pen) previous = dc.Select_Pen(*pen);
    draw();
    if (pen) dc.Select_Pen(previous);
  };
  // Erasing by a second draw needs the same Move_Tag, Selected and coordinates as the first, so
  // they may change only between such pairs of calls.
  for (int i = 0; i < Bounded_Count(r.Wire_Count); ++i) {
    const Wire& w = r.Wires[i];
    if (w.Move_Tag <= 0) continue;
    with_pen([&] {
      // One bend: from (10, 20) to (50, 60) the line runs across to (50, 20), then down.
      dc.Move_To(w.X1, w.Y1);
      dc.Line_To(w.X2, w.Y1);
      dc.Line_To(w.X2, w.Y2);
    });
  }
  for (int i = 0; i < Bounded_Count(r.Element_Count); ++i) {
    const Element_Geometry& g = r.Geometry[i];
    if (g.Selected != 1) continue;
    with_pen([&] { Draw_Element_Outline(g.Element_Kind, dc, g.X1, g.Y1); });
  }
}

}  // namespace

int Draw_Element_Symbol(int kind, Drawing_Context& dc, int x, int y) {
  return Draw_By_Kind(kSymbols, kind, dc, x, y);
}

int Draw_Element_Outline(int kind, Drawing_Context& dc, int x, int y) {
  return Draw_By_Kind(kOutlines, kind, dc, x, y);
}

int Draw_Move_Ghost_With_Pen(Drawing_Context& dc) {
  Draw_Ghost(dc, &pen_dark_green);
  return 0;
}

int Draw_Move_Ghost(Drawing_Context& dc) {
  Draw_Ghost(dc, nullptr);
  return 0;
}
