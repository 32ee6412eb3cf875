/*
 * Paints the level and phase plot from shared state. Paint_SPL_Plot lays down the white frame,
 * then grid, title box, scales and channel name, and ends in Draw_SPL_Curves, so the curves lie on
 * top. All parts share one geometry: 18 equal divisions from y = 20 to h - 20 and a logarithmic x
 * from 60 to w - 20. For the curves, Slot_Columns maps value slots to plot columns once per call,
 * and Draw_Trace turns each curve's values into pixel rows and joins them. Two static vectors are
 * reused between calls, so painting must stay on one thread.
 */
#include "design/spl_plot_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "design/frequency_grids.h"
#include "design/param_values.h"
#include "design/spl_plot_window.h"
#include "platform/windows.h"
#include "records/design_curves.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"

namespace {

constexpr Colour kGridColour = Make_Colour(0, 128, 0);
constexpr Colour kChannelColour = Make_Colour(228, 0, 0);
constexpr int kDivisions = 18;

// Any coordinate computed in floating point becomes a pixel by truncation, within the range
// a window can have; a value that is not a number lands on `fallback`.
int To_Pixel(double v, int fallback = 0) {
  // Converting a NaN or a double beyond int's range to int is undefined, so these tests have to
  // come before the cast.
  if (std::isnan(v)) return fallback;
  if (v > 1e6) return 1000000;
  if (v < -1e6) return -1000000;
  return static_cast<int>(v);
}

// Kept as a fraction, so that rounding does not add up over the 18 rows; a height of 400 gives 20
// pixels.
double Division(int height) { return (height - 40) / static_cast<double>(kDivisions); }

// Written as selects, not branches, so that a loop over many values runs without stalls.
int Clamp_Y(double y, int height) {
  // At height 400 the result runs from 19 to 379, one pixel beyond the top edge at 20 and one
  // short of the bottom edge at 380.
  const double bottom = height - 21;
  const double below_top = y < 19 ? 19.0 : y;
  return static_cast<int>(!(y <= bottom) ? bottom : below_top);  // a NaN goes to the bottom
}

// The pixel rows of a level and a phase, for a division of `d` pixels.
int Level_Y(double level_db, double d, int height) {
  // 5 dB per division, +20 dB on the top edge (written so that the edges come out exact).
  return Clamp_Y(SPL_PLOT_TOP + d * (4 - level_db / 5), height);
}
int Phase_Y(double phase_deg, double d, int height) {
  // 20 degrees per division, 0 on the middle line.
  return Clamp_Y(SPL_PLOT_TOP + d * (9 - phase_deg / 20), height);
}

struct Plot_Range {
  double fmin, fmax;
};
Plot_Range Current_Range() {
  // An index below 0 takes entry 0 and one above 7 takes entry 7, so a bad setting cannot read
  // outside those entries.
  const auto index = [](int i) { return i < 0 ? 0 : i > 7 ? 7 : i; };
  return {PLOT_FMIN_CHOICES[index(plot_fmin_index)], PLOT_FMAX_CHOICES[index(plot_fmax_index)]};
}

// The frequency steps of the grid and labels: 1 Hz below 10, 10 below 100 and so on.
std::string Cut(std::string text, std::size_t n) {
  // The scale numbers, 20 to -70 and 180 to -180, have at most four characters, so a cut at 4
  // leaves them whole.
  if (text.size() > n) text.resize(n);
  return text;
}

std::string Format(const char* format, double v) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

void Draw_Grid(Drawing_Context& dc, int w, int h, const Plot_Range& range) {
  const double d = Division(h);
  // Only the 17 inner rows are dotted; the frame already marks the two outer edges.
  for (int g = 1; g < kDivisions; ++g) {
    const int y = To_Pixel(SPL_PLOT_TOP + g * d);
    for (int x = SPL_PLOT_LEFT; x < w - 20; x += 2) dc.Set_Pixel(x, y, kGridColour);
  }
  // The + 1 lets the line at fmax itself be drawn, since the loop test is a strict less-than.
  for (double f = range.fmin; f < range.fmax + 1; f = Next_Plot_Frequency(f)) {
    const int x = To_Pixel(SPL_Plot_X(f, range.fmin, range.fmax, w));
    for (int y = 19; y < h - 22; y += 2) dc.Set_Pixel(x, y, kGridColour);
  }
  dc.Select_Pen(pen_blue);
  const int middle = To_Pixel(SPL_PLOT_TOP + 9 * d);
  dc.Move_To(SPL_PLOT_LEFT, middle);
  dc.Line_To(w - 20, middle);
}

// The transparent mode set here stays on for the scales that follow; Draw_Channel_Name puts it
// back to opaque.
void Draw_Title(Drawing_Context& dc, int w) {
  dc.Set_Background_Mode(Background_Mode::Transparent);
  const int half = w / 2;
  dc.Select_Pen(pen_black);
  dc.Select_Brush(brush_yellow);
  dc.Round_Rect(half - 120, 1, half + 135, 21, 15, 15);
  dc.Text_Out(half - 80, 2, "SPL / Phase vs. Frequency");
}

void Draw_Scales(Drawing_Context& dc, int w, int h, const Plot_Range& range) {
  const Font previous = dc.Select_Font(small_font);
  // Unlike the grid loop this one stops before fmax, which leaves the right end of the row free
  // for "Hz".
  for (double f = range.fmin; f < range.fmax; f = Next_Plot_Frequency(f)) {
    if (!Plot_Frequency_Has_Label(f)) continue;
    const std::string label = f < 1000 ? Format("%.0f", f) : Format("%.0fk", f / 1000);
    dc.Text_Out(To_Pixel(SPL_Plot_X(f, range.fmin, range.fmax, w)) - 1, h - 15, label);
  }
  dc.Text_Out(w - 20, h - 15, "Hz");
  // Row i is written at 10 + i * d, ten pixels above its grid line at 20 + i * d, so that the text
  // stands beside the line. Row 0 reads 20 dB and 180 deg, row 9 reads -25 dB and 0 deg, row 18
  // reads -70 dB and -180 deg.
  const double d = Division(h);
  for (int i = 0; i <= kDivisions; ++i)
    dc.Text_Out(3, To_Pixel(10 + i * d), Cut(Format("%.0f", 20.0 - 5 * i), 4));
  dc.Text_Out(3, h - 15, "dB");
  for (int i = 0; i <= kDivisions; ++i)
    dc.Text_Out(30, To_Pixel(10 + i * d), Cut(Format("%.0f", 180.0 - 20 * i), 4));
  dc.Text_Out(30, h - 15, "deg");
  dc.Select_Font(previous);
}

// Runs on every full paint and starts from a fresh copy of the resting title, so the layout suffix
// never piles up. It also replaces a mouse read-out shown until then. A layout outside 0..2 gets
// no suffix.
void Set_Plot_Window_Title() {
  if (!spl_plot_window) return;
  static constexpr const char* kLayouts[] = {", 8 Outputs", ", 16 Outputs", ", 8 Outputs + SPDIF"};
  std::string title = spl_plot_title;
  if (output_layout >= 0 && output_layout <= 2) title += kLayouts[output_layout];
  Set_Window_Text(spl_plot_window, title.c_str());
}

void Draw_Channel_Name(Drawing_Context& dc, int h) {
  static constexpr const char* kNames[] = {
      "No Channel Selected", "Front-Left", "Center",      "Front-Right", "Rear-Left",
      "Subwoofer",           "Rear-Right", "Subwoofer 2", "Side-Left",   "Side-Right"};
  // An active_channel outside 0..9 is shown as entry 0, "No Channel Selected".
  const int channel = active_channel >= 0 && active_channel <= 9 ? active_channel : 0;
  const Font previous = dc.Select_Font(big_font);
  dc.Set_Text_Colour(kChannelColour);
  dc.Set_Background_Mode(Background_Mode::Transparent);
  dc.Text_Out(67, h - 45, kNames[channel]);
  dc.Set_Background_Mode(Background_Mode::Opaque);
  dc.Set_Text_Colour(0);
  dc.Select_Font(previous);
}

// ---- curves ---------------------------------------------------------------------------

struct Family {
  int first, count;
  const char* legend;  // "%d" is the output port
  int column, first_row;
  bool phase;
};
constexpr Family kFamilies[] = {
    {CURVE_FILTER_SPL, 16, "Filter %d SPL", 1, 0, false},
    {CURVE_DRIVER_SPL, 16, "Driver %d SPL", 1, 16, false},
    {CURVE_HBT_SPL, 16, "HBT %d SPL", 1, 32, false},
    {CURVE_FINAL_SPL, 16, "Final %d SPL", 1, 48, false},
    {CURVE_FILTER_PHASE, 16, "Filter %d Phase", 2, 0, true},
    {CURVE_DRIVER_PHASE, 16, "Driver %d Phase", 2, 16, true},
    {CURVE_HBT_PHASE, 16, "HBT %d Phase", 2, 32, true},
    {CURVE_FINAL_PHASE, 16, "Final %d Phase", 2, 48, true},
    {CURVE_SYSTEM_SPL, 1, "System SPL", 1, 66, false},
    {CURVE_SYSTEM_PHASE, 1, "System Phase", 2, 66, true},
    {CURVE_HBT_FILTER_SPL, 16, "HBT + Filter %d SPL", 3, 0, false},
    {CURVE_HBT_FILTER_PHASE, 16, "HBT + Filter %d Phase", 4, 0, true},
};

// The caller must have selected the curve's pen, because the sample line is drawn with it. For
// "Driver 3 SPL" the row is 16 + 3 - 1 = 18, so the text goes to y = 187 and the line to y = 192.
void Draw_Legend(Drawing_Context& dc, int w, const Family& family, int n) {
  struct Column {
    int text_x, line_from, line_to;
  };
  // The first two columns are measured from the right edge and the last two from the left.
  const Column columns[] = {{w - 110, w - 50, w - 25},
                            {w - 210, w - 145, w - 120},
                            {65, 145, 170},
                            {180, 270, 295}};
  const Column& c = columns[family.column - 1];
  const int row = family.first_row + n - 1;
  char text[64];
  // The system legends have no %d; snprintf ignores the surplus argument.
  std::snprintf(text, sizeof text, family.legend, n);
  dc.Text_Out(c.text_x, 25 + 9 * row, text);
  dc.Move_To(c.line_from, 30 + 9 * row);
  dc.Line_To(c.line_to, 30 + 9 * row);
}

// The plot column of every value slot 0 .. 8N, the same for every curve: slot j goes to the
// first plot column whose frequency is above the slot's, found by walking the plot grid
// alongside the ascending bin grid; -1 where no column is above it.
const std::vector<int>& Slot_Columns() {
  static std::vector<int> columns;
  // Slots are bounded by both the bin grid and the curve storage, so Draw_Trace can index
  // curve.values without a check. A negative block size counts as 0 and leaves one slot.
  const int slots = std::min(8 * std::max(block_size, 0) + 1, std::min(FFT_BINS, CURVE_BINS));
  columns.resize(static_cast<std::size_t>(std::max(slots, 0)));
  // k is carried from slot to slot, so an ascending grid costs one walk over both grids instead of
  // a search per slot.
  int k = 0;
  for (int j = 0; j < slots; ++j) {
    const float f = bin_freq_grid[j];
    if (j > 0 && !(f >= bin_freq_grid[j - 1])) k = 0;  // not ascending: search afresh
    while (k < PLOT_GRID_POINTS && !(plot_freq_grid[k] > f)) ++k;
    columns[j] = k == PLOT_GRID_POINTS ? -1 : k;
  }
  return columns;
}

// The trace over the value slots.
void Draw_Trace(Drawing_Context& dc, const Curve_Buffer& curve, bool phase, int w, int h,
                const std::vector<int>& columns) {
  const int slots = static_cast<int>(columns.size());
  // One plot column is 1/2000 of the plot width; at w = 1080 that is 0.5 pixel, so column 100 lies
  // at x = 110.
  const double column_width = 0.0005 * (w - 80);
  // The rows first, in a loop of arithmetic alone (fast: nothing in it waits on a call).
  static std::vector<int> rows;
  rows.resize(columns.size());
  const double d = Division(h);
  for (int j = 0; j < slots; ++j)
    rows[j] = phase ? Phase_Y(curve.values[j], d, h) : Level_Y(curve.values[j], d, h);
  int x = 0, x_column = -1;  // the pixel of plot column x_column, kept while slots share it
  for (int j = 0; j < slots; ++j) {
    const int k = columns[j];
    if (k < 0) continue;
    if (k != x_column) {
      x = To_Pixel(SPL_PLOT_LEFT + k * column_width);
      x_column = k;
    }
    const int y = rows[j];
    // Each slot in column 0 restarts the line, so the slots below the first plot frequency
    // collapse into one starting point.
    if (k == 0) dc.Move_To(x, y);
    dc.Line_To(x, y);
  }
}

}  // namespace

// The step is added to f, not rounded to a grid line: 9 goes to 10 and 90 to 100, but a start at
// 15 would go on to 25.
double Next_Plot_Frequency(double f) {
  if (f < 10) return f + 1;
  if (f < 100) return f + 10;
  if (f < 1000) return f + 100;
  if (f < 10000) return f + 1000;
  return f + 10000;
}

// Labels thin out towards the end of a decade, where the lines crowd together: 10, 20, 30, 40, 60
// and 80 are labelled, 50, 70 and 90 are not. The equality tests rely on f being a whole number.
bool Plot_Frequency_Has_Label(double f) {
  if (f < 7 || f == 8) return true;
  if ((f >= 10 && f < 50) || f == 60 || f == 80) return true;
  if ((f >= 100 && f < 500) || f == 600) return true;
  if ((f >= 1000 && f < 5000) || f == 6000 || f == 8000) return true;
  return (f >= 10000 && f < 50000) || f == 60000 || f == 80000;
}

Pen Curve_Pen(const Curve_Buffer& curve) {
  // The second modulo brings negative values into range: -1 becomes 255, and 300 becomes 44.
  const auto channel = [](float v) { return ((Truncate_Param(v) % 256) + 256) % 256; };
  int width = Truncate_Param(curve.Thickness);
  width = width < 1 ? 1 : width > 10 ? 10 : width;
  int type = Truncate_Param(curve.Type);
  type = type < 0 ? 0 : type > 3 ? 3 : type;
  const Line_Style style = type == 2 ? Line_Style::Dot : type == 3 ? Line_Style::Dash : Line_Style::Solid;
  return Create_Pen(style, width,
                    Make_Colour(channel(curve.Red), channel(curve.Green), channel(curve.Blue)));
}


// A line in log10(f), placed so that fmin falls on 60 and fmax on width - 20. For 10..10000 at
// width 1080, s is 333.3 and 100 Hz lands near 393. Both limits must be positive and different.
double SPL_Plot_X(double f, double fmin, double fmax, int width) {
  const double s = (width - 80) / std::log10(fmax / fmin);
  const double o = SPL_PLOT_LEFT - s * std::log10(fmin);
  return o + s * std::log10(f);
}

// At height 400, 0 dB gives 20 + 20 * 4 = 100; -70 dB gives 380, clamped to 379.
int SPL_Plot_Level_Y(double level_db, int height) {
  return Level_Y(level_db, Division(height), height);
}

int SPL_Plot_Phase_Y(double phase_deg, int height) {
  return Phase_Y(phase_deg, Division(height), height);
}

int Paint_SPL_Plot(Drawing_Context& dc) {
  const int w = spl_plot_width;
  const int h = spl_plot_height;
  const Plot_Range range = Current_Range();
  dc.Select_Pen(pen_blue_2);
  dc.Select_Brush(brush_white);
  // The filled rectangle has to come first, as it would cover anything drawn inside it earlier.
  dc.Rectangle(59, 18, w - 19, h - 20);
  Draw_Grid(dc, w, h, range);
  Draw_Title(dc, w);
  Draw_Scales(dc, w, h, range);
  Set_Plot_Window_Title();
  Draw_Channel_Name(dc, h);
  return Draw_SPL_Curves(dc);
}

int Draw_SPL_Curves(Drawing_Context& dc) {
  const int w = spl_plot_width;
  const int h = spl_plot_height;
  dc.Set_Background_Mode(Background_Mode::Transparent);
  const Font previous_font = dc.Select_Font(medium_font);
  const std::vector<int>* columns = nullptr;  // found with the first curve drawn
  for (const Family& family : kFamilies) {
    for (int n = 1; n <= family.count; ++n) {
      const Curve_Buffer* curve = spl_curves[family.first + n - 1];
      // Unset curve pointers are skipped, as is a Visible value other than exactly 1.
      if (!curve || curve->Visible != 1.0f) continue;
      const Pen previous_pen = dc.Select_Pen(Curve_Pen(*curve));
      Draw_Legend(dc, w, family, n);
      // The mapping is the same for all curves, so it is computed once per call, and not at all
      // when no curve is visible. The next call computes it again and so follows a changed block
      // size or grid.
      if (!columns) columns = &Slot_Columns();
      Draw_Trace(dc, *curve, family.phase, w, h, *columns);
      dc.Select_Pen(previous_pen);
    }
  }
  dc.Select_Font(previous_font);
  dc.Set_Background_Mode(Background_Mode::Opaque);
  return 0;
}
