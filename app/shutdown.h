#pragma once
// Leaving the program. The frame's close box and its Exit command ask here; the buffers,
// the menu and the drawing objects are released once, after the message loop has ended.
#include "platform/window_types.h"

enum class Shutdown_Answer {
  refused,  // audio runs: nothing happened (the frame returns 1)
  staying,  // the user answered No: the preferences were written, the program goes on
  exiting,  // the user answered Yes: the quit message is posted
};

// Refused while playing_flag is 1; otherwise packs and writes the preferences file, then
// beeps and asks "Last chance to save data !\n\nDO YOU WISH TO EXIT ?".
Shutdown_Answer Run_Shutdown(Window frame);

// The frame is being destroyed: ends the message loop unless a quit is already on its way.
void Frame_Destroyed();

// Whether start-up took the shared buffers itself (then Release_Shared_Objects frees them).
void Set_Shared_Buffers_Owned(bool owned);

// Ends and joins any engine thread, then frees the shared buffers (when start-up allocated
// them) and the menu. Call once the message loop has ended; a second call frees nothing.
void Release_Shared_Objects();

// For a new start in the same process (tests): forget that a quit was posted and that the
// objects were released.
void Reset_Shutdown_State();
