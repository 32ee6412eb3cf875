#pragma once
// The modal room equaliser "Room_EQ" on the element at selected_element of work_channel
// (a room-EQ element). It edits the element's parameters in place; "Done" (1) also writes
// the correction into the element's spectrum, "Cancel" or the close box (2) does not.
// UI thread only.
#include "platform/messages.h"
#include "platform/window_types.h"

LResult Room_EQ_Dialog_Proc(Window dialog, Message_Id message, WParam wparam, LParam lparam);

// Names of the MLS lengths and the impulse-response zoom steps shown in its lists.
inline constexpr int MLS_LENGTH_NAME_COUNT = 6;
inline constexpr int ZOOM_NAME_COUNT = 7;
extern const char* const ROOM_EQ_MLS_LENGTH_NAMES[MLS_LENGTH_NAME_COUNT];
extern const char* const ROOM_EQ_ZOOM_NAMES[ZOOM_NAME_COUNT];
