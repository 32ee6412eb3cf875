/*
 * Draws a level and phase chart over a logarithmic frequency axis in two separate calls: one lays
 * down frame, grid, scales and title, the other adds one stored curve with its legend and phase.
 * Both take the window size from the same globals and divide the plot height into 18 divisions of
 * u pixels, so curves fit the grid only while both sides keep the same mapping. The grid is meant
 * to go first, since painting it later would draw over the curves. Pens, brush and fonts are put
 * back before each call returns.
 */
#include "fir/ir_spl_plot.h"

#include <cmath>
#include <cstdio>

#include "fir/ir_child_windows.h"
#include "fir/ir_plot_frame.h"
#include "records/engine_globals.h"
#include "records/gdi_objects.h"
#include "records/ir_export_settings.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"

namespace {

constexpr Colour kGridGreen = Make_Colour(0, 128, 0);
constexpr Colour kShadeGrey = Make_Colour(128, 128, 128);
constexpr double kLowEdge = 0.51;
// Grid_X divides by the logarithm of this ratio, so the highest frequency lands on W - 20.
constexpr double kDecades = 538509.8039215687;  // 274,640 Hz / 0.51 Hz
constexpr float kTopFrequency = 274641.0f;

int Truncate(double v) { return static_cast<int>(v); }

// f must be above zero. With W = 880, 51 Hz lies two decades above 0.51 Hz: 60 + 2 * 800 / 5.731 =
// 339.17, so x = 339.
int Grid_X(double f, int W) {
  return Truncate(60.0 + (std::log10(f) - std::log10(kLowEdge)) * (W - 80) / std::log10(kDecades));
}

// The frequency lines in their single-precision steps: 0.5 .. 0.9, 1 .. 9, ... 200k.
template <class F>
void For_Each_Grid_Frequency(F&& f) {
  // Rounding makes the sixth value about 1.0000001, and adding 1 to that rounds to exactly 2. From
  // there on the steps are whole numbers, which the equality tests in Frequency_Label rely on.
  // After 200000 the next step gives 300000 and ends the loop.
  for (float r = 0.5f; r < kTopFrequency;) {
    f(r);
    if (r < 1.0f) r += 0.1f;
    else if (r < 10.0f) r += 1.0f;
    else if (r < 100.0f) r += 10.0f;
    else if (r < 1000.0f) r += 100.0f;
    else if (r < 10000.0f) r += 1000.0f;
    else if (r < 100000.0f) r += 10000.0f;
    else r += 100000.0f;
  }
}

// The label of a frequency line, or nullptr for a line without one.
bool Frequency_Label(float r, char* text, int size) {
  // Lines at 7 and 9 get no text; from 0.5 to 6 each line is labelled with one decimal.
  if (r < 7.0f || r == 8.0f) {
    std::snprintf(text, size, "%.1f", double(r));
  } else if ((r >= 10.0f && r < 50.0f) || r == 60.0f || r == 80.0f ||
             (r >= 100.0f && r < 500.0f) || r == 600.0f) {
    std::snprintf(text, size, "%.0f", double(r));
  } else if ((r >= 1000.0f && r < 5000.0f) || r == 6000.0f || r == 8000.0f ||
             (r >= 10000.0f && r <= 50000.0f) || r == 60000.0f || r == 80000.0f ||
             r == 100000.0f || r == 200000.0f) {
    // The upper bounds differ between decades: 50000 is labelled "50k", while 50, 500 and 5000
    // stay without text.
    std::snprintf(text, size, "%.0fk", double(r) * 0.001);
  } else {
    // The text is left untouched here, so the caller must test the result before drawing it.
    return false;
  }
  return true;
}

Line_Style Style_Of(int type) {
  return type == 2 ? Line_Style::Dot : type == 3 ? Line_Style::Dash : Line_Style::Solid;
}

int Limit(double y, int lower) {
  // NaN fails both comparisons and would reach the integer conversion, so it is caught first and
  // drawn at the bottom. Limiting before truncation also keeps infinities and huge values out of
  // that conversion.
  if (std::isnan(y) || y > lower) return lower;
  if (y < 19.0) return 19;
  return Truncate(y);
}

void Draw_Legend(Drawing_Context& dc, int slot, int W) {
  char text[160];
  const int N = block_size;
  if (slot < IR_CANDIDATE_CURVES) {
    // With N = 2048 and slot 3, method 1 shows 1024 + 6144 / 32 = 1216; another method shows 256 +
    // 48 = 304.
    const int length = ir_method == 1 ? N / 2 + (slot * N) / 32 : 256 + 16 * slot;
    std::snprintf(text, sizeof text, "Opt = %d ", length);
    dc.Text_Out(W - 110, 11 * slot + 25, text);
    dc.Move_To(W - 55, 11 * slot + 30);
    dc.Line_To(W - 25, 11 * slot + 30);
    return;
  }
  const int out = ir_summary_output;
  // The output index is checked before it selects a stored window; without a project the text
  // falls back to the common window.
  if (pr_file && pr_file->SPL_Only_EQ != 0 && out >= 0 && out < FIR_OUTPUTS) {
    const auto& w = pr_file->Output_Windows[out];
    std::snprintf(text, sizeof text, "Out%d, Window %d, %s", out + 1, w.IR_Window_Length,
                  FFT_Window_Name(w.IR_Window_Type));
  } else {
    std::snprintf(text, sizeof text, "Out%d, %s", out + 1,
                  wide_window != 0 ? "Wide Window, L-P Mode" : "Blackman-Harris Window, L-P Mode");
  }
  dc.Text_Out(W / 2 - 100, 25, text);
  dc.Move_To(W / 2 - 40, 40);
  dc.Line_To(W / 2 + 40, 40);
}

}  // namespace

// Dividing by 3100 rather than 3099 leaves the last index just short of the right edge: with width
// 880, index 3099 gives 859 and not 860.
int IR_SPL_X(int i, int width) { return Truncate(60.0 + double(i) * (width - 80) / 3100.0); }
// One division is 10 dB and the top line is +20 dB. With u = 20, 0 dB lies at 60 and -160 dB at
// 380, the bottom line.
double IR_SPL_Level_Y(double v, double u) { return 20.0 + 2.0 * u - (u / 10.0) * v; }
// One division is 20 degrees, so +180 falls on the top line, 0 on the ninth division and -180 on
// the bottom line.
double IR_SPL_Phase_Y(double phi, double u) { return 20.0 + 9.0 * u - (u / 20.0) * phi; }

int Paint_IR_SPL_Grid(Drawing_Context& dc) {
  const int W = ir_spl_window_width, H = ir_spl_window_height;
  const double u = (H - 40) / 18.0;
  const Pen entry_pen = dc.Select_Pen(pen_blue_2);
  dc.Rectangle(59, 18, W - 19, H - 20);
  dc.Select_Pen(entry_pen);

  for (int q = 1; q <= 17; ++q) {
    const int y = Truncate(20.0 + q * u);
    for (int x = 60; x < W - 20; x += 2) dc.Set_Pixel(x, y, kGridGreen);
  }
  For_Each_Grid_Frequency([&](float r) {
    const int x = Grid_X(r, W);
    for (int y = 19; y < H - 22; y += 2) dc.Set_Pixel(x, y, kGridGreen);
  });
  // Grey dots at both ends of the axis, placed by curve index rather than by frequency so that
  // they cover the same columns as the curve points.
  for (int y = 19; y < H - 22; y += 4) {
    for (int i = 0; i < 699; i += 4) dc.Set_Pixel(IR_SPL_X(i, W), y, kShadeGrey);
    for (int i = 2699; i < 3100; i += 4) dc.Set_Pixel(IR_SPL_X(i, W), y, kShadeGrey);
  }
  // The line of 0 degrees, which is also -70 dB on the level scale.
  dc.Select_Pen(pen_dark_red);
  dc.Move_To(60, Truncate(20.0 + 9.0 * u));
  dc.Line_To(W - 20, Truncate(20.0 + 9.0 * u));
  dc.Select_Pen(entry_pen);

  dc.Set_Background_Mode(Background_Mode::Transparent);
  const Brush entry_brush = dc.Select_Brush(brush_yellow);
  dc.Select_Pen(pen_blue_2);
  dc.Round_Rect(W / 2 - 120, 1, W / 2 + 135, 21, 15, 15);
  dc.Select_Brush(entry_brush);
  const Font entry_font = dc.Select_Font(system_font);
  dc.Text_Out(W / 2 - 80, 2, "SPL / Phase vs. Frequency");
  dc.Select_Font(small_font);

  char text[32];
  For_Each_Grid_Frequency([&](float r) {
    if (Frequency_Label(r, text, sizeof text)) dc.Text_Out(Grid_X(r, W) - 1, H - 15, text);
  });
  dc.Text_Out(W - 20, H - 15, "Hz");
  for (int q = 0; q <= 18; ++q) {
    std::snprintf(text, sizeof text, "%.0f", 20.0 - 10.0 * q);
    // Cuts the label to four characters; the longest ones, such as "-160", just fit.
    text[4] = '\0';
    dc.Text_Out(3, Truncate(q * u + 10.0), text);
    std::snprintf(text, sizeof text, "%.0f", 180.0 - 20.0 * q);
    text[4] = '\0';
    dc.Text_Out(30, Truncate(q * u + 10.0), text);
  }
  dc.Text_Out(3, H - 15, "dB");
  dc.Text_Out(30, H - 15, "deg");
  // The mode found on entry is not saved, so the context leaves here opaque in any case.
  dc.Set_Background_Mode(Background_Mode::Opaque);
  dc.Select_Font(entry_font);
  dc.Select_Pen(entry_pen);
  return 0;
}

int Paint_IR_SPL_Curve(Drawing_Context& dc, int slot, int) {
  const bool candidate = slot >= 0 && slot < IR_CANDIDATE_CURVES;
  if (!candidate && slot != IR_SUMMARY_CURVE) return 0;
  const float* level = ir_spl_curves[slot];
  if (!level) return 0;
  const int W = ir_spl_window_width, H = ir_spl_window_height;
  const double u = (H - 40) / 18.0;
  const int lower = H - 21;

  // The flag governs only the level curve and its legend; the phase further down is drawn without
  // asking it.
  if (level[IR_SPL_VISIBLE] == 1.0f) {
    // Wraps a stored component into 0 .. 255: 300 becomes 44, and -1 stays negative after the
    // remainder and becomes 255 below.
    const int r = static_cast<int>(level[IR_SPL_RED]) % 256;
    const int g = static_cast<int>(level[IR_SPL_GREEN]) % 256;
    const int b = static_cast<int>(level[IR_SPL_BLUE]) % 256;
    const Pen pen = Create_Pen(Style_Of(static_cast<int>(level[IR_SPL_TYPE])),
                               static_cast<int>(level[IR_SPL_THICKNESS]),
                               Make_Colour(r < 0 ? r + 256 : r, g < 0 ? g + 256 : g, b < 0 ? b + 256 : b));
    const Pen entry_pen = dc.Select_Pen(pen);
    const Font entry_font = dc.Select_Font(small_font);
    Draw_Legend(dc, slot, W);
    dc.Move_To(IR_SPL_X(0, W), Limit(IR_SPL_Level_Y(level[0], u), lower));
    for (int i = 0; i < IR_SPL_VALUES; ++i)
      dc.Line_To(IR_SPL_X(i, W), Limit(IR_SPL_Level_Y(level[i], u), lower));
    dc.Select_Pen(entry_pen);
    dc.Select_Font(entry_font);
  }

  if (ir_hide_phase_index == 0) return 0;
  const float* phase = ir_spl_curves[candidate ? slot + IR_PHASE_OFFSET : IR_SUMMARY_PHASE];
  if (!phase) return 0;
  const double threshold = Hide_Phase_Threshold(ir_hide_phase_index);
  const Pen entry_pen = dc.Select_Pen(pen_blue);
  // The test reads level[i + 1], so the loop ends at 3098: one step more would read the visibility
  // flag as a level.
  for (int i = 0; i < IR_SPL_VALUES - 1; ++i) {
    const int x = IR_SPL_X(i, W), y = Limit(IR_SPL_Phase_Y(phase[i], u), lower);
    if (i == 0) dc.Move_To(x, y);
    // A level at or below the threshold only moves the pen, which leaves a gap in the phase curve.
    if (level[i + 1] > threshold) dc.Line_To(x, y);
    else dc.Move_To(x, y);
  }
  dc.Select_Pen(entry_pen);
  return 0;
}
