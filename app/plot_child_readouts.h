#pragma once
// The mouse and key read-outs of the plot windows, as pure functions of the window size,
// the grids and the curves, so that their formulas are testable without a window.
// Every read-out that divides by (width - 80) is skipped on a window that narrow.
#include <cstdint>
#include <string>

#include "design/spl_plot_readout.h"  // the read-out of "SPL_Plotting"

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
