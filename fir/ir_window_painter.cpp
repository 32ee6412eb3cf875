/*
 * Paints the impulse-response plot from dialog settings held in shared globals. Frame, mask, grid
 * and scales come first, then the two windows are filled and drawn, and last either the measured
 * capture or a freshly synthesised FIR is plotted. The windows have to be filled before either
 * plot, because both weight their samples with window_buffer. The filling of the output window and
 * the synthesis are separate functions that take their target buffers as arguments, so they also
 * work without a drawing context.
 */
#include "fir/ir_window_painter.h"

#include <cmath>
#include <cstring>

#include "fir/fir_windows.h"
#include "fir/ir_child_windows.h"
#include "fir/ir_plot_frame.h"
#include "fir/port_ir_synthesis.h"
#include "records/engine_globals.h"
#include "records/gdi_objects.h"
#include "records/ir_export_settings.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"

namespace {

constexpr Colour kFineGrey = Make_Colour(196, 196, 196);
constexpr int IN_CHANNEL_SAMPLES = 1072000;

// a, b by [TQ_Buffer_Size][curve - 1][TQ_Sampling].
constexpr Mask_Constants kMask[4][3][3] = {
    {{{98, 4.3f}, {80, 4.0f}, {20, 2.0f}},
     {{276, 5.3f}, {222, 5.0f}, {39.5f, 2.5f}},
     {{7, 1.5f}, {7, 1.8f}, {7, 3.6f}}},
    {{{1450, 8.2f}, {1250, 8.0f}, {80, 4.0f}},
     {{2000, 8.2f}, {1700, 8.0f}, {110, 4.0f}},
     {{7, 1.3f}, {7, 1.5f}, {7, 3.0f}}},
    {{{6800, 15}, {4200, 14}, {146, 7}},
     {{9400, 15}, {5800, 14}, {205, 7}},
     {{7, 0.9f}, {7, 1.0f}, {7, 2.0f}}},
    {{{1250, 24}, {800, 22}, {80, 12}},
     {{1750, 24}, {1100, 22}, {112, 12}},
     {{7, 0.65f}, {7, 0.7f}, {7, 1.4f}}},
};

// Pins an index into 0 .. last, so that odd settings still pick an existing table row.
int Clamp_Index(int v, int last) { return v < 0 ? 0 : v > last ? last : v; }

// Reads pr_file unchecked, so the caller must have a project. The two rising curves cover samples
// 0 .. 4N in steps of two, the falling one 4N .. 16N.
void Draw_Temporal_Mask(Drawing_Context& dc, const IR_Plot& p, int N) {
  const int size = Clamp_Index(TQ_Buffer_Size, 3);
  const int rate = Clamp_Index(pr_file->TQ_Sampling, 2);
  const double c = size <= 1 ? 2.69 : size == 2 ? 2.48 : 2.23;
  const double g = p.g;
  struct Curve {
    const Pen* pen;
    double base;  // divisions from the top line
    int count;
    int start;    // first sample position
    int step;     // sample positions per point
    bool rising;
  };
  const Curve curves[3] = {{&pen_green_2, 6, 2 * N, 0, 2, true},
                           {&pen_magenta_2, 8, 2 * N, 0, 2, true},
                           {&pen_magenta_2, 8, 12 * N, 4 * N, 1, false}};
  for (int n = 0; n < 3; ++n) {
    const Curve& cv = curves[n];
    const Mask_Constants m = kMask[size][n][rate];
    const Pen old = dc.Select_Pen(*cv.pen);
    IR_Curve curve(dc, p, IR_Curve_Lower(p));
    for (int i = 0; i < cv.count; ++i) {
      // j counts points and not samples, so on the rising curves it ends at 2N although they span
      // 4N samples.
      const double j = i + 1;  // counts undrawn points too
      const double e = cv.rising ? std::exp(-(c * N - j) / (N / double(m.b)))
                                 : std::exp(-j / (N * double(m.b)));
      // Larger e lifts the curve. For the first curve at size 0 and rate 0, j = 2N gives e =
      // exp(-0.69 * 4.3) = 0.0515; times 98 that is 5.04 divisions up from the sixth, ending 0.96
      // below the top.
      const double y = 21.0 + cv.base * g - double(m.a) * g * e;
      curve.Point(p.X(cv.start + double(cv.step) * i), static_cast<float>(y));
    }
    dc.Select_Pen(old);
  }
}

void Draw_Level_Scales(Drawing_Context& dc, const IR_Plot& p) {
  const Font old = dc.Select_Font(small_font);
  dc.Set_Background_Mode(Background_Mode::Transparent);
  // Two columns share the 18 divisions: 90 .. -90 at x = 30 and 10 .. -170 at x = 5.
  for (int k = 0; k <= 18; ++k) {
    const int y = static_cast<int>(k * p.g + 10.0f);
    Text_Printf(dc, 30, y, "%.0f", 90.0 - 10.0 * k);
    Text_Printf(dc, 5, y, "%.0f", 10.0 - 10.0 * k);
  }
  dc.Text_Out(5, p.H - 18, "dB");
  dc.Select_Font(old);
}

void Draw_Measured_IR(Drawing_Context& dc, const IR_Plot& p, int N) {
  if (!in_channel) return;
  const int M = pr_file->TQ_Sampling == 2 ? 8 * N : 16 * N;
  // Without "SPL Only EQ" reading starts 4N samples ahead of the cursor, so the cursor's sample
  // appears at position 4N.
  const int o = pr_file->SPL_Only_EQ == 1 ? 0 : -4 * N;
  const Pen old = dc.Select_Pen(pen_red_2);
  IR_Curve curve(dc, p, IR_Curve_Lower(p));
  for (int i = 0; i < M; ++i) {
    // Positions before the capture's start or past its end read as silence.
    const long long at = static_cast<long long>(ir_cursor_bin) + i + o;
    const double sample = at >= 0 && at < IN_CHANNEL_SAMPLES ? in_channel[at] : 0.0;
    const double u = sample * window_buffer[i];
    const float y = ir_log_scale == 1
                        ? p.Log_Y(20.0 * ir_mag_gain * 3.6e-7 * u)
                        : static_cast<float>(20.0 + 9.0 * p.g - 20.0 * ir_mag_gain * 0.0001 * u);
    curve.Point(p.X(i), y);
  }
  dc.Select_Pen(old);
}

}  // namespace

// curve counts from 1 and is the middle index of the table although it is the last argument: (2,
// 0, 3) reads kMask[2][2][0], which is {7, 0.9}.
Mask_Constants Temporal_Mask_Constants(int size, int rate, int curve) {
  return kMask[Clamp_Index(size, 3)][Clamp_Index(curve - 1, 2)][Clamp_Index(rate, 2)];
}

void Fill_Shown_Output_Window(float* out_window, int N, bool spl_only, int length, int type) {
  // The synthesis multiplies by this window, so 1.0 leaves the taps as they are wherever no
  // fade-in is written.
  for (int j = 0; j < 32 * N; ++j) out_window[j] = 1.0f;
  if (spl_only) Fill_Output_Fade_In(out_window, length, type);
}

void Synthesise_Shown_IR(int sel, bool spl_only, const float* out_window, float* stored,
                         const IR_Synthesis_Buffers& buffers) {
  const int N = block_size;
  Synthesise_Port_IR_As_Built(sel, spl_only, out_window, buffers);
  std::memcpy(stored, buffers.work, sizeof(float) * 16 * N);
  // The real parts of these samples keep what stored held before. With N = 512, floats 0 .. 8191
  // are copied and the odd floats 8193 .. 32767 cleared, so stored needs 64N floats.
  for (int k = 8 * N; k < 32 * N; ++k) stored[2 * k + 1] = 0.0f;
}

int Paint_IR_Window(Drawing_Context& dc, int frame_only) {
  const int N = block_size;
  const IR_Plot p(ir_window_width, ir_window_height, ir_time_scale);
  // The fallback rate lets the frame and its marks be drawn without a project.
  const double fs = pr_file ? Project_Sampling_Rate(pr_file->TQ_Sampling) : 48000.0;
  const bool ready = pr_file && IR_Buffers_Ready(N);

  Draw_IR_Frame(dc, p);
  if (ready && ir_show_temporal_mask == 1) Draw_Temporal_Mask(dc, p, N);
  Draw_IR_Level_Grid(dc, p);
  Draw_Level_Scales(dc, p);
  Draw_IR_Partition_Marks(dc, p, N, fs, 16);
  // Below 10 the step N / 10 would be 0 and the inner loop would not end. N = 512 gives steps of
  // 51.
  if (ir_fine_time_scale == 1 && N >= 10) {
    for (int start = 0; start < 32 * N; start += N)
      for (int j = 0; j < N; j += N / 10) Draw_IR_Time_Line(dc, p, p.X(start + j), kFineGrey);
  }
  Draw_IR_Title(dc, p);
  // Leaves before a window or export buffer is written.
  if (frame_only == 1 || !ready) return 0;

  const int sel = ir_transfer_function;
  if (sel < 0 || sel >= FIR_OUTPUTS) return 0;
  const bool spl_only = pr_file->SPL_Only_EQ != 0;

  // The windows of this synthesis: the dialog's length and type, not the stored ones.
  std::memset(in_window_buffer, 0, sizeof(float) * COMMON_WINDOW_CLEAR_FLOATS);
  float* out_window = fir_output_windows[sel];
  Fill_Shown_Output_Window(out_window, N, spl_only, ir_window_length, ir_window_type);
  Fill_Common_FIR_Window_Into(window_buffer, N, spl_only, wide_window != 0);

  Draw_IR_Window_Curve(dc, p, pen_blue_2, window_buffer, 16 * N);
  Draw_IR_Window_Curve(dc, p, pen_dark_green, out_window, 16 * N);

  // The capture is plotted with the windows filled above, and ir_export_buffers keeps its earlier
  // contents.
  if (ir_from_mls == 1) {
    Draw_Measured_IR(dc, p, N);
    return 0;
  }

  float* stored = ir_export_buffers[sel];
  Synthesise_Shown_IR(sel, spl_only, out_window, stored, Shared_IR_Synthesis_Buffers());

  const Pen old = dc.Select_Pen(pen_green_2);
  Draw_IR_Taps(dc, p, stored, 8 * N, 0.0, ir_log_scale == 1, ir_mag_gain);
  dc.Select_Pen(old);

  if (ir_convolve_driver == 1) Paint_Driver_Convolution(dc);
  // Runs after the FIR is stored and drawn, since it refills window_buffer and fir_work_buffer
  // with its own synthesis.
  if (ir_show_minimum_phase == 1) Paint_Minimum_Phase_IR(dc);
  return 0;
}
