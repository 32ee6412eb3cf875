#include "measure/room_eq_threads.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "measure/mls_excitation.h"
#include "measure/mls_run_state.h"
#include "platform/audio_stream.h"
#include "platform/drawing.h"
#include "platform/windows.h"
#include "records/audio_endpoints.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"

Auto_Reset_Event room_eq_capture_ready_event;
Auto_Reset_Event room_eq_render_ready_event;
std::atomic<int> room_eq_capture_packets{0};
std::atomic<int> room_eq_render_packets{0};
std::atomic<Audio_Result> room_eq_capture_result{S_OK};
std::atomic<Audio_Result> room_eq_render_result{S_OK};

namespace {

constexpr std::uint32_t READY_WAIT_MS = 1000;
constexpr std::uint32_t PACKET_WAIT_MS = 1000;

int Rate() {
  constexpr int rates[3] = {44100, 48000, 96000};
  return rates[std::clamp(mls_sampling_index, 0, 2)];
}
// One packet per period: 1,024 frames at each rate.
std::int64_t Duration() {
  constexpr std::int64_t durations[3] = {232200, 213334, 106667};
  return durations[std::clamp(mls_sampling_index, 0, 2)];
}
Audio_Format Format() {
  Audio_Format f;
  f.channels = 2;
  f.sample_rate = Rate();
  f.container_bits = capture_24_bit == 1 ? 32 : 16;
  f.valid_bits = capture_24_bit == 1 ? 24 : 16;
  f.channel_mask = 3;
  return f;
}
std::size_t Packet_Bytes() { return capture_24_bit == 1 ? 8192 : 4096; }

// Set-up status line (debug mode only): "<step> OK" or "<step> <result>".
void Status(Window panel, int x, int y, const char* step, Audio_Result result, const char* ok_text = nullptr) {
  if (wasapi_debug != 1 || !panel) return;
  char text[160];
  if (Audio_Succeeded(result))
    std::snprintf(text, sizeof text, "%s", ok_text ? ok_text : (std::string(step) + " OK").c_str());
  else
    std::snprintf(text, sizeof text, "%s %s", step, Audio_Result_Name(result));
  Post_Text_Out(panel, x, y, text);
}

struct Side {
  std::unique_ptr<Audio_Stream> stream;
  Auto_Reset_Event packet_event;
  std::uint32_t frames = 0;
};

// The set-up steps both threads share, up to and without Start.
Audio_Result Set_Up(Audio_Direction direction, const std::string& id, Window panel, Side& side) {
  const bool capture = direction == Audio_Direction::Capture;
  const int x = capture ? 10 : 300;
  // The layer needs no COM or enumerator; their lines stay for the same read-out.
  Status(panel, x, 30, "CoInitializeEx", S_OK);
  Status(panel, x, 50, "CoCreateInstance", S_OK);
  Audio_Result r = Open_Audio_Stream(direction, id, &side.stream);
  Status(panel, x, 70, capture ? "GetDefaultAudioEndpoint" : "GetDevice", r);
  if (Audio_Failed(r)) return r;
  Status(panel, x, 90, "Activate", r);
  std::int64_t period = 0;
  r = side.stream->Get_Device_Period(&period);
  if (Audio_Failed(r)) return r;
  char text[64];
  std::snprintf(text, sizeof text, "GetDevicePeriod OK, %d ms Period", static_cast<int>(period / 10000));
  Status(panel, x, 110, "GetDevicePeriod", r, text);
  const Audio_Format format = Format();
  r = side.stream->Is_Format_Supported(format);
  // The capture side names a refused format by its code alone.
  if (capture && Audio_Failed(r)) {
    if (wasapi_debug == 1 && panel) Post_Text_Out(panel, x, 130, Audio_Result_Name(r));
  } else {
    Status(panel, x, 130, "IsFormatSupported", r);
  }
  if (Audio_Failed(r)) return r;
  r = side.stream->Initialize(format, Duration(), Duration());
  std::snprintf(text, sizeof text, "Initialize OK, %d Duration", static_cast<int>(Duration()));
  Status(panel, x, 150, "Initialize", r, text);
  if (Audio_Failed(r)) return r;
  Status(panel, x, 170, "CreateEvent", S_OK);
  r = side.stream->Set_Event_Handle(&side.packet_event);
  Status(panel, x, 190, "SetEventHandle", r);
  if (Audio_Failed(r)) return r;
  r = side.stream->Get_Buffer_Size(&side.frames);
  std::snprintf(text, sizeof text, "GetBufferSize OK, %u Frames", side.frames);
  Status(panel, x, 210, "GetBufferSize", r, text);
  if (Audio_Failed(r)) return r;
  r = side.stream->Get_Service(direction);
  Status(panel, x, 230, "GetService", r);
  return r;
}

Audio_Result Start(Side& side, Window panel, int x) {
  const Audio_Result r = side.stream->Start();
  Status(panel, x, 250, "Start", r);
  return r;
}

// Copies one capture packet into its slot: only the frames the device delivered (a short
// packet's tail and a silent packet read as zeros), never past the packet or the buffer.
void Store_Capture_Packet(int i, const std::uint8_t* data, std::uint32_t frames, std::uint32_t flags,
                          int block_align) {
  const std::size_t slot_bytes = Packet_Bytes();
  const std::size_t at = static_cast<std::size_t>(i) * slot_bytes;
  if (!mls_capture_buffer || at + slot_bytes > MLS_CAPTURE_BYTES) return;
  std::uint8_t* slot = mls_capture_buffer + at;
  std::size_t delivered = std::min<std::size_t>(static_cast<std::size_t>(frames) * block_align, slot_bytes);
  if ((flags & AUDCLNT_BUFFERFLAGS_SILENT) || !data) delivered = 0;
  if (delivered) std::memcpy(slot, data, delivered);
  std::memset(slot + delivered, 0, slot_bytes - delivered);
}

Audio_Result Capture_Loop(Side& side) {
  const int block_align = Format().Block_Align();
  for (int i = 0; i < MLS_CAPTURE_PACKETS;) {
    if (i == 0) mls_capture_start_count.store(Read_Performance_Counter());
    if (side.stream->Wait_Packet(PACKET_WAIT_MS) == Wait_Result::Timed_Out) {
      side.stream->Stop();
      return S_OK;  // a device that stopped delivering ends the run without an error title
    }
    std::uint8_t* data = nullptr;
    std::uint32_t frames = 0, flags = 0;
    Audio_Result r = side.stream->Get_Capture_Buffer(&data, &frames, &flags);
    if (Audio_Failed(r)) return r;
    if (r == AUDCLNT_S_BUFFER_EMPTY) continue;  // nothing yet (a restarted device): wait again
    Store_Capture_Packet(i, data, frames, flags, block_align);
    r = side.stream->Release_Capture_Buffer(frames);
    if (Audio_Failed(r)) return r;
    ++i;
    room_eq_capture_packets.store(i, std::memory_order_release);
  }
  side.stream->Stop();
  return S_OK;
}

Audio_Result Render_Loop(Side& side) {
  const std::size_t slot_bytes = Packet_Bytes();
  const std::size_t want = static_cast<std::size_t>(side.frames) * Format().Block_Align();
  for (int i = 0; i < MLS_RENDER_PACKETS;) {
    if (i == 0) mls_render_start_count.store(Read_Performance_Counter());
    std::uint8_t* data = nullptr;
    Audio_Result r = side.stream->Get_Render_Buffer(side.frames, &data);
    if (Audio_Failed(r) && r != AUDCLNT_E_BUFFER_TOO_LARGE) return r;
    if (r == S_OK) {
      const std::size_t at = static_cast<std::size_t>(i) * slot_bytes;
      const std::size_t n = std::min(want, slot_bytes);
      if (data && mls_render_buffer && at + n <= MLS_RENDER_BYTES) std::memcpy(data, mls_render_buffer + at, n);
      if (data && want > n) std::memset(data + n, 0, want - n);
      r = side.stream->Release_Render_Buffer(side.frames, 0);
      if (Audio_Failed(r)) return r;
      ++i;
    }
    // No room for a whole packet yet (woken early): the same packet waits for the next one.
    if (side.stream->Wait_Packet(PACKET_WAIT_MS) == Wait_Result::Timed_Out) {
      side.stream->Stop();
      return S_OK;
    }
    room_eq_render_packets.store(i, std::memory_order_release);
  }
  side.stream->Stop();
  return S_OK;
}

void Draw_Progress(Window panel, int x, const char* format, int percent) {
  Drawing_Context* dc = Get_DC(panel);
  if (!dc) return;
  char text[16];
  std::snprintf(text, sizeof text, format, percent);
  dc->Text_Out(x, 20, text);
  Release_DC(panel, dc);
}

}  // namespace

int Room_EQ_Capture_Thread(Window panel) {
  Side side;
  Audio_Result r = Set_Up(Audio_Direction::Capture, pwszID_Delta_Capture, panel, side);
  if (Audio_Succeeded(r)) {
    room_eq_capture_ready_event.Signal();
    // Without the render side the capture takes nothing and ends without an error title.
    if (room_eq_render_ready_event.Wait(READY_WAIT_MS) == Wait_Result::Signalled) {
      r = Start(side, panel, 10);
      if (Audio_Succeeded(r)) r = Capture_Loop(side);
    }
  }
  side.stream.reset();
  room_eq_capture_result.store(r);
  playing_flag.store(0);
  return 10;
}

int Room_EQ_Render_Thread(Window panel) {
  if (room_eq_capture_ready_event.Wait(READY_WAIT_MS) == Wait_Result::Timed_Out) {
    room_eq_render_result.store(S_OK);
    mls_render_flag.store(0);
    return 1;
  }
  Side side;
  Audio_Result r = Set_Up(Audio_Direction::Render, pwszID_Delta_Render, panel, side);
  if (Audio_Succeeded(r)) {
    room_eq_render_ready_event.Signal();
    r = Start(side, panel, 300);
    if (Audio_Succeeded(r)) r = Render_Loop(side);
  }
  side.stream.reset();
  room_eq_render_result.store(r);
  mls_render_flag.store(0);
  return 20;
}

bool Run_Room_EQ_Capture(Window panel) {
  room_eq_capture_packets.store(0);
  room_eq_render_packets.store(0);
  room_eq_capture_result.store(S_OK);
  room_eq_render_result.store(S_OK);
  playing_flag.store(1);
  mls_render_flag.store(1);
  room_eq_capture_ready_event.Reset();
  room_eq_render_ready_event.Reset();
  Platform_Thread capture, render;
  if (!capture.Start("RoomEQ capture", Thread_Priority::Time_Critical, [panel] { return Room_EQ_Capture_Thread(panel); })) {
    playing_flag.store(0);
    mls_render_flag.store(0);
    return false;
  }
  if (!render.Start("RoomEQ render", Thread_Priority::Time_Critical, [panel] { return Room_EQ_Render_Thread(panel); }))
    mls_render_flag.store(0);
  int shown_capture = -1, shown_render = -1;
  while (playing_flag.load() != 0 || mls_render_flag.load() != 0) {
    const int c = room_eq_capture_packets.load(std::memory_order_acquire);
    const int r = room_eq_render_packets.load(std::memory_order_acquire);
    if (c != shown_capture && c > 0) Draw_Progress(panel, 70, "C%d ", (c - 1) * 100 / 264);
    if (r != shown_render && r > 0) Draw_Progress(panel, 110, "R%d ", (r - 1) * 100 / 256);
    shown_capture = c;
    shown_render = r;
    std::this_thread::yield();
  }
  capture.Join();
  render.Join();
  if (Audio_Failed(room_eq_capture_result.load())) Set_Window_Text(frame_window, "CAPTURING ERROR - RESTART");
  if (Audio_Failed(room_eq_render_result.load())) Set_Window_Text(frame_window, "RENDERING ERROR - RESTART");
  return true;
}
