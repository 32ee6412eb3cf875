#pragma once
// The mouse and key read-outs of the plot windows, as pure functions of the window size,
// the grids and the curves, so that their formulas are testable without a window.
// Every read-out that divides by (width - 80) is skipped on a window that narrow.
#include <cstdint>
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

// Sample under the mouse in "szChild_IR": (x - 60) * 2 * time_scale / (width - 80),
// truncated toward zero; -1 when the window is 80 pixels wide or narrower.
int IR_Readout_Sample(int x, int time_scale, int width);
// Highest sample the "szChild_IR" read-out shows: 16 N + 30.
inline int IR_Readout_Last_Sample(int block_size) { return 16 * block_size + 30; }
// VK_LEFT / VK_RIGHT stepping of the picked sample within 0 .. 16 N + 30; other keys keep it.
int IR_Step_Sample(int sample, std::uintptr_t key, int block_size);

// The MLS impulse-response view start after one scroll action (line 50, page 2000, thumb,
// other codes keep it), within 0..50000.
inline constexpr int MLS_SCROLL_MAX = 50000;
inline constexpr int MLS_VIEW_SAMPLES = 2000;
int MLS_Scroll_Start(int start, std::uint32_t scroll_code, int thumb);

// Resting title of "MLS_SPL_Child": "MLS Frequency Domain", two blanks, the microphone
// calibration file of the preferences.
std::string MLS_SPL_Resting_Title();
