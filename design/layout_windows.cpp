/*
 * Divides a child window of the multi-document frame into panes separated by up to four draggable
 * lines; the six layouts share all the code and differ in a table row and in their pane
 * rectangles. Creation reads the line positions from the placement records and makes panes of zero
 * size, and the size message then clamps the lines and places the panes. A press marks the lines
 * under the pointer, dragging moves and records the marked ones, and release posts a size message
 * so that the panes follow.
 */
#include "design/layout_windows.h"

#include <algorithm>
#include <initializer_list>

#include "design/pane_state.h"
#include "platform/cursors.h"
#include "platform/drawing.h"
#include "platform/windows.h"
#include "records/frame_handles.h"
#include "records/window_placement.h"

namespace {

// Every layout has x1, so only the other three lines need a flag. The own_slot record holds the
// window's placement, and the record after it holds the line positions.
struct Layout_Info {
  Window* handle;
  int own_slot;
  std::initializer_list<int> panes;  // created in this order
  bool has_x2, has_y1, has_y2;
};

// The kind's value is the row index, so the rows must stay in the order of the enumeration.
const Layout_Info& Info(Layout_Kind kind) {
  static const Layout_Info kInfo[6] = {
      {&splitter_window, SLOT_SPLITTER, {1, 2, 3, 4, 5, 6}, true, true, false},
      {&splitter1_window, SLOT_SPLITTER1, {1, 3}, false, false, false},
      {&splitter2_window, SLOT_SPLITTER2, {1, 3, 4, 6}, false, true, false},
      {&splitter3_window, SLOT_SPLITTER3, {1, 2, 3, 4, 5, 6, 7}, true, true, false},
      {&splitter4_window, SLOT_SPLITTER4, {1, 2, 3, 4, 5, 6, 7, 8, 9}, true, true, true},
      {&splitter5_window, SLOT_SPLITTER5, {1, 3, 5, 7}, false, true, false},
  };
  return kInfo[static_cast<int>(kind)];
}

// The lines, numbered 0 x1, 1 x2, 2 y1, 3 y2; group 0 holds x1 and y1, group 1 x2 and y2.
enum Line { X1, X2, Y1, Y2 };
constexpr int kGroup[4] = {0, 1, 0, 1};
constexpr bool kVertical[4] = {true, true, false, false};

bool Has_Line(const Layout_Info& info, int line) {
  switch (line) {
    case X1: return true;
    case X2: return info.has_x2;
    case Y1: return info.has_y1;
    default: return info.has_y2;
  }
}

// Returns the coordinate itself, so Drag and Clamp_Split_Lines can change a line through it.
int& Line_Ref(Split_Lines& lines, int line) {
  switch (line) {
    case X1: return lines.x1;
    case X2: return lines.x2;
    case Y1: return lines.y1;
    default: return lines.y2;
  }
}

// What each layout window keeps while it exists (one window per class).
struct Layout_State {
  Split_Lines lines;
  int marks[4] = {0, 0, 0, 0};
};
Layout_State states[6];

Layout_State& State(Layout_Kind kind) { return states[static_cast<int>(kind)]; }

// Negative sizes become zero, so a layout too small for its gaps, or with x2 left of x1, yields
// empty panes and not inverted rectangles.
Rect Rect_Of(int x, int y, int width, int height) {
  return {x, y, x + std::max(width, 0), y + std::max(height, 0)};
}

// Both ends are excluded: a line at 100 is caught at 99, 100 and 101.
bool In_Zone(int position, int coordinate) {
  return position - 2 < coordinate && coordinate < position + 2;
}

// The inverting dotted feedback of a line; drawn twice at one place it leaves no trace.
void Draw_Feedback(Window window, int line, int position) {
  Drawing_Context* dc = Get_DC(window);
  if (!dc) return;
  const Rect client = Get_Client_Rect(window);
  // Inversion ignores the pen's colour, the transparent background leaves the gaps between dots
  // untouched, and the hollow brush keeps the inside of the rectangle from being filled.
  dc->Set_Raster_Op(Raster_Op::Not);
  dc->Set_Background_Mode(Background_Mode::Transparent);
  dc->Select_Pen(Create_Pen(Line_Style::Dot, 1, 0));
  dc->Select_Brush(HOLLOW_BRUSH);
  if (kVertical[line])
    dc->Rectangle(position - 2, 0, position + 2, client.bottom);
  else
    dc->Rectangle(1, position - 2, client.right, position + 2);
  Release_DC(window, dc);
}

// The record is a rectangle only in form: X, Y, Width and Height carry x1, y1, x2 and y2. Fields
// of lines the layout lacks are left as they are.
void Store_Split_Slot(const Layout_Info& info, const Split_Lines& lines, int group) {
  Window_Rect& slot = window_placement[info.own_slot + 1];
  if (group == 0) {
    slot.X = lines.x1;
    if (info.has_y1) slot.Y = lines.y1;
  } else {
    if (info.has_x2) slot.Width = lines.x2;
    if (info.has_y2) slot.Height = lines.y2;
  }
}

void Lay_Out(Layout_Kind kind, Window window) {
  const Layout_Info& info = Info(kind);
  Layout_State& state = State(kind);
  const Rect client = Get_Client_Rect(window);
  // The size comes from the client rectangle: the size message posted after a drag carries 0.
  Store_Child_Size(info.own_slot, Make_LParam(client.Width(), client.Height()));
  // Dragging and stored records can leave a line outside the window, so the lines are clamped
  // before any rectangle is derived from them.
  state.lines = Clamp_Split_Lines(kind, state.lines, client.Width(), client.Height());
  for (const Pane_Placement& p : Layout_Pane_Rects(kind, client.Width(), client.Height(), state.lines)) {
    // Panes are numbered from 1 and their handles from 0. All layouts share the handle array, so
    // the parent test keeps this window from moving a pane that now belongs to another.
    Window pane = pane_windows[p.pane - 1];
    if (pane && Get_Parent(pane) == window)
      Move_Window(pane, p.rect.left, p.rect.top, p.rect.Width(), p.rect.Height(), false);
  }
  // The moves above ask for no repaint; everything is invalidated once, after all panes are in
  // place.
  Invalidate_Window(window, nullptr, true);
  for (int pane : info.panes)
    if (pane_windows[pane - 1]) Invalidate_Window(pane_windows[pane - 1], nullptr, true);
}

void Create_Panes(Layout_Kind kind, Window window) {
  const Layout_Info& info = Info(kind);
  Layout_State& state = State(kind);
  const Window_Rect& slot = window_placement[info.own_slot + 1];
  // Lines the layout lacks are set to 0 whatever the record holds. The others are taken unchecked,
  // since Lay_Out clamps them before use.
  state.lines = {slot.X, info.has_x2 ? slot.Width : 0, info.has_y1 ? slot.Y : 0,
                 info.has_y2 ? slot.Height : 0};
  for (int& mark : state.marks) mark = 0;
  static const char* const kClasses[9] = {"Pane 1", "Pane 2", "Pane 3", "Pane 4", "Pane 5",
                                          "Pane 6", "Pane 7", "Pane 8", "Pane 9"};
  static const char* const kTitles[9] = {"Child 1", "Child 2", "Child 3", "Child 4", "Child 5",
                                         "Child 6", "Child 7", "Child 8", "Child 9"};
  // Each new pane replaces whatever handle the shared array held for its number. The sizes stay
  // zero until Lay_Out runs.
  for (int pane : info.panes)
    pane_windows[pane - 1] =
        Create_Window(kClasses[pane - 1], kTitles[pane - 1],
                      STYLE_CHILD | STYLE_VISIBLE | STYLE_CLIPCHILDREN, 0, 0, 0, 0, window);
}

void Press(Layout_Kind kind, Window window, Point p) {
  const Layout_Info& info = Info(kind);
  Layout_State& state = State(kind);
  // Every mark is set afresh, and more than one can be set: with x1 at 300 and y1 at 200, a press
  // at (301, 199) takes both lines and drags the crossing.
  for (int line = X1; line <= Y2; ++line) {
    const bool hit = Has_Line(info, line) &&
                     In_Zone(Line_Ref(state.lines, line), kVertical[line] ? p.x : p.y);
    state.marks[line] = hit ? 1 : 0;
  }
  for (int line = X1; line <= Y2; ++line) {
    if (!state.marks[line]) continue;
    // With the capture held, moves and the release still arrive when the pointer leaves the
    // window. If several lines are marked, the last one decides the cursor, so a crossing shows
    // the north-south shape.
    Set_Capture(window);
    Set_Cursor(kVertical[line] ? Cursor_Kind::Size_West_East : Cursor_Kind::Size_North_South);
  }
}

void Drag(Layout_Kind kind, Window window, Point p) {
  const Layout_Info& info = Info(kind);
  Layout_State& state = State(kind);
  bool moved[2] = {false, false};
  for (int line = X1; line <= Y2; ++line) {
    if (!state.marks[line]) continue;
    int& position = Line_Ref(state.lines, line);
    Draw_Feedback(window, line, position);
    position = kVertical[line] ? p.x : p.y;  // not clamped while dragging
    Draw_Feedback(window, line, position);
    moved[kGroup[line]] = true;
  }
  // Positions are recorded during the drag, not at release, and only for the groups in which a
  // line moved.
  for (int group = 0; group < 2; ++group)
    if (moved[group]) Store_Split_Slot(info, state.lines, group);
}

void Set_Cursor_For(Layout_Kind kind, Point p) {
  const Layout_Info& info = Info(kind);
  const Split_Lines& lines = State(kind).lines;
  Cursor_Kind wanted = Cursor_Kind::Arrow;
  // Vertical lines are tested first, so hovering over a crossing shows the west-east shape. Lines
  // the layout lacks are skipped, because their stored 0 would otherwise match at the window's
  // edge.
  if (In_Zone(lines.x1, p.x) || (info.has_x2 && In_Zone(lines.x2, p.x)))
    wanted = Cursor_Kind::Size_West_East;
  else if ((info.has_y1 && In_Zone(lines.y1, p.y)) || (info.has_y2 && In_Zone(lines.y2, p.y)))
    wanted = Cursor_Kind::Size_North_South;
  if (Get_Cursor() != wanted) Set_Cursor(wanted);
}

void Release(Layout_Kind kind, Window window) {
  Layout_State& state = State(kind);
  bool any = false;
  for (int line = X1; line <= Y2; ++line) {
    if (!state.marks[line]) continue;
    any = true;
    Draw_Feedback(window, line, Line_Ref(state.lines, line));
    state.marks[line] = 0;
  }
  // The capture is given up only if a press on a line took it.
  if (any) {
    Release_Capture();
    Set_Cursor(Cursor_Kind::Arrow);
  }
  // Posted even when no line was marked, so any left release lays the panes out again. The zero
  // size is harmless because Lay_Out measures the client area itself.
  Post_Message(window, MSG_SIZE, SIZE_RESTORED, 0);
}

}  // namespace

Split_Lines Clamp_Split_Lines(Layout_Kind kind, Split_Lines lines, int cw, int ch) {
  const Layout_Info& info = Info(kind);
  for (int line = X1; line <= Y2; ++line) {
    if (!Has_Line(info, line)) continue;
    int& p = Line_Ref(lines, line);
    const int extent = kVertical[line] ? cw : ch;
    if (p > extent - 50)
      p = extent - 50;
    else if (p < 50)
      p = 50;
  }
  return lines;
}

std::vector<Pane_Placement> Layout_Pane_Rects(Layout_Kind kind, int cw, int ch,
                                              const Split_Lines& l) {
  // With x1 at 300 and x2 at 501, m is 100: pane 5 covers 301 up to 401 and pane 7 covers 403 up
  // to 501, right ends excluded.
  const int m = (l.x2 - l.x1) / 2;  // the halved middle column of the BBM layouts
  // The rectangles leave narrow gaps along the lines, where the pointer reaches this window and
  // not a pane. Beside x1, columns x1 - 1 and x1 stay free; beside x2, columns x2 + 1 and x2 + 2.
  const auto top_row_of_three = [&] {
    return std::vector<Pane_Placement>{{1, Rect_Of(1, 1, l.x1 - 2, l.y1 - 2)},
                                       {2, Rect_Of(l.x1 + 1, 1, l.x2 - l.x1, l.y1 - 2)},
                                       {3, Rect_Of(l.x2 + 3, 1, cw - l.x2 - 4, l.y1 - 2)}};
  };
  // Both users of this arrangement have the same rectangles and differ only in the numbers of the
  // lower panes.
  const auto two_by_two = [&](int lower_left, int lower_right) {
    return std::vector<Pane_Placement>{
        {1, Rect_Of(1, 1, l.x1 - 2, l.y1 - 2)},
        {3, Rect_Of(l.x1 + 1, 1, cw - l.x1 - 3, l.y1 - 2)},
        {lower_left, Rect_Of(1, l.y1 + 2, l.x1 - 2, ch - l.y1 - 3)},
        {lower_right, Rect_Of(l.x1 + 1, l.y1 + 2, cw - l.x1 - 3, ch - l.y1 - 3)}};
  };
  const Pane_Placement sub_1{5, Rect_Of(l.x1 + 1, l.y1 + 2, m, ch - l.y1 - 3)};
  const Pane_Placement sub_2{7, Rect_Of(l.x1 + m + 3, l.y1 + 2, m - 2, ch - l.y1 - 3)};
  const Pane_Placement rear_left{4, Rect_Of(1, l.y1 + 2, l.x1 - 2, ch - l.y1 - 3)};
  const Pane_Placement rear_right{6, Rect_Of(l.x2 + 3, l.y1 + 2, cw - l.x2 - 4, ch - l.y1 - 3)};
  std::vector<Pane_Placement> panes;
  switch (kind) {
    case Layout_Kind::stereo:
      return {{1, Rect_Of(1, 1, l.x1 - 2, ch - 3)}, {3, Rect_Of(l.x1 + 1, 1, cw - l.x1 - 3, ch - 3)}};
    case Layout_Kind::quadro: return two_by_two(4, 6);
    case Layout_Kind::bbm_2_2: return two_by_two(5, 7);
    case Layout_Kind::home_theatre:
      panes = top_row_of_three();
      panes.push_back(rear_left);
      panes.push_back({5, Rect_Of(l.x1 + 1, l.y1 + 2, l.x2 - l.x1, ch - l.y1 - 3)});
      panes.push_back(rear_right);
      return panes;
    case Layout_Kind::bbm_5_2:
      panes = top_row_of_three();
      for (const Pane_Placement& p : {rear_left, sub_1, rear_right, sub_2}) panes.push_back(p);
      return panes;
    // Here y2 splits only the outer columns; panes 5 and 7 run from y1 to the bottom. With y1 at
    // 200, y2 at 400 and a height of 600, pane 8 covers rows 202 up to 399 and pane 4 rows 402 up
    // to 599.
    case Layout_Kind::bbm_7_2:
      panes = top_row_of_three();
      panes.push_back({4, Rect_Of(1, l.y2 + 2, l.x1 - 2, ch - l.y2 - 3)});
      panes.push_back(sub_1);
      panes.push_back({6, Rect_Of(l.x2 + 3, l.y2 + 2, cw - l.x2 - 4, ch - l.y2 - 3)});
      panes.push_back(sub_2);
      panes.push_back({8, Rect_Of(1, l.y1 + 2, l.x1 - 2, l.y2 - l.y1 - 3)});
      panes.push_back({9, Rect_Of(l.x2 + 3, l.y1 + 2, cw - l.x2 - 4, l.y2 - l.y1 - 3)});
      return panes;
  }
  return panes;
}

LResult Layout_Window_Proc(Layout_Kind kind, Window window, Message_Id message, WParam wparam,
                           LParam lparam) {
  const Layout_Info& info = Info(kind);
  // Decoded for every message but meaningful only for the mouse ones. The halves are signed
  // because a captured pointer can go left of or above the client area.
  const Point p{Low_Signed(lparam), High_Signed(lparam)};
  switch (message) {
    case MSG_CREATE:
      Create_Panes(kind, window);
      break;
    case MSG_MOVE:
      Store_Child_Move(info.own_slot, lparam);
      break;
    case MSG_SIZE:
      Lay_Out(kind, window);
      break;
    case MSG_LBUTTONDOWN:
      Press(kind, window, p);
      break;
    case MSG_MOUSEMOVE:
      // Exactly the left button, no other button and no modifier key, drags.
      if (wparam == MOUSE_LBUTTON)
        Drag(kind, window, p);
      else
        Set_Cursor_For(kind, p);
      break;
    case MSG_LBUTTONUP:
      Release(kind, window);
      break;
    case MSG_PAINT:
      // The panes are drawn with their window: one uncovered while audio ran shows only its
      // background until then.
      for (int pane : info.panes)
        if (Window w = pane_windows[pane - 1]; w && Get_Parent(w) == window) Invalidate_Window(w, nullptr, true);
      break;
    case MSG_DESTROY:
      // The global is cleared only if it still names this window, so a handle stored for another
      // one survives.
      if (*info.handle == window) *info.handle = nullptr;
      break;
    default:
      break;
  }
  // Handled messages go on to the default procedure too, which needs moves and sizes to maintain a
  // multi-document child.
  return Def_MDI_Child_Proc(window, message, wparam, lparam);
}

// These wrappers give each window class a procedure of the required signature. The kind passed
// must select the table row holding that window's handle and slot, here splitter_window.
LResult Splitter_Proc(Window w, Message_Id m, WParam wp, LParam lp) {
  return Layout_Window_Proc(Layout_Kind::home_theatre, w, m, wp, lp);
}
LResult Splitter1_Proc(Window w, Message_Id m, WParam wp, LParam lp) {
  return Layout_Window_Proc(Layout_Kind::stereo, w, m, wp, lp);
}
LResult Splitter2_Proc(Window w, Message_Id m, WParam wp, LParam lp) {
  return Layout_Window_Proc(Layout_Kind::quadro, w, m, wp, lp);
}
LResult Splitter3_Proc(Window w, Message_Id m, WParam wp, LParam lp) {
  return Layout_Window_Proc(Layout_Kind::bbm_5_2, w, m, wp, lp);
}
LResult Splitter4_Proc(Window w, Message_Id m, WParam wp, LParam lp) {
  return Layout_Window_Proc(Layout_Kind::bbm_7_2, w, m, wp, lp);
}
LResult Splitter5_Proc(Window w, Message_Id m, WParam wp, LParam lp) {
  return Layout_Window_Proc(Layout_Kind::bbm_2_2, w, m, wp, lp);
}
