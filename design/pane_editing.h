#pragma once
// The handlers behind a pane's procedure (design/channel_panes.h): the Draw and Move tools'
// drag gestures, the double clicks and the right press, all on the working copy. Each takes
// the pane it runs in; points are client coordinates.
#include "platform/drawing.h"
#include "platform/window_types.h"

struct Pane {
  Window window;
  int channel;  // 1..9
};

// After every completed edit: the working copy into the pane's channel record.
void Store_Pane(const Pane& pane);
void Repaint_Pane(const Pane& pane);
// The own pane and every other open pane.
void Repaint_All_Panes(const Pane& pane);

// Draw tool (edit_tool TOOL_DRAW).
void Draw_Tool_Move(const Pane& pane, Drawing_Context& dc, Point point);
void Draw_Tool_Press(const Pane& pane, Drawing_Context& dc, Point point);
void Draw_Tool_Release(const Pane& pane, Drawing_Context& dc, Point point);

// Move tool (edit_tool TOOL_MOVE).
void Move_Tool_Press(const Pane& pane, Drawing_Context& dc, Point point);
void Move_Tool_Move(const Pane& pane, Drawing_Context& dc, Point point);
void Move_Tool_Release(const Pane& pane, Drawing_Context& dc, Point point);

// The pane that holds the mouse for a drag, and what ends the drag when the capture is lost.
void Begin_Captured_Gesture(const Pane& pane);
void Pane_Capture_Lost(const Pane& pane);
bool Gesture_Captured_By(Window window);

// Double click by tool (Wipe Wire, Wipe Comp, Draw) and the right press.
void Wipe_Wires_At(const Pane& pane, Point point);
void Wipe_Elements_At(const Pane& pane, Point point);
void Draw_Tool_Double_Click(const Pane& pane, Point point);
void Pane_Right_Press(const Pane& pane, Point point);
