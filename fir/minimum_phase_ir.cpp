#include <cstring>

#include "fir/fir_windows.h"
#include "fir/ir_child_windows.h"
#include "fir/ir_plot_frame.h"
#include "fir/ir_window_painter.h"
#include "fir/port_ir_synthesis.h"
#include "records/engine_globals.h"
#include "records/gdi_objects.h"
#include "records/ir_export_settings.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"

// The port's FIR keeps the phase of its target, so it can be compared for pre-ringing with
// the linear-phase FIR whose main peak lies at 4N: it is drawn from there.
int Paint_Minimum_Phase_IR(Drawing_Context& dc) {
  const int N = block_size;
  const int sel = ir_transfer_function;
  if (!pr_file || !IR_Buffers_Ready(N) || sel < 0 || sel >= FIR_OUTPUTS) return 0;
  const IR_Plot p(ir_window_width, ir_window_height, ir_time_scale);

  std::memset(in_window_buffer, 0, sizeof(float) * 32 * N);
  Fill_Common_FIR_Window_Into(window_buffer, N, true, wide_window != 0);
  Port_IR_Request request;
  request.port = sel;
  request.block_frames = N;
  request.sampling_rate = Project_Sampling_Rate(pr_file->TQ_Sampling);
  request.remove_excess_phase = false;
  request.rotation_floats = 2;  // one sample: the last tap wraps to the front
  request.window = window_buffer;
  Synthesise_Port_IR(request);

  const float start_x = p.X(4.0 * N);
  if (!p.Inside(start_x)) return 0;
  const bool log_scale = ir_log_scale == 1;
  const float* h = fir_work_buffer;
  const Pen old = dc.Select_Pen(pen_blue_2);
  // A horizontal lead-in joins the curve to the left edge of the plot.
  const float y0 = log_scale ? static_cast<float>(IR_Curve_Lower(p)) : p.Linear_Y(h[0], ir_mag_gain);
  IR_Curve curve(dc, p, IR_Curve_Lower(p));
  curve.Point(60.0f, y0);
  curve.Point(start_x, y0);
  for (int k = 1; k < 8 * N; ++k) {
    const float x = p.X(4.0 * N + k);
    const float v = h[2 * k];
    curve.Point(x, log_scale ? p.Log_Y(v) : p.Linear_Y(v, ir_mag_gain));
  }
  dc.Select_Pen(old);
  return 0;
}
