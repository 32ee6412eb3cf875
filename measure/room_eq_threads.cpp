/*
 * Runs the equaliser's measurement on one file-local run object, which start, join, stop and the
 * progress texts all share. Settings come from the globals at each start. A run that ends by
 * itself is joined, which may retitle the frame window; stopping cancels first and leaves the
 * title alone.
 */
#include "measure/room_eq_threads.h"

#include "platform/windows.h"
#include "records/frame_handles.h"

namespace {
constexpr std::uint32_t RENDER_READY_WAIT_MS = 1000;
constexpr int CAPTURE_TEXT_X = 70;

Audio_Run room_eq_run;
}  // namespace

Audio_Run& Room_EQ_Run() { return room_eq_run; }

std::atomic<Audio_Result>& room_eq_capture_result =
    room_eq_run.Status().side[Audio_Side_Index(Audio_Direction::Capture)].result;
std::atomic<Audio_Result>& room_eq_render_result =
    room_eq_run.Status().side[Audio_Side_Index(Audio_Direction::Render)].result;

bool Start_Room_EQ_Run(Audio_Run::End_Notice notice) {
  MLS_Thread_Settings settings = MLS_Settings_From_Globals();
  settings.render_ready_wait_ms = RENDER_READY_WAIT_MS;
  return Start_Measurement(room_eq_run, settings, notice);
}

void Join_Room_EQ_Run() {
  room_eq_run.Join();
  // Read after the join, when both sides have finished writing their results.
  const std::string title = Measurement_Error_Title(room_eq_run.Status());
  if (!title.empty()) Set_Window_Text(frame_window, title.c_str());
}

void Stop_Room_EQ_Run() {
  if (!room_eq_run.Active()) return;
  room_eq_run.Cancel();
  room_eq_run.Join();
}

std::vector<MLS_Run_Text> Room_EQ_Run_Texts(bool debug) {
  return Measurement_Run_Texts(room_eq_run.Status(), CAPTURE_TEXT_X, debug);
}
