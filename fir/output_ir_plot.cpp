/*
 * Plots the impulse response of the output selected by ir_summary_output, with fade-in length and
 * type taken from the project record instead of the dialog. Frame, grid and scale appear even
 * without a project; synthesis goes ahead only after project, buffers and output index are
 * checked. Both windows must be filled before the synthesis, which multiplies the taps by them.
 */
#include <cstdio>

#include "fir/fir_windows.h"
#include "fir/ir_child_windows.h"
#include "fir/ir_plot_frame.h"
#include "fir/ir_window_painter.h"
#include "fir/port_ir_synthesis.h"
#include "records/engine_globals.h"
#include "records/gdi_objects.h"
#include "records/ir_export_settings.h"
#include "records/output_window.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"

// The summary output's impulse response with the window stored for it, as the next bank
// build will make it; left in fir_work_buffer for the dialog's analysis.
int Paint_Output_IR(Drawing_Context& dc) {
  const int N = block_size;
  const IR_Plot p(ir_window_width, ir_window_height, ir_time_scale);
  const double fs = pr_file ? Project_Sampling_Rate(pr_file->TQ_Sampling) : 48000.0;

  Draw_IR_Frame(dc, p);
  Draw_IR_Level_Grid(dc, p);
  dc.Set_Background_Mode(Background_Mode::Transparent);
  const Font old_font = dc.Select_Font(small_font);
  for (int q = 0; q <= 18; ++q) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", 90.0 - 10.0 * q);
    text[4] = '\0';
    dc.Text_Out(20, static_cast<int>(q * p.g + 10.0f), text);
  }
  dc.Select_Font(old_font);
  Draw_IR_Partition_Marks(dc, p, N, fs, 8);
  Draw_IR_Title(dc, p);

  const int c = ir_summary_output;
  if (!pr_file || !IR_Buffers_Ready(N) || c < 0 || c >= FIR_OUTPUTS) return 0;
  const bool spl_only = pr_file->SPL_Only_EQ != 0;
  float* out_window = fir_output_windows[c];
  // Starts from a neutral window, so without "SPL Only EQ" only the common window shapes the taps.
  for (int j = 0; j < 32 * N; ++j) out_window[j] = 1.0f;
  if (spl_only) {
    const Output_Window& stored = pr_file->Output_Windows[c];
    Fill_Output_Fade_In(out_window, stored.IR_Window_Length, stored.IR_Window_Type);
  }
  Fill_Common_FIR_Window_Into(window_buffer, N, spl_only, wide_window != 0);

  Draw_IR_Window_Curve(dc, p, pen_blue_2, window_buffer, 16 * N);
  Draw_IR_Window_Curve(dc, p, pen_dark_green, out_window, 16 * N);

  Synthesise_Port_IR_As_Built(c, spl_only, out_window);

  const Pen old = dc.Select_Pen(pen_red_2);
  // The scale is linear here whatever ir_log_scale says, and the taps are read where the synthesis
  // left them.
  Draw_IR_Taps(dc, p, fir_work_buffer, 8 * N, 0.0, false, ir_mag_gain);
  dc.Select_Pen(old);
  return 0;
}
