#pragma once
// The common rules of the tools' plot windows ("Editor_Child", "Diffraction_Child"): each
// keeps its rectangle in its placement slot, tells its painter the client size, restores
// its resting title on move and size, repaints whole on every paint and forgets its
// handle when destroyed.
#include "platform/drawing.h"
#include "platform/messages.h"

struct Tool_Child {
  int slot;
  const char* title;
  Window* handle;
  int* width;
  int* height;
  void (*paint)(Drawing_Context& dc);
};

// True when the message was handled in full (the procedure returns 0); false when it goes
// on to the procedure's own cases and the default.
bool Tool_Child_Message(const Tool_Child& child, Window window, Message_Id message,
                        LParam lparam);
