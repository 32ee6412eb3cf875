/*
 * Handles the plot window's messages: sizes are stored for the painter, paints go to
 * Paint_SPL_Plot, and mouse moves become a title read-out. The read-out goes from pixel to plot
 * index, to that index's frequency, to the first bin above it, and then to the filter level and
 * phase of each output at that bin.
 */
#include "design/spl_plot_window.h"

#include "design/spl_plot_painter.h"
#include "design/spl_plot_readout.h"
#include "platform/drawing.h"
#include "platform/windows.h"
#include "records/design_curves.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/shared_buffers.h"
#include "records/window_placement.h"

int spl_plot_width = 0, spl_plot_height = 0;
char spl_plot_title[SPL_PLOT_TITLE_SIZE] = "Tessaline Frequency Domain";

namespace {

float Curve_Value(int curve, int bin) {
  // An unset curve or an index out of range reads as 0, so the read-out still lists every port.
  if (curve < 0 || curve >= SPL_CURVE_COUNT || !spl_curves[curve]) return 0.0f;
  if (bin < 0 || bin >= CURVE_BINS) return 0.0f;
  return spl_curves[curve]->values[bin];
}

}  // namespace

void Update_SPL_Readout(Window window, int x, int y) {
  // The title is left alone while playing_flag is 1.
  if (playing_flag.load(std::memory_order_relaxed) == 1) return;
  const int index = SPL_Readout_Plot_Index(x, y, spl_plot_width, spl_plot_height);
  if (index == -2) return;
  if (index < 0) {
    Set_Window_Text(window, spl_plot_title);
    return;
  }
  const int bin = SPL_Readout_Bin(plot_freq_grid[index], bin_freq_grid, FFT_BINS, block_size);
  const int outputs = SPL_Readout_Outputs(output_layout);
  if (bin < 0 || outputs == 0) {
    Set_Window_Text(window, spl_plot_title);
    return;
  }
  float levels[16];
  float phases[16];
  // The bound of 16 protects the two local arrays.
  for (int k = 0; k < outputs && k < 16; ++k) {
    levels[k] = Curve_Value(CURVE_FILTER_SPL + k, bin);
    phases[k] = Curve_Value(CURVE_FILTER_PHASE + k, bin);
  }
  Set_Window_Text(window, Format_SPL_Readout(bin, bin_freq_grid[bin], outputs, levels, phases)
                              .c_str());
}

LResult SPL_Plotting_Proc(Window window, Message_Id message, WParam wparam, LParam lparam) {
  switch (message) {
    case MSG_MOVE:
      Store_Child_Move(SLOT_SPL_PLOTTING, lparam);
      Set_Window_Text(window, spl_plot_title);
      break;
    case MSG_SIZE:
      Store_Child_Size(SLOT_SPL_PLOTTING, lparam);
      spl_plot_width = Low_Signed(lparam);
      spl_plot_height = High_Signed(lparam);
      Set_Window_Text(window, spl_plot_title);
      break;
    case MSG_PAINT: {
      // Every paint is a full repaint.
      Invalidate_Window(window, nullptr, true);
      // The paint handler always draws the whole plot, hence the invalidation before Begin_Paint.
      if (Drawing_Context* dc = Begin_Paint(window)) {
        Paint_SPL_Plot(*dc);
        End_Paint(window, dc);
      }
      return 0;
    }
    case MSG_MOUSEMOVE:
      Update_SPL_Readout(window, Low_Signed(lparam), High_Signed(lparam));
      return 0;
    case MSG_DESTROY:
      // Cleared so that Set_Plot_Window_Title no longer uses the destroyed window.
      spl_plot_window = nullptr;
      break;
    default:
      break;
  }
  // Move and size messages must reach the default MDI procedure too, which needs them for its own
  // bookkeeping.
  return Def_MDI_Child_Proc(window, message, wparam, lparam);
}
