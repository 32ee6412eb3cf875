/*
 * Turns the baffle record and the computed edge elements into drawings at four pixels per raster
 * unit, with raster y growing upwards. The Draw functions obtain a device context through
 * On_Control or Refresh_And_Paint and hand it to the matching Paint function, which does the
 * drawing and needs no window. Paint_Baffle_Raster fills the whole canvas, so it has to run before
 * Paint_Baffle and Paint_Baffle_Elements, which draw on top without erasing. The painters save the
 * pen, brush, font or background mode they replace and put it back at the end.
 */
#include "tools/baffle_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "records/decimal_text.h"
#include "records/diffraction_record.h"
#include "records/driver_record.h"
#include "records/gdi_objects.h"
#include "records/pen_table.h"
#include "records/shared_buffers.h"
#include "platform/windows.h"
#include "tools/baffle_grid.h"
#include "tools/baffle_model_settings.h"
#include "tools/baffle_presets.h"
#include "tools/driver_icon.h"

namespace {

constexpr Colour kYellow = Make_Colour(255, 255, 0);
constexpr Colour kSampleBlue = Make_Colour(0, 32, 255);
constexpr Colour kMidGreen = Make_Colour(0, 228, 0);
const Pen kBlack = Create_Pen(Line_Style::Solid, 1, 0);

// Runs `paint` on an own device context of the control.
template <typename Paint>
int On_Control(Window control, Paint paint) {
  if (!control) return 0;
  Drawing_Context* dc = Get_DC(control);
  if (!dc) return 0;
  paint(*dc);
  Release_DC(control, dc);
  return 0;
}

// Lets the control repaint itself first, then draws over its whole client area.
int Refresh_And_Paint(Window control, void (*paint)(Drawing_Context&, Size)) {
  if (!control) return 0;
  // The repaint is forced through now; a paint request still pending would be served after the
  // drawing and erase it.
  Invalidate_Window(control, nullptr, true);
  Update_Window(control);
  const Rect client = Get_Client_Rect(control);
  return On_Control(control, [&client, paint](Drawing_Context& dc) {
    paint(dc, Size{client.Width(), client.Height()});
  });
}

// Draws a small square around a raster point. For x 50 and y 55, a is 200 and b is 220, so the
// corners are (202, 251) and (207, 246), around the pixel (204, 248) that Canvas_X and Canvas_Y
// yield.
void Marker(Drawing_Context& dc, float x, float y, Colour colour) {
  const int a = To_Pixel(4.0 * x);
  const int b = To_Pixel(4.0 * y);
  const Brush old = dc.Select_Brush(Create_Solid_Brush(colour));
  dc.Rectangle(a + 2, 471 - b, a + 7, 466 - b);
  dc.Select_Brush(old);
}

float Diameter_cm() {
  return TQ_Driver_Data ? static_cast<float>(Decimal_Text_Double(TQ_Driver_Data->Diameter)) : 0;
}

void Paint_Driver(Drawing_Context& dc, const Baffle_Driver& driver, const char* number) {
  const float raster = Raster_Centimetres();
  const float diameter = Diameter_cm();
  const int x = Canvas_X(driver.X);
  const int y = Canvas_Y(driver.Y);
  icon_size[0] = raster > 0 ? diameter * 1.2f / (raster * 0.5f) : 0;
  Build_Driver_Icon(&dc, 1, 0);
  Draw_Driver_Icon(dc, 0, 0, 0, x, y, 620, 1, 0);
  dc.Text_Out(x + 4, y, number);
  // The sample offsets are divided by the raster scale, so without a positive one only the icon
  // and the number are drawn. Leaving before the brush is selected means there is nothing to
  // restore.
  if (raster <= 0) return;
  const Brush old = dc.Select_Brush(Create_Solid_Brush(kSampleBlue));
  for (const Diaphragm_Point& p : Diaphragm_Sample_Points(diameter * 0.5f, piston_model)) {
    const int dx = To_Pixel(p.x * 3.8 / raster);
    const int dy = To_Pixel(p.y * 3.8 / raster);
    dc.Rectangle(x + dx - 2, y - dy - 2, x + dx + 3, y - dy + 3);
  }
  dc.Select_Brush(old);
}

}  // namespace

// Walks the lattice and keeps the points inside the circle. With r 10 and piston_model 0 the step
// is 10 and the coordinates are -10, 0 and 10; the four corners at 14.1 exceed 10.75, which leaves
// five points. piston_model must be above -2, since a negative step would never reach the upper
// bound.
std::vector<Diaphragm_Point> Diaphragm_Sample_Points(float r, int piston_model) {
  std::vector<Diaphragm_Point> points;
  // Written as a negation so that a NaN radius is turned away along with zero and negative ones.
  if (!(r > 0)) return points;
  const float step = 2 * r / static_cast<float>(piston_model + 2);
  // Whole steps from -r, so that no sum drifts past the end of the lattice.
  for (int i = 0;; ++i) {
    const float px = -r + i * step;
    if (!(px < 1.1f * r)) break;
    for (int j = 0;; ++j) {
      const float py = -r + j * step;
      if (!(py < 1.1f * r)) break;
      if (std::sqrt(px * px + py * py + 1e-7f) <= 1.075f * r) points.push_back({px, py});
    }
  }
  return points;
}

void Paint_Baffle_Raster(Drawing_Context& dc, Size canvas) {
  const Pen old_pen = dc.Select_Pen(kBlack);
  const Brush old_brush =
      dc.Select_Brush(Create_Solid_Brush(Make_Colour(pen_table[0].Red, pen_table[0].Green,
                                                     pen_table[0].Blue)));
  dc.Rectangle(0, 0, canvas.width, canvas.height);
  // The dots match Canvas_X and Canvas_Y for columns 0 to 101 and rows 0 to 116: 4 * 101 + 4 is
  // 408, and 468 - 4 * 116 is 4.
  for (int x = 4; x <= 408; x += 4)
    for (int y = 4; y <= 468; y += 4) dc.Set_Pixel(x, y, 0);
  dc.Select_Brush(old_brush);
  dc.Select_Pen(old_pen);
}

void Paint_Baffle(Drawing_Context& dc) {
  if (!diffraction_record) return;
  const Diffraction_Record& r = *diffraction_record;
  const int count = std::min(std::max(r.Baffle_Node_Count, 0), MAX_BAFFLE_NODES);
  const Pen old_pen = dc.Select_Pen(kBlack);
  for (int i = 0; i + 1 < count; ++i) {
    dc.Move_To(Canvas_X(r.Nodes[i].X), Canvas_Y(r.Nodes[i].Y));
    dc.Line_To(Canvas_X(r.Nodes[i + 1].X), Canvas_Y(r.Nodes[i + 1].Y));
  }
  // The last edge depends on this state alone: the closing click adds no counted node, so the loop
  // above stops at the last counted one.
  if (r.Closed_State == CLOSED_STATE_CLOSED && count >= 1) {
    dc.Move_To(Canvas_X(r.Nodes[count - 1].X), Canvas_Y(r.Nodes[count - 1].Y));
    dc.Line_To(Canvas_X(r.Nodes[0].X), Canvas_Y(r.Nodes[0].Y));
  }
  const Font old_font = dc.Select_Font(small_font);
  const Background_Mode old_mode = dc.Set_Background_Mode(Background_Mode::Transparent);
  for (int i = 0; i < count; ++i) {
    Marker(dc, static_cast<float>(r.Nodes[i].X), static_cast<float>(r.Nodes[i].Y), kYellow);
    char number[16];
    std::snprintf(number, sizeof number, "%d", i);
    dc.Text_Out(To_Pixel(4.0 * r.Nodes[i].X + 7), To_Pixel(460 - 4.0 * r.Nodes[i].Y), number);
  }
  dc.Set_Background_Mode(old_mode);
  // Only drivers 1 and 2 are ever shown.
  if (r.Drivers[0].Enabled == 1) Paint_Driver(dc, r.Drivers[0], "1");
  if (r.Drivers[1].Enabled == 1) Paint_Driver(dc, r.Drivers[1], "2");

  dc.Select_Font(system_font);
  dc.Select_Pen(pen_dark_red);
  const Brush old_brush = dc.Select_Brush(brush_white);
  // The circle is 16 pixels wide and centred on mx + 4, the column Canvas_X gives; the vertical
  // stroke at mx + 11 touches its right side.
  const float mx = 4 * r.Mike.X;
  const float my = 469 - 4 * r.Mike.Y;
  dc.Ellipse(To_Pixel(mx - 4), To_Pixel(my - 8), To_Pixel(mx + 12), To_Pixel(my + 8));
  dc.Move_To(To_Pixel(mx + 11), To_Pixel(my - 8));
  dc.Line_To(To_Pixel(mx + 11), To_Pixel(my + 8));
  dc.Select_Brush(old_brush);
  dc.Select_Font(old_font);
  dc.Select_Pen(old_pen);
}

void Paint_Baffle_Elements(Drawing_Context& dc) {
  const int count = std::min(std::max(element_count, 0), EDGE_CAPACITY);
  const Pen old_pen = dc.Select_Pen(pen_blue_2);
  for (int e = 0; e < count; ++e) {
    const Edge_Element& element = edge_elements[e];
    dc.Move_To(Canvas_X(element.A.X), Canvas_Y(element.A.Y));
    dc.Line_To(Canvas_X(element.B.X), Canvas_Y(element.B.Y));
  }
  // Markers follow after all the lines, and midpoints after the end points, so that the later
  // marks stay visible where short elements make the squares overlap.
  for (int e = 0; e < count; ++e) Marker(dc, edge_elements[e].A.X, edge_elements[e].A.Y, kYellow);
  for (int e = 0; e < count; ++e)
    Marker(dc, edge_elements[e].Mid.X, edge_elements[e].Mid.Y, kMidGreen);
  dc.Select_Pen(old_pen);
}

void Paint_Edge_Legend(Drawing_Context& dc, Size legend) {
  dc.Fill_Rect(Rect{0, 1, legend.width, legend.height}, brush_yellow);
  const Font old_font = dc.Select_Font(small_font);
  const Background_Mode old_mode = dc.Set_Background_Mode(Background_Mode::Transparent);
  dc.Text_Out(40, 2, "Baffle Edge");
  const Pen old_pen = dc.Select_Pen(pen_blue_2);
  const auto line = [&dc](int x1, int y1, int x2, int y2) {
    dc.Move_To(x1, y1);
    dc.Line_To(x2, y2);
  };
  switch (edge_type) {
    case EDGE_TYPE_SQUARE:
      line(40, 30, 100, 30);
      line(100, 30, 100, 80);
      break;
    case EDGE_TYPE_BEVEL:
      line(40, 30, 70, 30);
      line(70, 30, 100, 60);
      line(100, 60, 100, 80);
      dc.Select_Pen(Pen{});
      dc.Text_Out(85, 17, "b");
      line(74, 30, 98, 30);
      dc.Text_Out(103, 38, "a");
      line(100, 33, 100, 57);
      break;
    case EDGE_TYPE_ROUND:
      line(40, 30, 70, 30);
      line(100, 60, 100, 80);
      // The box from (40, 30) to (100, 90) has its centre at (70, 60), so the quarter circle of
      // radius 30 joins the two straight edges at (100, 60) and (70, 30).
      dc.Arc(40, 30, 100, 90, 100, 60, 70, 30);
      dc.Select_Pen(Pen{});
      dc.Text_Out(85, 45, "r");
      line(73, 55, 90, 40);
      break;
    default:
      break;
  }
  dc.Select_Pen(old_pen);
  dc.Set_Background_Mode(old_mode);
  dc.Select_Font(old_font);
}

int Draw_Baffle_Raster(Window canvas) { return Refresh_And_Paint(canvas, &Paint_Baffle_Raster); }

int Draw_Baffle(Window canvas) { return On_Control(canvas, &Paint_Baffle); }

int Draw_Baffle_Elements(Window canvas) { return On_Control(canvas, &Paint_Baffle_Elements); }

int Draw_Edge_Legend(Window legend) { return Refresh_And_Paint(legend, &Paint_Edge_Legend); }
