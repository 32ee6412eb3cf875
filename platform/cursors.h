#pragma once
// Mouse cursors. UI thread only.
#include "platform/window_types.h"

enum class Cursor_Kind { Arrow, Wait, Cross, Size_West_East, Size_North_South };

// Shows this cursor over every window of the program until it is set again (Arrow goes
// back to each window's own). Returns the previous one.
Cursor_Kind Set_Cursor(Cursor_Kind cursor);
Cursor_Kind Get_Cursor();

// Puts the mouse pointer on a screen position (Client_To_Screen gives one of a window's
// client points), and reads where it is.
void Set_Cursor_Position(Point screen);
Point Get_Cursor_Position();
