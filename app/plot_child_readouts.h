#pragma once
// The mouse and key read-outs of the plot windows, as pure functions of the window size,
// the grids and the curves, so that their formulas are testable without a window.
// Every read-out that divides by (width - 80) is skipped on a window that narrow.
#include <cstdint>
#include <string>

#include "design/spl_plot_readout.h"  // the read-out of "SPL_Plotting"
#include "fir/ir_child_windows.h"     // the read-out of "szChild_IR"

// The MLS impulse-response view start after one scroll action (line 50, page 2000, thumb,
// other codes keep it), within 0..50000.
inline constexpr int MLS_SCROLL_MAX = 50000;
inline constexpr int MLS_VIEW_SAMPLES = 2000;
int MLS_Scroll_Start(int start, std::uint32_t scroll_code, int thumb);

// Resting title of "MLS_SPL_Child": "MLS Frequency Domain", two blanks, the microphone
// calibration file of the preferences.
std::string MLS_SPL_Resting_Title();
