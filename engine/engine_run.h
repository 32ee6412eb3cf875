#pragma once
// Start and stop of the live engine: two convolution workers, two stage-1 workers, the
// capture thread (the clock and scheduler of the block cycle) and the render thread.
//
// A run starts with the settings of the moment (block size, layouts, sample width, rate,
// queue depth, timing flags, endpoints), and takes the routing, port groups, delays and the
// shared buffers' pointers for its whole length; its threads read nothing else but the
// Engine_Controls it was given (engine/engine_controls.h), which the UI may change while it
// plays (volume, trims, bass mode and level, phase mode, re-record, test tone), and the
// program's stop signal, playing_flag.
//
// The capture and render threads are the owner threads of a shared audio run
// (records/audio_run.h): their streams are set up by its one sequence and their card
// figures go into engine_status.card. A run ends one way: it is cancelled (STOP through
// Signal_Engine_Stop, or an end the engine reports in engine_status) and joined
// (Stop_Engine_Threads). When both device threads have returned, the window named in the
// settings' end notice is told. A new Start first joins what is left of the previous run,
// so no thread ever outlives its buffers or overlaps the next run.
#include <cstdint>
#include <string>

#include "records/audio_run.h"

struct Engine_Start_Settings {
  int block_frames = 512;
  int input_layout = 0;
  int output_layout = 0;
  bool capture_24_bit = true;
  int sample_rate = 48000;
  int queue_depth = 0;          // Output_Queue: extra blocks of output latency, 0..4
  bool capture_timing = false;  // capture stream starts only once the render side is ready
  bool render_timing = false;   // render stream starts only once the first output is ready
  int configuration_type = 0;
  bool debug_lines = false;     // "WASAPI De-Bug Mode" status lines
  std::string capture_id;
  std::string render_id;
  // Told when the run has ended, whatever ended it: the window that started it.
  Audio_Run::End_Notice end_notice;
};

// The settings in force: block_size, the layouts, capture_24_bit, wasapi_debug, the
// project's rate, queue, timing flags and configuration, and the chosen endpoints.
Engine_Start_Settings Engine_Settings_From_Globals();

// Why a start was refused (nothing started), or Ok.
enum class Engine_Start_Result {
  Ok,
  Already_Running,
  Bad_Settings,      // block size, layout, rate or queue depth out of range
  Missing_Buffers,   // a buffer the run needs is not allocated
  Thread_Failed,     // a thread could not be created (the others are ended and joined)
  Not_Playing,       // a WAV run asked for while playing_flag is 0 (STOP came first)
};

// Lets the first run lock the process's memory (the application allows it at start-up;
// tests do not, as the lock would last for the whole test process). Whether the lock was
// refused is reported in the debug status lines of every run.
void Allow_Engine_Memory_Lock();

// Sets playing_flag and the busy flags, makes the events and starts the six threads in the
// order convolution A, B, stage-1 A, B, capture, render.
struct Engine_Controls;
extern Engine_Controls engine_controls;
Engine_Start_Result Start_Engine_Threads(const Engine_Start_Settings& settings,
                                         Engine_Controls& controls = engine_controls);
Engine_Start_Result Start_Engine_Threads();

// Ends the run (playing_flag := 0, the run cancelled, every waiting thread woken) and joins
// every thread.
// Safe to call at any time and more than once; returns when no engine thread is left.
void Stop_Engine_Threads();

// True while threads of a run exist (running, or ended and not yet joined).
bool Engine_Threads_Exist();

// Exit codes of the last run's threads, valid after Stop_Engine_Threads: capture 10, render
// 20 (1 when the capture side never became ready), stage-1 workers 3 and 4, convolution
// workers 1. -1 for a thread that was not started.
struct Engine_Exit_Codes {
  int convolution_a = -1, convolution_b = -1, input_fft_a = -1, input_fft_b = -1;
  int capture = -1, render = -1;
};
Engine_Exit_Codes Last_Engine_Exit_Codes();

// Number of capture blocks and render packets of the current or last run.
std::int64_t Engine_Capture_Blocks();
std::int64_t Engine_Render_Packets();
