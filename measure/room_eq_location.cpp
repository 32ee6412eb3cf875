#include "measure/room_eq_location.h"

#include "measure/mls_view_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "fir/complex_fft.h"
#include "measure/mls_deconvolution.h"
#include "measure/mls_excitation.h"
#include "measure/input_level_meter.h"
#include "measure/mls_order.h"
#include "measure/mls_run_state.h"
#include "measure/mls_sequence.h"
#include "measure/room_eq_recompute_job.h"
#include "measure/room_eq_dialog_state.h"
#include "measure/room_eq_state.h"
#include "measure/room_eq_threads.h"
#include "measure/time_windows.h"
#include "platform/controls.h"
#include "platform/cursors.h"
#include "platform/dialogs.h"
#include "platform/drawing.h"
#include "platform/modal_dialogs.h"
#include "platform/windows.h"
#include "records/channel_record.h"
#include "design/channel_store.h"
#include "design/pane_state.h"
#include "records/decimal_text.h"
#include "records/engine_globals.h"
#include "records/frame_globals.h"
#include "records/frame_handles.h"
#include "records/message_boxes.h"
#include "records/pen_table.h"
#include "records/record_settings.h"
#include "records/safe_file_io.h"
#include "records/shared_buffers.h"
#include "resources/room_eq_template.h"

namespace {

constexpr int WORK_CLEARED = 536000;       // floats of each work array cleared per run
constexpr int CHANNEL_SPAN = 268000;       // samples of a channel the alignment works on
constexpr int CAPTURE_FRAMES = 263499;
constexpr int PEAK_SEARCH = 100000;
constexpr int IR_SAMPLES = 3100;
constexpr int LEAD_IN = 50;
constexpr double DEG_PER_RAD = 57.288;
constexpr std::size_t RAW_16 = 1053999, RAW_24 = 2107999;

int Rate() {
  constexpr int rates[3] = {44100, 48000, 96000};
  return rates[std::clamp(mls_sampling_index, 0, 2)];
}

Element_Params& Element() { return work_channel->Params[selected_element]; }

void Box(Window owner, const std::string& text) {
  Show_Message_Box(owner, text, TQ_MESSAGE_CAPTION, WARNING_BOX);
}

// Pen p of the table into the attributes of a 3,100-sample curve.
void Apply_Short_Pen(Curve_Buffer& curve, int pen) {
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

// The two inputs of a capture image into ref_channel and in_channel with the measurement
// scale, and their peaks. 24-in-32 samples count (s >> 8) / 102, 16-bit samples unscaled.
void Convert_Capture(const std::uint8_t* capture, bool samples_24) {
  float ref_peak = 0, in_peak = 0;
  for (int j = 0; j < CAPTURE_FRAMES; ++j) {
    float ref, in;
    if (samples_24) {
      std::int32_t w[2];
      std::memcpy(w, capture + 8 * std::size_t(j), 8);
      ref = float(w[0] >> 8) / 102.0f;
      in = float(w[1] >> 8) / 102.0f;
    } else {
      std::int16_t s[2];
      std::memcpy(s, capture + 4 * std::size_t(j), 4);
      ref = s[0];
      in = s[1];
    }
    ref_channel[j] = ref * float(invert_mls_reference);
    in_channel[j] = in * float(invert_mls_data);
    if (samples_24 || j < 131750) {
      ref_peak = std::max(ref_peak, std::fabs(ref_channel[j]));
      in_peak = std::max(in_peak, std::fabs(in_channel[j]));
    }
  }
  room_eq_ref_peak = ref_peak;
  room_eq_in_peak = in_peak;
}

// Keeps the capture for the location file, converts it and shows its peaks (16-bit peaks
// on their own scale).
void Keep_Capture(Window dialog, bool samples_24) {
  std::memcpy(mls_saved_capture, mls_capture_buffer, samples_24 ? 2108000 : 1054000);
  Convert_Capture(mls_capture_buffer, samples_24);
  const float scale = samples_24 ? 1200.0f : 904.0f;
  Paint_Input_Level_Meter(Get_Dialog_Item(dialog, ID_RQ_LEVEL_METER), room_eq_in_peak / scale,
                          room_eq_ref_peak / scale);
}

// A trailer field's number ("9e99" and "nan" included) saturated into an int.
int Field(const std::vector<char>& file, std::size_t at) { return Decimal_Text_Int(file.data() + at, 4); }

}  // namespace

Saved_Capture_File Read_Saved_Capture_File(const std::string& path, int capture_24_bit) {
  Saved_Capture_File saved;
  saved.capture_24_bit = capture_24_bit;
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
    saved.message = path;
    return saved;
  }
  const std::vector<char>& file = saved.bytes;
  const std::size_t size = file.size();
  const bool known = size == 1054007 || size == 1054027 || size == 2108007 || size == 2108027;
  saved.raw = size < 2000000 ? RAW_16 : RAW_24;
  int rate = known ? Field(file, saved.raw) : -1;
  if (rate >= 4) rate -= 4;
  const int length = known ? Field(file, saved.raw + 4) : -1;
  // Indexes the work arrays cannot hold would read past them: refuse those files too.
  if (!known || rate < 0 || rate > 2 || length < 0 || length > 5) return refuse("This IR File is NOT Recognized");
  if (size == 1054007 && capture_24_bit == 1) return refuse("MLS  Is Set To 24bit");
  if (size == 1054027 && capture_24_bit == 1) return refuse("MLS Is Set To 24bit");
  if (size >= 2108007 && capture_24_bit == 0) return refuse("MLS  Is Set To 16bit");
  if (size == 1054027 || size == 2108027) saved.capture_24_bit = Field(file, saved.raw + 8) == 1 ? 1 : 0;
  saved.rate = rate;
  saved.length = length;
  saved.outcome = Saved_Capture_File::loaded;
  return saved;
}

namespace {

// "Use Saved IR": a raw capture file into the capture buffers. False when nothing was
// loaded and the run stops; true also when the file could not be opened (the run then
// finds no impulse response).
bool Load_Saved_Capture(Window dialog) {
  File_Dialog_Request request;
  request.owner = frame_window;
  request.filter = {{"MLS Impulse (*.RES)", "*.res"}, {"Text Files (*.txt)", "*.txt"},
                    {"WAV Files (*.wav)", "*.wav"}, {"All Files (*.*)", "*.*"}};
  request.prompt_create = true;
  const auto path = Show_Open_File_Dialog(request);
  if (!path) return false;
  const Saved_Capture_File saved = Read_Saved_Capture_File(*path, capture_24_bit);
  if (saved.outcome != Saved_Capture_File::loaded) {
    Box(frame_window, saved.message);
    return saved.outcome == Saved_Capture_File::unreadable;
  }
  std::memcpy(mls_capture_buffer, saved.bytes.data(), saved.raw);
  capture_24_bit = saved.capture_24_bit;
  mls_sampling_index = saved.rate;
  mls_length_index = saved.length;
  mls_order = saved.length + 13;
  List_Set_Selection(Get_Dialog_Item(dialog, ID_RQ_SAMPLING), saved.rate);
  List_Set_Selection(Get_Dialog_Item(dialog, ID_RQ_MLS_LENGTH), saved.length);
  Generate_MLS_Sequence(mls_order);
  Keep_Capture(dialog, saved.raw == RAW_24);
  return true;
}

// y[0..d-1] := the circular correlation of x with the sequence, divided by d.
void Correlate(const float* x, float* y, int d) {
  Correlate_With_MLS(x, y);
  for (int v = 0; v < d; ++v) y[v] /= float(d);
}

int Peak_Index(const float* y, int d) {
  int best = 0;
  for (int i = 1; i < std::min(PEAK_SEARCH, d); ++i)
    if (std::fabs(y[i]) > std::fabs(y[best])) best = i;
  return best;
}

// The response moves so that sample `from` lands at LEAD_IN + 10 (the Ref peak at 60); a
// peak too near the start to leave ten samples before it moves as far as there are.
void Align(float* channel, int from, int d) {
  from = std::max(from, 0);
  std::memmove(channel, channel + from, sizeof(float) * std::size_t(d));
  std::memmove(channel + LEAD_IN, channel, sizeof(float) * std::size_t(d));
  std::fill(channel, channel + LEAD_IN, 0.0f);
}

// The other pass of a channel: one period later for the first `peak` samples (past the
// start transient), correlated again into `channel`.
void Second_Pass(float* channel, int peak, int d) {
  std::fill(hadamard_work, hadamard_work + CHANNEL_SPAN, 0.0f);
  std::fill(long_fft_buffer, long_fft_buffer + CHANNEL_SPAN, 0.0f);
  std::fill(channel, channel + CHANNEL_SPAN, 0.0f);
  for (int i = 0; i < peak; ++i) window_buffer[i] = window_buffer[d + i];
  Correlate(window_buffer, channel, d);
  std::fill(channel + d, channel + CHANNEL_SPAN, 0.0f);
}

void Store_Impulse(int entry, const float* channel, int pen) {
  Curve_Buffer& curve = *room_eq_curves[entry];
  for (int i = 0; i < IR_SAMPLES; ++i) curve[i] = channel[i] * 0.01f;
  Apply_Short_Pen(curve, pen);
}

// Forward transform of M windowed samples of `channel` from `start` into spectrum (2M floats).
void Windowed_Spectrum(const float* channel, int start, int m, float* spectrum) {
  for (int x = 0; x < m; ++x) {
    spectrum[2 * x] = channel[start + x] * window_buffer[x];
    spectrum[2 * x + 1] = 0.0f;
  }
  Compute_Complex_FFT(spectrum, 2 * m, -1);
}

// Ratio of the analysis-bin spacing g to the MLS bin spacing df, from the pairs the
// measurement supports; 0 for any other pair.
int Stride(double g, double df) {
  const double g_low[4] = {11.5, 5.8, 2.9, 1.4}, g_high[4] = {12, 5.9, 2.95, 1.5};
  const double d_low[4] = {0.17, 0.34, 0.72, 1.4}, d_high[4] = {0.19, 0.38, 0.75, 1.5};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (g > g_low[r] && g < g_high[r] && df > d_low[c] && df < d_high[c]) return 64 >> (r + c);
  return 0;
}

bool Work_Arrays_Ready() {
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

void Repaint(Window dialog, int id) {
  if (Window w = Get_Dialog_Item(dialog, id)) Invalidate_Window(w, nullptr, true);
}

void Finish(Window dialog) {
  Set_Cursor(Cursor_Kind::Arrow);
  Set_Focus(dialog);
  playing_flag.store(0);
  mls_render_flag.store(0);
}

}  // namespace

std::string Room_EQ_Location_Path() {
  constexpr const char* names[] = {"Front_Left", "Centre", "Front_Right", "Rear_Left", "Subwoofer", "Rear_Right"};
  std::string path = start_dir;
  if (active_channel >= 1 && active_channel <= 6) {
    char name[40];
    std::snprintf(name, sizeof name, "%s_L%d.res", names[active_channel - 1],
                  std::clamp(room_eq_location, 0, 5) + 1);
    path += name;
  }
  return path;
}

void Build_Room_EQ_Location_File(const std::uint8_t* saved_capture, int sampling_index,
                                 int length_index, std::uint8_t* file) {
  std::memcpy(file, saved_capture, RQ_FILE_RAW_BYTES);
  std::memset(file + RQ_FILE_RAW_BYTES, 0, 8);
  file[RQ_FILE_RAW_BYTES] = static_cast<std::uint8_t>('0' + std::clamp(sampling_index, 0, 9));
  file[RQ_FILE_RAW_BYTES + 4] = static_cast<std::uint8_t>('0' + std::clamp(length_index, 0, 9));
}

int Measure_Room_EQ_Location(Window dialog) {
  float* ref_spectrum = mls_spectrum_work[0];
  float* in_spectrum = mls_spectrum_work[1];
  float* ref_correction_fine = mls_spectrum_work[2];
  float* ref_phase_fine = mls_spectrum_work[3];
  if (!work_channel || selected_element < 0 || selected_element >= MAX_ELEMENTS ||
      !mls_capture_buffer || !mls_saved_capture || !Work_Arrays_Ready())
    return 1;
  std::fill(ref_spectrum, ref_spectrum + 2 * CHANNEL_SPAN, 0.0f);
  std::fill(in_spectrum, in_spectrum + 2 * CHANNEL_SPAN, 0.0f);
  if (playing_flag.load() == 1) return 1;
  for (float* a : {hadamard_work, long_fft_buffer, window_buffer, ref_channel, in_channel})
    std::fill(a, a + WORK_CLEARED, 0.0f);
  std::memset(mls_render_buffer, 0, 2144000);

  const Window panel = Get_Dialog_Item(dialog, ID_RQ_IR_PANEL);
  if (use_saved_buffer != 1) {
    Generate_MLS_Excitation(mls_order);
    Run_Room_EQ_Capture(panel);
    Keep_Capture(dialog, capture_24_bit == 1);
  } else if (!Load_Saved_Capture(dialog)) {
    playing_flag.store(0);
    return 1;
  }
  Invalidate_Window(dialog, nullptr, true);

  // Start delay: a render side that began 11 ms or more after the capture side.
  Set_Cursor(Cursor_Kind::Wait);
  // The counts are the counter's low 32 bits: their signed difference survives a wrap.
  const std::uint32_t render_count = mls_render_start_count.load(), capture_count = mls_capture_start_count.load();
  const int od = MLS_Start_Offset_Ms(render_count, capture_count,
                                     1000.0 / double(Performance_Counter_Frequency()));
  char text[96];
  std::snprintf(text, sizeof text, "R = %d, C = %d, Od = %d", int(render_count),
                int(capture_count), od);
  Draw_Debug_Text(panel, 600, 60, text);
  if (od >= 11) {
    const int k = std::min(MLS_Start_Shift(od, Rate()), WORK_CLEARED);
    std::snprintf(text, sizeof text, "D1 = %d, k = %d", od, k);
    Draw_Debug_Text(panel, 600, 40, text);
    for (int i = 0; i + k < WORK_CLEARED; ++i) {
      ref_channel[i] = ref_channel[i + k];
      in_channel[i] = in_channel[i + k];
    }
  }

  const int d = MLS_Length(mls_order);
  const int m = d + 1;
  const int location = std::clamp(room_eq_location, 0, ROOM_EQ_LOCATIONS - 1);
  std::copy(ref_channel, ref_channel + CHANNEL_SPAN, window_buffer);
  Correlate(ref_channel, long_fft_buffer, d);
  const int p_r = Peak_Index(long_fft_buffer, d);
  Second_Pass(ref_channel, p_r, d);
  std::fill(ref_channel, ref_channel + std::max(p_r - 10, 0), 0.0f);
  Align(ref_channel, p_r - 10, d);
  Store_Impulse(RQ_REF_IMPULSE + location, ref_channel, 18);

  std::copy(in_channel, in_channel + CHANNEL_SPAN, window_buffer);
  Correlate(in_channel, long_fft_buffer, d);
  const int p_i = Peak_Index(long_fft_buffer, d);
  if (p_r == 0 || p_i == 0) {
    Box(dialog, "Please Generate Impulse Response First");
    Finish(dialog);
    return 1;
  }
  Second_Pass(in_channel, p_i, d);
  Align(in_channel, p_r - 10, d);  // keeps the In delay relative to the Ref
  Store_Impulse(RQ_IN_IMPULSE + location, in_channel, 17);
  Repaint(dialog, ID_RQ_IR_PANEL);

  std::fill(ref_correction_fine, ref_correction_fine + CURVE_BINS, 0.0f);
  std::fill(ref_phase_fine, ref_phase_fine + CURVE_BINS, 0.0f);
  for (int k = 0; k < CURVE_BINS; ++k) room_eq_response[k] = {-160.0f, 0.0f};
  if (d < Decimal_Text_Int(window_width_text)) {
    Box(dialog, "Please reduce Timw Window Length");
    Finish(dialog);
    return 1;
  }
  window_type = 0;
  Build_Time_Windows();
  Curve_Buffer& overlay = *room_eq_curves[RQ_WINDOW_OVERLAY];
  overlay[2000] = 1.0f;
  for (int i = 0; i < 2000; ++i)
    overlay[i] = (i >= ir_cursor_bin && i > 0) ? window_buffer[i - ir_cursor_bin] * 145.0f : 0.0f;

  const double df = double(Rate()) / m;
  Prepare_FFT_Tables(2 * m);
  Windowed_Spectrum(ref_channel, LEAD_IN, m, ref_spectrum);
  const int bins = std::min(CURVE_BINS, m);
  float largest = 0.0f;
  for (int i = 0; i < bins; ++i) {
    const double re = ref_spectrum[2 * i], im = ref_spectrum[2 * i + 1];
    const float level = std::max(float(10.0 * std::log10(re * re + im * im + 1e-16)), 0.0001f);
    ref_correction_fine[i] = level;
    ref_phase_fine[i] = float(std::atan2(im, re == 0.0 ? 1e-10 : re));
    largest = std::max(largest, std::fabs(level));
  }
  for (int i = 0; i < bins; ++i) ref_correction_fine[i] = largest - ref_correction_fine[i];

  const int cursor = std::clamp(ir_cursor_bin, 0, CHANNEL_SPAN);
  Windowed_Spectrum(in_channel, cursor, m, in_spectrum);
  const double t = Element()[P_ADD_DELAY_MS] * 0.001;
  for (int b = 0; b < m; ++b) {
    const double w = 6.283185307179586 * b * df;
    const double re = in_spectrum[2 * b], im = in_spectrum[2 * b + 1];
    in_spectrum[2 * b] = float(re * std::cos(w * t) + im * std::sin(w * t));
    in_spectrum[2 * b + 1] = float(-re * std::sin(w * t) + im * std::cos(w * t));
  }
  const int s = Stride(bin_freq_grid[1], df);
  const float add_db = Element()[P_ADD_DB];
  for (int b = 0; s > 0 && b < bins; b += s) {
    const double re = in_spectrum[2 * b], im = in_spectrum[2 * b + 1];
    const double f = ref_phase_fine[b];
    double x = re * std::cos(f) + im * std::sin(f);
    const double y = -re * std::sin(f) + im * std::cos(f);
    if (x == 0.0) x = 1e-12;
    room_eq_response[b / s] = {float(10.0 * std::log10(re * re + im * im + 1e-16) + ref_correction_fine[b] + add_db),
                               float(std::atan2(y, x) * DEG_PER_RAD)};
  }
  Curve_Buffer& level = *room_eq_curves[RQ_LOCATION_LEVEL + location];
  Curve_Buffer& phase = *room_eq_curves[RQ_LOCATION_PHASE + location];
  for (int k = 0; k < CURVE_BINS; ++k) {
    level[k] = room_eq_response[k].Level_dB - 90.0f;
    phase[k] = room_eq_response[k].Phase_Deg;
  }
  Apply_Curve_Pen(level, 1);
  level.Has_Data = 1.0f;
  Apply_Curve_Pen(phase, 2);
  Repaint(dialog, ID_RQ_LOCATION_SQUARES);

  Start_Room_EQ_Recompute(dialog, false);
  Invalidate_Window(dialog, nullptr, true);

  std::vector<std::uint8_t> file(RQ_FILE_BYTES);
  Build_Room_EQ_Location_File(mls_saved_capture, mls_sampling_index, mls_length_index, file.data());
  const std::string path = Room_EQ_Location_Path();
  if (Write_File_Atomically(path, file.data(), file.size()) != File_Result::ok)
    Box(frame_window, With_Write_Failure_Reason(path));
  Finish(dialog);
  return 1;
}
