#pragma once
// The two-column input level meter of the measuring windows: 18 segments per column, segment
// k lit when the column's value is at least 2k. Redrawn whole on every call; keeps no state.
// UI thread only.
#include "platform/window_types.h"

class Drawing_Context;

// Draws both columns into `dc` (left column: In, right column: Ref, as the callers pass).
void Draw_Input_Level_Meter(Drawing_Context& dc, int left, int bottom, float left_value, float right_value);
// Repaints `control` and draws the meter into it. Returns 0.
int Paint_Input_Level_Meter(Window control, float left_value, float right_value);
