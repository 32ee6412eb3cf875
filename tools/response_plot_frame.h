#pragma once
// The frame both response-tool plots share (the HBT editor window and the diffraction
// window): outline, dotted grid, a fixed logarithmic frequency axis from 0.51 Hz to
// 274,640 Hz, grey stipple over the grid points outside the plot range, the zero-phase
// row, a title box, frequency labels, and level and phase scales. 18 rows of height
// h = (height - 40) / 18; row 7 is the reference level, row 9 is 0 degrees.
// UI thread only.
#include "platform/drawing.h"

struct Response_Plot_Frame {
  int width = 0;   // client size in pixels
  int height = 0;
  const char* title = "SPL / Phase vs. Frequency";
  int title_x_offset = -80;    // title text at width / 2 + offset
  double reference_db = 90;    // label of row 7
  double db_per_division = 5;  // level step per row
};

// Height of one grid row.
float Response_Row_Height(int height);
// x of frequency f on the fixed axis.
double Response_Axis_X(double f, int width);
// x of point j of log_freq_grid (3100 points across the plot).
float Response_Grid_X(int j, int width);
// Index of the first log_freq_grid point among 0 .. limit - 1 above frequency f, -1 for
// none (the grid rises, so the search halves).
int Log_Grid_Point_Above(float f, int limit);

// Draws the frame; the previous pen, brush, font and background mode are restored.
void Paint_Response_Plot_Frame(Drawing_Context& dc, const Response_Plot_Frame& frame);

// Points of the log grid that lie outside the plot range and get the stipple.
inline constexpr int RESPONSE_LOW_STIPPLE_END = 699;   // 0, 4, .. 696
inline constexpr int RESPONSE_HIGH_STIPPLE_START = 2699;  // 2699, 2703, .. 3099
