#pragma once
// The glyphs of the six element kinds of a channel diagram, each as a symbol (panes,
// palette, highlight) and as an outline (the ghost that follows the pointer while placing or
// moving). (x, y) is the element's first terminal point in client pixels. Unless a glyph
// names a fixed pen or brush, it draws with what is current in the context, so the caller
// chooses the colour of leads and dots and the mix mode of a ghost; a fixed object is
// restored afterwards. UI thread only. Every routine returns 0.
#include "platform/drawing.h"

int Draw_Driver_Symbol(Drawing_Context& dc, int x, int y);
int Draw_Input_Symbol(Drawing_Context& dc, int x, int y);
int Draw_Filter_Symbol(Drawing_Context& dc, int x, int y);
int Draw_Junction_Symbol(Drawing_Context& dc, int x, int y);
int Draw_Ground_Symbol(Drawing_Context& dc, int x, int y);
int Draw_Room_EQ_Symbol(Drawing_Context& dc, int x, int y);

int Draw_Driver_Outline(Drawing_Context& dc, int x, int y);
int Draw_Input_Outline(Drawing_Context& dc, int x, int y);
int Draw_Filter_Outline(Drawing_Context& dc, int x, int y);
int Draw_Junction_Outline(Drawing_Context& dc, int x, int y);
int Draw_Ground_Outline(Drawing_Context& dc, int x, int y);
int Draw_Room_EQ_Outline(Drawing_Context& dc, int x, int y);

// By element kind (1 driver .. 6 room EQ); any other kind draws nothing.
int Draw_Element_Symbol(int kind, Drawing_Context& dc, int x, int y);
int Draw_Element_Outline(int kind, Drawing_Context& dc, int x, int y);

// The move ghost of the working copy: the L of every used wire with a Move_Tag above 0,
// then the outline of every used element with Selected 1. The first draws each part in
// pen_dark_green; the second in the current pen. Drawn twice in Not_Xor_Pen it leaves the
// picture as it was.
int Draw_Move_Ghost_With_Pen(Drawing_Context& dc);
int Draw_Move_Ghost(Drawing_Context& dc);
