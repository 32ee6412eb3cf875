#pragma once
// The windows of an MLS measurement: the frequency-domain window "MLS_SPL_Child", the
// impulse-response window "MLS_IMP_Child" and the dialog "TAB_MLS_Control". Each keeps its
// rectangle in its placement slot, tells its painter the client size and paints on every
// paint.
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
