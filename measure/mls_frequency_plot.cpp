/*
 * Draws the frequency plot from shared settings and buffers. Paint_MLS_Spl_Frame works out the
 * scales, paints the background, refills plot_freq_grid and ends with Paint_MLS_Spl_Curves, which
 * picks the curve family of the mode. Each curve passes through Draw_Bins, which turns a bin into
 * a column by searching plot_freq_grid and a value into a row by one of the Y scales. The grid
 * must therefore belong to the current frequency range before a curve is drawn.
 */
#include "measure/mls_frequency_plot.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "design/frequency_grids.h"
#include "design/spl_plot_painter.h"
#include "measure/mls_spl_commands.h"
#include "measure/mls_threads.h"
#include "measure/mls_windows.h"
#include "records/decimal_text.h"
#include "records/engine_globals.h"
#include "records/gdi_objects.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"

namespace {

constexpr Colour kGridGreen = Make_Colour(0, 128, 0);
constexpr Colour kShadeGrey = Make_Colour(128, 128, 128);
constexpr Colour kBinMarkerBlue = Make_Colour(0, 64, 228);
constexpr double kRadToDeg = 57.288;

constexpr const char* kTitles[4] = {"Measured SPL / Phase", "Mike / Preamp Calibration",
                                    "Post Processing SPL / Phase", "Compare Plots"};

// An index outside 0..7 reads the fallback entry, so a bad setting cannot read past the eight
// choices.
double Range_Value(const float* choices, int index, int fallback) {
  return choices[index >= 0 && index < 8 ? index : fallback];
}
double Fmin() { return Range_Value(PLOT_FMIN_CHOICES, plot_fmin_index, 0); }
double Fmax() { return Range_Value(PLOT_FMAX_CHOICES, plot_fmax_index, 5); }

MLS_Plot_Geometry Current_Geometry() {
  return MLS_Plot_Geometry(mls_spl_plot_width, mls_spl_plot_height, Fmin(), Fmax());
}

void Text_Cut(Drawing_Context& dc, int x, int y, const char* format, double value,
              std::size_t limit) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  if (std::strlen(text) > limit) text[limit] = 0;
  dc.Text_Out(x, y, text);
}

void Dotted_Row(Drawing_Context& dc, int y, int from, int to, int step, Colour colour) {
  for (int x = from; x < to; x += step) dc.Set_Pixel(x, y, colour);
}
void Dotted_Column(Drawing_Context& dc, int x, int from, int to, int step, Colour colour) {
  for (int y = from; y < to; y += step) dc.Set_Pixel(x, y, colour);
}

// ---- curves ---------------------------------------------------------------------------

enum class Scale { level, inverted_level, phase, phase_difference };

struct Legend {
  const char* word;
  int word_y;
  int line_y;
  int second_line_y = -1;  // compare copies: a second line at the left
};

// One value per bin, drawn at the first plot-grid point above the bin's frequency.
template <class Value>
void Draw_Bins(Drawing_Context& dc, const MLS_Plot_Geometry& g, Scale scale, Value value) {
  // The limit is inclusive, so it is held one below the smaller of the two array sizes.
  const int last = std::min(8 * block_size, std::min(FFT_BINS, CURVE_BINS) - 1);
  bool started = false;
  int j = 0;
  for (int i = 0; i <= last; ++i) {
    // The bins rise, so the search goes on from the last point found.
    while (j < PLOT_GRID_POINTS && !(plot_freq_grid[j] > bin_freq_grid[i])) ++j;
    // This bin lies right of the plot, and since the bins rise, so do the ones after it.
    if (j >= PLOT_GRID_POINTS) break;
    const double v = value(i);
    float y = 0;
    switch (scale) {
      case Scale::level: y = g.Level_Y(v); break;
      case Scale::inverted_level: y = g.Level_Y(-v); break;
      case Scale::phase: y = g.Phase_Y(v); break;
      case Scale::phase_difference: y = g.Phase_Difference_Y(v); break;
    }
    // The frame painter computed grid point j one step right of Grid_X(j), so this column is that
    // of the last point not above the bin. Bins below the range stop at j = 0 and stack up at x =
    // 60.
    const int x = static_cast<int>(g.Grid_X(j));
    // The first point only moves the pen; a line would run in from the end of the legend.
    if (!started) dc.Move_To(x, g.Clamp(y));
    else dc.Line_To(x, g.Clamp(y));
    started = true;
  }
}

// Legend word, legend line(s) and the curve, in the pen of `pen_curve`.
template <class Value>
void Draw_Curve(Drawing_Context& dc, const MLS_Plot_Geometry& g, const Curve_Buffer& pen_curve,
                const Legend& legend, Scale scale, Value value) {
  const Pen previous_pen = dc.Select_Pen(Curve_Pen(pen_curve));
  const Font previous_font = dc.Select_Font(small_font);
  const int word_x = std::strcmp(legend.word, "PH-DIF") == 0 ? g.W - 90 : g.W - 75;
  dc.Text_Out(word_x, legend.word_y, legend.word);
  dc.Move_To(g.W - 50, legend.line_y);
  dc.Line_To(g.W - 25, legend.line_y);
  if (legend.second_line_y >= 0) {
    dc.Move_To(65, legend.second_line_y);
    dc.Line_To(100, legend.second_line_y);
  }
  Draw_Bins(dc, g, scale, value);
  dc.Select_Font(previous_font);
  dc.Select_Pen(previous_pen);
}

bool Visible(const Curve_Buffer* curve) { return curve && curve->Visible == 1.0f; }

void Draw_Values(Drawing_Context& dc, const MLS_Plot_Geometry& g, const Curve_Buffer& curve,
                 const Legend& legend, Scale scale) {
  Draw_Curve(dc, g, curve, legend, scale, [&](int i) { return curve.values[i]; });
}

void Draw_Measured(Drawing_Context& dc, const MLS_Plot_Geometry& g) {
  for (int i = 0; i <= 9; ++i)
    if (Visible(mls_curves[i])) Draw_Values(dc, g, *mls_curves[i], {"SPL", 25, 3 * i + 25}, Scale::level);
  if (show_measured_phase != 1) return;
  for (int j = 10; j <= 19; ++j)
    if (Visible(mls_curves[j])) Draw_Values(dc, g, *mls_curves[j], {"PH", 45, 3 * j + 15}, Scale::phase);
}

void Draw_Calibration(Drawing_Context& dc, const MLS_Plot_Geometry& g) {
  for (int n = 25; n <= 28; ++n) {
    if (!Visible(mls_curves[n])) continue;
    const bool level = n == 25 || n == 27;
    Draw_Values(dc, g, *mls_curves[n], level ? Legend{"SPL", 25, 25} : Legend{"PH", 45, 45},
                level ? Scale::level : Scale::phase);
  }
  if (show_template != 1) return;
  // The template is stored as the level the driver lacks, so it is drawn with the sign turned.
  if (Visible(mls_curves[51])) Draw_Values(dc, g, *mls_curves[51], {"SPL", 25, 25}, Scale::inverted_level);
  if (Visible(mls_curves[52])) Draw_Values(dc, g, *mls_curves[52], {"PH", 45, 45}, Scale::phase);
}

// A buffer is a real part at k and an imaginary part at k + 1. The real part's Visible flag
// switches both the level and the phase curve, while each curve takes its pen from its own part.
void Draw_Processing(Drawing_Context& dc, const MLS_Plot_Geometry& g) {
  Curve_Buffer* const* p = mls_process_curves;
  for (int k = 0; k <= 10; k += 2) {
    if (!Visible(p[k]) || !p[k + 1]) continue;
    const Curve_Buffer& re = *p[k];
    const Curve_Buffer& im = *p[k + 1];
    Draw_Curve(dc, g, re, {"SPL", 25, 3 * k + 25}, Scale::level, [&](int i) {
      const double r = re.values[i], m = im.values[i];
      // Magnitude 1 is 0 dB relative to 90 dB SPL: re = 0.6 and im = 0.8 give 10 log10(1) = 0. The
      // 1e-13 keeps an empty bin finite, at -130 dB.
      return 10.0 * std::log10(r * r + m * m + 1e-13);
    });
  }
  if (show_measured_phase == 1) {
    for (int k = 0; k <= 10; k += 2) {
      if (!Visible(p[k]) || !p[k + 1]) continue;
      const Curve_Buffer& re = *p[k];
      const Curve_Buffer& im = *p[k + 1];
      Draw_Curve(dc, g, im, {"PH", 75, 3 * k + 75}, Scale::phase, [&](int i) {
        // With a zero real part replaced, an empty bin reads 0 degrees whatever the sign of its
        // zero.
        const double r = re.values[i] == 0.0f ? 1e-9 : re.values[i];
        return kRadToDeg * std::atan2(static_cast<double>(im.values[i]), r);
      });
    }
  }
  // Curve 12 is only the switch here; values and pen come from curve 13.
  if (Visible(p[12]) && p[13])
    Draw_Values(dc, g, *p[13], {"PH-DIF", 111, 111}, Scale::phase_difference);
}

// Has_Data tells the kinds apart: 1 marks a level, 2 a phase. The left-hand legend lines
// interleave, at y = 30, 54, ... for levels and 42, 66, ... for phases.
void Draw_Compare(Drawing_Context& dc, const MLS_Plot_Geometry& g) {
  for (int i = 30; i <= 48; i += 2) {
    const Curve_Buffer* level = mls_curves[i];
    if (Visible(level) && level->Has_Data == 1.0f)
      Draw_Values(dc, g, *level, {"SPL", 25, 3 * i - 65, 12 * i - 330}, Scale::level);
    const Curve_Buffer* phase = mls_curves[i + 1];
    if (show_measured_phase == 1 && Visible(phase) && phase->Has_Data == 2.0f)
      Draw_Values(dc, g, *phase, {"PH", 85, 3 * i - 2, 12 * i - 318}, Scale::phase);
  }
}

}  // namespace

// Splits the height between the 20-pixel margins into 18 divisions and fits a and b so that fmin
// falls on x = 60 and fmax on W - 20. Both frequencies must be positive and different for the
// logarithms to work. At H = 400 a division is 20 pixels, and 5 dB per division gives P = 4.
MLS_Plot_Geometry::MLS_Plot_Geometry(int width, int height, double fmin, double fmax)
    : W(width), H(height) {
  c = static_cast<float>(H - 40) / 18.0f;
  ref = Decimal_Text_Double(plot_reference_text);
  const double div = Decimal_Text_Double(plot_db_per_division_text);
  // A step of 0 dB would divide by zero; P = 0 lays level curves flat on one row instead.
  P = div != 0 ? static_cast<float>(c / div) : 0.0f;
  a = (W - 80) / std::log10(fmax / fmin);
  b = 60 - a * std::log10(fmin);
}

// At H = 400 and reference 90, v = 0 lands at 20 + 7 * 20 = 160 and v = -10 at 200, two divisions
// lower.
float MLS_Plot_Geometry::Level_Y(double v) const {
  return static_cast<float>(20 + 7 * c + P * (ref - 90) - P * v);
}
// Zero degrees is the middle line; +180 reaches y = 20 and -180 reaches H - 20.
float MLS_Plot_Geometry::Phase_Y(double phase) const {
  return static_cast<float>(20 + 9 * c - (c / 20) * phase);
}
// Eighteen divisions of 20 degrees put 0 at H - 20 and 360 at y = 20.
float MLS_Plot_Geometry::Phase_Difference_Y(double value) const {
  return static_cast<float>(20 + 18 * c - (c / 20) * value);
}
float MLS_Plot_Geometry::Grid_X(int l) const {
  return 60.0f + static_cast<float>(l) * static_cast<float>(W - 80) / 2000.0f;
}
// The limits come before the cast, because converting a float outside the int range is undefined.
int MLS_Plot_Geometry::Clamp(float y) const {
  if (!(y >= 19.0f)) return 19;  // also a NaN
  if (y > static_cast<float>(H - 21)) return H - 21;
  return static_cast<int>(y);
}

int Paint_MLS_Spl_Frame(Drawing_Context& dc, int mode) {
  const MLS_Plot_Geometry g = Current_Geometry();
  const int W = g.W, H = g.H;
  const float c = g.c;

  Pen previous_pen = dc.Select_Pen(pen_blue_2);
  Brush previous_brush = dc.Select_Brush(Create_Solid_Brush(Make_Colour(255, 255, 255)));
  dc.Rectangle(59, 18, W - 19, H - 20);
  dc.Select_Pen(previous_pen);
  dc.Select_Brush(previous_brush);

  dc.Set_Background_Mode(Background_Mode::Transparent);
  for (int i = 1; i <= 17; ++i)
    Dotted_Row(dc, static_cast<int>(20 + i * c), 60, W - 20, 2, kGridGreen);

  const double fmin = Fmin(), fmax = Fmax();
  float x = 60.0f;
  const float step = static_cast<float>(W - 80) / 2000.0f;
  for (int i = 0; i < PLOT_GRID_POINTS; ++i) {
    // x advances before use, so entry 0 lies one step right of the left edge. The width cancels
    // out of the result: only the frequency range changes the grid.
    x += step;
    plot_freq_grid[i] = static_cast<float>(std::pow(10.0, (x - g.b) / g.a));
  }

  // The + 1 lets fmax itself get a line; the label loop below stops before it, where "Hz" is
  // written.
  for (double f = fmin; f < fmax + 1; f = Next_Plot_Frequency(f))
    Dotted_Column(dc, static_cast<int>(g.X(f)), 19, H - 22, 2, kGridGreen);

  Font previous_font = dc.Select_Font(small_font);
  for (double f = fmin; f < fmax; f = Next_Plot_Frequency(f)) {
    if (!Plot_Frequency_Has_Label(f)) continue;
    const int lx = static_cast<int>(g.X(f) - 1);
    if (f < 1000) Text_Cut(dc, lx, H - 15, "%.0f", f, 16);
    else Text_Cut(dc, lx, H - 15, "%.0fk", f * 0.001, 16);
  }
  dc.Text_Out(W - 20, H - 15, "Hz");
  dc.Select_Font(previous_font);

  previous_pen = dc.Select_Pen(pen_dark_red);
  const int zero_phase = static_cast<int>(20 + 9 * c);
  dc.Move_To(60, zero_phase);
  dc.Line_To(W - 20, zero_phase);
  dc.Select_Pen(previous_pen);

  dc.Set_Background_Mode(Background_Mode::Transparent);
  previous_brush = dc.Select_Brush(brush_yellow);
  previous_pen = dc.Select_Pen(pen_blue_2);
  dc.Round_Rect(W / 2 - 120, 1, W / 2 + 135, 21, 15, 15);
  previous_font = dc.Select_Font(system_font);
  dc.Text_Out(W / 2 - 80, 2, kTitles[mode >= 0 && mode < 4 ? mode : 0]);
  dc.Select_Font(small_font);
  const double div = Decimal_Text_Double(plot_db_per_division_text);
  for (int i = 0; i <= 18; ++i) {
    const int y = static_cast<int>(10 + i * c);
    // Rows start 10 pixels above their grid line. With reference 90 and 5 dB per division the
    // numbers run from 125 through 90 at i = 7 down to 35.
    Text_Cut(dc, 3, y, "%.0f", g.ref + 7 * div - i * div, 4);
    Text_Cut(dc, 30, y, "%.0f", 180.0 - 20 * i, 4);
  }
  dc.Text_Out(3, H - 15, "dB");
  dc.Text_Out(30, H - 15, "deg");
  dc.Select_Font(previous_font);
  dc.Select_Pen(previous_pen);
  dc.Select_Brush(previous_brush);

  if (mode != 0 || show_window == 1) {
    // Grey over the band below what the analysis window can resolve.
    const double Wd = Decimal_Text_Double(window_width_text);
    const double fs = Sample_Rate_For_Index(std::clamp(mls_sampling_index, 0, 2));
    // Starting at the last point means that a limit above the whole range shades nearly all of the
    // plot. For example, 48,000 samples per second over a width of 4,800 gives a limit of 10 Hz;
    // on a range starting at 20 Hz, m becomes 0 and nothing is shaded.
    int m = PLOT_GRID_POINTS - 1;
    for (int k = 0; k < PLOT_GRID_POINTS - 1; ++k)
      if (plot_freq_grid[k] > fs / Wd) { m = k; break; }
    for (int y = 19; y < H - 22; y += 4)
      for (int l = 0; l < m; l += 4) dc.Set_Pixel(static_cast<int>(g.Grid_X(l)), y, kShadeGrey);
  }

  dc.Set_Background_Mode(Background_Mode::Opaque);
  char text[64];
  std::snprintf(text, sizeof text, "Bass Resolution = %.2f Hz", bin_freq_grid[1]);
  dc.Text_Out(65, 25, text);

  for (int k = 0; k < 50; ++k) {
    if (!(bin_freq_grid[k] < plot_freq_grid[399])) continue;
    // The 1e-7 keeps the logarithm finite for a bin at 0 Hz.
    const int bx = static_cast<int>(g.a * std::log10(bin_freq_grid[k] + 1e-7) + g.b);
    Dotted_Column(dc, bx, 20, H - 20, 4, kBinMarkerBlue);
  }

  Paint_MLS_Spl_Curves(dc, mode);
  return 0;
}

MLS_Plot_Geometry Current_MLS_Plot_Geometry() { return Current_Geometry(); }

// Uses plot_freq_grid as it stands, so after a change of range the frame must be painted first.
void Draw_MLS_Level_Values(Drawing_Context& dc, const float* values) {
  Draw_Bins(dc, Current_Geometry(), Scale::level, [&](int i) { return values[i]; });
}

// An unknown mode draws no curves, though the frame painter still gives it the first title.
int Paint_MLS_Spl_Curves(Drawing_Context& dc, int mode) {
  const MLS_Plot_Geometry g = Current_Geometry();
  switch (mode) {
    case 0: Draw_Measured(dc, g); break;
    case 1: Draw_Calibration(dc, g); break;
    case 2: Draw_Processing(dc, g); break;
    case 3: Draw_Compare(dc, g); break;
    default: break;
  }
  return 0;
}
