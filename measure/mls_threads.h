#pragma once
// One MLS measurement on the card, for the MLS page's Run MLS and for a room-equaliser
// location alike: the capture side records inputs 1 (Ref) and 2 (In) into the capture buffer
// while the render side plays the excitation on outputs 1 and 2, both through exclusive,
// event-driven two-channel streams of 1,024-frame packets, on the two owner threads of an
// Audio_Run (records/audio_run.h).
//
// Hand-over. The starter (UI thread) sets playing_flag and mls_render_flag and starts the
// capture side, then the render side. The capture side sets the run's capture_ready after
// its set-up; the render side waits up to 1 s for it, sets render_ready and plays; the
// capture side waits for that (2 s on the MLS page, 1 s for a room-EQ location) and records.
// The render side clears mls_render_flag when it ends; playing_flag stays 1 until the window
// that started the run has joined it and finished with its result. The bodies never touch a
// window: packet counts, results and the set-up status lines go into the run's status, which
// the window reads on its timer; the last body posts the window's end message. Cancel ends
// both at their next packet. The packet loops allocate nothing and take no locks.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "measure/mls_run_state.h"
#include "platform/audio_stream.h"
#include "records/audio_run.h"

// Bytes of one frame / one packet: 2 x 4 (24-in-32) or 2 x 2 (16-bit).
constexpr int MLS_Frame_Bytes(int capture_24_bit) { return capture_24_bit == 1 ? 8 : 4; }
constexpr int MLS_Packet_Bytes(int capture_24_bit) {
  return MLS_PACKET_FRAMES * MLS_Frame_Bytes(capture_24_bit);
}
// One packet in 100-ns units at the rate of a sampling index (232,200, 213,334, 106,667).
std::int64_t MLS_Packet_Duration(int sampling_index);
// Two channels, front left and right, 24 valid bits in 32 or 16 in 16.
Audio_Format MLS_Stream_Format(int sampling_index, int capture_24_bit);

// The measurement's names for the set-up steps; each has a status line at y = 30 + 20 x step.
using MLS_Step = Audio_Setup_Step;
inline constexpr MLS_Step MLS_STEP_COM = AUDIO_STEP_CO_INITIALIZE;
inline constexpr MLS_Step MLS_STEP_ENDPOINT = AUDIO_STEP_GET_DEVICE;
inline constexpr MLS_Step MLS_STEP_PERIOD = AUDIO_STEP_DEVICE_PERIOD;
inline constexpr MLS_Step MLS_STEP_FORMAT = AUDIO_STEP_FORMAT_SUPPORTED;
inline constexpr MLS_Step MLS_STEP_INITIALIZE = AUDIO_STEP_INITIALIZE;
inline constexpr MLS_Step MLS_STEP_BUFFER_SIZE = AUDIO_STEP_BUFFER_SIZE;
inline constexpr MLS_Step MLS_STEP_START = AUDIO_STEP_START;
inline constexpr int MLS_STEP_COUNT = AUDIO_SETUP_STEPS;
// The status text of a step's result ("Initialize AUDCLNT_E_DEVICE_IN_USE"). A failure the
// step does not name keeps `previous` (the text of the line before), as the status list
// always has. `value` is the number the OK texts carry (period in ms, duration, frames).
std::string MLS_Step_Text(Audio_Direction direction, MLS_Step step, Audio_Result result,
                          std::int64_t value, const std::string& previous);

// What one measurement uses, fixed by the starter and copied into the run.
struct MLS_Thread_Settings {
  std::string capture_id, render_id;
  int sampling_index = 1;
  int capture_24_bit = 1;
  bool debug = false;                    // wasapi_debug: write the status lines
  std::uint8_t* capture = nullptr;       // MLS_CAPTURE_BYTES
  const std::uint8_t* render = nullptr;  // MLS_RENDER_PACKETS packets
  // How long the capture side waits for the render side to start playing.
  std::uint32_t render_ready_wait_ms = 2000;
};

// Thread bodies; exit codes 10 (capture), 20 (render), 1 (render without a ready capture).
int MLS_Capture_Thread(Audio_Run& run, const MLS_Thread_Settings& settings);
int MLS_Render_Thread(Audio_Run& run, const MLS_Thread_Settings& settings);

// UI thread: clears the run's status, sets playing_flag and mls_render_flag and starts the
// capture side, then the render side; returns at once. False (and both flags 0) when the
// run is still active or a thread could not be started.
bool Start_Measurement(Audio_Run& run, const MLS_Thread_Settings& settings,
                       Audio_Run::End_Notice notice);

// A text a window draws for a run.
struct MLS_Run_Text {
  int x, y;
  std::string text;
};
// The progress texts "C%d " (at capture_x, 20) and "R%d " (at 110, 20) of the packets done
// so far and, in debug mode, the status lines (x 10 capture, 300 render).
std::vector<MLS_Run_Text> Measurement_Run_Texts(const Audio_Run_Status& status, int capture_x,
                                                bool debug);
// The frame title an ended run asks for ("" when none); a render failure names itself.
std::string Measurement_Error_Title(const Audio_Run_Status& status);

// ---- The MLS page's run -------------------------------------------------------------------

Audio_Run& MLS_Run();
// Starts a measurement on the MLS page's run; `notice` goes to the page when it has ended.
bool Start_MLS_Run(const MLS_Thread_Settings& settings, Audio_Run::End_Notice notice = {});
// UI thread, once the run has ended (its end message came): joins its threads; the run is
// then over for its starter (playing_flag 0).
void Join_MLS_Run();
// UI thread: cancels what is left of the run and joins it (STOP, a closing window).
void Stop_MLS_Run();
// The page's read-outs: "C%d " at x 65, "R%d ", and the status lines in debug mode.
std::vector<MLS_Run_Text> MLS_Run_Texts(bool debug);
std::string MLS_Run_Error_Title();

// The index of the last packet each side of the MLS run took, -1 before its first.
struct MLS_Run_Status_View {
  struct Last_Packet {
    Audio_Direction direction;
    int load() const;
  };
  Last_Packet capture_packets{Audio_Direction::Capture};
  Last_Packet render_packets{Audio_Direction::Render};
};
extern const MLS_Run_Status_View mls_run_status;

// The settings of the globals in force (endpoint ids, rate, sample width, debug flag,
// the two buffers).
MLS_Thread_Settings MLS_Settings_From_Globals();
