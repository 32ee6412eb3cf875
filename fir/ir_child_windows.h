#pragma once
// The two impulse-response child windows, "szChild_IR" ("Impulse Response Window") and
// "szChild_IR_SPL" ("Impulse Response SPL Window"): they keep their placement slots,
// tell the painters their client size and repaint through them. UI thread only.
#include <cstdint>

#include "platform/window_types.h"

// Client sizes the painters lay their plots out in (pixels, written on every size).
extern int ir_window_width, ir_window_height;
extern int ir_spl_window_width, ir_spl_window_height;

// Sample picked in "szChild_IR" (0 .. 16 N + 30).
extern int ir_export_bin;

LResult szChild_IR_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);
LResult szChild_IR_SPL_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);

// Sample under the mouse: (x - 60) * 2 * time_scale / (width - 80), truncated toward
// zero; -1 when the window is 80 pixels wide or narrower.
int IR_Readout_Sample(int x, int time_scale, int width);
// Highest sample the read-out shows: 16 N + 30.
inline int IR_Readout_Last_Sample(int block_size) { return 16 * block_size + 30; }
// Left / right arrow stepping of the picked sample within 0 .. 16 N + 30.
int IR_Step_Sample(int sample, std::uintptr_t key, int block_size);

// The read-out titles, from the current globals.
void Update_IR_Readout(Window window, int x);
void Step_IR_Readout(Window window, std::uintptr_t key);

// "Repaint the IR window" / "the SPL window": through a context of the open window.
void Repaint_IR_Window();
void Repaint_IR_SPL_Window();
