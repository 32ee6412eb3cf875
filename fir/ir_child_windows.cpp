/*
 * Runs two MDI child windows, one plotting an impulse response and one its SPL curve, and keeps
 * the sample picked in the first. A message passes through Place_Child, which records placement
 * and client size, and then through a switch; what the switch does not return on goes to
 * Def_MDI_Child_Proc, moves and sizes included. Mouse and arrow keys share ir_export_bin, so a key
 * steps on from the sample the mouse last picked. The plots are drawn by painter functions, called
 * for MSG_PAINT or directly by the two repaint functions.
 */
#include "fir/ir_child_windows.h"

#include <cstdio>

#include "fir/ir_spl_plot.h"
#include "fir/ir_window_painter.h"
#include "platform/drawing.h"
#include "platform/windows.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/ir_export_settings.h"
#include "records/shared_buffers.h"
#include "records/window_placement.h"

int ir_window_width = 0, ir_window_height = 0;
int ir_spl_window_width = 0, ir_spl_window_height = 0;
int ir_export_bin = 0;

namespace {

constexpr char kIRTitle[] = "Impulse Response Window";
constexpr char kIRSPLTitle[] = "Impulse Response SPL Window";
constexpr int kWindowBufferSamples = 1072000;
constexpr int kDRValues = 532480;

// A null buffer or an index outside it reads as 0, so the read-out can still be printed. This
// matters because ir_dr_values has about half as many values as window_buffer.
float Sample_Or_Zero(const float* buffer, int index, int size) {
  return buffer && index >= 0 && index < size ? buffer[index] : 0.0f;
}

// Move and size by the placement rules; true for a message handled in full.
void Place_Child(int slot, int* width, int* height, Window window, Message_Id message,
                 LParam lparam, const char* title) {
  if (message == MSG_MOVE) {
    Store_Child_Move(slot, lparam);
    // Putting the plain title back also removes read-out values left there by the mouse or the
    // keys.
    Set_Window_Text(window, title);
  } else if (message == MSG_SIZE) {
    Store_Child_Size(slot, lparam);
    *width = Low_Signed(lparam);
    *height = High_Signed(lparam);
    Set_Window_Text(window, title);
  }

}

void Paint_SPL_Window(Drawing_Context& dc) {
  Paint_IR_SPL_Grid(dc);
  Paint_IR_SPL_Curve(dc, ir_shown_curve, 0);
}

}  // namespace

// With width 880 and time_scale 4000, x = 260 gives 200 * 2 * 4000 / 800 = 2000. The product is
// formed in 64 bits, since it can exceed an int before the division.
int IR_Readout_Sample(int x, int time_scale, int width) {
  if (width <= 80) return -1;
  const long long b = static_cast<long long>(x - 60) * 2 * time_scale / (width - 80);
  if (b < 0 || b > 0x7FFFFFFF) return -1;
  return static_cast<int>(b);
}

// For N = 1024 the last sample is 16414, and a right step from there stays put. If block_size has
// shrunk below the pick, a right step pulls it back to the new last sample.
int IR_Step_Sample(int sample, std::uintptr_t key, int block_size) {
  const int last = IR_Readout_Last_Sample(block_size);
  if (key == KEY_LEFT) return sample - 1 < 0 ? 0 : sample - 1;
  if (key == KEY_RIGHT) return sample + 1 > last ? last : sample + 1;
  return sample;
}

void Update_IR_Readout(Window window, int x) {
  const int b = IR_Readout_Sample(x, ir_time_scale, ir_window_width);
  // Outside the range both the previous pick and the title stay as they are.
  if (b < 0 || b >= IR_Readout_Last_Sample(block_size)) return;
  ir_export_bin = b;
  char title[160];
  std::snprintf(title, sizeof title, "%s, Window = %f, Bin = %d, X = %d", kIRTitle,
                Sample_Or_Zero(window_buffer, b, kWindowBufferSamples), b, x - 60);
  Set_Window_Text(window, title);
}

void Step_IR_Readout(Window window, std::uintptr_t key) {
  if (key != KEY_LEFT && key != KEY_RIGHT) return;
  ir_export_bin = IR_Step_Sample(ir_export_bin, key, block_size);
  char title[160];
  std::snprintf(title, sizeof title, "%s, Window = %f, Bin = %d, DR = %f", kIRTitle,
                Sample_Or_Zero(window_buffer, ir_export_bin, kWindowBufferSamples),
                ir_export_bin, Sample_Or_Zero(ir_dr_values, ir_export_bin, kDRValues));
  Set_Window_Text(window, title);
}

void Repaint_IR_Window() {
  // MSG_DESTROY clears the handle, so a repaint request after closing ends here.
  if (!ir_window) return;
  Drawing_Context* dc = Get_DC(ir_window);
  if (!dc) return;
  Paint_IR_Window(*dc, 0);
  Release_DC(ir_window, dc);
}

void Repaint_IR_SPL_Window() {
  if (!ir_spl_window) return;
  Drawing_Context* dc = Get_DC(ir_spl_window);
  if (!dc) return;
  Paint_IR_SPL_Grid(*dc);
  Paint_IR_SPL_Curve(*dc, 0, 0);
  Release_DC(ir_spl_window, dc);
}

LResult szChild_IR_Proc(Window window, Message_Id message, WParam wparam, LParam lparam) {
  Place_Child(SLOT_IR, &ir_window_width, &ir_window_height, window, message, lparam, kIRTitle);
  switch (message) {
    case MSG_PAINT: {
      // Invalidating first makes the whole client area paintable; otherwise Begin_Paint would clip
      // the painter to the newly uncovered part.
      Invalidate_Window(window, nullptr, true);
      if (Drawing_Context* dc = Begin_Paint(window)) {
        Paint_IR_Window(*dc, 0);
        End_Paint(window, dc);
      }
      return 0;
    }
    case MSG_DESTROY:
      ir_window = nullptr;
      break;
    case MSG_MOUSEMOVE:
      Update_IR_Readout(window, Low_Signed(lparam));
      return 0;
    case MSG_KEYDOWN:
      Step_IR_Readout(window, wparam);
      return 0;
    case MSG_LBUTTONDOWN:
    case MSG_LBUTTONUP:
    case MSG_RBUTTONDOWN:
    case MSG_RBUTTONUP:
    case MSG_KEYUP:
    case MSG_CHAR:
      return 0;
    default:
      break;
  }
  return Def_MDI_Child_Proc(window, message, wparam, lparam);
}

LResult szChild_IR_SPL_Proc(Window window, Message_Id message, WParam wparam, LParam lparam) {
  Place_Child(SLOT_IR_SPL, &ir_spl_window_width, &ir_spl_window_height, window, message, lparam,
              kIRSPLTitle);
  switch (message) {
    case MSG_PAINT: {
      Invalidate_Window(window, nullptr, true);
      if (Drawing_Context* dc = Begin_Paint(window)) {
        Paint_SPL_Window(*dc);
        End_Paint(window, dc);
      }
      return 0;
    }
    case MSG_DESTROY:
      ir_spl_window = nullptr;
      break;
    default:
      break;
  }
  return Def_MDI_Child_Proc(window, message, wparam, lparam);
}
