#pragma once
#include "records/message_boxes.h"
// Closes the holes of a loaded or imported driver response (points no measurement reached),
// so that the plots, the minimum-phase transform and the channel design see continuous
// curves. Works in place on the four response curves of TQ_Driver_Data.

// Missing levels are 1.0 dB or less, missing phases exactly 0.0 degrees; a value that is not
// finite counts as missing in both. Efficiency of 50 dB or less (or no number) is refused
// with "Efficiency Error" and nothing changes: result 1. Otherwise every curve is repaired:
// result 0.
Checked_Result Repair_Driver_Response();

// One curve of n values, as the whole repair does it: for a phase curve the wrap marks first,
// then the leading hole, the trailing hole and the inner holes (straight lines).
void Repair_Response_Curve(float* values, int n, bool phase_curve);
