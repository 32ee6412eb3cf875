/*
 * Turns one location's two-channel capture into impulse responses and a level and phase per
 * analysis bin. The capture, fresh or read from a file, is split into ref_channel and in_channel;
 * the settings are then copied, the analysis works in place on those channels and the shared work
 * arrays, and the store step copies into the location's curves as much as was reached. The steps
 * must run in that order and not overlap, since they hand data on through these arrays. The
 * analysis counts its stages in an atomic and looks for a cancel between them.
 */
#include "measure/room_eq_location.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "fir/complex_fft.h"
#include "measure/mls_deconvolution.h"
#include "design/channel_store.h"
#include "design/pane_state.h"
#include "measure/mls_order.h"
#include "measure/mls_run_state.h"
#include "measure/mls_sequence.h"
#include "measure/room_eq_dialog_state.h"
#include "measure/room_eq_state.h"
#include "measure/time_windows.h"
#include "platform/threads.h"
#include "records/channel_record.h"
#include "records/decimal_text.h"
#include "records/engine_globals.h"
#include "records/frame_globals.h"
#include "records/pen_table.h"
#include "records/record_settings.h"
#include "records/safe_file_io.h"
#include "records/shared_buffers.h"

namespace {

constexpr int CHANNEL_SPAN = 268000;       // samples of a channel the alignment works on
constexpr int IR_SAMPLES = 3100;
constexpr double DEG_PER_RAD = 57.288;
// Where the text fields after the samples begin: 1,053,999 + 8 is 1,054,007, the shorter 16-bit
// file size accepted below, and + 28 is the longer one. The 24-bit sizes follow the same pattern.
constexpr std::size_t RAW_16 = 1053999, RAW_24 = 2107999;

// Pen p of the table into the attributes of a 3,100-sample curve.
void Apply_Short_Pen(Curve_Buffer& curve, int pen) {
  // A short curve keeps its attributes right behind its 3,100 samples, in slots 3100 to 3105, and
  // not in the named fields of a full curve.
  const Pen_Style& s = pen_table[pen];
  curve[3100] = 1.0f;
  curve[3101] = float(s.Red);
  curve[3102] = float(s.Green);
  curve[3103] = float(s.Blue);
  curve[3104] = float(s.Thickness);
  curve[3105] = float(s.Type);
}

void Apply_Curve_Pen(Curve_Buffer& curve, int pen) {
  curve.Visible = 1.0f;
  Apply_Pen_To_Curve(pen_table[pen], curve);
}

// A trailer field's number ("9e99" and "nan" included) saturated into an int.
int Field(const std::vector<char>& file, std::size_t at) { return Decimal_Text_Int(file.data() + at, 4); }

}  // namespace

// Checks the size first, then the fields, then the bit depth against the current setting; the
// result tells by its outcome whether the bytes may be used.
Saved_Capture_File Read_Saved_Capture_File(const std::string& path, int capture_24_bit) {
  Saved_Capture_File saved;
  saved.capture_24_bit = capture_24_bit;
  // Drops the bytes as well, so that a refused file's samples cannot be loaded by mistake.
  const auto refuse = [&saved](const char* text) {
    saved.outcome = Saved_Capture_File::refused;
    saved.message = text;
    saved.bytes.clear();
    return saved;
  };
  // The size is checked before anything is read: no file of this kind is larger.
  const File_Result read = Read_Whole_File(path, RQ_FILE_LARGEST, &saved.bytes);
  if (read == File_Result::too_large) return refuse("This IR File is NOT Recognized");
  if (read != File_Result::ok) {
    saved.outcome = Saved_Capture_File::unreadable;
    // For an unreadable file the message is the path, not a sentence.
    saved.message = path;
    return saved;
  }
  const std::vector<char>& file = saved.bytes;
  const std::size_t size = file.size();
  const bool known = size == 1054007 || size == 1054027 || size == 2108007 || size == 2108027;
  saved.raw = size < 2000000 ? RAW_16 : RAW_24;
  // The fields are read just from files of a known size; in a shorter one the offset could lie
  // beyond the end. The -1 leads to the refusal below.
  int rate = known ? Field(file, saved.raw) : -1;
  // The digits 4 to 6 mean the same rates as 0 to 2, so 5 becomes 1. A 3 stays 3 and a 7 becomes
  // 3, and both are refused.
  if (rate >= 4) rate -= 4;
  const int length = known ? Field(file, saved.raw + 4) : -1;
  // Indexes the work arrays cannot hold would read past them: refuse those files too.
  if (!known || rate < 0 || rate > 2 || length < 0 || length > 5) return refuse("This IR File is NOT Recognized");
  if (size == 1054007 && capture_24_bit == 1) return refuse("MLS  Is Set To 24bit");
  if (size == 1054027 && capture_24_bit == 1) return refuse("MLS Is Set To 24bit");
  if (size >= 2108007 && capture_24_bit == 0) return refuse("MLS  Is Set To 16bit");
  // The longer trailer has a third field, 8 bytes in, which sets the depth flag; with the short
  // one the caller's value stays.
  if (size == 1054027 || size == 2108027) saved.capture_24_bit = Field(file, saved.raw + 8) == 1 ? 1 : 0;
  saved.rate = rate;
  saved.length = length;
  saved.outcome = Saved_Capture_File::loaded;
  return saved;
}

// Keeps a copy of the raw capture, twice as many bytes for 24-bit samples, and splits the capture
// into the two channels, whose peaks go to the level meter.
void Keep_Room_EQ_Capture(bool samples_24) {
  std::memcpy(mls_saved_capture, mls_capture_buffer, samples_24 ? 2108000 : 1054000);
  const MLS_Split_Peaks peaks =
      Split_MLS_Capture(mls_capture_buffer, samples_24 ? 1 : 0, MLS_LIVE_DIVISOR, 0,
                        invert_mls_reference, invert_mls_data, ref_channel, in_channel);
  room_eq_ref_peak = peaks.ref;
  room_eq_in_peak = peaks.in;
}

float Room_EQ_Meter_Scale(bool samples_24) { return samples_24 ? 1200.0f : 904.0f; }

namespace {

// Copies the start of a channel at a hundredth of its size, so 1450 is drawn as 14.5; the channel
// itself stays as it is for the analysis.
void Store_Impulse(int entry, const float* channel, int pen) {
  Curve_Buffer& curve = *room_eq_curves[entry];
  for (int i = 0; i < IR_SAMPLES; ++i) curve[i] = channel[i] * 0.01f;
  Apply_Short_Pen(curve, pen);
}

// Forward transform of M windowed samples of `channel` from `start` into spectrum (2M floats).
void Windowed_Spectrum(const float* channel, int start, int m, float* spectrum) {
  for (int x = 0; x < m; ++x) {
    // Real and imaginary parts alternate in the array and the input is real, so the odd places are
    // zeroed; left over values there would enter the transform.
    spectrum[2 * x] = channel[start + x] * window_buffer[x];
    spectrum[2 * x + 1] = 0.0f;
  }
  Compute_Complex_FFT(spectrum, 2 * m, -1);
}

// Ratio of the analysis-bin spacing g to the MLS bin spacing df, from the pairs the
// measurement supports; 0 for any other pair.
int Stride(double g, double df) {
  // Each row is an analysis spacing and each column an MLS spacing, both halving or doubling step
  // by step. A spacing of 11.72 Hz against 0.183 Hz is row 0, column 0 and gives 64; 2.93 against
  // 0.366 is row 2, column 1 and gives 64 >> 3 = 8.
  const double g_low[4] = {11.5, 5.8, 2.9, 1.4}, g_high[4] = {12, 5.9, 2.95, 1.5};
  const double d_low[4] = {0.17, 0.34, 0.72, 1.4}, d_high[4] = {0.19, 0.38, 0.75, 1.5};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (g > g_low[r] && g < g_high[r] && df > d_low[c] && df < d_high[c]) return 64 >> (r + c);
  return 0;
}

// The start delay: a render side that began 11 ms or more after the capture side moves
// both channels that much earlier.
void Remove_Start_Delay(const Room_EQ_Location_Inputs& in, std::vector<Debug_Text>& texts) {
  // The counts are the counter's low 32 bits: their signed difference survives a wrap.
  const int od = MLS_Start_Offset_Ms(in.render_count, in.capture_count, in.ms_per_tick);
  char text[96];
  std::snprintf(text, sizeof text, "R = %d, C = %d, Od = %d", int(in.render_count),
                int(in.capture_count), od);
  texts.push_back({600, 60, text});
  // Smaller and negative offsets leave the channels where they are.
  if (od < 11) return;
  const int k = MLS_Start_Shift(od, in.rate);
  std::snprintf(text, sizeof text, "D1 = %d, k = %d", od, k);
  texts.push_back({600, 40, text});
  // Both channels move by the same k, so the In delay relative to the Ref is not changed.
  Shift_Channel_Left(ref_channel, k);
  Shift_Channel_Left(in_channel, k);
}

// The location's level and phase per analysis bin into room_eq_response: the In level plus
// the Ref's shortfall from its maximum plus Add_dB, the In phase less the Ref's and the delay.
void Location_Response(const Room_EQ_Location_Inputs& in, const std::atomic<bool>& cancel,
                       std::atomic<int>& done) {
  // The first two work arrays hold spectra as pairs of floats; the other two hold one value per
  // MLS bin, the Ref's level correction and its phase.
  float* ref_spectrum = mls_spectrum_work[0];
  float* in_spectrum = mls_spectrum_work[1];
  float* ref_correction_fine = mls_spectrum_work[2];
  float* ref_phase_fine = mls_spectrum_work[3];
  // One more than the sequence length is a power of two, as the transform needs: order 18 gives
  // 262144 points, 0.183 Hz apart at 48000 samples per second.
  const int m = MLS_Length(in.order) + 1;
  const double df = double(in.rate) / m;
  Prepare_FFT_Tables(2 * m);
  Windowed_Spectrum(ref_channel, MLS_LEAD_IN, m, ref_spectrum);
  const int bins = std::min(CURVE_BINS, m);
  float largest = 0.0f;
  for (int i = 0; i < bins; ++i) {
    const double re = ref_spectrum[2 * i], im = ref_spectrum[2 * i + 1];
    // The tiny addend keeps the logarithm finite for an empty bin, and the floor keeps the Ref
    // level positive, so a bin below 0 dB counts as about 0.
    const float level = std::max(float(10.0 * std::log10(re * re + im * im + 1e-16)), 0.0001f);
    ref_correction_fine[i] = level;
    ref_phase_fine[i] = float(std::atan2(im, re == 0.0 ? 1e-10 : re));
    largest = std::max(largest, std::fabs(level));
  }
  // Needs a second pass because the maximum is known just after the first. With a maximum of 80
  // dB, a Ref bin at 74 gets +6 to make up for the weaker excitation.
  for (int i = 0; i < bins; ++i) ref_correction_fine[i] = largest - ref_correction_fine[i];
  done.fetch_add(1);
  if (cancel.load()) return;

  // The In window starts at the cursor, while the Ref window starts at the fixed lead-in.
  Windowed_Spectrum(in_channel, std::clamp(in.cursor, 0, CHANNEL_SPAN), m, in_spectrum);
  const double t = in.add_delay_ms * 0.001;
  for (int b = 0; b < m; ++b) {
    const double w = 6.283185307179586 * b * df;
    // Both parts are copied before either is written, since each result needs the two old values.
    // The rotation by -w * t delays the signal and leaves its level alone: 1 ms at 250 Hz turns
    // the phase by -90 degrees.
    const double re = in_spectrum[2 * b], im = in_spectrum[2 * b + 1];
    in_spectrum[2 * b] = float(re * std::cos(w * t) + im * std::sin(w * t));
    in_spectrum[2 * b + 1] = float(-re * std::sin(w * t) + im * std::cos(w * t));
  }
  const int s = Stride(in.bin_spacing, df);
  // Every s-th MLS bin falls on an analysis bin: with s = 64, bin 128 fills response 2. For s = 0
  // the loop does not run and the response keeps its preset values.
  for (int b = 0; s > 0 && b < bins; b += s) {
    const double re = in_spectrum[2 * b], im = in_spectrum[2 * b + 1];
    // The Ref phase is taken off by rotation, so the angle comes out wrapped: an In phase of 170
    // and a Ref phase of -170 degrees give -20, not 340.
    const double f = ref_phase_fine[b];
    double x = re * std::cos(f) + im * std::sin(f);
    const double y = -re * std::sin(f) + im * std::cos(f);
    if (x == 0.0) x = 1e-12;
    room_eq_response[b / s] = {float(10.0 * std::log10(re * re + im * im + 1e-16) + ref_correction_fine[b] + in.add_db),
                               float(std::atan2(y, x) * DEG_PER_RAD)};
  }
  done.fetch_add(1);
}

}  // namespace

// Copies the settings the analysis works from, so later changes of the controls do not reach it.
// It needs a valid channel and element and a built frequency grid.
Room_EQ_Location_Inputs Take_Room_EQ_Location_Inputs() {
  Room_EQ_Location_Inputs in;
  in.order = mls_order;
  in.rate = Sample_Rate_For_Index(std::clamp(mls_sampling_index, 0, 2));
  in.cursor = ir_cursor_bin;
  in.window_width = Decimal_Text_Int(window_width_text);
  const Element_Params& p = work_channel->Params[selected_element];
  in.add_delay_ms = p[P_ADD_DELAY_MS];
  in.add_db = p[P_ADD_DB];
  // The frequency of bin 1 serves as the spacing of the grid.
  in.bin_spacing = bin_freq_grid[1];
  in.render_count = mls_render_start_count.load();
  in.capture_count = mls_capture_start_count.load();
  in.ms_per_tick = 1000.0 / double(Performance_Counter_Frequency());
  window_type = 0;  // the equaliser windows with the rectangle alone
  return in;
}

Room_EQ_Location_Analysis Analyse_Room_EQ_Location(const Room_EQ_Location_Inputs& in,
                                                   const std::atomic<bool>& cancel,
                                                   std::atomic<int>& done) {
  Room_EQ_Location_Analysis a;
  // Comes before the deconvolution, since the peaks found there depend on where the channels
  // begin.
  Remove_Start_Delay(in, a.debug_texts);
  const int d = MLS_Length(in.order);
  const int p_r = Deconvolve_MLS_Channel(in.order, ref_channel, -1, window_buffer, long_fft_buffer, nullptr);
  done.fetch_add(1);
  if (cancel.load()) return a;
  // The In channel is processed in two passes because the second needs the results of both
  // channels' first steps.
  const int p_i = MLS_First_Pass(in.order, in_channel, window_buffer, long_fft_buffer, nullptr);
  done.fetch_add(1);
  // Set before each test, so that an early return tells the store step how many curves it may
  // write.
  a.reached = Room_EQ_Location_Analysis::no_response;
  if (p_r == 0 || p_i == 0) {
    a.box = Box_Message{"Please Generate Impulse Response First"};
    return a;
  }
  // A fresh result is returned here because this one is already marked as no_response, for which
  // the Ref curve would be stored.
  if (cancel.load()) return Room_EQ_Location_Analysis{};
  MLS_Second_Pass(in.order, in_channel, p_i, p_r, window_buffer, long_fft_buffer);  // keeps the In delay relative to the Ref
  done.fetch_add(1);

  float* ref_correction_fine = mls_spectrum_work[2];
  float* ref_phase_fine = mls_spectrum_work[3];
  std::fill(ref_correction_fine, ref_correction_fine + CURVE_BINS, 0.0f);
  std::fill(ref_phase_fine, ref_phase_fine + CURVE_BINS, 0.0f);
  // -160 dB is 10 * log10(1e-16), the level of an empty bin; analysis bins that the measurement
  // does not reach keep it.
  for (int k = 0; k < CURVE_BINS; ++k) room_eq_response[k] = {-160.0f, 0.0f};
  a.reached = Room_EQ_Location_Analysis::window_too_long;
  // The window must fit into the sequence: a width of 9600 samples is refused with 8191 and
  // accepted with 16383. Both impulses are still stored.
  if (d < in.window_width) {
    a.box = Box_Message{"Please reduce Timw Window Length"};
    return a;
  }
  // The passes above were handed window_buffer as well, so the window is built after them and just
  // before the spectra use it.
  Build_Time_Windows();
  done.fetch_add(1);
  if (cancel.load()) return Room_EQ_Location_Analysis{};
  Location_Response(in, cancel, done);
  // The response may have stopped halfway, so the cancel is tested once more before the result is
  // called complete.
  if (cancel.load()) return Room_EQ_Location_Analysis{};
  a.reached = Room_EQ_Location_Analysis::complete;
  return a;
}

// Each stage reached adds curves: the Ref impulse, then the In impulse, then the overlay, level
// and phase. Curves of stages not reached keep what they held.
void Store_Room_EQ_Location_Curves(const Room_EQ_Location_Analysis& a, int location) {
  using A = Room_EQ_Location_Analysis;
  if (a.reached == A::cancelled) return;
  Store_Impulse(RQ_REF_IMPULSE + location, ref_channel, 18);
  if (a.reached == A::no_response) return;
  Store_Impulse(RQ_IN_IMPULSE + location, in_channel, 17);
  if (a.reached != A::complete) return;
  Curve_Buffer& overlay = *room_eq_curves[RQ_WINDOW_OVERLAY];
  overlay[2000] = 1.0f;
  for (int i = 0; i < 2000; ++i)
    overlay[i] = (i >= ir_cursor_bin && i > 0) ? window_buffer[i - ir_cursor_bin] * 145.0f : 0.0f;
  Curve_Buffer& level = *room_eq_curves[RQ_LOCATION_LEVEL + location];
  Curve_Buffer& phase = *room_eq_curves[RQ_LOCATION_PHASE + location];
  // Levels are stored 90 dB lower, 75 as -15; the dialog's readout adds the 90 again.
  for (int k = 0; k < CURVE_BINS; ++k) {
    level[k] = room_eq_response[k].Level_dB - 90.0f;
    phase[k] = room_eq_response[k].Phase_Deg;
  }
  Apply_Curve_Pen(level, 1);
  level.Has_Data = 1.0f;
  Apply_Curve_Pen(phase, 2);
}

// Tests that the arrays exist, not how long they are. The analysis and the store step use them
// without tests, so this has to hold before either runs.
bool Room_EQ_Work_Arrays_Ready() {
  for (const void* a : {static_cast<const void*>(ref_channel), static_cast<const void*>(in_channel),
                        static_cast<const void*>(hadamard_work), static_cast<const void*>(long_fft_buffer),
                        static_cast<const void*>(window_buffer), static_cast<const void*>(in_window_buffer),
                        static_cast<const void*>(mls_render_buffer), static_cast<const void*>(mls_bits),
                        static_cast<const void*>(mls_input_permutation), static_cast<const void*>(mls_output_permutation)})
    if (!a) return false;
  for (float* s : mls_spectrum_work)
    if (!s) return false;
  for (Curve_Buffer* c : room_eq_curves)
    if (!c) return false;
  return room_eq_response != nullptr;
}

std::string Room_EQ_Location_Path() {
  constexpr const char* names[] = {"Front_Left", "Centre", "Front_Right", "Rear_Left", "Subwoofer", "Rear_Right"};
  std::string path = start_dir;
  // For another channel number the directory alone is returned, with no file name. Channel 5 at
  // location 2 gives "Subwoofer_L3.res", joined to the directory without a separator.
  if (active_channel >= 1 && active_channel <= 6) {
    char name[40];
    std::snprintf(name, sizeof name, "%s_L%d.res", names[active_channel - 1],
                  std::clamp(room_eq_location, 0, 5) + 1);
    path += name;
  }
  return path;
}

// The caller's buffer must hold the raw bytes and 8 more.
void Build_Room_EQ_Location_File(const std::uint8_t* saved_capture, int sampling_index,
                                 int length_index, std::uint8_t* file) {
  std::memcpy(file, saved_capture, RQ_FILE_RAW_BYTES);
  // The zeros end each one-digit text within its four bytes. Rate 1 and length 5 are written as
  // "1" and "5", four bytes apart, as the reader's two fields are.
  std::memset(file + RQ_FILE_RAW_BYTES, 0, 8);
  // The clamp keeps the field to a single digit.
  file[RQ_FILE_RAW_BYTES] = static_cast<std::uint8_t>('0' + std::clamp(sampling_index, 0, 9));
  file[RQ_FILE_RAW_BYTES + 4] = static_cast<std::uint8_t>('0' + std::clamp(length_index, 0, 9));
}

