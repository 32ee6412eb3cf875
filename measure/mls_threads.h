#pragma once
// The two worker threads of one MLS run: the capture thread records inputs 1 (Ref) and 2
// (In) into mls_capture_buffer while the render thread plays mls_render_buffer on outputs
// 1 and 2, both through exclusive, event-driven two-channel streams of 1,024-frame
// packets.
//
// Hand-over. The starter (Start_MLS_Run, UI thread) sets playing_flag and mls_render_flag,
// resets both ready events and starts the capture thread, then the render thread. The
// capture thread sets mls_capture_ready_event after its set-up; the render thread waits up
// to 1 s for it, sets mls_render_ready_event and plays; the capture thread waits up to 2 s
// for that and records. The capture thread clears playing_flag when it ends, the render
// thread mls_render_flag. The threads never touch a window: progress, set-up status lines
// and error titles are published in mls_run_status for the UI to draw once the run is over.
// They allocate nothing in their packet loops and take no locks.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "measure/mls_run_state.h"
#include "platform/audio_stream.h"
#include "platform/threads.h"

// The capture buffers, the render flag and the start counts are the run state the room
// equaliser shares (measure/mls_run_state.h).
extern Auto_Reset_Event mls_capture_ready_event;
extern Auto_Reset_Event mls_render_ready_event;

// Bytes of one frame / one packet: 2 x 4 (24-in-32) or 2 x 2 (16-bit).
constexpr int MLS_Frame_Bytes(int capture_24_bit) { return capture_24_bit == 1 ? 8 : 4; }
constexpr int MLS_Packet_Bytes(int capture_24_bit) {
  return MLS_PACKET_FRAMES * MLS_Frame_Bytes(capture_24_bit);
}
// Rate of a sampling index (0/1/2), and one packet in 100-ns units at it (232,200,
// 213,334, 106,667).
int MLS_Sample_Rate(int sampling_index);
std::int64_t MLS_Packet_Duration(int sampling_index);
// Two channels, front left and right, 24 valid bits in 32 or 16 in 16.
Audio_Format MLS_Stream_Format(int sampling_index, int capture_24_bit);

// Set-up steps, in order; each has a status line at y = 30 + 20 x step.
enum MLS_Step : int {
  MLS_STEP_COM, MLS_STEP_ENUMERATOR, MLS_STEP_ENDPOINT, MLS_STEP_ACTIVATE, MLS_STEP_PERIOD,
  MLS_STEP_FORMAT, MLS_STEP_INITIALIZE, MLS_STEP_EVENT, MLS_STEP_EVENT_HANDLE,
  MLS_STEP_BUFFER_SIZE, MLS_STEP_SERVICE, MLS_STEP_START, MLS_STEP_COUNT
};
// The status text of a step's result ("Initialize AUDCLNT_E_DEVICE_IN_USE"). A failure the
// step does not name keeps `previous` (the text of the line before), as the status list
// always has. `value` is the number the OK texts carry (period, duration, frames).
std::string MLS_Step_Text(Audio_Direction direction, MLS_Step step, Audio_Result result,
                          std::int64_t value, const std::string& previous);

// What the threads publish. Slot texts are written once per run, before `ready` is set.
inline constexpr int MLS_STATUS_TEXT = 64;
struct MLS_Status_Slot {
  char text[MLS_STATUS_TEXT] = {};
  std::atomic<int> ready{0};
};
struct MLS_Run_Status {
  std::atomic<int> capture_packets{-1};  // last packet index recorded, -1 before the first
  std::atomic<int> render_packets{-1};
  std::atomic<int> capture_error{0};     // 1: "CAPTURING ERROR - RESTART"
  std::atomic<int> render_error{0};      // 1: "RENDERING ERROR - RESTART"
  MLS_Status_Slot lines[2][MLS_STEP_COUNT];  // [0] capture, [1] render
};
extern MLS_Run_Status mls_run_status;

// What one run uses, fixed by the starter.
struct MLS_Thread_Settings {
  std::string capture_id, render_id;
  int sampling_index = 1;
  int capture_24_bit = 1;
  bool debug = false;                    // wasapi_debug: write the status lines
  std::uint8_t* capture = nullptr;       // MLS_CAPTURE_BYTES
  const std::uint8_t* render = nullptr;  // MLS_RENDER_PACKETS packets
};

// Thread bodies; exit codes 10 (capture), 20 (render), 1 (render without a ready capture).
int MLS_Capture_Thread(const MLS_Thread_Settings& settings);
int MLS_Render_Thread(const MLS_Thread_Settings& settings);

// A text to draw on the impulse-response window.
struct MLS_Run_Text {
  int x, y;
  std::string text;
};
// UI thread: the progress texts "C%d " and "R%d " and, in debug mode, the status lines.
std::vector<MLS_Run_Text> MLS_Run_Texts(bool debug);
// UI thread: the frame title an ended run asks for ("" when none).
std::string MLS_Run_Error_Title();

// The UI side of a run: clears the status, sets playing_flag and mls_render_flag, resets
// the events and starts the capture thread, then the render thread. Returns at once.
// False (and both flags 0) when a thread could not be started.
bool Start_MLS_Run(const MLS_Thread_Settings& settings);
// Waits on the UI thread until both flags are 0 and the threads have ended (the threads
// never wait on the UI, so this always ends: each gives up within its own time-outs).
void Wait_MLS_Run();
// The settings of the globals in force (endpoint ids, rate, sample width, debug flag,
// the two buffers).
MLS_Thread_Settings MLS_Settings_From_Globals();
