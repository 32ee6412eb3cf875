#pragma once
// The frame window (class "Frame"): on creation it makes the MDI client and the shared
// drawing objects; it runs the menu commands and the auto-start timers; its close box and
// the Exit command lead to the shut-down. Everything else goes to the default frame
// processing.
#include "platform/window_types.h"

inline constexpr char FRAME_CLASS[] = "Frame";
// Id of the first MDI child listed at the end of the File menu.
inline constexpr int FIRST_MDI_CHILD_ID = 40;

LResult Frame_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);

// Registers "Frame" and the classes of every MDI child whose procedure is part of the
// program, in the order of the class table. Returns the number of classes registered.
int Register_Window_Classes();
