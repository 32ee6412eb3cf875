#pragma once
// Inside of a run, shared by the thread bodies (engine/engine_*_thread.cpp) and the start
// and stop of engine/engine_run.cpp. Not for use outside engine/.
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/convolution_mac.h"
#include "engine/engine_controls.h"
#include "engine/engine_run.h"
#include "engine/engine_status.h"
#include "engine/input_conversion.h"
#include "engine/output_assembly.h"
#include "engine/wav_run.h"
#include "platform/threads.h"
#include "records/audio_run.h"
#include "records/engine_globals.h"

// One worker thread with its wake-up and its "block done" signal.
struct Engine_Worker {
  Platform_Thread thread;
  Auto_Reset_Event wake;
  Auto_Reset_Event done;
  std::atomic<int>* busy = nullptr;
  std::atomic<bool> alive{false};
  // The run's playing flag (Engine_Run_Inputs), and its own end that leaves that flag set
  // (a WAV song's end).
  const std::atomic<int>* playing = nullptr;
  const std::atomic<bool>* run_ending = nullptr;
  int exit_code = 1;
};

// What a run works with, taken on the UI thread at its start and left as it is until the
// run is joined: the routing and port groups of the solve, the delays, the counter's scale,
// and the shared buffers' pointers. The buffers themselves stay where they are; the UI
// rebuilds the banks and clears the spectra only while no run exists (engine/engine_start.h).
struct Engine_Run_Inputs {
  std::int32_t route[10][16] = {};     // [input port - 1][output port - 1]
  int bbm_output_ports[2] = {1, 1};
  int sub_ports[2] = {1, 1};
  int delay_samples[16] = {};          // CABS delays as the rings can hold them
  float ms_per_tick = 0.0f;
  // The program's "a run is on" flag: STOP clears it, and so does an end the engine reports.
  std::atomic<int>* playing = &playing_flag;
  float* input_blocks[9] = {};         // per input port - 1
  float* bank_lin[16][MAC_PARTITIONS] = {};
  float* bank_min[16][MAC_PARTITIONS] = {};
  float* output_spectra[16] = {};
  float* overlap_tails[16] = {};
};

struct Engine_Run {
  Engine_Start_Settings settings;
  Engine_Run_Inputs inputs;
  Engine_Controls* controls = nullptr;  // what the UI may change while the run plays
  int frame_slots = 8;
  int block_bytes = 0;
  Assembly_Instance instance_a, instance_b;

  Engine_Worker conv_a, conv_b, fft_a, fft_b;
  // The capture and render threads, their packet events and their start hand-shake; the
  // card's figures go into engine_status, which outlives the run.
  Audio_Run audio{engine_status.card};
  Auto_Reset_Event first_block_event;  // render side: the first block is ready

  std::uint8_t bank_of_bin_a[2 * 4096] = {};
  std::uint8_t bank_of_bin_b[2 * 4096] = {};
  std::int32_t re_record_mix[2 * 4096] = {};  // one block of stereo pairs

  // WAV run: the song, whom to tell at the end, and the end that leaves playing_flag set.
  bool wav_mode = false;
  Wav_Run_Settings wav;
  std::atomic<bool> ending{false};

  std::atomic<std::int64_t> capture_blocks{0};
  std::atomic<std::int64_t> render_packets{0};
};

// Wait limits: the stream hand-shakes and packets, as the device threads allow them.
inline constexpr std::uint32_t HANDSHAKE_WAIT_MS = 1000;
inline constexpr std::uint32_t PACKET_WAIT_MS = 1000;
// A worker re-checks the stop signal this often while it has no block.
inline constexpr std::uint32_t WORKER_IDLE_WAIT_MS = 50;
// The block cycle spins this long on a stage before it blocks on the workers' signals.
inline constexpr std::uint64_t STAGE_SPIN_TICKS = 2000;  // 200 us
// A stage that has not finished after this long has a stuck worker: the run ends.
inline constexpr std::uint32_t STAGE_DEADLINE_MS = 2000;
// Every loop ends after this many blocks, as a long run has always done.
inline constexpr std::int64_t ENGINE_BLOCK_LIMIT = 10'000'000;

// The run plays on: neither STOP (playing_flag 0) nor an end of the run itself (Cancel).
bool Run_Playing(const Engine_Run& run);

// Ends the run for `end` (the first reason given wins; Stopped names no title), clears
// playing_flag, cancels the run and wakes every thread that waits. `title_side` 0 capture, 1 render.
void End_Engine_Run(Engine_Run& run, Engine_End end, int title_side);

// Stage hand-over from the block cycle: set the busy flags, signal, then wait. False when
// the stage did not finish (the run is stopping or a worker failed).
bool Run_Engine_Stage(Engine_Run& run, Engine_Worker* first, Engine_Worker* second);

int Convolution_Thread_Body(Engine_Run& run, Engine_Worker& self, bool worker_b);
int Input_FFT_Thread_Body(Engine_Run& run, Engine_Worker& self, bool worker_b);
int Engine_Capture_Thread_Body(Engine_Run& run);
int Engine_Render_Thread_Body(Engine_Run& run);
int Wav_Render_Thread_Body(Engine_Run& run);

// A WAV run ending by itself: the workers are told to end and woken; playing_flag stays.
void End_Wav_Run(Engine_Run& run);

// The bass sums of this block: the run's layout and configuration (a WAV run's settings
// hold the song's layout), the bass mode and level as the UI has left them.
Bass_Management Block_Bass_Management(const Engine_Run& run);

// Milliseconds between two counter values, on their low 32 bits as a signed difference.
float Counter_Difference_Ms(const Engine_Run& run, std::uint32_t later, std::uint32_t earlier);
