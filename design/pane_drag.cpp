// The drag gestures of the Draw and Move tools. A wire drag and a Move pick hold the mouse
// capture from press to release, so a release outside the pane is still seen; its point is
// brought onto a grid point inside the client area.
#include <cstdint>

#include "design/channel_panes.h"
#include "design/channel_store.h"
#include "design/edit_tool.h"
#include "design/element_symbols.h"
#include "design/nets.h"
#include "design/pane_editing.h"
#include "design/pane_geometry.h"
#include "design/pane_state.h"
#include "platform/dialogs.h"
#include "platform/drawing.h"
#include "platform/windows.h"
#include "records/frame_handles.h"
#include "records/message_boxes.h"
#include "resources/toolbox_template.h"

namespace {

// The pane whose drag holds the capture (window nullptr: none), and the tool of that drag.
Pane captured{nullptr, 0};
int captured_tool = TOOL_NONE;
// Where the picked element's first terminal stood when it was picked: a refused drop goes
// back there, wires and all.
Point pick_origin;

void L_Shape(Drawing_Context& dc, Point from, Point to) {
  dc.Move_To(from.x, from.y);
  dc.Line_To(to.x, from.y);
  dc.Line_To(to.x, to.y);
}

Point Release_Point(const Pane& pane, Point point) {
  const Rect client = Get_Client_Rect(pane.window);
  return Snap_Into_Client(point, {client.Width(), client.Height()});
}

void End_Capture() {
  if (!captured.window) return;
  captured = {nullptr, 0};
  // Cleared first, so the capture-lost message this sends finds no drag to end.
  Release_Capture();
}

bool Slot_Has_Kind(const Channel_Record& r, int kind) {
  for (const Element_Geometry& g : r.Geometry)
    if (g.Element_Kind == kind) return true;
  return false;
}

// Whether a terminal at p or q would coincide with a terminal or third point of any slot.
bool Terminal_Overlaps(const Channel_Record& r, Point p, Point q) {
  for (const Element_Geometry& g : r.Geometry)
    for (Point t : {Point{g.X1, g.Y1}, Point{g.X2, g.Y2}, Point{g.X3, g.Y3}})
      if (t == p || t == q) return true;
  return false;
}

// Empty when the armed kind may be placed at p, else the refusal's text.
const char* Placement_Refusal(const Channel_Record& r, int kind, Point p) {
  if (kind == ELEMENT_INPUT && Slot_Has_Kind(r, ELEMENT_INPUT)) return "Input Node Exists";
  if (kind == ELEMENT_ROOM_EQ && Slot_Has_Kind(r, ELEMENT_ROOM_EQ)) return "Room EQ Exists";
  if ((kind == ELEMENT_FILTER || kind == ELEMENT_ROOM_EQ) &&
      Terminal_Overlaps(r, p, {p.x + 40, p.y}))
    return "Overlapped Terminal Detected";
  if (kind == ELEMENT_DRIVER && Terminal_Overlaps(r, p, {p.x, p.y + 40}))
    return "Overlapped Terminal Detected";
  if (kind < ELEMENT_DRIVER || kind > ELEMENT_ROOM_EQ) return "";  // nothing to place
  if (Bounded_Count(r.Element_Count) >= MAX_ELEMENTS) return "Too Many Elements (32 Max)";
  // x = 0 marks an empty slot, and nothing at or beyond x = 1000 is ever drawn.
  if (p.x <= 0 || p.x >= PANE_MAX_X) return "Element Outside The Drawing Area";
  return nullptr;
}

void Place_Armed_Element(const Pane& pane, Point p) {
  Channel_Record& r = *work_channel;
  const int kind = drag_state.Armed_Kind;
  const char* refusal = Placement_Refusal(r, kind, p);
  if (refusal && *refusal) {
    Show_Warning(pane.window, refusal, Pane_Caption(pane.channel));
  } else if (!refusal) {
    const int slot = Bounded_Count(r.Element_Count);
    // Only the place and kind are written: the slot's parameters and driver data are what
    // stands there (the defaults of the last reset, or what a wiped element left).
    Element_Geometry& g = r.Geometry[slot];
    const Point t2 = Second_Terminal(kind, p.x, p.y);
    g.X1 = p.x;
    g.Y1 = p.y;
    g.X2 = t2.x;
    g.Y2 = t2.y;
    g.Element_Kind = kind;
    r.Element_Count = slot + 1;
  }
  Store_Pane(pane);
  Repaint_Pane(pane);
  drag_state.Armed = 0;
  if (cad_dialog) {
    // Repainting the palette removes its armed highlight.
    if (Window palette = Get_Dialog_Item(cad_dialog, ID_PALETTE)) {
      Drawing_Context* dc = Get_DC(palette);
      if (dc) {
        Paint_Element_Palette(*dc);
        Release_DC(palette, dc);
      }
    }
  }
}

bool Wire_Exists(const Channel_Record& r, Point a, Point b) {
  for (const Wire& w : r.Wires)
    if (w.X1 == a.x && w.Y1 == a.y && w.X2 == b.x && w.Y2 == b.y) return true;
  return false;
}

void Make_Wire(const Pane& pane, Point a, Point b) {
  Channel_Record& r = *work_channel;
  if (a == b || Wire_Exists(r, a, b)) return;
  if (a.x <= 0 || b.x <= 0) return;  // x = 0 is the empty-slot marker, never a terminal
  if (Is_Wire_On_Terminals(a.x, a.y, b.x, b.y) == 0) return;
  const int slot = Bounded_Count(r.Wire_Count);
  if (slot >= MAX_ELEMENTS) {
    Show_Warning(pane.window, "Too Many Wires (32 Max)", Pane_Caption(pane.channel));
    return;
  }
  r.Wires[slot] = Wire{a.x, a.y, b.x, b.y, 0, r.Wires[slot].reserved};
  r.Wire_Count = slot + 1;
  Show_If_Failed(pane.window, Rebuild_Nets());  // the edit stays either way
}

// Puts the picked element's first terminal at p, its second after it, and the tagged wire
// ends with them.
void Put_Picked_Element(Point p) {
  Channel_Record& r = *work_channel;
  const int count = Bounded_Count(r.Element_Count);
  for (int i = 0; i < count; ++i) {
    Element_Geometry& g = r.Geometry[i];
    if (g.Selected != 1) continue;
    const Point t2 = Second_Terminal(g.Element_Kind, p.x, p.y);
    g.X1 = p.x;
    g.Y1 = p.y;
    g.X2 = t2.x;
    g.Y2 = t2.y;
    for (int k = 0; k < Bounded_Count(r.Wire_Count); ++k) {
      Wire& w = r.Wires[k];
      switch (w.Move_Tag) {
        case 1: w.X1 = p.x; w.Y1 = p.y; break;
        case 2: w.X2 = p.x; w.Y2 = p.y; break;
        case 3: w.X1 = t2.x; w.Y1 = t2.y; break;
        case 4: w.X2 = t2.x; w.Y2 = t2.y; break;
        default: break;
      }
    }
    return;
  }
}

bool Element_Picked() {
  const Channel_Record& r = *work_channel;
  for (int i = 0; i < Bounded_Count(r.Element_Count); ++i)
    if (r.Geometry[i].Selected == 1) return true;
  return false;
}

void Clear_Move_Marks() {
  for (Element_Geometry& g : work_channel->Geometry) g.Selected = 0;
  for (Wire& w : work_channel->Wires) w.Move_Tag = 0;
}

}  // namespace

// ---- Draw tool ---------------------------------------------------------------------------

void Draw_Tool_Move(const Pane&, Drawing_Context& dc, Point point) {
  drag_state.Move = point;
  drag_state.Snap_Move = Snap_Point(point);
  if (drag_state.Armed) {
    dc.Set_Raster_Op(Raster_Op::Not_Xor_Pen);
    if (ghost_drawn == 0) {
      drag_state.Ghost = drag_state.Snap_Move;
      Draw_Element_Outline(drag_state.Armed_Kind, dc, drag_state.Ghost.x, drag_state.Ghost.y);
      ghost_drawn = 1;
    }
    Draw_Element_Outline(drag_state.Armed_Kind, dc, drag_state.Ghost.x, drag_state.Ghost.y);
    Draw_Element_Outline(drag_state.Armed_Kind, dc, drag_state.Snap_Move.x,
                         drag_state.Snap_Move.y);
  }
  if (drag_state.Wire_Pending) {
    if (ghost_drawn == 0) {
      drag_state.Ghost = drag_state.Snap_Down;
      dc.Set_Raster_Op(Raster_Op::Copy_Pen);
      L_Shape(dc, drag_state.Snap_Down, drag_state.Ghost);
      ghost_drawn = 1;
    }
    dc.Set_Raster_Op(Raster_Op::Not);
    L_Shape(dc, drag_state.Snap_Down, drag_state.Ghost);
    L_Shape(dc, drag_state.Snap_Down, drag_state.Snap_Move);
  }
  drag_state.Ghost = drag_state.Snap_Move;
}

void Draw_Tool_Press(const Pane& pane, Drawing_Context&, Point point) {
  ghost_drawn = 0;
  if (drag_state.Armed == 0) {
    drag_state.Wire_Pending = 1;
    drag_state.Down = point;
    drag_state.Snap_Down = Snap_Point(point);
    Begin_Captured_Gesture(pane);
    return;
  }
  Place_Armed_Element(pane, Snap_Point(point));
}

void Draw_Tool_Release(const Pane& pane, Drawing_Context& dc, Point point) {
  ghost_drawn = 0;
  dc.Set_Raster_Op(Raster_Op::Copy_Pen);
  drag_state.Up = point;
  drag_state.Snap_Up = Release_Point(pane, point);
  if (drag_state.Wire_Pending != 1) return;
  drag_state.Wire_Pending = 0;
  drag_state.Armed = 0;
  End_Capture();
  Make_Wire(pane, drag_state.Snap_Down, drag_state.Snap_Up);
  Store_Pane(pane);
  Repaint_Pane(pane);  // also takes the rubber band away
}

// ---- Move tool ---------------------------------------------------------------------------

void Move_Tool_Press(const Pane& pane, Drawing_Context& dc, Point point) {
  Clear_Move_Marks();
  drag_state.Armed = 1;
  ghost_drawn = 0;
  drag_state.Down = point;
  drag_state.Snap_Down = Snap_Point(point);
  drag_state.Move = point;
  Begin_Captured_Gesture(pane);
  Channel_Record& r = *work_channel;
  const int hit = Element_Hit(r, drag_state.Snap_Down);
  if (hit < 0) return;
  Element_Geometry& g = r.Geometry[hit];
  g.Selected = 1;
  pick_origin = {g.X1, g.Y1};
  const Point t1{g.X1, g.Y1};
  const Point t2{g.X2, g.Y2};
  for (int k = 0; k < Bounded_Count(r.Wire_Count); ++k) {
    Wire& w = r.Wires[k];
    const Point start{w.X1, w.Y1};
    const Point end{w.X2, w.Y2};
    // A later match overwrites an earlier one, so a point element's wires end with 3 or 4.
    if (start == t1) w.Move_Tag = 1;
    if (end == t1) w.Move_Tag = 2;
    if (start == t2) w.Move_Tag = 3;
    if (end == t2) w.Move_Tag = 4;
  }
  dc.Set_Raster_Op(Raster_Op::Not_Xor_Pen);
  Draw_Move_Ghost_With_Pen(dc);
}

void Move_Tool_Move(const Pane&, Drawing_Context& dc, Point point) {
  drag_state.Move = point;
  if (!drag_state.Armed) return;
  dc.Set_Raster_Op(Raster_Op::Not_Xor_Pen);
  if (ghost_drawn == 0) {
    drag_state.Ghost = drag_state.Move;
    Put_Picked_Element(drag_state.Ghost);
    Draw_Move_Ghost(dc);
    ghost_drawn = 1;
  }
  Put_Picked_Element(drag_state.Ghost);
  Draw_Move_Ghost(dc);
  Put_Picked_Element(drag_state.Move);
  Draw_Move_Ghost(dc);
  drag_state.Ghost = drag_state.Move;
}

void Move_Tool_Release(const Pane& pane, Drawing_Context& dc, Point point) {
  ghost_drawn = 0;
  dc.Set_Raster_Op(Raster_Op::Copy_Pen);
  drag_state.Up = point;
  drag_state.Snap_Up = Release_Point(pane, point);
  const bool was_armed = drag_state.Armed == 1;
  drag_state.Armed = 0;
  End_Capture();
  if (!was_armed || !Element_Picked()) {
    Clear_Move_Marks();
    return;
  }
  if (drag_state.Snap_Up.x >= PANE_MAX_X) {
    Show_Warning(pane.window, "Element Outside The Drawing Area", Pane_Caption(pane.channel));
    Put_Picked_Element(pick_origin);
  } else {
    Put_Picked_Element(drag_state.Snap_Up);
  }
  Clear_Move_Marks();
  Show_If_Failed(pane.window, Rebuild_Nets());  // the edit stays either way
  Store_Pane(pane);
  Repaint_Pane(pane);
}

// ---- Capture -----------------------------------------------------------------------------

void Begin_Captured_Gesture(const Pane& pane) {
  captured = pane;
  captured_tool = edit_tool;
  Set_Capture(pane.window);
}

bool Gesture_Captured_By(Window window) { return window && captured.window == window; }

namespace {

// Ends the drag as a release where the pointer was last seen would.
void Finish_Drag(const Pane& pane) {
  Drawing_Context* dc = Get_DC(pane.window);
  if (!dc) return;
  if (captured_tool == TOOL_MOVE)
    Move_Tool_Release(pane, *dc, drag_state.Move);
  else
    Draw_Tool_Release(pane, *dc, drag_state.Move);
  Release_DC(pane.window, dc);
}

}  // namespace

void Pane_Capture_Lost(const Pane& pane) {
  if (!Gesture_Captured_By(pane.window)) return;
  captured = {nullptr, 0};  // the capture is gone already: nothing to give back
  Finish_Drag(pane);
}

void End_Pane_Gesture() {
  const Pane pane = captured;
  if (!pane.window) return;
  if (Is_Window(pane.window) && work_channel) Finish_Drag(pane);
  if (captured.window) End_Capture();
  drag_state.Wire_Pending = 0;
  if (captured_tool == TOOL_MOVE) drag_state.Armed = 0;
}
