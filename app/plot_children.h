#pragma once
// The thin procedures of the plot and tool child windows ("SPL_Plotting", "szChild_IR",
// "szChild_IR_SPL", "Editor_Child", "Diffraction_Child", "MLS_SPL_Child", "MLS_IMP_Child")
// and of the dialog "TAB_MLS_Control". Each keeps its rectangle in its placement slot,
// tells its painter the client size, calls the painter on every paint (a painter that is
// not part of the program yet paints nothing) and adds its mouse and key read-outs.
#include "design/spl_plot_window.h"  // "SPL_Plotting" lives with the design
#include "platform/window_types.h"

// Client sizes the painters lay their plots out in (pixels, written on every size).
extern int ir_plot_width, ir_plot_height;
extern int ir_spl_plot_width, ir_spl_plot_height;
extern int hbt_plot_width, hbt_plot_height;
extern int diffraction_plot_width, diffraction_plot_height;
extern int mls_spl_plot_width, mls_spl_plot_height;  // client width - 5, height - 33
extern int mls_ir_plot_width, mls_ir_plot_height;

// Sample picked in "szChild_IR" (0 .. 16 N + 30).
extern int ir_export_bin;

// State of the MLS views and pages, shared with the measurement.
#include "measure/mls_view_state.h"

LResult szChild_IR_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);
LResult szChild_IR_SPL_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);
LResult Editor_Child_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);
LResult Diffraction_Child_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);
LResult MLS_SPL_Child_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);
LResult MLS_IMP_Child_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);
LResult TAB_MLS_Control_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                    LParam lparam);


// The read-out titles, from the current globals.
void Update_IR_Readout(Window window, int x);
void Step_IR_Readout(Window window, std::uintptr_t key);
void Set_MLS_IMP_Title(Window window);
// The MLS impulse-response window's own scroll bar (nullptr while it is closed).
Window MLS_IMP_Scroll_Bar();
