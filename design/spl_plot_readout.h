#pragma once
// The mouse read-out of the design plot ("SPL_Plotting") as pure functions of the window
// size, the grids and the curves, so that its formulas are testable without a window.
#include <string>

// Plot-grid index under the mouse in "SPL_Plotting": (x - 60) * 2000 / (width - 80),
// truncated toward zero. -1 when it lies outside 0..1999 or y outside 20 .. height - 21,
// -2 when the window is 80 pixels wide or narrower (no read-out at all).
int SPL_Readout_Plot_Index(int x, int y, int width, int height);

// First analysis bin i in 0 .. 8 * block_size whose frequency is above `frequency`, or -1.
int SPL_Readout_Bin(float frequency, const float* bin_frequencies, int bin_count,
                    int block_size);

// Outputs listed for an output layout: 8, 16 or 10 (0 for an unknown layout).
int SPL_Readout_Outputs(int output_layout);

// "Freq[%d] = %.1fHz, 1: %.1f/%.1f, ... " for `outputs` ports, level and phase of each.
std::string Format_SPL_Readout(int bin, float frequency, int outputs, const float* levels,
                               const float* phases);
