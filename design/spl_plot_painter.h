#pragma once
// The painter of the design plot ("SPL_Plotting"): level curves in dB and phase curves in
// degrees of spl_curves over a logarithmic frequency axis, with grid, scales, title, the
// active channel's name and a legend entry per curve. It reads the shared state only and
// changes nothing but the window's title. UI thread only.
#include "platform/drawing.h"

// The plot area spans x = 60 .. w - 20 and y = 20 .. h - 20 of a w x h client area.
inline constexpr int SPL_PLOT_LEFT = 60;
inline constexpr int SPL_PLOT_TOP = 20;

// The whole plot, then Draw_SPL_Curves. Returns 0.
int Paint_SPL_Plot(Drawing_Context& dc);
// Every curve whose Visible word is exactly 1, with its legend. Returns 0.
int Draw_SPL_Curves(Drawing_Context& dc);

// A pen from a curve's attribute words, each kept inside what a pen can be: width 1..10,
// colour channels modulo 256, type 0..3 (0 and 1 solid, 2 dotted, 3 dashed).
struct Curve_Buffer;
Pen Curve_Pen(const Curve_Buffer& curve);

// The geometry, for the painter and its tests: x of frequency f on the axis fmin..fmax, and
// the y of a level (dB) or phase (degrees) value, clamped to 19 .. h - 21.
double SPL_Plot_X(double f, double fmin, double fmax, int width);
int SPL_Plot_Level_Y(double level_db, int height);
int SPL_Plot_Phase_Y(double phase_deg, int height);

// The frequency grid of the logarithmic plots: the next grid line above f (steps of 1, 10,
// 100, 1000 and 10000 by decade) and whether the line at f carries a label.
double Next_Plot_Frequency(double f);
bool Plot_Frequency_Has_Label(double f);
