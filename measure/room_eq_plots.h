#pragma once
// Painters of the room equaliser's panels: impulse responses (control 6000), SPL and phase
// (6001), excess group delay (6002) and the six location squares (6028). Each draws into a
// context of its control, laid out for the fixed panel sizes of room_eq_dialog_state.h, and
// reads room_eq_curves (layout in room_eq_state.h) without caching anything. Each returns 0.
// The frame painters end by calling their curve painter. UI thread only.
class Drawing_Context;

int Paint_Room_EQ_IR_Plot(Drawing_Context& dc);
int Paint_Room_EQ_IR_Curves(Drawing_Context& dc);
int Paint_Room_EQ_Spl_Frame(Drawing_Context& dc);
int Paint_Room_EQ_Spl_Curves(Drawing_Context& dc);
int Paint_Room_EQ_Group_Delay_Frame(Drawing_Context& dc);
int Paint_Room_EQ_Group_Delay_Curve(Drawing_Context& dc);
int Paint_Location_Indicators(Drawing_Context& dc);

// Plot position (0..1999) under the x pixel of the SPL and group delay panels, truncated;
// the axis starts at x = 60 and is 2.4 W - 80 pixels long.
int Room_EQ_Plot_Position(int x);
