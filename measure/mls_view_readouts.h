#pragma once
// The read-outs of the MLS views, as pure functions of the globals, so that their rules are
// testable without a window.
#include <cstdint>
#include <string>

// The MLS impulse-response view start after one scroll action (line 50, page 2000, thumb,
// other codes keep it), within 0..50000.
inline constexpr int MLS_SCROLL_MAX = 50000;
inline constexpr int MLS_VIEW_SAMPLES = 2000;
int MLS_Scroll_Start(int start, std::uint32_t scroll_code, int thumb);

// Resting title of "MLS_SPL_Child": "MLS Frequency Domain", two blanks, the microphone
// calibration file of the preferences.
std::string MLS_SPL_Resting_Title();
