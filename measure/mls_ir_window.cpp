/*
 * Shows a scrolled stretch of the impulse responses and lets the user move a cursor through it.
 * Refresh_IR_Curves copies the scaled samples into the three view curves and asks for a repaint;
 * Paint_MLS_IR_Window then draws frame, scales, cursor, curves and the distance box from them.
 * Mouse and keys change ir_cursor_bin and meet in Draw_Cursor_Line, which draws at once and then
 * refreshes. The cursor and scroll position are globals shared by these steps.
 */
#include "measure/mls_ir_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "measure/mls_view_state.h"
#include "platform/messages.h"
#include "platform/windows.h"
#include "records/decimal_text.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"

int ir_cursor_x = 0;

namespace {

constexpr int REF_CURVE = 20, IN_CURVE = 21, WINDOW_CURVE = 22;
constexpr int CHANNEL_SAMPLES = 1072000;


// A missing buffer or an index outside it reads as 0, so the view may run past either end of the
// data.
float Sample(const float* x, long index) {
  return x && index >= 0 && index < CHANNEL_SAMPLES ? x[index] : 0.0f;
}

double Sample_Rate() { return Decimal_Text_Double(sampling_rate_texts[std::clamp(mls_sampling_index, 0, 2)], 8); }

int Cursor_Column(int width) {
  return int(double(ir_cursor_bin - ir_scroll_start) * (width - 80) / IR_VIEW_SAMPLES + 60);
}

// The line is drawn directly for quick feedback. Refresh_IR_Curves then requests the repaint that
// clears the line at the former column. Without a drawing context nothing here is updated,
// although the caller has already moved ir_cursor_bin.
void Draw_Cursor_Line(Window window, int xc, int height) {
  Drawing_Context* dc = Get_DC(window);
  if (!dc) return;
  const Pen previous = dc->Select_Pen(pen_black);
  dc->Move_To(xc, 19);
  dc->Line_To(xc, height - 20);
  dc->Select_Pen(previous);
  ir_cursor_x = xc;
  Set_Window_Text(window, MLS_IR_Title().c_str());
  Refresh_IR_Curves();
  Draw_Acoustical_Distance(*dc, height);
  Release_DC(window, dc);
}

// The curve's settings lie behind its 2000 view samples: the visible flag at +0, red, green and
// blue at +1 to +3, the width at +4 and the line type at +5.
Pen Curve_Pen(const Curve_Buffer& c) {
  const int type = int(c[IR_VIEW_SAMPLES + 5]);
  const Line_Style style = type == 2 ? Line_Style::Dot : type == 3 ? Line_Style::Dash : Line_Style::Solid;
  return Create_Pen(style, int(c[IR_VIEW_SAMPLES + 4]),
                    Make_Colour(int(c[IR_VIEW_SAMPLES + 1]), int(c[IR_VIEW_SAMPLES + 2]),
                                int(c[IR_VIEW_SAMPLES + 3])));
}

// Polyline of a view curve: y = base - scale v, clamped to the plot.
void Draw_View(Drawing_Context& dc, const Curve_Buffer& c, int width, int height, double base,
               double scale) {
  std::vector<Point> points(IR_VIEW_SAMPLES);
  for (int j = 0; j < IR_VIEW_SAMPLES; ++j) {
    const int x = int(60 + double(j) * (width - 80) / IR_VIEW_SAMPLES);
    const double y = std::clamp(base - scale * c[j], 19.0, double(height - 21));
    points[j] = Point{x, int(y)};
  }
  dc.Polyline(points);
}

void Paint_IR_Curves(Drawing_Context& dc, int width, int height) {
  const double c = (height - 40) / 18.0;
  if (ir_cursor_bin >= ir_scroll_start && ir_cursor_bin <= ir_scroll_start + IR_VIEW_SAMPLES) {
    const int xc = Cursor_Column(width);
    const Pen previous = dc.Select_Pen(pen_black);
    // Inverting the pixels keeps the line visible on any colour. The mode must go back to Copy_Pen
    // before the curves, or they would be inverted too.
    dc.Set_Raster_Op(Raster_Op::Not);
    dc.Move_To(xc, 19);
    dc.Line_To(xc, height - 20);
    dc.Select_Pen(previous);
    dc.Set_Raster_Op(Raster_Op::Copy_Pen);
    ir_cursor_x = xc;
  }
  struct View {
    int curve;
    const char* label;
    int legend_y;
    // Only In is zoomed, by 1 to 64 for index 0 to 6. At zoom 1 a view value of 20, which is a
    // channel sample of 2000, rises by one division.
    double zoom;
  } views[] = {{REF_CURVE, "Ref", 30, 1.0}, {IN_CURVE, "In", 50, double(1 << std::clamp(ir_zoom_index, 0, 6))}};
  for (const View& v : views) {
    const Curve_Buffer* curve = mls_curves[v.curve];
    if (!curve || (*curve)[IR_VIEW_SAMPLES] != 1.0f) continue;
    const Pen previous = dc.Select_Pen(Curve_Pen(*curve));
    const Font font = dc.Select_Font(small_font);
    dc.Text_Out(width - 75, v.legend_y, v.label);
    dc.Select_Font(font);
    dc.Move_To(width - 50, v.legend_y);
    dc.Line_To(width - 25, v.legend_y);
    const double base = 20 + (v.curve == REF_CURVE ? 4 : 9) * c;
    Draw_View(dc, *curve, width, height, base, v.zoom * c / 20);
    dc.Select_Pen(previous);
  }
  const Curve_Buffer* overlay = mls_curves[WINDOW_CURVE];
  if (show_window == 1 && overlay && (*overlay)[IR_VIEW_SAMPLES + 2] == 1.0f) {
    const Pen previous = dc.Select_Pen(pen_dark_green);
    // A window value of 1 is stored as 145 and so rises 7.25 divisions above the centre line.
    Draw_View(dc, *overlay, width, height, 20 + 9 * c, c / 20);
    dc.Select_Pen(previous);
  }
}

}  // namespace

std::string MLS_IR_Title() {
  char text[160];
  std::snprintf(text, sizeof text, "%s  Ref=%.2f, In=%.2f, Bin=%d, Scroll[%d - %d]",
                "MLS Impulse Response", double(Sample(ref_channel, ir_cursor_bin)),
                double(Sample(in_channel, ir_cursor_bin)), ir_cursor_bin, ir_scroll_start,
                ir_scroll_start + IR_VIEW_SAMPLES);
  return text;
}

std::string Acoustical_Distance_Text() {
  // Time runs from the end of the lead-in, plus the pulse delay in milliseconds. Bin 530 at 48,000
  // samples per second with no delay is 480 / 48,000 = 0.01 s; at a speed of 343 that gives 343
  // cm.
  const double distance =
      (double(ir_cursor_bin - IR_LEAD_IN) / Sample_Rate() +
       Decimal_Text_Double(pulse_delay_text) * 0.001) *
      (Decimal_Text_Double(speed_of_sound_text) * 100.0);
  char text[64];
  std::snprintf(text, sizeof text, "Acoustical Distance: %.3f cm", distance);
  return text;
}

int Refresh_IR_Curves() {
  const int off = window_type > 4 ? Decimal_Text_Int(window_width_text) : 0;
  // d is the view position where the window starts. With the cursor 700 samples into the view and
  // a window type above 4 of width 200, d = 500: the overlay is 0 before sample 500 and starts
  // with window value 0 there. A negative d enters the window part-way.
  const int d = ir_cursor_bin - ir_scroll_start - off;
  Curve_Buffer* ref = mls_curves[REF_CURVE];
  Curve_Buffer* in = mls_curves[IN_CURVE];
  Curve_Buffer* overlay = mls_curves[WINDOW_CURVE];
  for (int j = 0; j < IR_VIEW_SAMPLES; ++j) {
    if (ref) (*ref)[j] = 0.01f * Sample(ref_channel, long(ir_scroll_start) + j);
    if (in) (*in)[j] = 0.01f * Sample(in_channel, long(ir_scroll_start) + j);
    if (overlay) (*overlay)[j] = j < d ? 0.0f : 145.0f * Sample(in_window_buffer, long(j) - d);
  }
  if (mls_imp_window) Invalidate_Window(mls_imp_window, nullptr, true);
  return 0;
}

int Place_IR_Cursor(Window window, LParam lparam, int width, int height) {
  const int x = int(Low_Word(std::uintptr_t(lparam)));
  const int y = int(High_Word(std::uintptr_t(lparam)));
  // The width test comes before the division below: at width 80 a click at x = 60 passes the other
  // tests and would divide by zero.
  if (x < 60 || x >= width - 18 || y < 20 || y >= height - 20 || width <= 80) return 0;
  // Samples from the left edge. At width 1080, x = 310 gives (620,000 - 120,000) / 1000 = 500.
  const float t = float(x * 2000 - 120000) / float(width - 80);
  const int xc = int(t * (width - 80) / 2000 + 60);
  ir_cursor_bin = int(t + ir_scroll_start);
  Draw_Cursor_Line(window, xc, height);
  return 0;
}

int Step_IR_Cursor(Window window, WParam key, int width, int height) {
  // A cursor scrolled out of view stays where it is; the keys do not pull it back.
  if (ir_cursor_bin < ir_scroll_start || ir_cursor_bin > ir_scroll_start + IR_VIEW_SAMPLES) return 0;
  if (key == KEY_LEFT)
    ir_cursor_bin = std::max(ir_cursor_bin - 1, ir_scroll_start);
  else if (key == KEY_RIGHT)
    ir_cursor_bin = std::min(ir_cursor_bin + 1, ir_scroll_start + IR_VIEW_SAMPLES);
  else
    return 0;
  Draw_Cursor_Line(window, Cursor_Column(width), height);
  return 0;
}

int Paint_MLS_IR_Window(Drawing_Context& dc, int width, int height) {
  const double c = (height - 40) / 18.0;
  Pen previous = dc.Select_Pen(pen_blue_2);
  dc.Rectangle(59, 18, width - 18, height - 20);
  dc.Select_Pen(previous);
  const Colour grid = Make_Colour(0, 128, 0);
  for (int i = 1; i <= 17; ++i)
    for (int x = 60; x < width - 20; x += 2) dc.Set_Pixel(x, int(20 + i * c), grid);
  for (int i = 1; i <= 39; ++i)
    for (int y = 19; y < height - 22; y += 2) dc.Set_Pixel(int(60 + i * 0.025 * (width - 80)), y, grid);
  previous = dc.Select_Pen(pen_dark_red);
  dc.Move_To(60, int(20 + 9 * c));
  dc.Line_To(width - 20, int(20 + 9 * c));
  dc.Select_Pen(pen_blue_2);
  dc.Set_Background_Mode(Background_Mode::Transparent);
  const Brush brush = dc.Select_Brush(brush_yellow);
  dc.Round_Rect(width / 2 - 120, 1, width / 2 + 135, 21, 15, 15);
  dc.Select_Brush(brush);
  dc.Select_Pen(previous);
  dc.Text_Out(width / 2 - 80, 2, "Impulse Response vs. Time");
  const Font font = dc.Select_Font(small_font);
  char text[32];
  for (int i = 0; i <= 18; ++i) {
    std::snprintf(text, sizeof text, "%.0f", 180.0 - 20.0 * i);
    text[4] = 0;
    dc.Text_Out(30, int(10 + i * c), text);
  }
  dc.Text_Out(3, (height - 15) / 2, "DAC");
  const double rate = Sample_Rate();
  for (int o = -50; o <= 1950; o += 50) {
    // The label at the left edge is for o = -50, so with no scroll, time zero falls at view sample
    // 50, the end of the lead-in. The last label, o = 1950, reads 40.6 ms at 48,000 samples per
    // second.
    std::snprintf(text, sizeof text, "%.1f", (o + ir_scroll_start) * 1000.0 / rate);
    dc.Text_Out(int(50 + double(o + 51) * (width - 80) / 2000), height - 15, text);
  }
  dc.Text_Out(width - 16, height - 28, "ms");
  dc.Select_Font(font);
  if (mls_imp_window) Set_Window_Text(mls_imp_window, MLS_IR_Title().c_str());
  Paint_IR_Curves(dc, width, height);
  Draw_Acoustical_Distance(dc, height);
  return 0;
}

// Drawn after the curves so that the box covers them. It leaves the context in opaque background
// and Copy_Pen mode, whatever was set before.
int Draw_Acoustical_Distance(Drawing_Context& dc, int height) {
  const std::string text = Acoustical_Distance_Text();
  const Brush brush = dc.Select_Brush(brush_yellow);
  dc.Set_Raster_Op(Raster_Op::Copy_Pen);
  dc.Rectangle(65, height - 47, 293, height - 27);
  dc.Set_Background_Mode(Background_Mode::Transparent);
  const Font font = dc.Select_Font(system_font);
  dc.Text_Out(70, height - 45, text);
  dc.Select_Brush(brush);
  dc.Select_Font(font);
  dc.Set_Background_Mode(Background_Mode::Opaque);
  return 0;
}
