#pragma once
// The two-column peak meter of the measurement inputs (In left, Ref right): 18 segments per
// column, segment k lit when the column's value is at least 2k, coloured from green at the
// bottom to dark red at the top. It keeps no state: each call redraws it whole.
#include "platform/drawing.h"
#include "platform/window_types.h"

inline constexpr int INPUT_METER_SEGMENTS = 18;

// Draws the meter into a context whose client area is `client`.
void Draw_Input_Level_Meter(Drawing_Context& dc, const Rect& client, float left, float right);

// Erases the control and draws the meter into it at once. Returns 0.
int Paint_Input_Level_Meter(Window control, float left, float right);
