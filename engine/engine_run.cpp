#include "engine/engine_run.h"

#include <cstring>
#include <memory>
#include <mutex>

#include "records/audio_endpoints.h"
#include "records/engine_globals.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "engine/block_geometry.h"
#include "engine/engine_buffers.h"
#include "engine/engine_controls.h"
#include "engine/engine_run_state.h"
#include "engine/wav_run.h"
#include "fir/complex_fft.h"
#include "platform/device_reservation.h"

namespace {

// The run in progress (or ended and not yet joined). Only the UI thread starts and stops
// runs; the mutex keeps a stop from a second caller (a closing dialog) orderly.
std::mutex run_mutex;
std::unique_ptr<Engine_Run> current_run;
Engine_Exit_Codes last_exit_codes;
std::int64_t last_capture_blocks = 0;
std::int64_t last_render_packets = 0;

// Cancels the device threads' side of the run (their packet and hand-shake events) and
// wakes the workers and the first-block wait.
void Wake_All(Engine_Run& run) {
  run.audio.Cancel();
  for (Engine_Worker* w : {&run.conv_a, &run.conv_b, &run.fft_a, &run.fft_b}) {
    w->wake.Signal();
    w->done.Signal();
  }
  run.first_block_event.Signal();
}

bool memory_lock_allowed = false;
bool memory_lock_tried = false;

// Once per process: the audio path should take no page faults.
void Lock_Memory_Once() {
  if (!memory_lock_allowed || memory_lock_tried) return;
  memory_lock_tried = true;
  engine_status.memory_lock_refused.store(Lock_Process_Memory() ? 0 : 1);
}

int Join(Platform_Thread& t) { return t.Joinable() ? t.Join() : -1; }

// A WAV song's end leaves playing_flag set (clear_playing false): the run's own flag tells
// its workers to end.
void Join_Run(Engine_Run& run, bool clear_playing = true) {
  run.ending.store(true, std::memory_order_release);
  if (clear_playing) playing_flag.store(0, std::memory_order_release);
  Wake_All(run);
  const Audio_Run::Exit_Codes device = run.audio.Join();
  last_exit_codes.capture = device.capture;
  last_exit_codes.render = device.render;
  last_exit_codes.input_fft_a = Join(run.fft_a.thread);
  last_exit_codes.input_fft_b = Join(run.fft_b.thread);
  last_exit_codes.convolution_a = Join(run.conv_a.thread);
  last_exit_codes.convolution_b = Join(run.conv_b.thread);
  last_capture_blocks = run.capture_blocks.load();
  last_render_packets = run.render_packets.load();
  // The streams are closed: the desktop's sound server may have its cards back.
  Release_Audio_Devices();
  if (engine_status.end.load() == static_cast<int>(Engine_End::Running)) {
    engine_status.end.store(static_cast<int>(Engine_End::Stopped));
  }
}

bool Settings_Valid(const Engine_Start_Settings& s) {
  const int n = s.block_frames;
  return (n == 512 || n == 1024 || n == 2048 || n == 4096) && Capture_Channels(s.input_layout) > 0 &&
         Output_Frame_Slots(s.output_layout) > 0 &&
         Sampling_Index_For_Rate(s.sample_rate) >= 0 &&
         s.queue_depth >= 0 && s.queue_depth <= 4;
}

// The WAV run has no output queue.
bool Buffers_Present(bool wav_mode) {
  if (!capture_buffer || !output_frames || (!wav_mode && !output_queue)) return false;
  for (int k = 0; k < 9; ++k) {
    if (!input_blocks[k]) return false;
    const int base = SPECTRUM_LINE_POSITION[k] * INPUT_SPECTRA_SLOTS_PER_LINE;
    for (int slot = 0; slot < SPECTRUM_LINE_SLOTS; ++slot) {
      if (!input_spectra[base + slot]) return false;
    }
  }
  for (int o = 0; o < FIR_OUTPUTS; ++o) {
    if (!output_spectra[o] || !overlap_tails[o]) return false;
    for (int p = 0; p < FIR_PARTITIONS; ++p) {
      if (!fir_bank_lin[o][p] || !fir_bank_min[o][p]) return false;
    }
  }
  return true;
}

// The routing, port groups, delays and buffer pointers of the moment, for the whole run.
void Take_Run_Inputs(int n, Engine_Run_Inputs& in) {
  std::memcpy(in.route, route_matrix, sizeof in.route);
  static_assert(sizeof in.route == sizeof route_matrix);
  for (int i = 0; i < 2; ++i) {
    in.bbm_output_ports[i] = bbm_output_ports[i];
    in.sub_ports[i] = sub_ports[i];
  }
  for (int o = 0; o < 16; ++o) {
    in.delay_samples[o] = Effective_Cabs_Delay(cabs_enable[o], cabs_delay_samples[o], n);
    in.output_spectra[o] = output_spectra[o];
    in.overlap_tails[o] = overlap_tails[o];
    for (int p = 0; p < MAC_PARTITIONS; ++p) {
      in.bank_lin[o][p] = fir_bank_lin[o][p];
      in.bank_min[o][p] = fir_bank_min[o][p];
    }
  }
  for (int k = 0; k < 9; ++k) in.input_blocks[k] = input_blocks[k];
  in.ms_per_tick = ms_per_tick;
}

}  // namespace

Bass_Management Block_Bass_Management(const Engine_Run& run) {
  Bass_Management bass;
  bass.input_layout = run.settings.input_layout;
  bass.configuration_type = run.settings.configuration_type;
  bass.bass_mode = run.controls->bass_mode.load(std::memory_order_relaxed);
  bass.bbm_gain = run.controls->bbm_gain.load(std::memory_order_relaxed);
  return bass;
}

float Counter_Difference_Ms(const Engine_Run& run, std::uint32_t later, std::uint32_t earlier) {
  const auto ticks = static_cast<std::int32_t>(later - earlier);
  return static_cast<float>(ticks) * run.inputs.ms_per_tick;
}

bool Run_Playing(const Engine_Run& run) {
  return run.inputs.playing->load(std::memory_order_acquire) != 0 && !run.audio.Stop_Requested();
}

void End_Engine_Run(Engine_Run& run, Engine_End end, int title_side) {
  int running = static_cast<int>(Engine_End::Running);
  if (engine_status.end.compare_exchange_strong(running, static_cast<int>(end))) {
    if (*Engine_End_Title(end)) {
      (title_side == 0 ? engine_status.capture_title : engine_status.render_title)
          .store(static_cast<int>(end));
    }
  }
  run.inputs.playing->store(0, std::memory_order_release);
  Wake_All(run);
}

Engine_Start_Settings Engine_Settings_From_Globals() {
  Engine_Start_Settings s;
  s.block_frames = block_size;
  s.input_layout = input_layout;
  s.output_layout = output_layout;
  s.capture_24_bit = capture_24_bit != 0;
  s.debug_lines = wasapi_debug != 0;
  if (pr_file) {
    s.sample_rate = Sample_Rate_For_Index(pr_file->TQ_Sampling);
    s.queue_depth = pr_file->Output_Queue;
    s.capture_timing = pr_file->Capture_Timing == 1;
    s.render_timing = pr_file->Render_Timing == 1;
    s.configuration_type = pr_file->Configuration_Type;
  }
  s.capture_id = pwszID_Delta_Capture;
  s.render_id = pwszID_Delta_Render;
  return s;
}

Engine_Start_Result Start_Engine_Threads() { return Start_Engine_Threads(Engine_Settings_From_Globals()); }

namespace {

// Starts a live run (wav null) or a WAV run. run_mutex is held.
Engine_Start_Result Start_Run(const Engine_Start_Settings& settings, const Wav_Run_Settings* wav,
                              Engine_Controls& controls) {
  if (current_run) {
    // A live run plays until playing_flag falls; a WAV run until its song ends.
    const bool still_running = wav ? !current_run->ending.load() : playing_flag.load() != 0;
    if (still_running) return Engine_Start_Result::Already_Running;
    Join_Run(*current_run, !wav);  // the previous run's threads end before anything is reused
    current_run.reset();
  }
  if (!Settings_Valid(settings)) return Engine_Start_Result::Bad_Settings;
  if (wav && (settings.input_layout != 0 && settings.input_layout != 3)) return Engine_Start_Result::Bad_Settings;
  if (wav && (!wav->song.data || wav->song.size == 0)) return Engine_Start_Result::Bad_Settings;
  if (wav && playing_flag.load() == 0) return Engine_Start_Result::Not_Playing;
  if (!Buffers_Present(wav != nullptr)) return Engine_Start_Result::Missing_Buffers;

  auto run = std::make_unique<Engine_Run>();
  run->settings = settings;
  if (wav) {
    run->wav_mode = true;
    run->wav = *wav;
  }
  const int n = settings.block_frames;
  run->frame_slots = Output_Frame_Slots(settings.output_layout);
  run->block_bytes = Output_Block_Bytes(n, settings.output_layout);
  run->instance_a = Worker_A_Instance(settings.output_layout);
  run->instance_b = Worker_B_Instance();
  Take_Run_Inputs(n, run->inputs);
  run->controls = &controls;
  Take_Engine_Controls_From_Project(controls);
  run->conv_a.busy = &conv_busy_a;
  run->conv_b.busy = &conv_busy_b;
  run->fft_a.busy = &input_fft_busy_a;
  run->fft_b.busy = &input_fft_busy_b;
  run->fft_a.exit_code = 3;
  run->fft_b.exit_code = 4;
  for (Engine_Worker* w : {&run->conv_a, &run->conv_b, &run->fft_a, &run->fft_b}) {
    w->playing = run->inputs.playing;
    w->run_ending = &run->ending;
  }

  // Everything the audio threads touch is ready before they exist: the transform tables
  // (so no transform allocates), the line views and the hand-over storage.
  Prepare_FFT_Tables(4 * n);
  Bind_Spectrum_Lines();
  if (wav) {
    // The WAV render thread writes the workers' frames to the card itself.
  } else if (settings.queue_depth > 0) {
    output_block_queue.Bind(output_queue, OUTPUT_QUEUE_BYTES, run->block_bytes);
  } else {
    output_block_mailbox.Bind(output_queue, run->block_bytes);
  }
  capture_block_end_count.store(0);
  Clear_Status_Lines();
  Lock_Memory_Once();
  Reset_Card_Status(engine_status, wav ? std::string() : settings.capture_id, settings.render_id);
  engine_status.end.store(static_cast<int>(Engine_End::Running));
  engine_status.capture_title.store(0);
  engine_status.render_title.store(0);
  engine_status.buffers.store(0);
  engine_status.frame.store(0);
  engine_status.worst_pt_ms.store(0.0f);
  engine_status.record_chunks.store(-1);
  engine_status.record_full.store(0);
  last_exit_codes = Engine_Exit_Codes{};

  if (wav) {
    wav_run_status.end.store(static_cast<int>(Wav_Run_End::Running));
    wav_run_status.played_tenths.store(0);
    wav_run_status.frame.store(0);
    wav_run_status.lt_slot.store(0);
  }
  // Ask the desktop's sound server for the cards here, on the UI thread, before any audio
  // thread opens them; a refusal makes their set-up report the card in use. A WAV run
  // opens the render side only.
  if (wav) {
    Reserve_Audio_Devices({settings.render_id});
  } else {
    Reserve_Audio_Devices({settings.capture_id, settings.render_id});
  }

  playing_flag.store(1, std::memory_order_release);
  conv_busy_a.store(1);
  conv_busy_b.store(1);
  input_fft_busy_a.store(1);
  input_fft_busy_b.store(1);

  Engine_Run& r = *run;
  bool ok = true;
  auto start_worker = [&](Engine_Worker& w, const char* name, auto body) {
    w.alive.store(true, std::memory_order_release);
    if (ok && !w.thread.Start(name, Thread_Priority::Highest, body)) {
      w.alive.store(false);
      ok = false;
    }
  };
  start_worker(r.conv_a, "tq-conv-a", [&r] { return Convolution_Thread_Body(r, r.conv_a, false); });
  start_worker(r.conv_b, "tq-conv-b", [&r] { return Convolution_Thread_Body(r, r.conv_b, true); });
  start_worker(r.fft_a, "tq-fft-a", [&r] { return Input_FFT_Thread_Body(r, r.fft_a, false); });
  start_worker(r.fft_b, "tq-fft-b", [&r] { return Input_FFT_Thread_Body(r, r.fft_b, true); });
  // The device threads last: the one that returns last posts the end notice.
  Audio_Run::Side_Thread capture, render;
  if (wav) {
    render = {"tq-wav-render", [&r](Audio_Run&) { return Wav_Render_Thread_Body(r); }};
  } else {
    capture = {"tq-capture", [&r](Audio_Run&) { return Engine_Capture_Thread_Body(r); }};
    render = {"tq-render", [&r](Audio_Run&) { return Engine_Render_Thread_Body(r); }};
  }
  const Audio_Run::End_Notice notice =
      wav ? Audio_Run::End_Notice{wav->notify_window, wav->notify_message, 0} : settings.end_notice;
  if (ok) ok = r.audio.Start(std::move(capture), std::move(render), notice);
  current_run = std::move(run);
  if (!ok) {
    Join_Run(*current_run);
    current_run.reset();
    return Engine_Start_Result::Thread_Failed;
  }
  return Engine_Start_Result::Ok;
}

}  // namespace

void Allow_Engine_Memory_Lock() { memory_lock_allowed = true; }

Engine_Start_Result Start_Engine_Threads(const Engine_Start_Settings& settings, Engine_Controls& controls) {
  std::lock_guard<std::mutex> lock(run_mutex);
  return Start_Run(settings, nullptr, controls);
}

Engine_Start_Result Start_Wav_Engine_Threads(const Wav_Run_Settings& settings, Engine_Controls& controls) {
  std::lock_guard<std::mutex> lock(run_mutex);
  Engine_Start_Settings engine = settings.engine;
  engine.input_layout = settings.song.input_layout;
  engine.queue_depth = 0;
  return Start_Run(engine, &settings, controls);
}

void Join_Ended_Engine_Run() {
  std::lock_guard<std::mutex> lock(run_mutex);
  if (!current_run) return;
  Join_Run(*current_run, false);
  current_run.reset();
}

void Signal_Engine_Stop() {
  std::lock_guard<std::mutex> lock(run_mutex);
  playing_flag.store(0, std::memory_order_release);
  if (current_run) Wake_All(*current_run);
}

void End_Wav_Run(Engine_Run& run) {
  run.ending.store(true, std::memory_order_release);
  Wake_All(run);
}

void Stop_Engine_Threads() {
  std::lock_guard<std::mutex> lock(run_mutex);
  if (!current_run) return;
  Join_Run(*current_run);
  current_run.reset();
}

bool Engine_Threads_Exist() {
  std::lock_guard<std::mutex> lock(run_mutex);
  return current_run != nullptr;
}

Engine_Exit_Codes Last_Engine_Exit_Codes() {
  std::lock_guard<std::mutex> lock(run_mutex);
  return last_exit_codes;
}

std::int64_t Engine_Capture_Blocks() {
  std::lock_guard<std::mutex> lock(run_mutex);
  return current_run ? current_run->capture_blocks.load() : last_capture_blocks;
}

std::int64_t Engine_Render_Packets() {
  std::lock_guard<std::mutex> lock(run_mutex);
  return current_run ? current_run->render_packets.load() : last_render_packets;
}
