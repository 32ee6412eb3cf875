/*
 * Computes the coordinates of the impulse-response plots and draws their frame, grid, marks and
 * curves. An IR_Plot is built from the client size and turns sample positions and values into
 * pixels; the drawing functions take it along with the context. Curves go point by point through
 * IR_Curve, which does the clipping and joins the points into one line.
 */
#include "fir/ir_plot_frame.h"

#include <cmath>

#include "records/gdi_objects.h"

namespace {
constexpr Colour kGridGrey = Make_Colour(128, 128, 128);
}

// A height of 760 gives g = 720 / 18 = 40 pixels. Zero samples across becomes 1 because X divides
// by it.
IR_Plot::IR_Plot(int width, int height, int samples_across)
    : W(width), H(height), g(static_cast<float>(height - 40) / 18.0f),
      time_scale(samples_across == 0 ? 1 : samples_across) {}

float IR_Plot::X(double k) const {
  return static_cast<float>(k * static_cast<double>(W - 80) / time_scale + 60.0);
}

// Zero lies on the middle line, and with gain 5 a value of 0.5 is drawn 50 pixels above it.
float IR_Plot::Linear_Y(double v, int gain) const {
  return static_cast<float>(20.0 + 9.0 * g - 20.0 * gain * v);
}

// Full scale (1.0) lies one division below the top, and 0.1 two divisions lower. The 1e-17 keeps
// zero finite; it lands at 20 + 35 g, which IR_Curve then holds at its lower limit.
float IR_Plot::Log_Y(double v) const {
  return static_cast<float>(20.0 + g - 2.0 * g * std::log10(std::fabs(v) + 1e-17));
}

void IR_Curve::Point(float x, float y) {
  if (!plot_.Inside(x)) return;
  int yy;
  // NaN and out-of-range ordinates are settled while still float, since converting them to int
  // would be undefined.
  if (std::isnan(y) || y > static_cast<float>(lower_)) yy = lower_;
  else if (y < 19.0f) yy = 19;
  else yy = static_cast<int>(y);
  const int xx = static_cast<int>(x);
  if (!started_) {
    dc_.Move_To(xx, yy);
    started_ = true;
  } else {
    dc_.Line_To(xx, yy);
  }
}

void Draw_IR_Frame(Drawing_Context& dc, const IR_Plot& p) {
  const Pen old = dc.Select_Pen(pen_blue_2);
  dc.Rectangle(59, 18, p.W - 19, p.H - 20);
  dc.Select_Pen(old);
}

void Draw_IR_Level_Grid(Drawing_Context& dc, const IR_Plot& p) {
  for (int k = 1; k <= 17; ++k) {
    const int y = static_cast<int>(k * p.g + 20.0f);
    for (int x = 60; x < p.W - 20; x += 2) dc.Set_Pixel(x, y, kGridGrey);
  }
}

void Draw_IR_Time_Line(Drawing_Context& dc, const IR_Plot& p, float x, Colour colour) {
  if (!p.Inside(x)) return;
  const int xx = static_cast<int>(x);
  for (int y = 19; y < p.H - 20; y += 2) dc.Set_Pixel(xx, y, colour);
}

// For N = 1024 at 48000 Hz, mark 3 stands at sample 3072 and reads "64.0ms".
void Draw_IR_Partition_Marks(Drawing_Context& dc, const IR_Plot& p, int N, double fs, int last) {
  for (int k = 0; k <= last; ++k) {
    const double i = static_cast<double>(k) * N;
    const float x = p.X(i);
    Draw_IR_Time_Line(dc, p, x, kGridGrey);
    const int xx = static_cast<int>(x);
    Text_Printf(dc, xx + 2, 20, "P%d", k);
    const Font old = dc.Select_Font(medium_font);
    Text_Printf(dc, xx - 2, p.H - 40, "%.1fms", i * 1000.0 / fs);
    dc.Select_Font(old);
  }
}

void Draw_IR_Title(Drawing_Context& dc, const IR_Plot& p) {
  const int half = p.W / 2;
  const Brush old_brush = dc.Select_Brush(brush_yellow);
  const Pen old_pen = dc.Select_Pen(pen_blue_2);
  dc.Round_Rect(half - 80, 1, half + 110, 21, 15, 15);
  dc.Select_Brush(old_brush);
  dc.Select_Pen(old_pen);
  dc.Text_Out(half - 45, 2, "Impulse Response");
  dc.Select_Font(small_font);
}

void Draw_IR_Taps(Drawing_Context& dc, const IR_Plot& p, const float* h, int count, double start,
                  bool log_scale, int gain) {
  // Each call starts its own curve, so its first point moves the pen and no line joins it to an
  // earlier plot.
  IR_Curve curve(dc, p, IR_Curve_Lower(p));
  for (int k = 0; k < count; ++k) {
    const float v = h[2 * k];
    curve.Point(p.X(start + k), log_scale ? p.Log_Y(v) : p.Linear_Y(v, gain));
  }
}

// Zero shares the middle line with Linear_Y; with g = 40, a window value of 1.0 is at y = 60 and 0
// at y = 380.
void Draw_IR_Window_Curve(Drawing_Context& dc, const IR_Plot& p, const Pen& pen, const float* w,
                          int samples) {
  const Pen old = dc.Select_Pen(pen);
  IR_Curve curve(dc, p, IR_Window_Lower(p));
  for (int k = 0; k < samples; ++k)
    curve.Point(p.X(k), 20.0f + 9.0f * p.g - 8.0f * p.g * w[2 * k]);
  dc.Select_Pen(old);
}
