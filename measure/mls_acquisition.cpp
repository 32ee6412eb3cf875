/*
 * Carries one MLS measurement from cleared buffers to the Ref and In impulse responses in the
 * view. A live run goes through Prepare_MLS_Run, Start_MLS_Acquisition, End_MLS_Acquisition once
 * the threads are done, and Finish_MLS_Run; a loaded capture enters at Deconvolve_MLS_Capture. The
 * steps hand data on through shared buffers: ref_channel and in_channel are overwritten in place,
 * from split samples to shifted samples to responses. A new excitation may use ref_channel as
 * workspace, so earlier responses do not survive the next run.
 */
#include "measure/mls_acquisition.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "measure/mls_deconvolution.h"
#include "measure/mls_excitation.h"
#include "measure/mls_order.h"
#include "measure/mls_threads.h"
#include "measure/mls_view_state.h"
#include "measure/raw_capture_file.h"
#include "measure/time_windows.h"
#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/pen_table.h"
#include "records/preferences_record.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"

namespace {

constexpr int VIEW_SAMPLES = 2000;
constexpr int VIEW_REF_CURVE = 20;
constexpr int VIEW_IN_CURVE = 21;
constexpr int PEN_MLS_REF = 18;
constexpr int PEN_MLS_IN = 17;
// Bytes (536,000 x 4), whereas Clear takes a count of floats.
constexpr std::size_t RENDER_CLEARED = 2144000;

void Clear(float* buffer, std::size_t count) {
  if (buffer) std::memset(buffer, 0, count * sizeof(float));
}

// Curves of the impulse-response view hold 2000 values with their attributes right behind.
void Fill_View_Curve(int curve, const float* x, int pen) {
  Curve_Buffer* c = mls_curves[curve];
  if (!c) return;
  for (int j = 0; j < VIEW_SAMPLES; ++j) (*c)[j] = x[j] * 0.01f;
  // The attributes take places 2000 to 2005, so a curve buffer must hold at least 2006 floats.
  const Pen_Style& p = pen_table[pen];
  (*c)[VIEW_SAMPLES] = 1.0f;
  (*c)[VIEW_SAMPLES + 1] = float(p.Red);
  (*c)[VIEW_SAMPLES + 2] = float(p.Green);
  (*c)[VIEW_SAMPLES + 3] = float(p.Blue);
  (*c)[VIEW_SAMPLES + 4] = float(p.Thickness);
  (*c)[VIEW_SAMPLES + 5] = float(p.Type);
}

}  // namespace

bool Prepare_MLS_Run() {
  // The refusal comes before the first write, so a run in progress keeps its buffers.
  if (playing_flag.load() == 1) return false;
  fresh_capture = 1;
  for (float* b : {hadamard_work, long_fft_buffer, window_buffer, in_window_buffer, ref_channel,
                   in_channel})
    Clear(b, MLS_CHANNEL_CLEARED);
  if (mls_render_buffer) std::memset(mls_render_buffer, 0, RENDER_CLEARED);
  if (TQ_Driver_Data)
    for (int i = 0; i < DRIVER_LOG_POINTS; ++i) {
      TQ_Driver_Data->Log_SPL[i] = 1.0f;
      TQ_Driver_Data->Log_Phase[i] = 0.0f;
    }
  for (Level_Phase_Point* log : {ref_spectrum_log, in_spectrum_log})
    if (log) std::memset(log, 0, DRIVER_LOG_POINTS * sizeof(Level_Phase_Point));
  ref_peak_index = 0;
  in_peak_index = 0;
  return true;
}

bool Start_MLS_Acquisition(Audio_Run::End_Notice notice) {
  const MLS_Thread_Settings settings = MLS_Settings_From_Globals();
  if (!settings.capture || !settings.render || !mls_bits) return false;
  // The excitation is complete in the render buffer before the threads that play it start.
  Generate_MLS_Excitation(mls_order);
  return Start_MLS_Run(settings, notice);
}

MLS_Acquisition_Result End_MLS_Acquisition() {
  Join_MLS_Run();
  MLS_Acquisition_Result result = Deconvolve_MLS_Capture(MLS_LIVE_DIVISOR);
  // Set last because the deconvolution returns a fresh result; the title gets through even when
  // ran is false.
  result.frame_title = MLS_Run_Error_Title();
  return result;
}

MLS_Acquisition_Result Deconvolve_MLS_Capture(float divisor_24) {
  MLS_Acquisition_Result result;
  if (!mls_capture_buffer || !ref_channel || !in_channel) return result;
  result.ran = true;
  const bool wide = capture_24_bit == 1;
  // The raw bytes are kept before the split: 263,500 frames x 2 channels x 4 bytes is 2,108,000,
  // and half that for 16-bit samples.
  if (mls_saved_capture)
    std::memcpy(mls_saved_capture, mls_capture_buffer, wide ? 2108000 : 1054000);

  const int rate = Sample_Rate_For_Index(std::clamp(mls_sampling_index, 0, 2));
  const double delay_ms = pref_data ? pref_data->Delay_Read_ms : 0.0;
  const int read_offset = MLS_Read_Offset(delay_read, delay_ms, rate);
  const MLS_Split_Peaks peaks =
      Split_MLS_Capture(mls_capture_buffer, capture_24_bit, divisor_24, read_offset,
                        invert_mls_reference, invert_mls_data, ref_channel, in_channel);
  mls_ref_peak = peaks.ref;
  mls_in_peak = peaks.in;

  result.render_count = mls_render_start_count.load();
  result.capture_count = mls_capture_start_count.load();
  mls_start_offset_ms = MLS_Start_Offset_Ms(result.render_count, result.capture_count, ms_per_tick);
  result.shift = MLS_Start_Shift(mls_start_offset_ms, rate);
  // The start offset has to go before the deconvolution, whose peak search looks at no more than
  // the first 100,000 samples. Both channels move by the same amount, which preserves the delay
  // between them.
  Shift_Channel_Left(ref_channel, result.shift);
  Shift_Channel_Left(in_channel, result.shift);

  float in_first = 0.0f;
  ref_peak_index =
      Deconvolve_MLS_Channel(mls_order, ref_channel, -1, window_buffer, long_fft_buffer, nullptr);
  // Ref must come first: In is aligned on the Ref peak, so with peaks at 500 and 644 the
  // difference of 144 samples remains in the responses.
  in_peak_index = Deconvolve_MLS_Channel(mls_order, in_channel, ref_peak_index, window_buffer,
                                         long_fft_buffer, &in_first);
  char title[128];
  std::snprintf(title, sizeof title, "Ref %d,  Meas %d, IR[Meas] %.1f, Delta %d  ", ref_peak_index,
                in_peak_index, double(in_first), in_peak_index - ref_peak_index);
  result.spl_title = title;
  Fill_MLS_View_Curves();
  return result;
}

void Fill_MLS_View_Curves() {
  if (!ref_channel || !in_channel) return;
  Fill_View_Curve(VIEW_REF_CURVE, ref_channel, PEN_MLS_REF);
  Fill_View_Curve(VIEW_IN_CURVE, in_channel, PEN_MLS_IN);
}

void Finish_MLS_Run() {
  // The windows are built before the flag drops, so Prepare_MLS_Run keeps refusing until they are
  // done.
  Build_Time_Windows();
  playing_flag.store(0);
}
