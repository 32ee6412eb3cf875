#pragma once
// Icons for window classes (Window_Class::icon): frames and MDI children show their
// class's icon in the caption, a frame also in the task bar. UI thread only.
#include "platform/drawing.h"
#include "platform/window_types.h"

// The program's own icon: a built-in picture, made on the first call and kept for the
// whole run (the handle is never freed).
Icon Load_Application_Icon();

// The icon a window shows: its class's, or nullptr.
Icon Get_Window_Icon(Window window);

// The icon's picture at `size` x `size` pixels (empty for nullptr or a size below 1).
Bitmap Icon_Picture(Icon icon, int size);
