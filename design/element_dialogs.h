#pragma once
// The modal dialogs that edit one element of the working copy (opened by a right click in a
// channel pane, on selected_element), and the copy-speaker and plot-control dialogs opened
// from the toolbox. The opener runs them with Dialog_Box(template, owner, procedure, 0).
// UI thread only.
#include "platform/dialog_template.h"
#include "platform/messages.h"
#include "platform/window_types.h"

extern const Dialog_Template enter_input_port_template;   // "EnterInputPort"
extern const Dialog_Template enter_output_port_template;  // "EnterOutputPort"
extern const Dialog_Template enter_behringer_template;    // "EnterBehringer"
extern const Dialog_Template copy_speaker_template;       // "Quillon_Copy_Speaker"
extern const Dialog_Template plot_control_template;       // "Quillon_Plots"

LResult Enter_Input_Port_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                     LParam lparam);
LResult Enter_Output_Port_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                      LParam lparam);
LResult Enter_Behringer_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                    LParam lparam);
LResult Copy_Speaker_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                 LParam lparam);
LResult Plot_Control_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                 LParam lparam);
