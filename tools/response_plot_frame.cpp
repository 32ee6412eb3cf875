/*
 * Paints the background that response curves are drawn over, and gives the mapping functions that
 * place a frequency or a grid index on it. The plot area keeps margins of 60 pixels on the left
 * and 20 on the other sides. Painting goes from back to front: outline, dotted grid, stipple,
 * zero-phase line, title box, then labels, so later steps cover earlier ones where they meet.
 */
#include "tools/response_plot_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "records/engine_globals.h"
#include "records/gdi_objects.h"

namespace {

constexpr Colour kGridGreen = Make_Colour(0, 128, 0);
constexpr Colour kStippleGrey = Make_Colour(128, 128, 128);
constexpr double kAxisLow = 0.51;
constexpr double kAxisSpan = 538509.8039215687;  // 274,640 Hz / 0.51 Hz
constexpr double kAxisEnd = 274641;

// The grid frequencies: 0.5 .. 0.9, then 1 .. 9 per decade up to 90,000, then 100,000 and
// 200,000. Made from whole steps so that no sum of 0.1 drifts.
std::vector<double> Grid_Frequencies() {
  std::vector<double> f;
  for (int m = 5; m <= 9; ++m) f.push_back(m / 10.0);
  for (double decade = 1; decade < 100000; decade *= 10)
    for (int m = 1; m <= 9; ++m) f.push_back(m * decade);
  // The bound of 274,641 admits 100,000 and 200,000 and stops before 300,000, which would fall
  // right of the plot.
  for (double v = 100000; v < kAxisEnd; v += 100000) f.push_back(v);
  return f;
}

// The label of grid frequency f, empty for none.
std::string Frequency_Label(double f) {
  char text[16] = "";
  const auto is = [f](double v) { return std::fabs(f - v) < 1e-6 * v; };
  // Labels thin out towards the top of each decade, where the lines crowd together: 7 and 9 get
  // none, 8 gives "8.0", 60 gives "60", 6000 gives "6k", while 50, 500 and 5000 stay blank.
  if (f < 7 || is(8)) {
    std::snprintf(text, sizeof text, "%.1f", f);
  } else if ((f >= 10 && f < 50) || is(60) || is(80) || (f >= 100 && f < 500) || is(600)) {
    std::snprintf(text, sizeof text, "%.0f", f);
  } else if ((f >= 1000 && f < 5000) || is(6000) || is(8000) ||
             (f >= 10000 && f <= 50000) || is(60000) || is(80000) || is(100000) ||
             is(200000)) {
    std::snprintf(text, sizeof text, "%.0fk", f / 1000);
  }
  return text;
}

std::string Scale_Label(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", value);
  // Four characters are just enough for the longest phase label, "-180".
  return std::string(text).substr(0, 4);
}

}  // namespace

float Response_Row_Height(int height) { return (height - 40) / 18.0f; }

// The low end, 0.51 Hz, lands on x = 60 and the high end on width - 20. The frequency must be
// above zero because of the logarithm.
double Response_Axis_X(double f, int width) {
  return 60 + (width - 80) * std::log10(f / kAxisLow) / std::log10(kAxisSpan);
}

// Places a point by its index alone, so it agrees with Response_Axis_X only while log_freq_grid is
// spaced evenly in log frequency over the same range.
float Response_Grid_X(int j, int width) {
  return 60 + static_cast<float>(j) * static_cast<float>(width - 80) / LOG_GRID_POINTS;
}

int Log_Grid_Point_Above(float f, int limit) {
  const float* const begin = log_freq_grid;
  const float* const end = begin + std::clamp(limit, 0, LOG_GRID_POINTS);
  // A point equal to f is passed over, since only a strictly greater one counts. A limit of zero
  // or less makes the range empty and gives -1.
  const float* at = std::upper_bound(begin, end, f);
  return at == end ? -1 : static_cast<int>(at - begin);
}

void Paint_Response_Plot_Frame(Drawing_Context& dc, const Response_Plot_Frame& frame) {
  const int w = frame.width;
  const int h = frame.height;
  const float row = Response_Row_Height(h);
  // Only this first selection keeps the returned pen; the later ones drop theirs, so old_pen
  // remains the caller's.
  const Pen old_pen = dc.Select_Pen(pen_blue_2);
  dc.Rectangle(59, 18, w - 19, h - 20);

  for (int k = 1; k <= 17; ++k) {
    const int y = static_cast<int>(20 + k * row);
    for (int x = 60; x < w - 20; x += 2) dc.Set_Pixel(x, y, kGridGreen);
  }
  const std::vector<double> grid = Grid_Frequencies();
  for (double f : grid) {
    const int x = static_cast<int>(Response_Axis_X(f, w));
    for (int y = 19; y < h - 22; y += 2) dc.Set_Pixel(x, y, kGridGreen);
  }
  for (int y = 19; y < h - 22; y += 4) {
    for (int j = 0; j < RESPONSE_LOW_STIPPLE_END; j += 4)
      dc.Set_Pixel(static_cast<int>(Response_Grid_X(j, w)), y, kStippleGrey);
    for (int j = RESPONSE_HIGH_STIPPLE_START; j < LOG_GRID_POINTS; j += 4)
      dc.Set_Pixel(static_cast<int>(Response_Grid_X(j, w)), y, kStippleGrey);
  }

  const int zero_row = static_cast<int>(20 + 9 * row);
  dc.Select_Pen(pen_dark_red);
  dc.Move_To(60, zero_row);
  dc.Line_To(w - 20, zero_row);

  const Background_Mode old_mode = dc.Set_Background_Mode(Background_Mode::Transparent);
  dc.Select_Pen(pen_blue_2);
  const Brush old_brush = dc.Select_Brush(brush_yellow);
  dc.Round_Rect(w / 2 - 120, 1, w / 2 + 135, 21, 15, 15);
  const Font old_font = dc.Select_Font(system_font);
  if (frame.title) dc.Text_Out(w / 2 + frame.title_x_offset, 2, frame.title);

  dc.Select_Font(small_font);
  for (double f : grid) {
    const std::string label = Frequency_Label(f);
    if (!label.empty()) dc.Text_Out(static_cast<int>(Response_Axis_X(f, w) - 1), h - 15, label);
  }
  dc.Text_Out(w - 20, h - 15, "Hz");
  const double d = frame.db_per_division;
  for (int q = 0; q <= 18; ++q) {
    const int y = static_cast<int>(10 + q * row);
    // With the defaults, q = 0 gives 7 * 5 + 90 = 125 dB and 180 degrees, q = 7 gives 90 dB, and q
    // = 18 gives 35 dB and -180 degrees.
    dc.Text_Out(3, y, Scale_Label(7 * d + frame.reference_db - d * q));
    dc.Text_Out(30, y, Scale_Label(180 - 20 * q));
  }
  dc.Text_Out(3, h - 15, "dB");
  dc.Text_Out(30, h - 15, "deg");

  dc.Set_Background_Mode(Background_Mode::Opaque);
  (void)old_mode;
  dc.Select_Font(old_font);
  dc.Select_Brush(old_brush);
  dc.Select_Pen(old_pen);
}
