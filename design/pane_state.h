#pragma once
// State the nine channel panes share with their layout windows, the toolbox and the element
// dialogs: the display switches, the pane handles, the one drag record of the editor and the
// element an element dialog works on. Plain globals, UI thread only.
#include "platform/drawing.h"
#include "platform/window_types.h"
#include "records/channel_record.h"

// 1: the panes print node numbers / dot the grid ("Show Nodes", "Show Raster").
extern int show_nodes;
extern int show_raster;

// Entry channel - 1 holds the pane of that channel while it exists, else nullptr. Written by
// the layout windows, cleared by each pane when it is destroyed.
extern Window pane_windows[CHANNEL_COUNT];

// The editor's single drag record, shared by all panes (only the active one uses it).
// Points are client coordinates of the pane.
struct Drag_State {
  Point Ghost;           // where the current ghost was last drawn
  int Armed_Kind = 0;    // element kind armed in the toolbox palette (1..6)
  int Armed = 0;         // 1: a palette element is armed (Draw) or an element picked (Move)
  int Wire_Pending = 0;  // 1 between the press and the release of a wire drag
  Point Down, Up, Move;  // last press, release and pointer move
  Point Snap_Move, Snap_Down, Snap_Up;  // the same, snapped to the grid
};
extern Drag_State drag_state;
// 0 until the first ghost of the current gesture has been drawn.
extern int ghost_drawn;

// Element (0..31) of the working copy whose dialog is open or whose flag was just toggled.
extern int selected_element;

// Repaints every open pane (with erase).
void Invalidate_Pane_Windows();

// Ticks the toolbox's tool check box of edit_tool and clears the others; nothing for a
// dialog of nullptr. Returns 0.
int Update_Tool_Buttons(Window dialog);

// The toolbox palette: rows of 40 x 40 pixels from the top left of its control, row k for
// element kind k + 1, and where each kind's symbol stands in it.
inline constexpr int PALETTE_WIDTH = 40;
inline constexpr int PALETTE_ROW_HEIGHT = 40;
inline constexpr int PALETTE_ROWS = 6;
Point Palette_Symbol_Point(int kind);

// The toolbox palette: six 40 x 40 boxes down from (0, 0) in the current brush, outlined
// in pen_black, with the symbol of kind k + 1 in row k. Returns 0.
int Paint_Element_Palette(Drawing_Context& dc);
