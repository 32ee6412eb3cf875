/*
 * Holds the globals the panes and the toolbox share, and draws two parts of the toolbox: the tool
 * check boxes and the element palette. Update_Tool_Buttons reads edit_tool, so it has to be called
 * after that changes. The palette painter asks Palette_Symbol_Point where each symbol stands.
 */
#include "design/pane_state.h"

#include "design/edit_tool.h"
#include "design/element_symbols.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "records/gdi_objects.h"
#include "resources/toolbox_template.h"

int show_nodes = 1;
int show_raster = 1;
Window pane_windows[CHANNEL_COUNT] = {};
Drag_State drag_state;
int ghost_drawn = 0;
int selected_element = 0;

void Invalidate_Pane_Windows() {
  for (Window pane : pane_windows)
    if (pane) Invalidate_Window(pane, nullptr, true);
}

int Update_Tool_Buttons(Window dialog) {
  if (!dialog) return 0;
  // No control of the toolbox has this id, so tool 9 ticks nothing.
  constexpr int kToolNineButton = 1001;
  // All boxes are cleared first, so at most one stays ticked and an unknown tool leaves none.
  for (int id : {int{ID_TOOL_DRAW}, kToolNineButton, int{ID_TOOL_WIPE_COMPONENT}, int{ID_TOOL_WIPE_WIRE},
                 int{ID_TOOL_MOVE}})
    Check_Dialog_Button(dialog, id, 0);
  switch (edit_tool) {
    case TOOL_DRAW: Check_Dialog_Button(dialog, ID_TOOL_DRAW, 1); break;
    case TOOL_MOVE: Check_Dialog_Button(dialog, ID_TOOL_MOVE, 1); break;
    case TOOL_WIPE_COMPONENT: Check_Dialog_Button(dialog, ID_TOOL_WIPE_COMPONENT, 1); break;
    case TOOL_WIPE_WIRE: Check_Dialog_Button(dialog, ID_TOOL_WIPE_WIRE, 1); break;
    case 9: Check_Dialog_Button(dialog, kToolNineButton, 1); break;
    default: break;
  }
  return 0;
}

Point Palette_Symbol_Point(int kind) {
  // Kinds count from 1 and rows from 0: kind 3 has its top at 40 * 2 = 80.
  const int top = PALETTE_ROW_HEIGHT * (kind - 1);
  // The driver hangs from the top of its row; the two-terminal blocks start at the left
  // edge; the point elements sit in the middle.
  if (kind == ELEMENT_DRIVER) return {20, top};
  if (kind == ELEMENT_FILTER || kind == ELEMENT_ROOM_EQ) return {0, top + 20};
  return {20, top + 20};
}

int Paint_Element_Palette(Drawing_Context& dc) {
  const Pen pen = dc.Select_Pen(pen_black);
  // Boxes come before symbols, because each rectangle is also filled with the current brush and
  // would cover them.
  for (int k = 0; k < PALETTE_ROWS; ++k)
    dc.Rectangle(0, PALETTE_ROW_HEIGHT * k, PALETTE_WIDTH, PALETTE_ROW_HEIGHT * (k + 1));
  for (int kind = ELEMENT_DRIVER; kind <= ELEMENT_ROOM_EQ; ++kind) {
    const Point at = Palette_Symbol_Point(kind);
    Draw_Element_Symbol(kind, dc, at.x, at.y);
  }
  dc.Select_Pen(pen);
  return 0;
}
