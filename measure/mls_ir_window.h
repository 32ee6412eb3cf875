#pragma once
// What the MLS impulse-response window shows: 2000 samples of the Ref and In responses
// from ir_scroll_start on, the In analysis window as an overlay, the IR cursor
// (ir_cursor_bin, the start of the In window of the SPL calculation) and the acoustical
// distance the cursor stands for. W and H are the plot's client size. UI thread only.
#include <string>

#include "platform/drawing.h"
#include "platform/window_types.h"

inline constexpr int IR_VIEW_SAMPLES = 2000;
inline constexpr int IR_LEAD_IN = 50;
extern int ir_cursor_x;  // pixel column of the cursor line last drawn

// Curves 20..22 from the scroll position, the cursor and the In window; repaints the window.
int Refresh_IR_Curves();
// A left click at the client point of `lparam`: moves the cursor when it lies in the plot.
int Place_IR_Cursor(Window window, LParam lparam, int width, int height);
// VK_LEFT / VK_RIGHT move the cursor one sample within the view.
int Step_IR_Cursor(Window window, WParam key, int width, int height);
int Paint_MLS_IR_Window(Drawing_Context& dc, int width, int height);
int Draw_Acoustical_Distance(Drawing_Context& dc, int height);

// "Acoustical Distance: %.3f cm" of the cursor.
std::string Acoustical_Distance_Text();
// "MLS Impulse Response  Ref=%.2f, In=%.2f, Bin=%d, Scroll[%d - %d]".
std::string MLS_IR_Title();
