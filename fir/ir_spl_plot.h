#pragma once
// The two painters of the "Impulse Response SPL Window" and the slots of ir_spl_curves
// (IR_SPL_Curve records: 3100 values on log_freq_grid, then Visible, Red, Green, Blue,
// Thickness, Type). UI thread only; nothing is kept between calls.
#include "platform/drawing.h"

enum : int {
  IR_SPL_VALUES = 3100,
  IR_SPL_VISIBLE = 3100,
  IR_SPL_RED = 3101,
  IR_SPL_GREEN = 3102,
  IR_SPL_BLUE = 3103,
  IR_SPL_THICKNESS = 3104,
  IR_SPL_TYPE = 3105,
};
enum : int {
  IR_CANDIDATE_CURVES = 49,   // slots 0..48: level of sweep candidate k, phase in k + 50
  IR_PHASE_OFFSET = 50,
  IR_SUMMARY_CURVE = 99,      // level of the summary output, phase in 135
  IR_SUMMARY_PHASE = 135,
  IR_DRIVER_LEVEL = 136,      // driver-convolution view
  IR_DRIVER_PHASE = 137,
};

// Level value marking a grid point without a value.
inline constexpr float IR_SPL_EMPTY = -160.0f;

// Frame, fixed logarithmic frequency grid (0.51 Hz .. 274,640 Hz), level and phase scales,
// title. Always 0.
int Paint_IR_SPL_Grid(Drawing_Context& dc);
// Curve `slot` (0..48 or 99) with its legend when it is visible, then its phase where the
// hide-phase setting lets it through. The third argument is not read. Always 0.
int Paint_IR_SPL_Curve(Drawing_Context& dc, int slot, int unused);

// The level below which a phase point is not joined, for entry `index` of HIDE_PHASE_NAMES:
// -10 (index + 6) dB.
inline double Hide_Phase_Threshold(int index) { return -10.0 * (index + 6); }

// Abscissa of grid index i: 60 + i (W - 80) / 3100.
int IR_SPL_X(int i, int width);
// Ordinates of the level (dB) and phase (degrees) scales, before limiting.
double IR_SPL_Level_Y(double level, double u);
double IR_SPL_Phase_Y(double phase, double u);
