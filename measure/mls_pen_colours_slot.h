#pragma once
// Opens the pen colour window (or brings it to the top) for the MLS page's "Pen Colours"
// button; the window lives with the frame, which fills this at start-up. nullptr: the
// button does nothing.
extern void (*mls_pen_colours_opener)();
