#pragma once
// Shared layout of the impulse-response plots of "szChild_IR": the sample axis, the 18
// ten-dB divisions, the clipping rules of a curve and the common frame pieces. Pixel
// values are truncated toward zero. UI thread only.
#include <cstdio>

#include "platform/drawing.h"

struct IR_Plot {
  int W = 0;          // client width
  int H = 0;          // client height
  float g = 0.0f;     // one vertical division, (H - 40) / 18
  int time_scale = 1; // samples across the plot width

  IR_Plot(int width, int height, int samples_across);
  // Abscissa of sample position k: k (W - 80) / time_scale + 60, before truncation.
  float X(double k) const;
  bool Inside(float x) const { return x < static_cast<float>(W - 20); }
  // Ordinates of the impulse-response curves: linear with 20 * gain, or in dB.
  float Linear_Y(double v, int gain) const;
  float Log_Y(double v) const;
};

// One polyline: points at or right of W - 20 are left out without breaking the line, the
// ordinate is held within 19 .. lower, the first drawn point is a move.
class IR_Curve {
 public:
  IR_Curve(Drawing_Context& dc, const IR_Plot& plot, int lower) : dc_(dc), plot_(plot), lower_(lower) {}
  void Point(float x, float y);

 private:
  Drawing_Context& dc_;
  const IR_Plot& plot_;
  int lower_;
  bool started_ = false;
};

// Lower limits of the curves.
inline int IR_Curve_Lower(const IR_Plot& p) { return p.H - 23; }
inline int IR_Window_Lower(const IR_Plot& p) { return p.H - 21; }

// Frame rectangle (59, 18) .. (W - 19, H - 20) in pen_blue_2 and the context's brush.
void Draw_IR_Frame(Drawing_Context& dc, const IR_Plot& p);
// The dotted horizontal lines k = 1 .. 17 of the divisions, RGB(128, 128, 128).
void Draw_IR_Level_Grid(Drawing_Context& dc, const IR_Plot& p);
// A dotted vertical line at x: pixels at y = 19, 21, ... below H - 20, when x < W - 20.
void Draw_IR_Time_Line(Drawing_Context& dc, const IR_Plot& p, float x, Colour colour);
// Partition boundaries k N, k = 0 .. last: the dotted line inside the plot, the "P%d" label
// (in the context's font) and the "%.1fms" label (medium_font) wherever the boundary lies.
void Draw_IR_Partition_Marks(Drawing_Context& dc, const IR_Plot& p, int N, double fs, int last);
// The yellow title box with "Impulse Response"; leaves small_font selected.
void Draw_IR_Title(Drawing_Context& dc, const IR_Plot& p);

// The taps h (real parts of `count` complex samples) from sample position `start`, linear
// with 20 * gain or in dB, lower limit H - 23, in the selected pen.
void Draw_IR_Taps(Drawing_Context& dc, const IR_Plot& p, const float* h, int count, double start,
                  bool log_scale, int gain);

// A window (one value per float) over `samples` complex samples: 1.0 on the line k = 1,
// 0 on the middle line; lower limit H - 21.
void Draw_IR_Window_Curve(Drawing_Context& dc, const IR_Plot& p, const Pen& pen, const float* w,
                          int samples);

// Text of a number cut to its first `limit` characters.
template <class... A>
inline void Text_Printf(Drawing_Context& dc, int x, int y, const char* format, A... args) {
  char text[64];
  std::snprintf(text, sizeof text, format, args...);
  dc.Text_Out(x, y, text);
}
