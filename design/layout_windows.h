#pragma once
// The six layout windows: MDI children that tile the panes of one system configuration and
// let the user move the lines between their columns and rows with the left mouse button.
// The line positions live in the placement slot after each window's own (X = x1, Y = y1,
// Width = x2, Height = y2, for the lines the window has), written on every drag step.
// One procedure serves all six; the per-window names are thin entry points. UI thread only.
#include <vector>

#include "platform/messages.h"
#include "platform/window_types.h"

enum class Layout_Kind { home_theatre, stereo, quadro, bbm_5_2, bbm_7_2, bbm_2_2 };

// Live line positions in client pixels.
struct Split_Lines {
  int x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

struct Pane_Placement {
  int pane;   // 1..9, also the channel
  Rect rect;  // left, top, right, bottom in the layout window's client coordinates
};

// The pane rectangles of a layout at a client size and line positions; a width or height
// that comes out at 0 or less is 0.
std::vector<Pane_Placement> Layout_Pane_Rects(Layout_Kind kind, int client_width,
                                              int client_height, const Split_Lines& lines);
// Brings each line the layout has into 50 .. extent - 50 (the upper bound wins in a client
// area of less than 100 pixels).
Split_Lines Clamp_Split_Lines(Layout_Kind kind, Split_Lines lines, int client_width,
                              int client_height);

LResult Layout_Window_Proc(Layout_Kind kind, Window window, Message_Id message, WParam wparam,
                           LParam lparam);

LResult Splitter_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);
LResult Splitter1_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);
LResult Splitter2_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);
LResult Splitter3_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);
LResult Splitter4_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);
LResult Splitter5_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);
