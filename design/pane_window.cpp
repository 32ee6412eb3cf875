// The pane procedure: the playing guard, paint, and the routing of mouse messages to the
// handlers of the current tool. Only the pane of the active channel takes left-button
// input; a right press in any pane makes its channel the active one.
#include "design/channel_panes.h"
#include "design/channel_store.h"
#include "design/edit_tool.h"
#include "design/pane_editing.h"
#include "design/pane_painter.h"
#include "design/pane_state.h"
#include "platform/drawing.h"
#include "platform/windows.h"
#include "records/engine_globals.h"

const char* Pane_Caption(int channel) { return channel >= CHANNEL_SB2 ? "Splitter W7" : "Splitter W1"; }

void Store_Pane(const Pane& pane) { Store_Channel(pane.channel); }

void Repaint_Pane(const Pane& pane) {
  if (pane.window) Invalidate_Window(pane.window, nullptr, true);
}

void Repaint_All_Panes(const Pane& pane) {
  Repaint_Pane(pane);
  // The own pane was done above and is skipped here; it is repainted even when pane_windows does
  // not list it.
  for (Window other : pane_windows)
    if (other && other != pane.window) Invalidate_Window(other, nullptr, true);
}

namespace {

// The halves are read as signed, because a captured mouse left of or above the pane reports
// negative coordinates.
Point Message_Point(LParam lparam) { return {Low_Signed(lparam), High_Signed(lparam)}; }

void Paint(const Pane& pane) {
  // Widens the update region to the whole client area before Begin_Paint, which would otherwise
  // clip drawing to the exposed part. Done after Begin_Paint, it would leave the pane dirty and
  // bring another paint message.
  Invalidate_Window(pane.window, nullptr, true);
  Drawing_Context* dc = Begin_Paint(pane.window);
  if (!dc) return;
  Paint_Pane(pane.channel, pane.window, *dc);
  End_Paint(pane.window, dc);
}

// Left-button press, move and release, by tool, on the pane's own device context.
void Left_Button(const Pane& pane, Message_Id message, Point point) {
  // Other tools have nothing to do here; leaving first avoids fetching a device context for each
  // pointer move.
  if (edit_tool != TOOL_MOVE && edit_tool != TOOL_DRAW) return;
  Drawing_Context* dc = Get_DC(pane.window);
  if (!dc) return;
  if (edit_tool == TOOL_MOVE) {
    if (message == MSG_LBUTTONDOWN) Move_Tool_Press(pane, *dc, point);
    if (message == MSG_MOUSEMOVE) Move_Tool_Move(pane, *dc, point);
    if (message == MSG_LBUTTONUP) Move_Tool_Release(pane, *dc, point);
  } else {
    if (message == MSG_LBUTTONDOWN) Draw_Tool_Press(pane, *dc, point);
    if (message == MSG_MOUSEMOVE) Draw_Tool_Move(pane, *dc, point);
    if (message == MSG_LBUTTONUP) Draw_Tool_Release(pane, *dc, point);
  }
  Release_DC(pane.window, dc);
}

// A double click arrives after an ordinary press and release and is followed by one more release.
// With the Draw tool, its press and release handlers have therefore already run, and the release
// handler runs again without a new press.
void Double_Click(const Pane& pane, Point point) {
  switch (edit_tool) {
    case TOOL_WIPE_WIRE: Wipe_Wires_At(pane, point); break;
    case TOOL_WIPE_COMPONENT: Wipe_Elements_At(pane, point); break;
    case TOOL_DRAW: Draw_Tool_Double_Click(pane, point); break;
    default: break;
  }
}

}  // namespace

LResult Pane_Proc(int channel, Window window, Message_Id message, WParam wparam, LParam lparam) {
  const Pane pane{window, channel};
  // Handled before the playing guard, so a pane destroyed while audio runs still clears its handle
  // and ends its drag.
  if (message == MSG_DESTROY) {
    // The handle is compared too: the entry may already belong to a newer pane of the same
    // channel, which must stay listed.
    if (channel >= 1 && channel <= CHANNEL_COUNT && pane_windows[channel - 1] == window)
      pane_windows[channel - 1] = nullptr;
    if (Gesture_Captured_By(window)) End_Pane_Gesture();
    return Def_Window_Proc(window, message, wparam, lparam);
  }
  // While audio runs a pane neither edits nor paints: only its class background shows.
  if (playing_flag.load() == 1 || !work_channel)
    return Def_Window_Proc(window, message, wparam, lparam);
  switch (message) {
    case MSG_PAINT:
      Paint(pane);
      // Paint has done the Begin_Paint and End_Paint pair itself, so the default procedure is not
      // called.
      return 0;
    case MSG_CLOSE:
      Destroy_Window(window);
      return 0;
    case MSG_MOUSEMOVE:
    case MSG_LBUTTONDOWN:
    case MSG_LBUTTONUP:
      if (active_channel == channel) Left_Button(pane, message, Message_Point(lparam));
      break;
    case MSG_LBUTTONDBLCLK:
      if (active_channel == channel) Double_Click(pane, Message_Point(lparam));
      break;
    case MSG_RBUTTONDOWN:
      Pane_Right_Press(pane, Message_Point(lparam));
      break;
    case MSG_CAPTURECHANGED:
      Pane_Capture_Lost(pane);
      break;
    default:
      break;
  }
  // Mouse and capture messages get the default handling too, after the pane's own.
  return Def_Window_Proc(window, message, wparam, lparam);
}


// A window procedure has no parameter for the channel, so each channel has a wrapper that supplies
// its own number to the shared Pane_Proc.
LResult Pane_Proc_FL(Window w, Message_Id m, WParam wp, LParam lp) { return Pane_Proc(CHANNEL_FL, w, m, wp, lp); }
LResult Pane_Proc_CC(Window w, Message_Id m, WParam wp, LParam lp) { return Pane_Proc(CHANNEL_CC, w, m, wp, lp); }
LResult Pane_Proc_FR(Window w, Message_Id m, WParam wp, LParam lp) { return Pane_Proc(CHANNEL_FR, w, m, wp, lp); }
LResult Pane_Proc_RL(Window w, Message_Id m, WParam wp, LParam lp) { return Pane_Proc(CHANNEL_RL, w, m, wp, lp); }
LResult Pane_Proc_SB(Window w, Message_Id m, WParam wp, LParam lp) { return Pane_Proc(CHANNEL_SB, w, m, wp, lp); }
LResult Pane_Proc_RR(Window w, Message_Id m, WParam wp, LParam lp) { return Pane_Proc(CHANNEL_RR, w, m, wp, lp); }
LResult Pane_Proc_SB2(Window w, Message_Id m, WParam wp, LParam lp) { return Pane_Proc(CHANNEL_SB2, w, m, wp, lp); }
LResult Pane_Proc_SL(Window w, Message_Id m, WParam wp, LParam lp) { return Pane_Proc(CHANNEL_SL, w, m, wp, lp); }
LResult Pane_Proc_SR(Window w, Message_Id m, WParam wp, LParam lp) { return Pane_Proc(CHANNEL_SR, w, m, wp, lp); }
