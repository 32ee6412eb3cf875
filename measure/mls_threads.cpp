/*
 * Runs one measurement as a capture thread and a render thread that share an Audio_Run, and gives
 * the window the texts it draws from that run's status. Start_Measurement resets the status,
 * raises the flags and starts both bodies. Each body sets up its stream, meets the other through
 * the two ready events, moves packets between device and buffer, then stores its result. Packet
 * counts and status lines pass to the window through atomics. The closing functions bind all this
 * to a single run for the MLS page, which must be joined before playing_flag drops.
 */
#include "measure/mls_threads.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "records/audio_endpoints.h"
#include "records/engine_globals.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"

// Clamping makes an out-of-range index use the nearest valid rate, as MLS_Stream_Format also does,
// so duration and format agree.
std::int64_t MLS_Packet_Duration(int sampling_index) {
  return Audio_Frames_To_Duration(MLS_PACKET_FRAMES,
                                  Sample_Rate_For_Index(std::clamp(sampling_index, 0, 2)));
}

Audio_Format MLS_Stream_Format(int sampling_index, int capture_24_bit) {
  Audio_Format f;
  f.channels = 2;
  f.sample_rate = Sample_Rate_For_Index(std::clamp(sampling_index, 0, 2));
  // Only the value 1 selects 24-in-32. MLS_Frame_Bytes makes the same test, and the two must stay
  // in step because the packet loops compute buffer offsets from it.
  f.container_bits = capture_24_bit == 1 ? 32 : 16;
  f.valid_bits = capture_24_bit == 1 ? 24 : 16;
  f.channel_mask = 3;
  return f;
}

namespace {

constexpr std::uint32_t CAPTURE_READY_WAIT_MS = 1000;
constexpr std::uint32_t PACKET_WAIT_MS = 1000;
constexpr std::int64_t UNITS_PER_MS = 10000;

// Keeps the low 32 bits, so the value wraps; only unsigned differences shorter than one wrap are
// meaningful.
std::uint32_t Counter_Low() { return std::uint32_t(Read_Performance_Counter()); }

Audio_Stream_Request Request(Audio_Direction d, const MLS_Thread_Settings& s) {
  Audio_Stream_Request request;
  request.direction = d;
  request.endpoint_id = d == Audio_Direction::Capture ? s.capture_id : s.render_id;
  request.format = MLS_Stream_Format(s.sampling_index, s.capture_24_bit);
  const std::int64_t packet = MLS_Packet_Duration(s.sampling_index);
  // Ignores the value the set-up passes in and asks for exactly one packet. The length is captured
  // by value, so the callable does not depend on this function's locals.
  request.duration = [packet](std::int64_t) { return packet; };
  return request;
}

// One side's status lines (debug mode only), each the text of its step's result; a failure
// a step does not name repeats the line before, so the side keeps its last text.
Audio_Step_Report Status_Lines(Audio_Side_Status& side, Audio_Direction d, bool debug) {
  if (!debug) return {};
  // The closure owns `previous`, so each side has its own chain of texts across calls. It refers
  // to `side`, which must outlive the report.
  return [&side, d, previous = std::string()](Audio_Setup_Step step, Audio_Result r,
                                                std::int64_t value) mutable {
    // Only the device period is converted, from 100-ns units to whole milliseconds: 30,000 becomes
    // 3, and 26,667 is cut to 2.
    if (step == AUDIO_STEP_DEVICE_PERIOD) value /= UNITS_PER_MS;
    previous = MLS_Step_Text(d, step, r, value, previous);
    Post_Audio_Status_Line(side, step, previous);
  };
}

// Takes every packet waiting after each wake-up; a short packet is stored as it came, so
// the capture stays contiguous whatever the device delivers.
Audio_Result Capture_Packets(Audio_Run& run, Audio_Run_Stream& s, const MLS_Thread_Settings& settings) {
  Audio_Side_Status& side = run.Status().side[Audio_Side_Index(Audio_Direction::Capture)];
  const std::size_t frame_bytes = std::size_t(MLS_Frame_Bytes(settings.capture_24_bit));
  const std::size_t total = std::size_t(MLS_CAPTURE_PACKETS) * MLS_PACKET_FRAMES;
  std::size_t stored = 0;
  int packets = 0;
  Audio_Result r = S_OK;
  mls_capture_start_count.store(Counter_Low());
  while (stored < total && Audio_Succeeded(r) && !run.Stop_Requested()) {
    // A timeout leaves `r` as it is, so it ends the recording without becoming a failure itself.
    if (s.stream->Wait_Packet(PACKET_WAIT_MS) == Wait_Result::Timed_Out) break;
    while (!run.Stop_Requested()) {
      std::uint8_t* data = nullptr;
      std::uint32_t frames = 0, flags = 0;
      r = Note_Packet_Result(s, side, s.stream->Get_Capture_Buffer(&data, &frames, &flags));
      // The empty result is a success code and needs its own test; it means the waiting packets
      // are used up.
      if (Audio_Failed(r) || r == AUDCLNT_S_BUFFER_EMPTY || frames == 0) break;
      // Limits the copy to the space left: with 500 frames to go and 1,024 delivered, 500 are
      // stored.
      const std::size_t take = std::min<std::size_t>(frames, total - stored);
      std::uint8_t* to = settings.capture + stored * frame_bytes;
      // With this flag set the packet's data is to be ignored, so silence is written in its place
      // and later frames keep their position.
      if (flags & AUDCLNT_BUFFERFLAGS_SILENT)
        std::memset(to, 0, take * frame_bytes);
      else
        std::memcpy(to, data, take * frame_bytes);
      stored += take;
      // Hands back the full `frames`, not `take`, because WASAPI accepts a release of the whole
      // packet or of nothing.
      r = Note_Packet_Result(s, side, s.stream->Release_Capture_Buffer(frames));
      if (Audio_Failed(r)) break;
      // Release order pairs with the acquire load in Measurement_Run_Texts.
      side.packets.store(++packets, std::memory_order_release);
      if (stored >= total) break;
    }
    // An emptied queue is the normal end of a drain, so it must not survive as this function's
    // result.
    if (r == AUDCLNT_S_BUFFER_EMPTY) r = S_OK;
  }
  s.stream->Stop();
  return r;
}

Audio_Result Render_Packets(Audio_Run& run, Audio_Run_Stream& s, const MLS_Thread_Settings& settings) {
  Audio_Side_Status& side = run.Status().side[Audio_Side_Index(Audio_Direction::Render)];
  const std::size_t frame_bytes = std::size_t(MLS_Frame_Bytes(settings.capture_24_bit));
  const std::size_t total = std::size_t(MLS_RENDER_PACKETS) * MLS_PACKET_FRAMES;
  std::size_t played = 0;
  int packets = 0;
  Audio_Result r = S_OK;
  mls_render_start_count.store(Counter_Low());
  while (played < total && !run.Stop_Requested()) {
    // Each pass fills the stream's whole buffer, whatever is left to play.
    const std::uint32_t frames = s.buffer_frames;
    std::uint8_t* data = nullptr;
    r = Note_Packet_Result(s, side, s.stream->Get_Render_Buffer(frames, &data));
    if (r == AUDCLNT_E_BUFFER_TOO_LARGE) {
      // No room for a whole packet yet (woken early): wait for it again.
      r = S_OK;
      if (s.stream->Wait_Packet(PACKET_WAIT_MS) == Wait_Result::Timed_Out) break;
      continue;
    }
    if (Audio_Failed(r)) break;
    const std::size_t take = std::min<std::size_t>(frames, total - played);
    std::memcpy(data, settings.render + played * frame_bytes, take * frame_bytes);
    // Pads the last buffer with silence, so nothing undefined is played after the excitation ends.
    if (take < frames) std::memset(data + take * frame_bytes, 0, (frames - take) * frame_bytes);
    played += take;
    r = Note_Packet_Result(s, side, s.stream->Release_Render_Buffer(frames, 0));
    if (Audio_Failed(r)) break;
    if (s.stream->Wait_Packet(PACKET_WAIT_MS) == Wait_Result::Timed_Out) break;
    // Counted only after the next wake-up, so a buffer whose wait times out is not included.
    side.packets.store(++packets, std::memory_order_release);
  }
  s.stream->Stop();
  return r;
}

}  // namespace

int MLS_Capture_Thread(Audio_Run& run, const MLS_Thread_Settings& settings) {
  constexpr Audio_Direction d = Audio_Direction::Capture;
  Audio_Side_Status& side = run.Status().side[Audio_Side_Index(d)];
  const Audio_Step_Report report = Status_Lines(side, d, settings.debug);
  Audio_Run_Stream s;
  Audio_Result r = Set_Up_Audio_Stream(Request(d, settings), &run.Packet_Event(d), report, s);
  if (Audio_Succeeded(r)) {
    // Signalled only after a successful set-up. Otherwise the render side runs out its wait and
    // leaves without opening a stream.
    run.capture_ready.Signal();
    // Without the render side (or once cancelled) nothing is recorded, and no error title.
    const bool render_started =
        run.render_ready.Wait(settings.render_ready_wait_ms) == Wait_Result::Signalled;
    // S_FALSE is a success code, so it raises no error title, yet it is not S_OK and so skips the
    // recording below.
    r = render_started && !run.Stop_Requested() ? Start_Audio_Stream(s, report) : S_FALSE;
  }
  if (r == S_OK) r = Capture_Packets(run, s, settings);
  s.stream.reset();
  side.result.store(r);
  return 10;
}

int MLS_Render_Thread(Audio_Run& run, const MLS_Thread_Settings& settings) {
  constexpr Audio_Direction d = Audio_Direction::Render;
  Audio_Side_Status& side = run.Status().side[Audio_Side_Index(d)];
  if (run.capture_ready.Wait(CAPTURE_READY_WAIT_MS) == Wait_Result::Timed_Out ||
      run.Stop_Requested()) {
    // This early exit must drop the flag too, since the normal path that clears it is never
    // reached. No result is stored.
    mls_render_flag.store(0);
    return 1;
  }
  const Audio_Step_Report report = Status_Lines(side, d, settings.debug);
  Audio_Run_Stream s;
  Audio_Result r = Set_Up_Audio_Stream(Request(d, settings), &run.Packet_Event(d), report, s);
  if (Audio_Succeeded(r)) {
    // Signalled before the stream starts, so the capture side can start its own stream at about
    // the same time.
    run.render_ready.Signal();
    r = Start_Audio_Stream(s, report);
  }
  if (Audio_Succeeded(r)) r = Render_Packets(run, s, settings);
  s.stream.reset();
  side.result.store(r);
  // Cleared after the result is stored, so whoever sees 0 here can already read the outcome.
  mls_render_flag.store(0);
  return 20;
}

bool Start_Measurement(Audio_Run& run, const MLS_Thread_Settings& settings,
                       Audio_Run::End_Notice notice) {
  // Tested first, so a run in progress keeps its status and flags.
  if (run.Active()) return false;
  Reset_Audio_Run_Status(run.Status(), settings.capture_id, settings.render_id);
  playing_flag.store(1);
  // Both flags are raised before the threads exist; set afterwards, this could overwrite the
  // render thread's own clearing.
  mls_render_flag.store(1);
  // The settings are copied into both bodies, but the two sample buffers are only pointed to and
  // must outlive the run.
  const bool started = run.Start(
      {"mls capture", [settings](Audio_Run& r) { return MLS_Capture_Thread(r, settings); }},
      {"mls render", [settings](Audio_Run& r) { return MLS_Render_Thread(r, settings); }}, notice);
  if (!started) {
    playing_flag.store(0);
    mls_render_flag.store(0);
  }
  return started;
}

std::vector<MLS_Run_Text> Measurement_Run_Texts(const Audio_Run_Status& status, int capture_x,
                                                bool debug) {
  std::vector<MLS_Run_Text> texts;
  const int c = status.side[0].packets.load(std::memory_order_acquire);
  const int r = status.side[1].packets.load(std::memory_order_acquire);
  // Percentage counted from the packet before: 133 packets give 132 * 100 / 264 = 50, and the
  // first gives 0. Nothing is shown before the first packet.
  if (c > 0) texts.push_back({capture_x, 20, "C" + std::to_string((c - 1) * 100 / 264) + " "});
  if (r > 0) texts.push_back({110, 20, "R" + std::to_string((r - 1) * 100 / 256) + " "});
  if (!debug) return texts;
  for (int side = 0; side < 2; ++side)
    for (int step = 0; step < AUDIO_SETUP_STEPS; ++step) {
      const Audio_Status_Line& line = status.side[side].lines[step];
      // The text is read only once `ready` is seen set, as an audio thread writes it. Step 3 lands
      // at y = 90.
      if (line.ready.load(std::memory_order_acquire))
        texts.push_back({side == 0 ? 10 : 300, 30 + 20 * step, line.text});
    }
  return texts;
}

std::string Measurement_Error_Title(const Audio_Run_Status& status) {
  // Rendering is checked first, so its error wins when both sides failed.
  if (Audio_Failed(status.side[1].result.load())) return "RENDERING ERROR - RESTART";
  if (Audio_Failed(status.side[0].result.load())) return "CAPTURING ERROR - RESTART";
  return "";
}

// ---- The MLS page's run -------------------------------------------------------------------

namespace {
constexpr int MLS_CAPTURE_TEXT_X = 65;
}  // namespace

Audio_Run& MLS_Run() {
  // Built on first use and shared by all the page functions below.
  static Audio_Run run;
  return run;
}

bool Start_MLS_Run(const MLS_Thread_Settings& settings, Audio_Run::End_Notice notice) {
  return Start_Measurement(MLS_Run(), settings, notice);
}

void Join_MLS_Run() {
  MLS_Run().Join();
  // Cleared only after the join, so a 0 means that neither thread still uses the buffers.
  playing_flag.store(0);
}

void Stop_MLS_Run() {
  // Without an active run this returns at once and leaves playing_flag alone.
  if (!MLS_Run().Active()) return;
  MLS_Run().Cancel();
  Join_MLS_Run();
}

std::vector<MLS_Run_Text> MLS_Run_Texts(bool debug) {
  return Measurement_Run_Texts(MLS_Run().Status(), MLS_CAPTURE_TEXT_X, debug);
}

std::string MLS_Run_Error_Title() { return Measurement_Error_Title(MLS_Run().Status()); }

int MLS_Run_Status_View::Last_Packet::load() const {
  // Turns a count into an index: no packets gives -1, five give 4.
  return MLS_Run().Status().side[Audio_Side_Index(direction)].packets.load() - 1;
}

const MLS_Run_Status_View mls_run_status;

// Takes a snapshot, so later changes to the globals do not reach a started run.
// render_ready_wait_ms keeps its default of 2,000.
MLS_Thread_Settings MLS_Settings_From_Globals() {
  MLS_Thread_Settings s;
  s.capture_id = pwszID_Delta_Capture;
  s.render_id = pwszID_Delta_Render;
  s.sampling_index = mls_sampling_index;
  s.capture_24_bit = capture_24_bit;
  s.debug = wasapi_debug == 1;
  s.capture = mls_capture_buffer;
  s.render = mls_render_buffer;
  return s;
}
