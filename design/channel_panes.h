#pragma once
// The channel panes: one child window per channel ("Pane 1" .. "Pane 9", pane n shows
// channel n), created by the layout windows. The active channel's pane edits the working
// copy with the mouse and stores it into its channel record after every completed edit; every
// pane paints from its stored record. One procedure serves all nine; the per-channel names
// are thin entry points. UI thread only.
#include "platform/messages.h"
#include "platform/window_types.h"

// The procedure of the pane of `channel` (1..9).
LResult Pane_Proc(int channel, Window window, Message_Id message, WParam wparam, LParam lparam);

// Caption of the pane's message boxes: "Splitter W1" for panes 1-6, "Splitter W7" for 7-9.
const char* Pane_Caption(int channel);

// Ends a Move pick or a wire drag in progress (as if the button were released where the
// pointer last was) and gives the capture back. The toolbox calls it when the tool changes.
void End_Pane_Gesture();

LResult Pane_Proc_FL(Window window, Message_Id message, WParam wparam, LParam lparam);
LResult Pane_Proc_CC(Window window, Message_Id message, WParam wparam, LParam lparam);
LResult Pane_Proc_FR(Window window, Message_Id message, WParam wparam, LParam lparam);
LResult Pane_Proc_RL(Window window, Message_Id message, WParam wparam, LParam lparam);
LResult Pane_Proc_SB(Window window, Message_Id message, WParam wparam, LParam lparam);
LResult Pane_Proc_RR(Window window, Message_Id message, WParam wparam, LParam lparam);
LResult Pane_Proc_SB2(Window window, Message_Id message, WParam wparam, LParam lparam);
LResult Pane_Proc_SL(Window window, Message_Id message, WParam wparam, LParam lparam);
LResult Pane_Proc_SR(Window window, Message_Id message, WParam wparam, LParam lparam);
