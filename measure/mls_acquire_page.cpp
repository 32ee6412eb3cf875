/*
 * Drives the page that starts an MLS measurement or loads a stored one, and keeps its controls in
 * step with settings shared as globals. The dialog procedure receives every message: Init_Page
 * puts the settings into the controls, and commands write them back and refresh the curves or
 * windows that depend on them. Run_MLS either starts a measurement that goes on while messages are
 * handled, or loads a file within the call. A finished measurement comes back as a message
 * carrying the run's serial, and a load that isn't stopped goes on directly; both end in
 * Finish_Run. While a measurement is active, scrolling and commands are refused.
 */
#include "measure/mls_acquire_page.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "design/frequency_grids.h"
#include "measure/input_level_meter.h"
#include "measure/ir_imports.h"
#include "measure/mls_ir_window.h"
#include "measure/mls_acquisition.h"
#include "measure/mls_deconvolution.h"
#include "measure/mls_order.h"
#include "measure/mls_sequence.h"
#include "measure/mls_spl_calculation.h"
#include "measure/mls_spl_commands.h"
#include "measure/mls_threads.h"
#include "measure/mls_view_state.h"
#include "measure/raw_capture_file.h"
#include "measure/time_windows.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/drawing.h"
#include "platform/modal_dialogs.h"
#include "platform/threads.h"
#include "platform/timers.h"
#include "platform/windows.h"
#include "records/audio_endpoints.h"
#include "records/decimal_text.h"
#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/message_boxes.h"
#include "records/print_window.h"
#include "records/record_settings.h"
#include "records/record_transfer.h"
#include "records/shared_buffers.h"

namespace {

// Labels with id 0 are never addressed by code; every control the page reads or writes needs an id
// of its own. Lists start empty, and Init_Page fills them. The "= 262143" text is fixed and stands
// for order 18 (2^18 - 1), which Init_Page sets. The last button ends at 141 + 48 = 189 across and
// 454 + 14 = 468 down, just inside the page's 190 by 470.
const Control_Template kControls[] = {
    {Control_Kind::Push_Button, ID_MLS_RUN, "Run MLS", 8, 8, 60, 16},
    {Control_Kind::Drop_Down_List, ID_MLS_RATE, nullptr, 76, 9, 50, 14},
    {Control_Kind::Static_Text, ID_MLS_LENGTH_TEXT, "= 262143", 100, 73, 36, 10},
    {Control_Kind::Horizontal_Scroll_Bar, ID_MLS_LEVEL, nullptr, 8, 30, 118, 10},
    {Control_Kind::Static_Text, ID_MLS_OUTPUT_TEXT, "Output = 10%", 8, 42, 118, 10},
    {Control_Kind::Auto_Check_Box, ID_MLS_USE_SAVED, "Use Saved Buffer", 8, 56, 90, 10},
    {Control_Kind::Push_Button, ID_MLS_SAVE_IR, "Save IR", 8, 70, 60, 16},
    {Control_Kind::Static_Text, 0, "Window Type", 8, 92, 60, 10},
    {Control_Kind::Drop_Down_List, ID_MLS_WINDOW_TYPE, nullptr, 8, 102, 80, 14},
    {Control_Kind::Static_Text, 0, " Window Width", 8, 120, 60, 10},
    {Control_Kind::Edit, ID_MLS_WINDOW_WIDTH, nullptr, 8, 130, 50, 12},
    {Control_Kind::Auto_Check_Box, ID_MLS_SHOW_WINDOW, "Show", 64, 131, 40, 10},
    {Control_Kind::Static_Text, 0, "Zoom", 8, 148, 40, 10},
    {Control_Kind::Drop_Down_List, ID_MLS_ZOOM, nullptr, 8, 158, 60, 14},
    {Control_Kind::Static_Text, ID_MLS_METER_IN_LABEL, "In", 140, 8, 10, 10},
    {Control_Kind::Static_Text, ID_MLS_METER_REF_LABEL, "Ref", 152, 8, 14, 10},
    {Control_Kind::Static_Canvas, ID_MLS_METER, nullptr, 138, 20, 30, 100},
    {Control_Kind::Static_Text, 0, "Time [ms]", 8, 176, 40, 10},
    {Control_Kind::Edit, ID_MLS_WINDOW_TIME, nullptr, 50, 175, 50, 12},
    {Control_Kind::Static_Text, 0, "Pulse Delay [ms]", 8, 192, 60, 10},
    {Control_Kind::Edit, ID_MLS_PULSE_DELAY, nullptr, 70, 191, 40, 12},
    {Control_Kind::Push_Button, ID_MLS_CALCULATE_SPL, "Calculate SPL", 8, 210, 60, 16},
    {Control_Kind::Push_Button, ID_MLS_CLEAR_SPL, "Clear SPL", 76, 210, 50, 16},
    {Control_Kind::Static_Text, 0, "SPL Smoothing", 8, 232, 60, 10},
    {Control_Kind::Drop_Down_List, ID_MLS_SPL_SMOOTHING, nullptr, 8, 242, 60, 14},
    {Control_Kind::Static_Text, 0, "Cplx. Smoothing", 76, 232, 60, 10},
    {Control_Kind::Drop_Down_List, ID_MLS_COMPLEX_SMOOTHING, nullptr, 76, 242, 60, 14},
    {Control_Kind::Static_Text, 0, "Add", 8, 262, 16, 10},
    {Control_Kind::Edit, ID_MLS_ADD_DB, nullptr, 26, 261, 36, 12},
    {Control_Kind::Static_Text, 0, "dB to SPL", 66, 262, 40, 10},
    {Control_Kind::Static_Text, 0, "Efficiency", 8, 278, 40, 10},
    {Control_Kind::Edit, ID_MLS_EFFICIENCY, nullptr, 50, 277, 36, 12},
    {Control_Kind::Static_Text, 0, "dB", 90, 278, 12, 10},
    {Control_Kind::Push_Button, ID_MLS_IMPORT_MIKE, "Import Cal. Mike File", 8, 296, 90, 14},
    {Control_Kind::Auto_Check_Box, ID_MLS_USE_MIKE, "Use It", 104, 298, 40, 10},
    {Control_Kind::Push_Button, ID_MLS_IMPORT_PREAMP, "Import Cal. Preamp File", 8, 312, 90, 14},
    {Control_Kind::Auto_Check_Box, ID_MLS_USE_PREAMP, "Use It", 104, 314, 40, 10},
    {Control_Kind::Push_Button, ID_MLS_SHOW_CAL, "Show Cal. Files", 8, 328, 60, 14},
    {Control_Kind::Push_Button, ID_MLS_RESET_CAL, "Reset Cal. Files", 76, 328, 60, 14},
    {Control_Kind::Push_Button, ID_MLS_CREATE_CAL, "Create Cal. Files", 8, 344, 60, 14},
    {Control_Kind::Push_Button, ID_MLS_EXPORT_CAL, "Export Cal. Files", 76, 344, 60, 14},
    {Control_Kind::Auto_Check_Box, ID_MLS_TEMPLATE, "Template", 8, 362, 50, 10},
    {Control_Kind::Push_Button, ID_MLS_FROM_48K, "From 48kHz IR", 8, 378, 60, 14},
    {Control_Kind::Auto_Check_Box, ID_MLS_LINEAR_INTERPOLATION, "Linear Interpolation", 8, 396, 90, 10},
    {Control_Kind::Auto_Check_Box, ID_MLS_UPSAMPLE_DECIMATE, "Upsample/Decimate", 8, 408, 90, 10},
    {Control_Kind::Static_Text, 0, "Pre-Emphasis", 8, 424, 50, 10},
    {Control_Kind::Edit, ID_MLS_PRE_EMPHASIS, nullptr, 60, 423, 36, 12},
    {Control_Kind::Auto_Check_Box, ID_MLS_PRE_EMPHASIS_BOTH, "Both Channels", 100, 424, 70, 10},
    {Control_Kind::Auto_Check_Box, ID_MLS_DELAY_READ, "Delay Read", 8, 440, 50, 10},
    {Control_Kind::Edit, ID_MLS_DELAY_READ_MS, nullptr, 60, 439, 36, 12},
    {Control_Kind::Auto_Check_Box, ID_MLS_SHOW_PHASE, "Show Phase", 100, 440, 60, 10},
    {Control_Kind::Auto_Radio_Button, ID_MLS_WAV_CH1, "wav ch1", 8, 456, 40, 10},
    {Control_Kind::Auto_Radio_Button, ID_MLS_WAV_CH2, "wav ch2", 50, 456, 40, 10},
    {Control_Kind::Push_Button, ID_MLS_PRINT, "Print", 98, 454, 40, 14},
    {Control_Kind::Push_Button, ID_MLS_PEN_COLOURS, "Pen Colours", 141, 454, 48, 14},
};

// The last path and name of the capture file dialogs (kept between uses, as the shared
// dialog record always has).
std::string res_last_path;

// Opening and saving share the filter and the last path but ask opposite questions: saving asks
// before overwriting, opening asks about a file that doesn't exist. Save_IR then replaces the
// initial path with a suggested name.
File_Dialog_Request RES_File_Dialog(bool saving) {
  File_Dialog_Request r;
  r.owner = frame_window;
  r.filter = Raw_Capture_File_Filter();
  r.initial_path = res_last_path;
  r.prompt_overwrite = saving;
  r.prompt_create = !saving;
  return r;
}

// The overlay's drawn flag sits in the third slot behind its 2000 values.
void Set_Overlay_Drawn(float drawn) {
  // The curve may not be allocated yet, in which case there is no flag to set.
  if (mls_curves[22]) (*mls_curves[22])[IR_VIEW_SAMPLES + 2] = drawn;
}

// The windows are rebuilt before the curves are refreshed, so the refresh works from the new
// shape. The overlay flag is only ever raised here, so turning the overlay off has to lower it
// before calling this.
void Window_Changed() {
  Build_Time_Windows();
  if (show_window == 1) Set_Overlay_Drawn(1.0f);
  Refresh_IR_Curves();
}

// The list's selection into `setting` when it is one of its `count` entries.
void Take_Selection(Window dialog, int id, int count, int& setting) {
  // A negative selection, as from a list with nothing chosen, fails the range test and leaves the
  // setting as it was, so the setting stays usable as an index.
  const int selection = List_Get_Selection(Get_Dialog_Item(dialog, id));
  if (selection >= 0 && selection < count) setting = selection;
}

// `names` must hold at least `count` entries. The same count goes to Take_Selection when the list
// changes, so the two calls must agree.
void Fill_List(Window list, const char* const* names, int count, int selection) {
  for (int i = 0; i < count; ++i) List_Add_String(list, names[i]);
  List_Set_Selection(list, selection);
}

// Needed after each change of mls_output_level, since the text doesn't follow the scroll bar by
// itself.
void Show_Level_Text(Window dialog) {
  char text[32];
  std::snprintf(text, sizeof text, "Output = %d%%", mls_output_level);
  Set_Dialog_Item_Text(dialog, ID_MLS_OUTPUT_TEXT, text);
}

// At most 10 characters of an edit into its text setting.
void Read_Edit(Window dialog, int id, char* setting, std::size_t size) {
  // The edit is read into a zeroed local buffer first, so the copy never takes more than the
  // smaller of the two sizes, and the last byte of the setting is forced to zero whatever its
  // length. `size` must be at least 1.
  char text[MLS_TEXT_SIZE] = {};
  Get_Dialog_Item_Text(dialog, id, text, MLS_TEXT_SIZE);
  std::memcpy(setting, text, std::min(size, MLS_TEXT_SIZE));
  setting[size - 1] = 0;
}

// The index can also come from a stored capture's trailer, so it is clamped to the three rates
// before the lookup.
double Page_Rate() { return Sample_Rate_For_Index(std::clamp(mls_sampling_index, 0, 2)); }

// The width edit and the time edit show one window in samples and in ms; writing one
// into the other notifies again, which must not bounce back.
bool syncing_window_texts = false;

// Derives the time from the width text: 480 samples at a rate of 48,000 give 480 * 1000 / 48,000 =
// "10.000". It has to run again when the rate changes, because the width in samples is kept and
// the time follows from it.
void Show_Window_Time(Window dialog) {
  if (syncing_window_texts) return;
  syncing_window_texts = true;
  std::snprintf(window_time_text, MLS_TEXT_SIZE, "%.3f",
                Decimal_Text_Double(window_width_text) * 1000.0 / Page_Rate());
  // Keeps seven characters at most, cutting rather than rounding: "1234.568" becomes "1234.56".
  window_time_text[7] = 0;
  Set_Dialog_Item_Text(dialog, ID_MLS_WINDOW_TIME, window_time_text);
  syncing_window_texts = false;
}

// The inverse of Show_Window_Time: 10 ms at a rate of 48,000 gives 10 * 48,000 / 1000 = "480.0".
// The flag is raised before the width edit is written, so the width notification this causes finds
// Show_Window_Time returning at once and the time being typed is not overwritten.
void Show_Window_Width(Window dialog) {
  if (syncing_window_texts) return;
  syncing_window_texts = true;
  std::snprintf(window_width_text, MLS_TEXT_SIZE, "%.1f",
                Decimal_Text_Double(window_time_text) * Page_Rate() / 1000.0);
  window_width_text[7] = 0;
  Set_Dialog_Item_Text(dialog, ID_MLS_WINDOW_WIDTH, window_width_text);
  syncing_window_texts = false;
}

// An empty message means the calculation succeeded, and only then does the frequency tab come up.
// The SPL window is repainted in both cases.
void Calculate_SPL(Window dialog) {
  const Box_Message message = Calculate_MLS_SPL();
  Show_Box_Message(dialog, message);
  if (message.empty()) Show_MLS_Frequency_Tab(0);
  if (mls_spl_window) Invalidate_Window(mls_spl_window, nullptr, true);
}

// Sets both boxes from resampling_mode, so that two independent check boxes behave as a pair with
// one of them on for modes 0 and 1.
void Check_Resampling_Mode(Window dialog) {
  Check_Dialog_Button(dialog, ID_MLS_LINEAR_INTERPOLATION, resampling_mode == 0 ? 1 : 0);
  Check_Dialog_Button(dialog, ID_MLS_UPSAMPLE_DECIMATE, resampling_mode == 1 ? 1 : 0);
}

// Converts both channels in place with the same length and mode, so that they stay comparable,
// then sets the rate index to 0. The index must change before Show_Window_Time, which computes the
// time from it. Each use converts the channels again, whatever they hold.
void From_48k_IR(Window dialog) {
  if (!ref_channel || !in_channel || !resample_scratch) return;
  {
    // The inner block limits the wait cursor to the two conversions.
    Wait_Cursor wait;
    // Order 18 gives 1 << 18 = 262,144 samples, one more than the sequence length of 262,143.
    const int m = 1 << mls_order;
    Resample_48k_Response(ref_channel, m, resampling_mode);
    Resample_48k_Response(in_channel, m, resampling_mode);
  }
  Fill_MLS_View_Curves();
  mls_sampling_index = 0;
  List_Set_Selection(Get_Dialog_Item(dialog, ID_MLS_RATE), 0);
  Show_Window_Time(dialog);
  if (mls_imp_window) Set_Window_Text(mls_imp_window, MLS_IR_Title().c_str());
  Build_Time_Windows();
  playing_flag.store(0);
  Refresh_IR_Curves();
  if (mls_imp_window) Invalidate_Window(mls_imp_window, nullptr, true);
}

// The caller picks the scale to match where the samples came from: 1/1200 after a measurement or a
// 24-bit capture, 1/1000 after an import or any other capture. A peak of 600 is thus painted as
// 0.5 or 0.6.
void Paint_Meter(float scale) {
  Paint_Input_Level_Meter(mls_meter_control, mls_in_peak * scale, mls_ref_peak * scale);
}

// What Run MLS does after its file dialog.
enum class Load_Outcome {
  Stop,      // cancelled or refused: nothing measured
  Capture,   // a raw capture to deconvolve
  Imported,  // impulse responses already in the channels
  Nothing,   // a path of another kind: the run ends with the cleared channels
};

// Compares the last three characters without regard to case, so `extension` must be three
// lower-case letters. The dot is not looked at: "A.WAV" and "awav" both match "wav".
bool Has_Extension(const std::string& path, const char* extension) {
  // Without this test the index below would wrap around for a path of fewer than three characters.
  if (path.size() < 3) return false;
  // tolower is undefined for negative values other than EOF, and a plain char from a path outside
  // ASCII can be negative; hence the cast to unsigned char.
  for (int i = 0; i < 3; ++i)
    if (std::tolower(static_cast<unsigned char>(path[path.size() - 3 + i])) != extension[i]) return false;
  return true;
}

// Takes the rate, the length and, when it is recorded, the sample width from the file, replacing
// the page's settings. The sequence is generated here for the file's own order, because the
// deconvolution that follows in Run_MLS needs the one the capture was made with.
Load_Outcome Load_Raw_Capture(const std::string& path) {
  const Raw_Capture_Load load = Load_Raw_Capture_File(path, capture_24_bit, mls_capture_buffer);
  if (!load.ok) {
    Show_Box_Message(frame_window, load.message);
    return Load_Outcome::Stop;
  }
  mls_sampling_index = load.trailer.sampling_index;
  mls_length_index = load.trailer.length_index;
  // A negative width means the trailer doesn't give one, and the current setting stays.
  if (load.trailer.sample_width >= 0) capture_24_bit = load.trailer.sample_width;
  // The length index counts from order 13, so index 5 gives order 18 and 2^18 - 1 = 262,143
  // samples.
  mls_order = mls_length_index + 13;
  Generate_MLS_Sequence(mls_order);
  return Load_Outcome::Capture;
}

// Does for imported responses what follows a deconvolution for captures: peaks, meter and view
// curves. The channels must already be filled, and the peaks must be set before the meter is
// painted from them.
void Finish_Import(std::size_t peak_samples) {
  ref_peak_index = 1;
  in_peak_index = 1;
  mls_ref_peak = IR_Peak(ref_channel, peak_samples);
  mls_in_peak = IR_Peak(in_channel, peak_samples);
  Paint_Meter(1.0f / 1000.0f);
  Fill_MLS_View_Curves();
}

// The message is shown for a good file too, since it then carries the format summary. The channel
// question is asked only for two channels; one channel is stored without asking.
Load_Outcome Import_Wav(const std::string& path) {
  const IR_Wav_File wav = Read_IR_Wav(path);
  Show_Box_Message(frame_window, wav.message);
  if (!wav.ok) return Load_Outcome::Stop;
  bool left = true;
  if (wav.channels == 2)
    left = Show_Box_Message(frame_window,
                            Box_Message{"Importing LEFT Channel? [Press YES]\nImporting RIGHT Channel [Press NO]",
                                        TQ_MESSAGE_CAPTION, MB_YESNO | MB_ICONWARNING}) == IDYES;
  // Any answer other than Yes selects the right channel.
  Store_IR_Wav_Samples(wav, left, in_channel, ref_channel);
  // The size the chunk claims is used as a sample count. IR_Peak limits it to the channel length,
  // so a large claim doesn't read past the buffers.
  Finish_Import(std::size_t(wav.data_size) + 8);
  return Load_Outcome::Imported;
}

// On a read failure the channels are left as they were and the run stops. A good file may still
// bring a warning, which is shown before the import goes on.
Load_Outcome Import_Text(const std::string& path) {
  const IR_Text_Import text = Import_IR_Text(path, in_channel, ref_channel);
  Show_Box_Message(frame_window, text.message);
  if (!text.ok) return Load_Outcome::Stop;
  Finish_Import(526998);
  return Load_Outcome::Imported;
}

Load_Outcome Load_Stored_Measurement() {
  // Checked once for the three loaders below, which pass these buffers on without testing them.
  if (!ref_channel || !in_channel || !mls_capture_buffer) return Load_Outcome::Stop;
  const std::optional<std::string> path = Show_Open_File_Dialog(RES_File_Dialog(false));
  if (!path) return Load_Outcome::Stop;
  // Kept before the file is read, so the next dialog starts from this path even when loading
  // fails.
  res_last_path = *path;
  if (Has_Extension(*path, "wav")) return Import_Wav(*path);
  if (Has_Extension(*path, "res")) return Load_Raw_Capture(*path);
  if (Has_Extension(*path, "txt")) return Import_Text(*path);
  // The loader goes by the name's last three letters; a name it cannot place is said so
  // rather than measured as silence without a word.
  Show_Box_Message(frame_window, Box_Message{"This IR File is NOT Recognized"});
  return Load_Outcome::Nothing;
}

// The start counts and the offset they gave, for finding audio start-up delays.
void Show_Start_Offset(const MLS_Acquisition_Result& result) {
  char text[96];
  // The texts are kept as well as drawn, so the old ones are dropped first or they would pile up
  // from run to run.
  mls_start_offset_texts.clear();
  std::snprintf(text, sizeof text, "R = %d, C = %d, Od = %d", int(result.render_count),
                int(result.capture_count), mls_start_offset_ms);
  mls_start_offset_texts.push_back({650, 60, text});
  // A smaller offset gets the first line only. With an offset of 12 a second line "D1 = 12, k =
  // ..." is added at height 40, with the shift that was applied.
  if (mls_start_offset_ms >= 11) {
    std::snprintf(text, sizeof text, "D1 = %d, k = %d", mls_start_offset_ms, result.shift);
    mls_start_offset_texts.push_back({650, 40, text});
  }
  for (const Debug_Text& t : mls_start_offset_texts)
    Draw_Debug_Text(mls_imp_window, t.x, t.y, t.text.c_str());
}

// What follows a run, measured or loaded: the read-outs, the titles and the time windows.
void Finish_Run(const MLS_Acquisition_Result& result) {
  if (result.ran) Show_Start_Offset(result);
  // An empty title leaves the window's caption as it is.
  if (!result.frame_title.empty()) Set_Window_Text(frame_window, result.frame_title.c_str());
  if (mls_spl_window && !result.spl_title.empty())
    Set_Window_Text(mls_spl_window, result.spl_title.c_str());
  if (mls_imp_window) Set_Window_Text(mls_imp_window, MLS_IR_Title().c_str());
  Finish_MLS_Run();
  Refresh_IR_Curves();
  if (mls_imp_window && wasapi_debug != 1) Invalidate_Window(mls_imp_window, nullptr, true);
}

// A measurement runs while the page goes on taking its messages: its timer redraws the
// impulse-response window (which draws the counts) when they change, and the run's end
// message finishes it. The serial in the message tells a stale one from the run's own.
constexpr Message_Id MSG_MLS_RUN_ENDED = MSG_USER + 2110;
constexpr std::uintptr_t MLS_RUN_TIMER = 6131;
constexpr unsigned RUN_TIMER_MS = 50;
// Raised for each start and not reset when the page is created again, so a message left from an
// earlier page's run doesn't match a later one.
WParam run_serial = 0;
// What the last repaint was asked for; Run_Timer compares against it.
std::vector<MLS_Run_Text> shown_run_texts;

bool Measuring() { return MLS_Run().Active(); }

// The serial is raised before the start, so the end message already carries the value Run_Ended
// expects. The old texts are forgotten first, so that the first text of this run counts as a
// change.
void Measure(Window dialog) {
  shown_run_texts.clear();
  if (!Start_MLS_Acquisition({dialog, MSG_MLS_RUN_ENDED, ++run_serial})) {
    // A refused start has no end message to wait for, so the run is finished here with an empty
    // result and the timer is never set.
    Finish_Run(MLS_Acquisition_Result{});
    return;
  }
  Set_Timer(dialog, MLS_RUN_TIMER, RUN_TIMER_MS);
}

// Asks for a repaint only when a text, its position or the number of texts differs from the last
// time. Without the comparison the window would be repainted on every tick, up to 20 times a
// second.
void Run_Timer() {
  std::vector<MLS_Run_Text> texts = MLS_Run_Texts(wasapi_debug == 1);
  const auto same = [](const MLS_Run_Text& a, const MLS_Run_Text& b) {
    return a.x == b.x && a.y == b.y && a.text == b.text;
  };
  // The form with both end iterators also treats lists of different lengths as unequal, so neither
  // is read past its end.
  if (std::equal(texts.begin(), texts.end(), shown_run_texts.begin(), shown_run_texts.end(), same))
    return;
  shown_run_texts = std::move(texts);
  if (mls_imp_window) Invalidate_Window(mls_imp_window, nullptr, true);
}

void Run_Ended(Window dialog, WParam serial) {
  // Both tests are needed: the serial rejects a message from an earlier run while a new one is
  // active, and Measuring rejects one that arrives when no run is active.
  if (serial != run_serial || !Measuring()) return;  // a cancelled run's late message
  Kill_Timer(dialog, MLS_RUN_TIMER);
  const MLS_Acquisition_Result result = End_MLS_Acquisition();
  Paint_Meter(1.0f / 1200.0f);
  Finish_Run(result);
}

// STOP, or the page going away: the run ends without a result.
void Stop_Run(Window dialog) {
  // The timer goes first so that it doesn't keep ticking for a run that is over. Killing it when
  // no run is active is harmless, which lets the page call this whenever it is destroyed.
  Kill_Timer(dialog, MLS_RUN_TIMER);
  Stop_MLS_Run();
}

// Preparation comes before the choice of source, so it applies to measuring and loading alike. The
// measuring path returns while the run is still going and Run_Ended finishes it; the loading path
// finishes in this call.
void Run_MLS(Window dialog) {
  if (!Prepare_MLS_Run()) return;
  mls_start_offset_texts.clear();
  if (use_saved_buffer != 1) {
    Measure(dialog);
    return;
  }
  MLS_Acquisition_Result result;
  const Load_Outcome outcome = Load_Stored_Measurement();
  if (outcome == Load_Outcome::Stop) {
    // Nothing else ends a stopped load, as Finish_Run is skipped; with the flag still set, Save IR
    // and the rate list would go on refusing.
    playing_flag.store(0);
    return;
  }
  if (outcome == Load_Outcome::Capture) {
    // The rate came from the file, so the list is brought into line with it.
    List_Set_Selection(Get_Dialog_Item(dialog, ID_MLS_RATE), mls_sampling_index);
    result = Deconvolve_MLS_Capture(MLS_FILE_DIVISOR);
    Paint_Meter(capture_24_bit == 1 ? 1.0f / 1200.0f : 1.0f / 1000.0f);
  }
  // Imports and unrecognised files arrive here with a default result, since no deconvolution was
  // run for them.
  Finish_Run(result);
}

void Save_IR() {
  // Returns without a word unless nothing is playing, the capture is marked fresh and its buffer
  // exists.
  if (playing_flag.load() != 0 || fresh_capture != 1 || !mls_saved_capture) return;
  File_Dialog_Request request = RES_File_Dialog(true);
  // A name typed without an extension takes the chosen filter's (".RES" by default), so
  // that "Use Saved Buffer" can load it again.
  request.extension_from_filter = true;
  request.initial_path = Raw_Capture_Suggested_Name(res_last_path, mls_sampling_index);
  const std::optional<std::string> path = Show_Save_File_Dialog(request);
  if (!path) return;
  res_last_path = *path;
  if (Save_Raw_Capture_File(*path, mls_saved_capture, mls_sampling_index, mls_length_index) !=
      File_Result::ok)
    Show_Warning(frame_window, With_Write_Failure_Reason(*path));
}

// After a change of the engine block size the stored curves no longer match the bins.
void Clear_Curves_Of_Another_Block_Size() {
  // The size is remembered on each call, so the curves are cleared once per change and not each
  // time the page is created.
  if (mls_page_buffer_size != TQ_Buffer_Size) Clear_Measured_Curves();
  mls_page_buffer_size = TQ_Buffer_Size;
}

// Copies the shared settings into newly created controls, so choices survive the page being
// destroyed and created again. The length is the exception: it always goes back to order 18. The
// handlers toggle their variables without reading the boxes, so each box must start out in
// agreement with its variable here.
void Init_Page(Window dialog) {
  // Milliseconds per counter tick: a counter running at 10,000,000 per second gives 0.0001.
  ms_per_tick = float(1000.0 / double(Performance_Counter_Frequency()));
  // Another window (the WAV player, say) may have left the grids in its own layout; the
  // SPL calculation puts Log_SPL on log_freq_grid.
  Build_Plot_Grids(plot_fmin_index, plot_fmax_index);
  mls_meter_control = Get_Dialog_Item(dialog, ID_MLS_METER);
  Window rate = Get_Dialog_Item(dialog, ID_MLS_RATE);
  for (int i = 0; i < 3; ++i) List_Add_String(rate, sampling_rate_texts[i]);
  List_Set_Selection(rate, mls_sampling_index);
  Window level = Get_Dialog_Item(dialog, ID_MLS_LEVEL);
  Scroll_Set_Range(level, 0, 100, false);
  Scroll_Set_Position(level, mls_output_level, true);
  Show_Level_Text(dialog);
  Check_Dialog_Button(dialog, ID_MLS_USE_SAVED, use_saved_buffer);
  Check_Dialog_Button(dialog, ID_MLS_SHOW_WINDOW, show_window);
  Fill_List(Get_Dialog_Item(dialog, ID_MLS_WINDOW_TYPE), MLS_WINDOW_NAMES, TIME_WINDOW_TYPES, window_type);
  Fill_List(Get_Dialog_Item(dialog, ID_MLS_ZOOM), ZOOM_NAMES, ZOOM_NAME_COUNT, ir_zoom_index);
  Set_Dialog_Item_Text(dialog, ID_MLS_WINDOW_WIDTH, window_width_text);
  Show_Window_Time(dialog);
  Set_Dialog_Item_Text(dialog, ID_MLS_PULSE_DELAY, pulse_delay_text);
  Set_Dialog_Item_Text(dialog, ID_MLS_ADD_DB, add_db_text);
  // The efficiency text lives in the driver record, so without a record the edit stays empty.
  if (TQ_Driver_Data) Set_Dialog_Item_Text(dialog, ID_MLS_EFFICIENCY, TQ_Driver_Data->Efficiency);
  Fill_List(Get_Dialog_Item(dialog, ID_MLS_SPL_SMOOTHING), SPL_SMOOTHING_NAMES,
            SPL_SMOOTHING_NAME_COUNT, spl_smoothing_index);
  Fill_List(Get_Dialog_Item(dialog, ID_MLS_COMPLEX_SMOOTHING), COMPLEX_SMOOTHING_NAMES,
            COMPLEX_SMOOTHING_NAME_COUNT, complex_smoothing_level);
  // The number of passes is derived from the index and must be recomputed wherever the index
  // changes, as the list's handler does.
  spl_smoothing_passes = SPL_Smoothing_Passes(spl_smoothing_index);
  Check_Dialog_Button(dialog, ID_MLS_TEMPLATE, show_template);
  Check_Dialog_Button(dialog, ID_MLS_USE_MIKE, use_mike_cal);
  Check_Dialog_Button(dialog, ID_MLS_USE_PREAMP, use_preamp_cal);
  Check_Resampling_Mode(dialog);
  Set_Dialog_Item_Text(dialog, ID_MLS_PRE_EMPHASIS, pre_emphasis_text);
  Set_Dialog_Item_Text(dialog, ID_MLS_DELAY_READ_MS, delay_read_text);
  Check_Dialog_Button(dialog, ID_MLS_PRE_EMPHASIS_BOTH, pre_emphasis_both_channels);
  Check_Dialog_Button(dialog, ID_MLS_DELAY_READ, delay_read);
  Check_Dialog_Button(dialog, ID_MLS_SHOW_PHASE, show_measured_phase);
  Check_Dialog_Button(dialog, ID_MLS_WAV_CH1, wav_channel_choice == 1 ? 1 : 0);
  Check_Dialog_Button(dialog, ID_MLS_WAV_CH2, wav_channel_choice == 1 ? 0 : 1);
  List_Capture_Endpoints();
  List_Render_Endpoints();
  playing_flag.store(0);
  mls_render_flag.store(0);
  ir_cursor_x = 0;
  // Index and order must agree: 5 + 13 = 18. A stored capture may have changed both since the page
  // was last open.
  mls_length_index = 5;
  mls_order = 18;
  for (Level_Phase_Point* log : {ref_spectrum_log, in_spectrum_log})
    if (log) std::memset(log, 0, DRIVER_LOG_POINTS * sizeof(Level_Phase_Point));
  // The page stays usable for its settings when this fails; loading, saving and conversion test
  // their buffers before using them.
  if (!Allocate_MLS_Capture_Buffers())
    Show_Warning(frame_window, "Not enough memory for the MLS capture buffers");
  Build_Time_Windows();
  if (show_window == 1) Set_Overlay_Drawn(1.0f);
  Refresh_IR_Curves();
  Clear_Curves_Of_Another_Block_Size();
}

}  // namespace

// Outlives the page, which sets the two radio buttons from it: 1 selects the first, any other
// value the second. Import_Wav asks for its channel itself and doesn't use this.
int wav_channel_choice = 1;
void (*mls_pen_colours_opener)() = nullptr;

const char* const ZOOM_NAMES[ZOOM_NAME_COUNT] = {"1xAmpl", "2xAmpl", "4xAmpl", "8xAmpl",
                                                 "16xAmpl", "32xAmpl", "64xAmpl"};

const Dialog_Template mls_acquire_template{
    "TAB_MLS_Acquire", nullptr, "MS Sans Serif", 8, 2, 14, 190, 470,
    std::uint32_t{STYLE_CHILD} | DIALOG_CONTROL, kControls};

// The limits 0 and 100 match the range Init_Page gives the scroll bar, so the two must be changed
// together.
int MLS_Level_After_Scroll(int position, std::uint32_t code, int thumb) {
  return Scroll_Position_After(position, code, thumb, {1, 10, 0, 100});
}

// Timer, end-of-run, paint and destroy messages are served at all times; a measurement depends on
// the first two to show its progress and to finish.
LResult TAB_MLS_Acquire_Dialog_Proc(Window dialog, Message_Id message, WParam wparam, LParam lparam) {
  switch (message) {
    case MSG_INITDIALOG:
      Init_Page(dialog);
      return 1;
    case MSG_TIMER:
      if (wparam == MLS_RUN_TIMER) Run_Timer();
      return 1;
    case MSG_MLS_RUN_ENDED:
      Run_Ended(dialog, wparam);
      return 1;
    case MSG_HSCROLL: {
      if (Measuring()) return 0;  // nothing changes under a running measurement
      Window bar = reinterpret_cast<Window>(lparam);
      // Other bars could send the same message, so only the level bar may change the output level.
      if (bar != Get_Dialog_Item(dialog, ID_MLS_LEVEL)) return 0;
      mls_output_level = MLS_Level_After_Scroll(Scroll_Get_Position(bar), Low_Word(wparam),
                                                int(High_Word(wparam)));
      Scroll_Set_Position(bar, mls_output_level, true);
      Show_Level_Text(dialog);
      return 0;
    }
    case MSG_COMMAND:
      // Commands are dropped rather than queued, so no handler below can change a setting or start
      // a second run in the meantime.
      if (Measuring()) return 1;
      switch (Low_Word(wparam)) {
        case ID_MLS_RUN: Run_MLS(dialog); return 1;
        case ID_MLS_SAVE_IR: Save_IR(); return 1;
        // An auto check box flips itself, so the handler flips the variable to match without
        // reading the box. Code that changes such a variable elsewhere must also update its box.
        // The same holds for the other toggles below.
        case ID_MLS_USE_SAVED: use_saved_buffer = use_saved_buffer == 1 ? 0 : 1; return 1;
        case ID_MLS_WINDOW_TYPE:
          if (High_Word(wparam) == COMBO_SELCHANGE) {
            Take_Selection(dialog, ID_MLS_WINDOW_TYPE, TIME_WINDOW_TYPES, window_type);
            Window_Changed();
          }
          return 1;
        // This also arrives when Show_Window_Width writes the edit. The width is then read back
        // and the windows rebuilt, but the time is left alone because the sync flag is up.
        case ID_MLS_WINDOW_WIDTH:
          if (High_Word(wparam) == EDIT_CHANGE) {
            Read_Edit(dialog, ID_MLS_WINDOW_WIDTH, window_width_text, MLS_TEXT_SIZE);
            Show_Window_Time(dialog);
            Window_Changed();
          }
          return 1;
        case ID_MLS_WINDOW_TIME:
          // The flag test ignores the change Show_Window_Time itself makes; reading it back would
          // replace the width just typed with one computed from a rounded time.
          if (High_Word(wparam) == EDIT_CHANGE && !syncing_window_texts) {
            Read_Edit(dialog, ID_MLS_WINDOW_TIME, window_time_text, MLS_TEXT_SIZE);
            Show_Window_Width(dialog);
            Window_Changed();
          }
          return 1;
        case ID_MLS_PULSE_DELAY:
          if (High_Word(wparam) == EDIT_CHANGE) {
            Read_Edit(dialog, ID_MLS_PULSE_DELAY, pulse_delay_text, MLS_TEXT_SIZE);
            // The acoustical distance read-out includes the delay.
            if (mls_imp_window) Invalidate_Window(mls_imp_window, nullptr, true);
          }
          return 1;
        case ID_MLS_PRE_EMPHASIS:
          if (High_Word(wparam) == EDIT_CHANGE)
            Read_Edit(dialog, ID_MLS_PRE_EMPHASIS, pre_emphasis_text, MLS_TEXT_SIZE);
          return 1;
        case ID_MLS_DELAY_READ_MS:
          if (High_Word(wparam) == EDIT_CHANGE)
            Read_Edit(dialog, ID_MLS_DELAY_READ_MS, delay_read_text, MLS_TEXT_SIZE);
          return 1;
        case ID_MLS_PRE_EMPHASIS_BOTH:
          pre_emphasis_both_channels = pre_emphasis_both_channels == 1 ? 0 : 1;
          return 1;
        case ID_MLS_DELAY_READ: delay_read = delay_read == 1 ? 0 : 1; return 1;
        case ID_MLS_SHOW_PHASE:
          show_measured_phase = show_measured_phase == 1 ? 0 : 1;
          if (mls_spl_window) Invalidate_Window(mls_spl_window, nullptr, true);
          return 1;
        case ID_MLS_WAV_CH1: wav_channel_choice = 1; return 1;
        case ID_MLS_WAV_CH2: wav_channel_choice = 0; return 1;
        case ID_MLS_PRINT: Print_Window(frame_window, dialog); return 1;
        case ID_MLS_PEN_COLOURS:
          if (mls_pen_colours_opener) mls_pen_colours_opener();
          return 1;
        case ID_MLS_ADD_DB:
          if (High_Word(wparam) == EDIT_CHANGE)
            Read_Edit(dialog, ID_MLS_ADD_DB, add_db_text, MLS_TEXT_SIZE);
          return 1;
        // Writes straight into the driver record. The size passed is that of the record's own
        // field, which limits the copy to it.
        case ID_MLS_EFFICIENCY:
          if (High_Word(wparam) == EDIT_CHANGE && TQ_Driver_Data)
            Read_Edit(dialog, ID_MLS_EFFICIENCY, TQ_Driver_Data->Efficiency,
                      sizeof TQ_Driver_Data->Efficiency);
          return 1;
        case ID_MLS_SPL_SMOOTHING:
          if (High_Word(wparam) == COMBO_SELCHANGE) {
            Take_Selection(dialog, ID_MLS_SPL_SMOOTHING, SPL_SMOOTHING_NAME_COUNT,
                           spl_smoothing_index);
            spl_smoothing_passes = SPL_Smoothing_Passes(spl_smoothing_index);
          }
          return 1;
        case ID_MLS_COMPLEX_SMOOTHING:
          if (High_Word(wparam) == COMBO_SELCHANGE)
            Take_Selection(dialog, ID_MLS_COMPLEX_SMOOTHING, COMPLEX_SMOOTHING_NAME_COUNT,
                           complex_smoothing_level);
          return 1;
        case ID_MLS_CALCULATE_SPL: Calculate_SPL(dialog); return 1;
        case ID_MLS_IMPORT_MIKE: Import_Calibration_Curve(true); return 1;
        case ID_MLS_IMPORT_PREAMP: Import_Calibration_Curve(false); return 1;
        case ID_MLS_USE_MIKE: use_mike_cal = use_mike_cal == 1 ? 0 : 1; return 1;
        case ID_MLS_USE_PREAMP: use_preamp_cal = use_preamp_cal == 1 ? 0 : 1; return 1;
        case ID_MLS_SHOW_CAL: Show_Calibration_Curves(); return 1;
        case ID_MLS_RESET_CAL: Reset_Calibration_Curves(); return 1;
        case ID_MLS_CREATE_CAL: Create_Calibration_Curves(); return 1;
        case ID_MLS_EXPORT_CAL: Export_Calibration_Curve(); return 1;
        case ID_MLS_TEMPLATE: Toggle_Template_Curves(); return 1;
        case ID_MLS_FROM_48K: From_48k_IR(dialog); return 1;
        // The clicked box has already flipped itself, so both are set again from the mode.
        // Clicking the one that is on therefore leaves it on.
        case ID_MLS_LINEAR_INTERPOLATION:
        case ID_MLS_UPSAMPLE_DECIMATE:
          resampling_mode = Low_Word(wparam) == ID_MLS_UPSAMPLE_DECIMATE ? 1 : 0;
          Check_Resampling_Mode(dialog);
          return 1;
        case ID_MLS_CLEAR_SPL:
          Clear_Measured_Curves();
          if (mls_spl_window) Invalidate_Window(mls_spl_window, nullptr, true);
          return 1;
        case ID_MLS_SHOW_WINDOW:
          show_window = show_window == 1 ? 0 : 1;
          // The flag is set in both directions here because Window_Changed only raises it.
          Set_Overlay_Drawn(show_window == 1 ? 1.0f : 0.0f);
          Window_Changed();
          return 1;
        case ID_MLS_ZOOM:
          if (High_Word(wparam) == COMBO_SELCHANGE) {
            Take_Selection(dialog, ID_MLS_ZOOM, ZOOM_NAME_COUNT, ir_zoom_index);
            Refresh_IR_Curves();
          }
          return 1;
        case ID_MLS_RATE:
          // The rate can't change while playing_flag is set, as the run was started with the old
          // one.
          if (High_Word(wparam) == COMBO_SELCHANGE && playing_flag.load() == 0) {
            Take_Selection(dialog, ID_MLS_RATE, 3, mls_sampling_index);
            // The window in ms and the acoustical distance both depend on the rate.
            Show_Window_Time(dialog);
            if (mls_imp_window) Invalidate_Window(mls_imp_window, nullptr, true);
          }
          return 1;
        default: return 0;
      }
    case MSG_PAINT: {
      // Nothing of the page itself is drawn between these calls; the pair only answers the paint
      // request. The meter is painted separately, on its own control, from the last peaks.
      Drawing_Context* dc = Begin_Paint(dialog);
      End_Paint(dialog, dc);
      Paint_Meter(1.0f / 1200.0f);
      return 1;
    }
    case MSG_DESTROY:
      // The capture buffers stay for the other tab and Save IR; the control dialog frees
      // them when it closes. A measurement does not outlive its page.
      Stop_Run(dialog);
      // The control goes with the page, so its handle must not be kept for later painting.
      mls_meter_control = nullptr;
      // Clearing the handle lets Create_MLS_Acquire_Page build a new page next time; the
      // comparison protects the handle of another page.
      if (mls_page_dialog == dialog) mls_page_dialog = nullptr;
      return 0;
    default:
      return 0;
  }
}

// An existing page is returned as it is, so repeated calls don't create a second one. If creation
// fails the handle stays null, null is returned, and the next call tries again.
Window Create_MLS_Acquire_Page(Window dialog) {
  if (mls_page_dialog) return mls_page_dialog;
  mls_page_dialog = Create_Dialog(mls_acquire_template, dialog, TAB_MLS_Acquire_Dialog_Proc, 0);
  if (mls_page_dialog) Show_Window(mls_page_dialog, SHOW_SHOW);
  return mls_page_dialog;
}
