#pragma once
// The Hilbert-Bode transform of the loaded driver: a minimum-phase complex response whose
// phase comes from the level curve alone (a numerical gain-phase integral with closed-form
// ends beyond the grid), scaled by the input power and, on request, by the measuring
// distance and its propagation delay. Below HP_Stop and above LP_Start the level is first
// replaced by straight slopes so the driver's roll-offs continue past the measured range.
//
// Both run to completion on the UI thread and cost O(n^2) in their point count.
#include "platform/window_types.h"
#include "records/message_boxes.h"

// Working levels of the last run (tail-extended), one past the last linear bin because the
// linear high tail writes that far. Scratch only: nothing reads it afterwards.
inline constexpr int HBT_TAIL_LEVEL_COUNT = 131073;
extern float hbt_tail_levels[HBT_TAIL_LEVEL_COUNT];

// On the 3100 points of log_freq_grid (tails limited by the plot range) into Log_HBT_Re/Im.
// Code 0 when done; 1 when refused, with nothing written and the box for the caller to show
// (owned by the HBT editor): "Input Power Error" for a Pin of 0 or less (or no number), and a
// message when the result would not be finite (a distance of 0
// with the amplitude flag, a grid or level curve holding no usable numbers).
Checked_Result Compute_Log_HBT();

// On the first 32 * block_size bins of bin_freq_grid (tails limited to 1 Hz .. 50 kHz) into
// Lin_HBT_Re/Im; later bins keep what they held. Writes "Run: %d of %d" into static ID_HBT_RUN_TEXT of
// `dialog` (may be null) for every bin. Results and refusals as Compute_Log_HBT.
Checked_Result Compute_Linear_HBT(Window dialog);
