#pragma once
// The thin procedures of the plot child windows the frame owns ("MLS_SPL_Child",
// "MLS_IMP_Child")
// and of the dialog "TAB_MLS_Control". Each keeps its rectangle in its placement slot,
// tells its painter the client size, calls the painter on every paint (a painter that is
// not part of the program yet paints nothing) and adds its mouse and key read-outs.
#include "design/spl_plot_window.h"  // "SPL_Plotting" lives with the design
#include "fir/ir_child_windows.h"
#include "records/shared_buffers.h"     // "szChild_IR", "szChild_IR_SPL" live with FIR synthesis
#include "platform/window_types.h"

// Client sizes the painters lay their plots out in (pixels, written on every size).
extern int mls_spl_plot_width, mls_spl_plot_height;  // client width - 5, height - 33
extern int mls_ir_plot_width, mls_ir_plot_height;

// State of the MLS views and pages, shared with the measurement.
#include "measure/mls_view_state.h"

LResult MLS_SPL_Child_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);
LResult MLS_IMP_Child_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);
LResult TAB_MLS_Control_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                    LParam lparam);


// The read-out titles, from the current globals.
void Set_MLS_IMP_Title(Window window);
// The MLS impulse-response window's own scroll bar (nullptr while it is closed).
Window MLS_IMP_Scroll_Bar();
