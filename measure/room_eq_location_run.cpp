#include "measure/room_eq_location_run.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "measure/input_level_meter.h"
#include "measure/mls_excitation.h"
#include "measure/raw_capture_file.h"
#include "design/channel_store.h"
#include "design/pane_state.h"
#include "measure/mls_order.h"
#include "measure/mls_run_state.h"
#include "measure/mls_sequence.h"
#include "measure/room_eq_dialog_state.h"
#include "measure/room_eq_location.h"
#include "measure/room_eq_recompute_job.h"
#include "measure/room_eq_state.h"
#include "measure/room_eq_threads.h"
#include "platform/background_job.h"
#include "platform/controls.h"
#include "platform/cursors.h"
#include "platform/dialogs.h"
#include "platform/drawing.h"
#include "platform/modal_dialogs.h"
#include "platform/timers.h"
#include "platform/windows.h"
#include "records/channel_record.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/message_boxes.h"
#include "records/record_settings.h"
#include "records/safe_file_io.h"
#include "records/shared_buffers.h"
#include "resources/room_eq_template.h"

namespace {

constexpr int WORK_CLEARED = 536000;  // floats of each work array cleared per measurement
constexpr std::size_t RENDER_CLEARED = 2144000;
constexpr std::size_t RAW_24 = 2107999;
constexpr unsigned TIMER_MS = 20;
constexpr const char* CAPTION = "Minimum-Phase Room Equalizer";

// One dialog is open at a time (it is modal), so one measurement at a time.
enum class Stage { idle, capturing, deconvolving };
Stage stage = Stage::idle;
WParam run_serial = 0;  // tells the run's end message from a stopped run's late one
std::vector<MLS_Run_Text> shown_texts;
Background_Job job;
Room_EQ_Location_Inputs inputs;
Room_EQ_Location_Analysis analysis;

Window Item(Window dialog, int id) { return Get_Dialog_Item(dialog, id); }

void Repaint(Window dialog, int id) {
  if (Window w = Item(dialog, id)) Invalidate_Window(w, nullptr, true);
}

void Show_Peaks(Window dialog, bool samples_24) {
  const float scale = Room_EQ_Meter_Scale(samples_24);
  Paint_Input_Level_Meter(Item(dialog, ID_RQ_LEVEL_METER), room_eq_in_peak / scale,
                          room_eq_ref_peak / scale);
}

// The last step of every path: the cursor, the focus and both flags back.
void Finish(Window dialog) {
  Kill_Timer(dialog, ROOM_EQ_LOCATION_TIMER);
  stage = Stage::idle;
  Set_Cursor(Cursor_Kind::Arrow);
  Set_Focus(dialog);
  playing_flag.store(0);
  mls_render_flag.store(0);
}

// "Use Saved IR": a raw capture file into the capture buffers. False when nothing was
// loaded and the measurement stops; true also when the file could not be opened (the
// deconvolution then finds no impulse response).
bool Load_Saved_Capture(Window dialog) {
  File_Dialog_Request request;
  request.owner = frame_window;
  request.filter = Raw_Capture_File_Filter();
  request.prompt_create = true;
  const auto path = Show_Open_File_Dialog(request);
  if (!path) return false;
  const Saved_Capture_File saved = Read_Saved_Capture_File(*path, capture_24_bit);
  if (saved.outcome != Saved_Capture_File::loaded) {
    Show_Box_Message(frame_window, Box_Message{saved.message});
    return saved.outcome == Saved_Capture_File::unreadable;
  }
  std::memcpy(mls_capture_buffer, saved.bytes.data(), saved.raw);
  capture_24_bit = saved.capture_24_bit;
  mls_sampling_index = saved.rate;
  mls_length_index = saved.length;
  mls_order = saved.length + 13;
  List_Set_Selection(Item(dialog, ID_RQ_SAMPLING), saved.rate);
  List_Set_Selection(Item(dialog, ID_RQ_MLS_LENGTH), saved.length);
  Generate_MLS_Sequence(mls_order);
  Keep_Room_EQ_Capture(saved.raw == RAW_24);
  Show_Peaks(dialog, saved.raw == RAW_24);
  return true;
}

void Show_Progress(Window dialog) {
  char text[96];
  std::snprintf(text, sizeof text, "%s: deconvolving the location %d%%", CAPTION,
                std::clamp(job.Done() * 100 / ROOM_EQ_ANALYSIS_STAGES, 0, 100));
  Set_Window_Text(dialog, text);
}

// The capture is in the channels: the deconvolution goes to the worker.
void Deconvolve(Window dialog) {
  Invalidate_Window(dialog, nullptr, true);
  Set_Cursor(Cursor_Kind::Wait);
  inputs = Take_Room_EQ_Location_Inputs();
  analysis = Room_EQ_Location_Analysis{};
  stage = Stage::deconvolving;
  job.Start([](Background_Job::Control control) {
    analysis = Analyse_Room_EQ_Location(inputs, control.cancel, control.done);
  });
  Set_Timer(dialog, ROOM_EQ_LOCATION_TIMER, TIMER_MS);
  Show_Progress(dialog);
}

void Write_Location_File() {
  std::vector<std::uint8_t> file(RQ_FILE_BYTES);
  Build_Room_EQ_Location_File(mls_saved_capture, mls_sampling_index, mls_length_index, file.data());
  const std::string path = Room_EQ_Location_Path();
  if (Write_File_Atomically(path, file.data(), file.size()) != File_Result::ok)
    Show_Warning(frame_window, With_Write_Failure_Reason(path));
}

// The worker is done: what it reached goes into the curves, then the recompute and the file.
void Deconvolved(Window dialog) {
  job.Wait();
  Set_Window_Text(dialog, CAPTION);
  const Window panel = Item(dialog, ID_RQ_IR_PANEL);
  for (const Debug_Text& t : analysis.debug_texts) Draw_Debug_Text(panel, t.x, t.y, t.text.c_str());
  using A = Room_EQ_Location_Analysis;
  Store_Room_EQ_Location_Curves(analysis, std::clamp(room_eq_location, 0, ROOM_EQ_LOCATIONS - 1));
  if (analysis.reached != A::no_response) Repaint(dialog, ID_RQ_IR_PANEL);
  if (analysis.reached != A::complete) {
    Show_Box_Message(dialog, analysis.box);
    Finish(dialog);
    return;
  }
  Repaint(dialog, ID_RQ_LOCATION_SQUARES);
  Write_Location_File();
  // The location ends (its wait cursor goes) before the recompute takes the cursor, so the
  // recompute gives back the arrow when it is done.
  Finish(dialog);
  Start_Room_EQ_Recompute(dialog, false);
  Invalidate_Window(dialog, nullptr, true);
}

// The run has ended: its capture is split into the channels and deconvolved.
void Captured(Window dialog) {
  Join_Room_EQ_Run();
  Keep_Room_EQ_Capture(capture_24_bit == 1);
  Show_Peaks(dialog, capture_24_bit == 1);
  Deconvolve(dialog);
}

bool Same_Texts(const std::vector<MLS_Run_Text>& a, const std::vector<MLS_Run_Text>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const MLS_Run_Text& x, const MLS_Run_Text& y) {
    return x.x == y.x && x.y == y.y && x.text == y.text;
  });
}

}  // namespace

int Measure_Room_EQ_Location(Window dialog) {
  if (stage != Stage::idle) return 1;
  if (!work_channel || selected_element < 0 || selected_element >= MAX_ELEMENTS ||
      !mls_capture_buffer || !mls_saved_capture || !Room_EQ_Work_Arrays_Ready())
    return 1;
  for (int i = 0; i < 2; ++i) std::fill(mls_spectrum_work[i], mls_spectrum_work[i] + 2 * 268000, 0.0f);
  if (playing_flag.load() == 1) return 1;
  for (float* a : {hadamard_work, long_fft_buffer, window_buffer, ref_channel, in_channel})
    std::fill(a, a + WORK_CLEARED, 0.0f);
  std::memset(mls_render_buffer, 0, RENDER_CLEARED);

  if (use_saved_buffer == 1) {
    if (!Load_Saved_Capture(dialog)) {
      playing_flag.store(0);
      return 1;
    }
    Deconvolve(dialog);
    return 1;
  }
  Generate_MLS_Excitation(mls_order);
  shown_texts.clear();
  if (!Start_Room_EQ_Run({dialog, MSG_ROOM_EQ_RUN_ENDED, ++run_serial})) {
    Captured(dialog);  // no threads: whatever the capture buffer holds is taken
    return 1;
  }
  stage = Stage::capturing;
  Set_Timer(dialog, ROOM_EQ_LOCATION_TIMER, TIMER_MS);
  return 1;
}

bool Room_EQ_Location_Busy() { return stage != Stage::idle; }

void Draw_Room_EQ_Run_Texts(Window dialog) {
  if (stage != Stage::capturing) return;
  const Window panel = Item(dialog, ID_RQ_IR_PANEL);
  Drawing_Context* dc = panel ? Get_DC(panel) : nullptr;
  if (!dc) return;
  for (const MLS_Run_Text& t : Room_EQ_Run_Texts(wasapi_debug == 1)) dc->Text_Out(t.x, t.y, t.text);
  Release_DC(panel, dc);
}

bool Room_EQ_Location_Message(Window dialog, Message_Id message, WParam wparam) {
  if (message == MSG_ROOM_EQ_RUN_ENDED) {
    if (stage == Stage::capturing && wparam == run_serial) Captured(dialog);
    return true;
  }
  if (message != MSG_TIMER || wparam != ROOM_EQ_LOCATION_TIMER) return false;
  if (stage == Stage::capturing) {
    std::vector<MLS_Run_Text> texts = Room_EQ_Run_Texts(wasapi_debug == 1);
    if (!Same_Texts(texts, shown_texts)) {
      shown_texts = std::move(texts);
      Draw_Room_EQ_Run_Texts(dialog);
    }
  } else if (stage == Stage::deconvolving) {
    if (job.Finished())
      Deconvolved(dialog);
    else
      Show_Progress(dialog);
  } else {
    Kill_Timer(dialog, ROOM_EQ_LOCATION_TIMER);
  }
  return true;
}

void Stop_Room_EQ_Location(Window dialog) {
  if (stage == Stage::idle) return;
  Stop_Room_EQ_Run();
  job.Cancel();
  job.Wait();
  Set_Window_Text(dialog, CAPTION);
  Finish(dialog);
}
