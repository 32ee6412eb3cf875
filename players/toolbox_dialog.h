#pragma once
// The design-and-player toolbox "ComponentCADSelection": the design half (element palette,
// tool and display check boxes, copy speaker, curve selection, Clear Plots, the engine option
// boxes and the nine channel buttons that load, validate, solve and plot a channel). Its
// engine half (Play, STOP, volume, phase, meters, engine texts, test tones, recording, the
// timers) is the shared player engine control, which sees every message first. UI thread
// only.
#include "platform/messages.h"
#include "platform/window_types.h"

LResult ComponentCADSelection_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                          LParam lparam);

// The channel (1..9) of a channel button id 20001..20009, 0 for any other id.
int Channel_Of_Button(int id);

// Clear Plots: every value of the 170 design curves 0, the first 65,536 bins of each output
// port's FIR target 0 + 0j and of its final reference 1e-7 + 0j; the design plot is
// repainted when it is open (never opened).
void Clear_Design_Plots();
