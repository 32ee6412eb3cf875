// Double clicks (Wipe Wire, Wipe Comp, the Draw tool's flag toggle) and the right press that
// activates a pane's channel and opens the element's dialog.
#include <cstring>

#include "design/channel_panes.h"
#include "design/channel_store.h"
#include "design/edit_tool.h"
#include "design/element_dialogs.h"
#include "design/element_symbols.h"
#include "design/nets.h"
#include "design/pane_editing.h"
#include "design/pane_geometry.h"
#include "design/pane_state.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "records/message_boxes.h"

namespace {

void Finish_Wipe(const Pane& pane) {
  Show_If_Failed(pane.window, Rebuild_Nets());  // the edit stays either way
  Store_Pane(pane);
  Repaint_Pane(pane);
  drag_state.Armed = 0;
  drag_state.Wire_Pending = 0;
}

// Takes wire `i` out: the later wires move down one slot and the freed last slot is cleared.
void Remove_Wire(Channel_Record& r, int i) {
  const int count = Bounded_Count(r.Wire_Count);
  if (i < 0 || i >= count) return;
  for (int k = i; k + 1 < count; ++k) r.Wires[k] = r.Wires[k + 1];
  r.Wires[count - 1] = Wire{};
  r.Wire_Count = count - 1;
}

template <typename T, std::size_t N>
void Shift_Down(T (&slots)[N], int from, int count) {
  std::memmove(&slots[from], &slots[from + 1], sizeof(T) * static_cast<std::size_t>(count - from - 1));
}

// Takes element `i` out with every wire on its terminals; the later elements move down one
// slot with all their per-element data, and only the geometry of the freed last slot is
// cleared (its other data stay for the next element placed there).
void Remove_Element(Channel_Record& r, int i) {
  const int count = Bounded_Count(r.Element_Count);
  if (i < 0 || i >= count) return;
  const Element_Geometry g = r.Geometry[i];
  const Point t1{g.X1, g.Y1};
  const Point t2{g.X2, g.Y2};
  for (int k = 0; k < Bounded_Count(r.Wire_Count);) {
    const Wire& w = r.Wires[k];
    const Point start{w.X1, w.Y1};
    const Point end{w.X2, w.Y2};
    if (start == t1 || start == t2 || end == t1 || end == t2) {
      Remove_Wire(r, k);
      k = 0;  // the scan starts again from the first wire
    } else {
      ++k;
    }
  }
  Shift_Down(r.Geometry, i, count);
  Shift_Down(r.Params, i, count);
  Shift_Down(r.Driver_Titles, i, count);
  Shift_Down(r.Driver_Paths, i, count);
  Shift_Down(r.Correction_Spectra, i, count);
  Shift_Down(r.Responses, i, count);
  std::memset(&r.Geometry[count - 1], 0, sizeof r.Geometry[count - 1]);
  r.Element_Count = count - 1;
}

void Toggle(float& flag) { flag = flag == 1.0f ? 0.0f : 1.0f; }

// Draws the element's symbol over it in pen_green_2 and makes it the selected element.
void Highlight_Element(const Pane& pane, int element) {
  const Element_Geometry& g = work_channel->Geometry[element];
  selected_element = element;
  Drawing_Context* dc = Get_DC(pane.window);
  if (!dc) return;
  const Pen pen = dc->Select_Pen(pen_green_2);
  Draw_Element_Symbol(g.Element_Kind, *dc, g.X1, g.Y1);
  dc->Select_Pen(pen);
  Release_DC(pane.window, dc);
}

// The pane's channel becomes the active one, loaded into the working copy, with Draw.
void Activate_Channel(const Pane& pane) {
  active_channel = pane.channel;
  Load_Channel(pane.channel);
  edit_tool = TOOL_DRAW;
  Update_Tool_Buttons(cad_dialog);
}

}  // namespace

void Wipe_Wires_At(const Pane& pane, Point point) {
  const Point p = Snap_Point(point);
  Channel_Record& r = *work_channel;
  for (int i = 0; i < Bounded_Count(r.Wire_Count);) {
    if (!Wire_Hit(r.Wires[i], p)) {
      ++i;
      continue;
    }
    Remove_Wire(r, i);
    Finish_Wipe(pane);
  }
}

void Wipe_Elements_At(const Pane& pane, Point point) {
  const Point p = Snap_Point(point);
  Channel_Record& r = *work_channel;
  for (int i = 0; i < Bounded_Count(r.Element_Count);) {
    if (!Element_Hit_At(r.Geometry[i], p)) {
      ++i;
      continue;
    }
    Remove_Element(r, i);
    Finish_Wipe(pane);
  }
}

void Draw_Tool_Double_Click(const Pane& pane, Point point) {
  Activate_Channel(pane);
  Channel_Record& r = *work_channel;
  const int hit = Element_Hit(r, Snap_Point(point));
  if (hit >= 0) {
    Highlight_Element(pane, hit);
    Element_Params& params = r.Params[hit];
    const int kind = r.Geometry[hit].Element_Kind;
    if (kind == ELEMENT_FILTER || kind == ELEMENT_ROOM_EQ) Toggle(params[P_BYPASS]);
    if (kind == ELEMENT_DRIVER) Toggle(params[P_PLOT_FLAG]);
  }
  Store_Pane(pane);
  Repaint_All_Panes(pane);
}

void Pane_Right_Press(const Pane& pane, Point point) {
  // A Move pick or wire drag ends before the channel changes; a palette arming stays.
  End_Pane_Gesture();
  Activate_Channel(pane);
  const int hit = Element_Hit(*work_channel, Snap_Point(point));
  if (hit >= 0) {
    Highlight_Element(pane, hit);
    // Whatever the dialog answered, it edited the working copy in place and the opener
    // stored it; an element with no dialog is stored all the same.
    if (Open_Element_Dialog(pane.window, pane.channel, hit) < 0) Store_Pane(pane);
  }
  if (Is_Window(pane.window)) Repaint_All_Panes(pane);
}
