#pragma once
// The frequency plot of the MLS frequency window: measured responses (mode 0), microphone
// and preamplifier calibration (1), the processing buffers (2) and the compare copies (3)
// on a logarithmic frequency axis with a dB and a degree scale. Every paint rebuilds the
// shared plot_freq_grid from the plot's pixel positions. UI thread only.
#include <cmath>

#include "platform/drawing.h"

// Level reference (dB SPL on the 7th line) and dB per division, as the design plot's.
inline constexpr char plot_reference_text[] = "90";
inline constexpr char plot_db_per_division_text[] = "5";

// Frame, grid, scales, title, shading and markers of `mode` (0..3) on the plot size
// mls_spl_plot_width x mls_spl_plot_height, then the curves.
// Returns 0.
int Paint_MLS_Spl_Frame(Drawing_Context& dc, int mode);
// The curves of `mode` with their pens and legends; called by the frame painter. Returns 0.
int Paint_MLS_Spl_Curves(Drawing_Context& dc, int mode);

// The scales, for the painter and its tests: the y of a level (dB relative to 90 dB SPL),
// of a phase (degrees) and of a phase difference (degrees, 0 at the bottom), before
// clamping; x of a frequency on the current range.
struct MLS_Plot_Geometry {
  int W = 0, H = 0;
  float c = 0;       // pixels per division
  float P = 0;       // pixels per dB
  double ref = 90;   // dB SPL on the 7th line
  double a = 0, b = 0;
  MLS_Plot_Geometry(int width, int height, double fmin, double fmax);
  float Level_Y(double v) const;
  float Phase_Y(double phase) const;
  float Phase_Difference_Y(double value) const;
  double X(double f) const { return a * std::log10(f) + b; }
  float Grid_X(int l) const;  // x of plot-grid point l
  int Clamp(float y) const;   // truncated and held within 19 .. H - 21
};

// The geometry of the plot size and range in force.
MLS_Plot_Geometry Current_MLS_Plot_Geometry();
// One level curve (dB relative to 90 dB SPL per bin, read up to bin 8 block_size) placed on
// plot_freq_grid as the painter places its curves, in the pen selected on `dc`.
void Draw_MLS_Level_Values(Drawing_Context& dc, const float* values);
