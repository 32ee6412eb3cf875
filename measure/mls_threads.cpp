#include "measure/mls_threads.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <thread>

#include "measure/raw_capture_file.h"
#include "records/audio_endpoints.h"
#include "records/engine_globals.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"


Auto_Reset_Event mls_capture_ready_event;
Auto_Reset_Event mls_render_ready_event;
MLS_Run_Status mls_run_status;

int MLS_Sample_Rate(int sampling_index) {
  static constexpr int RATES[] = {44100, 48000, 96000};
  return RATES[std::clamp(sampling_index, 0, 2)];
}

std::int64_t MLS_Packet_Duration(int sampling_index) {
  static constexpr std::int64_t DURATIONS[] = {232200, 213334, 106667};
  return DURATIONS[std::clamp(sampling_index, 0, 2)];
}

Audio_Format MLS_Stream_Format(int sampling_index, int capture_24_bit) {
  Audio_Format f;
  f.channels = 2;
  f.sample_rate = MLS_Sample_Rate(sampling_index);
  f.container_bits = capture_24_bit == 1 ? 32 : 16;
  f.valid_bits = capture_24_bit == 1 ? 24 : 16;
  f.channel_mask = 3;
  return f;
}

namespace {

// The failures each step names in its status line.
struct Step_Texts {
  const char* capture_prefix;
  const char* render_prefix;
  std::initializer_list<Audio_Result> named;
};

const Step_Texts& Texts_Of(MLS_Step step) {
  static const Step_Texts TABLE[MLS_STEP_COUNT] = {
      {"CoInitializeEx ", "CoInitializeEx ", {}},
      {"CoCreateInstance ", "CoCreateInstance ", {}},
      {"GetDefaultAudioEndpoint ", "GetDevice ", {E_POINTER, E_INVALIDARG, E_NOTFOUND, E_OUTOFMEMORY}},
      {"Activate ", "Activate ",
       {E_NOINTERFACE, E_POINTER, E_INVALIDARG, E_OUTOFMEMORY, AUDCLNT_E_DEVICE_INVALIDATED}},
      {"GetDevicePeriod ", "GetDevicePeriod ", {}},
      {"", "IsFormatSupported ",
       {AUDCLNT_E_UNSUPPORTED_FORMAT, E_POINTER, E_INVALIDARG, AUDCLNT_E_DEVICE_INVALIDATED,
        AUDCLNT_E_SERVICE_NOT_RUNNING}},
      {"Initialize ", "Initialize ",
       {AUDCLNT_E_ALREADY_INITIALIZED, AUDCLNT_E_WRONG_ENDPOINT_TYPE,
        AUDCLNT_E_BUFFER_SIZE_NOT_ALIGNED, AUDCLNT_E_BUFFER_SIZE_ERROR,
        AUDCLNT_E_CPUUSAGE_EXCEEDED, AUDCLNT_E_DEVICE_INVALIDATED, AUDCLNT_E_DEVICE_IN_USE,
        AUDCLNT_E_ENDPOINT_CREATE_FAILED, AUDCLNT_E_INVALID_DEVICE_PERIOD,
        AUDCLNT_E_UNSUPPORTED_FORMAT, AUDCLNT_E_EXCLUSIVE_MODE_NOT_ALLOWED,
        AUDCLNT_E_BUFDURATION_PERIOD_NOT_EQUAL, AUDCLNT_E_SERVICE_NOT_RUNNING, E_POINTER,
        E_INVALIDARG, E_OUTOFMEMORY}},
      {"CreateEvent ", "CreateEvent ", {}},
      {"SetEventHandle ", "SetEventHandle ",
       {E_INVALIDARG, AUDCLNT_E_EVENTHANDLE_NOT_EXPECTED, AUDCLNT_E_NOT_INITIALIZED,
        AUDCLNT_E_DEVICE_INVALIDATED, AUDCLNT_E_SERVICE_NOT_RUNNING}},
      {"GetBufferSize ", "GetBufferSize ",
       {AUDCLNT_E_NOT_INITIALIZED, AUDCLNT_E_SERVICE_NOT_RUNNING, E_POINTER}},
      {"GetService ", "GetService ",
       {E_NOINTERFACE, AUDCLNT_E_NOT_INITIALIZED, AUDCLNT_E_WRONG_ENDPOINT_TYPE,
        AUDCLNT_E_DEVICE_INVALIDATED, AUDCLNT_E_SERVICE_NOT_RUNNING}},
      {"Start ", "Start ", {AUDCLNT_E_NOT_INITIALIZED, AUDCLNT_E_SERVICE_NOT_RUNNING, E_POINTER}},
  };
  return TABLE[step];
}

int Side_Index(Audio_Direction d) { return d == Audio_Direction::Capture ? 0 : 1; }

// One thread's status lines: each step's text, written into its slot before it is marked.
class Status_Writer {
 public:
  Status_Writer(Audio_Direction d, bool debug) : direction_(d), debug_(debug) {}

  void Post(MLS_Step step, Audio_Result result, std::int64_t value = 0) {
    if (!debug_) return;
    previous_ = MLS_Step_Text(direction_, step, result, value, previous_);
    MLS_Status_Slot& slot = mls_run_status.lines[Side_Index(direction_)][step];
    std::snprintf(slot.text, sizeof slot.text, "%s", previous_.c_str());
    slot.ready.store(1, std::memory_order_release);
  }

 private:
  Audio_Direction direction_;
  bool debug_;
  std::string previous_;
};

struct MLS_Stream {
  std::unique_ptr<Audio_Stream> stream;
  std::uint32_t buffer_frames = 0;
};

// Set-up steps 1..11. The layer needs no per-thread initialisation and no enumerator, so
// those two steps always succeed.
Audio_Result Set_Up_MLS_Stream(Audio_Direction d, const MLS_Thread_Settings& settings,
                               Auto_Reset_Event* packet_event, Status_Writer& status,
                               MLS_Stream& out) {
  status.Post(MLS_STEP_COM, S_OK);
  status.Post(MLS_STEP_ENUMERATOR, S_OK);
  const std::string& id = d == Audio_Direction::Capture ? settings.capture_id : settings.render_id;
  Audio_Result r = Open_Audio_Stream(d, id, &out.stream);
  status.Post(MLS_STEP_ENDPOINT, r);
  if (Audio_Failed(r) || !out.stream) return Audio_Failed(r) ? r : E_POINTER;
  status.Post(MLS_STEP_ACTIVATE, S_OK);

  std::int64_t period = 0;
  r = out.stream->Get_Device_Period(&period);
  status.Post(MLS_STEP_PERIOD, r, period / 10000);
  if (Audio_Failed(r)) return r;

  const Audio_Format format = MLS_Stream_Format(settings.sampling_index, settings.capture_24_bit);
  r = out.stream->Is_Format_Supported(format);
  status.Post(MLS_STEP_FORMAT, r);
  if (Audio_Failed(r)) return r;

  const std::int64_t duration = MLS_Packet_Duration(settings.sampling_index);
  r = out.stream->Initialize(format, duration, duration);
  status.Post(MLS_STEP_INITIALIZE, r, duration);
  if (Audio_Failed(r)) return r;

  status.Post(MLS_STEP_EVENT, S_OK);
  r = out.stream->Set_Event_Handle(packet_event);
  status.Post(MLS_STEP_EVENT_HANDLE, r);
  if (Audio_Failed(r)) return r;

  r = out.stream->Get_Buffer_Size(&out.buffer_frames);
  status.Post(MLS_STEP_BUFFER_SIZE, r, out.buffer_frames);
  if (Audio_Failed(r)) return r;
  if (out.buffer_frames == 0) return AUDCLNT_E_BUFFER_SIZE_ERROR;

  r = out.stream->Get_Service(d);
  status.Post(MLS_STEP_SERVICE, r);
  return r;
}

constexpr std::uint32_t RENDER_READY_WAIT_MS = 2000;
constexpr std::uint32_t CAPTURE_READY_WAIT_MS = 1000;
constexpr std::uint32_t PACKET_WAIT_MS = 1000;

std::uint32_t Counter_Low() { return std::uint32_t(Read_Performance_Counter()); }

}  // namespace

std::string MLS_Step_Text(Audio_Direction direction, MLS_Step step, Audio_Result result,
                          std::int64_t value, const std::string& previous) {
  const Step_Texts& texts = Texts_Of(step);
  const std::string prefix =
      direction == Audio_Direction::Capture ? texts.capture_prefix : texts.render_prefix;
  if (Audio_Succeeded(result)) {
    switch (step) {
      case MLS_STEP_PERIOD: return "GetDevicePeriod OK, " + std::to_string(value) + " ms Period";
      case MLS_STEP_FORMAT: return "IsFormatSupported OK";
      case MLS_STEP_INITIALIZE: return "Initialize OK, " + std::to_string(value) + " Duration";
      case MLS_STEP_BUFFER_SIZE: return "GetBufferSize OK, " + std::to_string(value) + " Frames";
      default: return prefix + "OK";
    }
  }
  if (std::find(texts.named.begin(), texts.named.end(), result) == texts.named.end())
    return previous;
  return prefix + Audio_Result_Name(result);
}

int MLS_Capture_Thread(const MLS_Thread_Settings& settings) {
  Status_Writer status(Audio_Direction::Capture, settings.debug);
  Auto_Reset_Event packet_event;
  MLS_Stream s;
  Audio_Result r = Set_Up_MLS_Stream(Audio_Direction::Capture, settings, &packet_event, status, s);
  if (Audio_Succeeded(r)) {
    mls_capture_ready_event.Signal();
    if (mls_render_ready_event.Wait(RENDER_READY_WAIT_MS) == Wait_Result::Signalled) {
      r = s.stream->Start();
      status.Post(MLS_STEP_START, r);
    } else {
      r = S_FALSE;  // no render side: nothing recorded, and no error title
    }
  }
  if (r == S_OK) {
    const std::size_t frame_bytes = std::size_t(MLS_Frame_Bytes(settings.capture_24_bit));
    const std::size_t total = std::size_t(MLS_CAPTURE_PACKETS) * MLS_PACKET_FRAMES;
    std::size_t stored = 0;
    int packet = 0;
    mls_capture_start_count.store(Counter_Low());
    while (stored < total && Audio_Succeeded(r)) {
      if (s.stream->Wait_Packet(PACKET_WAIT_MS) == Wait_Result::Timed_Out) break;
      // Take every packet waiting; a short packet is stored as it came, so the capture stays
      // contiguous whatever the device delivers.
      for (;;) {
        std::uint8_t* data = nullptr;
        std::uint32_t frames = 0, flags = 0;
        r = s.stream->Get_Capture_Buffer(&data, &frames, &flags);
        if (Audio_Failed(r) || r == AUDCLNT_S_BUFFER_EMPTY || frames == 0) break;
        const std::size_t take = std::min<std::size_t>(frames, total - stored);
        std::uint8_t* to = settings.capture + stored * frame_bytes;
        if (flags & AUDCLNT_BUFFERFLAGS_SILENT)
          std::memset(to, 0, take * frame_bytes);
        else
          std::memcpy(to, data, take * frame_bytes);
        stored += take;
        r = s.stream->Release_Capture_Buffer(frames);
        if (Audio_Failed(r)) break;
        mls_run_status.capture_packets.store(packet++);
        if (stored >= total) break;
      }
      if (r == AUDCLNT_S_BUFFER_EMPTY) r = S_OK;
    }
    s.stream->Stop();
  }
  s.stream.reset();
  if (Audio_Failed(r)) mls_run_status.capture_error.store(1);
  playing_flag.store(0);
  return 10;
}

int MLS_Render_Thread(const MLS_Thread_Settings& settings) {
  if (mls_capture_ready_event.Wait(CAPTURE_READY_WAIT_MS) == Wait_Result::Timed_Out) {
    mls_render_flag.store(0);
    return 1;
  }
  Status_Writer status(Audio_Direction::Render, settings.debug);
  Auto_Reset_Event packet_event;
  MLS_Stream s;
  Audio_Result r = Set_Up_MLS_Stream(Audio_Direction::Render, settings, &packet_event, status, s);
  if (Audio_Succeeded(r)) {
    mls_render_ready_event.Signal();
    r = s.stream->Start();
    status.Post(MLS_STEP_START, r);
  }
  if (Audio_Succeeded(r)) {
    const std::size_t frame_bytes = std::size_t(MLS_Frame_Bytes(settings.capture_24_bit));
    const std::size_t total = std::size_t(MLS_RENDER_PACKETS) * MLS_PACKET_FRAMES;
    std::size_t played = 0;
    int packet = 0;
    mls_render_start_count.store(Counter_Low());
    while (played < total) {
      const std::uint32_t frames = s.buffer_frames;
      std::uint8_t* data = nullptr;
      r = s.stream->Get_Render_Buffer(frames, &data);
      if (r == AUDCLNT_E_BUFFER_TOO_LARGE) {
        // No room for a whole packet yet (woken early): wait for it again.
        r = S_OK;
        if (s.stream->Wait_Packet(PACKET_WAIT_MS) == Wait_Result::Timed_Out) break;
        continue;
      }
      if (Audio_Failed(r)) break;
      const std::size_t take = std::min<std::size_t>(frames, total - played);
      std::memcpy(data, settings.render + played * frame_bytes, take * frame_bytes);
      if (take < frames) std::memset(data + take * frame_bytes, 0, (frames - take) * frame_bytes);
      played += take;
      r = s.stream->Release_Render_Buffer(frames, 0);
      if (Audio_Failed(r)) break;
      if (s.stream->Wait_Packet(PACKET_WAIT_MS) == Wait_Result::Timed_Out) break;
      mls_run_status.render_packets.store(packet++);
    }
    s.stream->Stop();
  }
  s.stream.reset();
  if (Audio_Failed(r)) mls_run_status.render_error.store(1);
  mls_render_flag.store(0);
  return 20;
}

std::vector<MLS_Run_Text> MLS_Run_Texts(bool debug) {
  std::vector<MLS_Run_Text> texts;
  const int c = mls_run_status.capture_packets.load();
  const int r = mls_run_status.render_packets.load();
  if (c >= 0) texts.push_back({65, 20, "C" + std::to_string(c * 100 / 264) + " "});
  if (r >= 0) texts.push_back({110, 20, "R" + std::to_string(r * 100 / 256) + " "});
  if (!debug) return texts;
  for (int side = 0; side < 2; ++side)
    for (int step = 0; step < MLS_STEP_COUNT; ++step) {
      const MLS_Status_Slot& slot = mls_run_status.lines[side][step];
      if (slot.ready.load(std::memory_order_acquire))
        texts.push_back({side == 0 ? 10 : 300, 30 + 20 * step, slot.text});
    }
  return texts;
}

std::string MLS_Run_Error_Title() {
  if (mls_run_status.render_error.load()) return "RENDERING ERROR - RESTART";
  if (mls_run_status.capture_error.load()) return "CAPTURING ERROR - RESTART";
  return "";
}

namespace {
std::unique_ptr<Platform_Thread> mls_threads[2];
MLS_Thread_Settings mls_run_settings;

void Clear_Run_Status() {
  mls_run_status.capture_packets.store(-1);
  mls_run_status.render_packets.store(-1);
  mls_run_status.capture_error.store(0);
  mls_run_status.render_error.store(0);
  for (auto& side : mls_run_status.lines)
    for (MLS_Status_Slot& slot : side) {
      slot.ready.store(0);
      slot.text[0] = 0;
    }
}
}  // namespace

bool Start_MLS_Run(const MLS_Thread_Settings& settings) {
  Wait_MLS_Run();  // a previous run's threads are joined before their settings change
  Clear_Run_Status();
  mls_run_settings = settings;
  playing_flag.store(1);
  mls_render_flag.store(1);
  mls_capture_ready_event.Reset();
  mls_render_ready_event.Reset();
  mls_threads[0] = std::make_unique<Platform_Thread>();
  mls_threads[1] = std::make_unique<Platform_Thread>();
  const bool capture = mls_threads[0]->Start("mls capture", Thread_Priority::Time_Critical,
                                             [] { return MLS_Capture_Thread(mls_run_settings); });
  if (!capture) playing_flag.store(0);
  const bool render = capture && mls_threads[1]->Start("mls render", Thread_Priority::Time_Critical,
                                                       [] { return MLS_Render_Thread(mls_run_settings); });
  if (!render) mls_render_flag.store(0);
  if (!render) Wait_MLS_Run();
  return capture && render;
}

void Wait_MLS_Run() {
  // Spins as the run's starter always has; the threads end on their own time-outs.
  while (playing_flag.load() != 0 || mls_render_flag.load() != 0) std::this_thread::yield();
  for (std::unique_ptr<Platform_Thread>& thread : mls_threads) {
    if (thread && thread->Joinable()) thread->Join();
    thread.reset();
  }
}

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
