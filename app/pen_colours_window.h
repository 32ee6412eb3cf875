#pragma once
// The "Pen Colours" MDI child (class "PenColour_Child"), where pens 1..18 of pen_table are
// edited with the pen editor it shares with the preferences window (app/pen_editor.h).
#include "app/pen_editor.h"
#include "platform/window_types.h"

class Drawing_Context;

inline constexpr char PEN_COLOUR_CLASS[] = "PenColour_Child";
inline constexpr char PEN_COLOUR_TITLE[] = "Pen Colours";

LResult PenColour_Child_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);
// Creates the controls of pen_colour_window (after Open_PenColour_Child). Returns 0.
int Create_Pen_Colour_Controls();
int Paint_Pen_Colours(Drawing_Context& dc);
// code: the whole wparam (control id, or scroll code and thumb position); control: the
// sender. Returns 0.
int Handle_Pen_Colour_Command(Drawing_Context& dc, WParam code, LParam control);

// The window's control of an id (nullptr when it has none).
Window Pen_Colour_Control(int id);

// Opens the pen-colour child at its slot and creates its controls.
void Open_PenColour_Child();
