#pragma once
// The clipboard (bitmaps) and the picture of a window's area as the user sees it, with
// every child window and dialog lying over it. UI thread only.
#include <optional>

#include "platform/drawing.h"
#include "platform/window_types.h"

// Puts the bitmap on the clipboard. False when the clipboard did not take it.
bool Set_Clipboard_Bitmap(const Bitmap& bitmap);
// The bitmap now on the clipboard, if any.
std::optional<Bitmap> Get_Clipboard_Bitmap();

// The window's client area from (0, 0), width x height pixels, as shown on screen
// (children and the dialogs over it included; parts beyond the window are black).
// Nothing when the size is empty or the picture cannot be made.
std::optional<Bitmap> Capture_Window_Area(Window window, int width, int height);
// The whole client area of the window.
std::optional<Bitmap> Capture_Client_Area(Window window);
