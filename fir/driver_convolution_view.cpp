/*
 * Multiplies the spectrum of the port's FIR by the stored response of its driver, draws the
 * resulting time response, then transforms that response again to get the level and phase curves.
 * The work runs through shared buffers: fir_work_buffer must hold fresh taps on entry, because it
 * is overwritten with their spectrum. The two curves stay in ir_spl_curves, where Draw_SPL_View
 * reads them.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include "design/channel_store.h"
#include "fir/complex_fft.h"
#include "fir/ir_child_windows.h"
#include "fir/ir_curve_analysis.h"
#include "fir/ir_plot_frame.h"
#include "fir/ir_spl_plot.h"
#include "fir/ir_window_painter.h"
#include "fir/port_ir_synthesis.h"
#include "platform/drawing.h"
#include "records/channel_record.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "records/ir_export_settings.h"
#include "records/project_record.h"
#include "records/shared_buffers.h"

namespace {

constexpr int SPECTRUM_CLEAR_POINTS = 65536;
constexpr int LONG_CLEAR_FLOATS = 536000;

// The driver element of the working copy that feeds `port` (1..16), else element 0.
int Driver_Element_For(const Channel_Record& channel, int port) {
  // When several drivers name the same port, the lowest element wins.
  for (int e = 0; e < MAX_ELEMENTS; ++e)
    if (channel.Geometry[e].Element_Kind == ELEMENT_DRIVER &&
        static_cast<int>(channel.Params[e][P_OUTPUT_PORT]) == port)
      return e;
  return 0;
}

// The plot is 18 rows high and a row of level is 10 dB. At a window height of 400 a row is 20
// pixels, so 0 dB lies at y = 60; a phase of 0 lies at 200 and one of 180 at 20, nine rows higher.
void Draw_SPL_View(double fs_nyquist) {
  Drawing_Context* dc = Get_DC(ir_spl_window);
  if (!dc) return;
  Paint_IR_SPL_Grid(*dc);
  const int W2 = ir_spl_window_width - 80;
  const double g2 = (ir_spl_window_height - 40) / 18.0;
  const int lower = ir_spl_window_height - 21;
  const float* level = ir_spl_curves[IR_DRIVER_LEVEL];
  const float* phase = ir_spl_curves[IR_DRIVER_PHASE];
  auto limit = [lower](double y) {
    // NaN is caught before the cast to int, which would be undefined for it.
    if (std::isnan(y) || y > lower) return lower;
    return y < 19.0 ? 19 : static_cast<int>(y);
  };
  auto x_of = [W2](int l) { return static_cast<int>(double(l) * W2 / 3100.0 + 60.0); };

  const Pen entry = dc->Select_Pen(pen_red_2);
  dc->Text_Out(70, 25, "SPL: EQ Filter (*) Driver");
  dc->Move_To(250, 32);
  dc->Line_To(300, 32);
  for (int l = 0; l < IR_SPL_VALUES; ++l) {
    if (!(log_freq_grid[l] < fs_nyquist)) continue;
    const int x = x_of(l), y = limit(20.0 + 2.0 * g2 - (g2 / 10.0) * level[l]);
    // The first point moves the pen, so no line runs in from the legend stroke.
    if (l == 0) dc->Move_To(x, y);
    dc->Line_To(x, y);
  }
  dc->Text_Out(70, 45, "Phase: EQ Filter (*) Driver");
  dc->Select_Pen(pen_blue_2);
  dc->Move_To(250, 52);
  dc->Line_To(300, 52);
  // Unlike the candidate curves, "NONE" still shows the phase, above -60 dB.
  const double threshold = Hide_Phase_Threshold(ir_hide_phase_index);
  // Visibility is read from level[l + 1], so the loop ends one value early.
  for (int l = 0; l < IR_SPL_VALUES - 1; ++l) {
    if (!(log_freq_grid[l] < fs_nyquist)) continue;
    const int x = x_of(l), y = limit(20.0 + 9.0 * g2 - 0.05 * g2 * phase[l]);
    if (l == 0) dc->Move_To(x, y);
    if (level[l + 1] > threshold) dc->Line_To(x, y);
    else dc->Move_To(x, y);
  }
  dc->Select_Pen(entry);
  Release_DC(ir_spl_window, dc);
}

}  // namespace

// What the driver on the port radiates through the port's FIR, in time and frequency.
void Paint_Driver_Convolution(Drawing_Context& dc) {
  const int N = block_size;
  const int sel = ir_transfer_function;
  if (!work_channel || !ir_fft_work || !ir_dr_values || !ir_spl_curves[IR_DRIVER_LEVEL] ||
      !ir_spl_curves[IR_DRIVER_PHASE] || sel < 0 || sel >= FIR_OUTPUTS)
    return;
  const IR_Plot p(ir_window_width, ir_window_height, ir_time_scale);
  const double fs = Project_Sampling_Rate(pr_file->TQ_Sampling);
  float* conv = ir_fft_work;  // the convolved response
  std::memset(conv, 0, sizeof(float) * 32 * N);
  std::memset(ir_dr_values, 0, sizeof(float) * 32 * N);
  std::memset(ir_work_spectrum, 0, sizeof(float) * 2 * SPECTRUM_CLEAR_POINTS);

  float* F = fir_work_buffer;
  Compute_Complex_FFT(F, 16 * N, -1);
  const Driver_Response& D = work_channel->Responses[Driver_Element_For(*work_channel, sel + 1)];
  // Of the 8N bins, 0 to 4N run from DC to Nyquist inclusive; only these are multiplied.
  for (int k = 0; k <= 4 * N; ++k) {
    const double a = F[2 * k], b = F[2 * k + 1], c = D.re[k], d = D.im[k];
    conv[2 * k] = static_cast<float>(a * c - b * d);
    conv[2 * k + 1] = static_cast<float>(a * d + b * c);
  }
  // The upper bins mirror the lower ones as conjugates, which a real time response needs. With N =
  // 2048, bin 8193 takes the conjugate of bin 8191.
  for (int k = 4 * N + 1; k < 8 * N; ++k) {
    conv[2 * k] = conv[2 * (8 * N - k)];
    conv[2 * k + 1] = -conv[2 * (8 * N - k) + 1];
  }
  // The inverse already scales by 1/(8N), so the taps need no further factor.
  Compute_Complex_FFT(conv, 16 * N, +1);
  const Pen entry = dc.Select_Pen(pen_red_2);
  Draw_IR_Taps(dc, p, conv, 8 * N, 0.0, ir_log_scale == 1, ir_mag_gain);
  dc.Select_Pen(entry);

  float* level = ir_spl_curves[IR_DRIVER_LEVEL];
  float* phase = ir_spl_curves[IR_DRIVER_PHASE];
  for (int l = 0; l < IR_SPL_VALUES; ++l) level[l] = IR_SPL_EMPTY;
  const int rate = pr_file->TQ_Sampling;
  // Limits only the drawing; the mapping below covers the grid without an upper bound.
  const double nyquist = rate == 0 ? 22050.0 : rate == 2 ? 48000.0 : 24000.0;
  float* z = long_fft_buffer;
  std::memset(z, 0, sizeof(float) * LONG_CLEAR_FLOATS);
  // Only the real parts are copied, so any imaginary remainder of the inverse is dropped.
  for (int k = 0; k < 8 * N; ++k) z[2 * k] = conv[2 * k];
  Compute_Complex_FFT(z, 16 * N, -1);
  // The time term is minus 4N samples, half the response: about -0.171 for N = 2048 and fs =
  // 48000.
  Map_Spectrum_To_Grid(z, 8 * N, [](int k) { return double(bin_freq_grid[k]); },
                       std::numeric_limits<double>::infinity(), -4.0 * N / fs, level, phase);
  Fill_Level_Gaps(level, phase);

  // The curves are refreshed even while the SPL window is closed.
  if (ir_spl_window) Draw_SPL_View(nyquist);
}
