#include "engine/stream_setup.h"

#include "engine/block_geometry.h"
#include "engine/engine_status.h"

namespace {

int Thread_Index(Audio_Direction d) { return d == Audio_Direction::Capture ? 0 : 1; }

void Post(bool debug, Audio_Direction d, Stream_Step step, Audio_Result r, std::int64_t value = 0) {
  if (debug) Post_Status_Line(Thread_Index(d), step, Stream_Step_Text(d, step, r, value));
}

}  // namespace

Audio_Format Capture_Stream_Format(int input_layout, bool samples_24_bit, int sample_rate) {
  Audio_Format f;
  f.channels = Capture_Channels(input_layout);
  f.sample_rate = sample_rate;
  f.container_bits = samples_24_bit ? 32 : 16;
  f.valid_bits = samples_24_bit ? 24 : 16;
  f.channel_mask = Capture_Channel_Mask(input_layout, samples_24_bit);
  return f;
}

Audio_Format Render_Stream_Format(int output_layout, int sample_rate) {
  Audio_Format f;
  f.channels = Output_Frame_Slots(output_layout);
  f.sample_rate = sample_rate;
  f.container_bits = 32;
  f.valid_bits = 24;
  f.channel_mask = Render_Channel_Mask(output_layout);
  return f;
}

std::string Stream_Step_Text(Audio_Direction d, Stream_Step step, Audio_Result r,
                             std::int64_t value) {
  const bool capture = d == Audio_Direction::Capture;
  const bool ok = r == S_OK;
  const std::string name = Audio_Result_Name(r);
  switch (step) {
    case STEP_CO_INITIALIZE: return "CoInitializeEx " + std::string(ok ? "OK" : name);
    case STEP_CREATE_ENUMERATOR: return "CoCreateInstance " + std::string(ok ? "OK" : name);
    case STEP_GET_DEVICE:
      return std::string(capture ? "GetDefaultAudioEndpoint " : "GetDevice ") + (ok ? "OK" : name);
    case STEP_ACTIVATE: return "Activate " + std::string(ok ? "OK" : name);
    case STEP_DEVICE_PERIOD:
      if (ok) return "GetDevicePeriod OK, " + std::to_string(value / 10000) + " ms Period";
      return "GetDevicePeriod " + name;
    case STEP_FORMAT_SUPPORTED:
      return std::string(capture ? "Capturing " : "Rendering ") + (ok ? "IsFormatSupported OK" : name);
    case STEP_INITIALIZE:
      if (ok) return "Initialize OK, " + std::to_string(value) + " Duration";
      return "Initialize " + name;
    case STEP_CREATE_EVENT: return ok ? "CreateEvent OK" : "E_FAIL";
    case STEP_SET_EVENT: return "SetEventHandle " + std::string(ok ? "OK" : name);
    case STEP_BUFFER_SIZE:
      if (ok) return "GetBufferSize OK, " + std::to_string(value) + " Frames";
      return "GetBufferSize " + name;
    case STEP_GET_SERVICE: return "GetService " + std::string(ok ? "OK" : name);
    case STEP_START: return "Start " + std::string(ok ? "OK" : name);
  }
  return name;
}

Audio_Result Set_Up_Engine_Stream(Audio_Direction d, const std::string& endpoint_id,
                                  const Audio_Format& format, int block_frames,
                                  Auto_Reset_Event* packet_event, bool debug, Engine_Stream& out) {
  out = Engine_Stream{};
  // The layer needs no per-thread initialisation and no enumerator object.
  Post(debug, d, STEP_CO_INITIALIZE, S_OK);
  Post(debug, d, STEP_CREATE_ENUMERATOR, S_OK);

  Audio_Result r = Open_Audio_Stream(d, endpoint_id, &out.stream);
  Post(debug, d, STEP_GET_DEVICE, r);
  if (Audio_Failed(r) || !out.stream) return Audio_Failed(r) ? r : E_POINTER;
  Post(debug, d, STEP_ACTIVATE, S_OK);

  auto fail = [&](Audio_Result result) {
    out.stream.reset();
    return result;
  };

  std::int64_t minimum_period = 10000000;
  r = out.stream->Get_Device_Period(&minimum_period);
  Post(debug, d, STEP_DEVICE_PERIOD, r, minimum_period);
  if (Audio_Failed(r)) return fail(r);

  r = out.stream->Is_Format_Supported(format);
  Post(debug, d, STEP_FORMAT_SUPPORTED, r);
  if (Audio_Failed(r)) return fail(r);

  out.duration = Stream_Buffer_Duration(format.sample_rate, block_frames, minimum_period);
  r = out.stream->Initialize(format, out.duration, out.duration);
  Post(debug, d, STEP_INITIALIZE, r, out.duration);
  if (Audio_Failed(r)) return fail(r);

  Post(debug, d, STEP_CREATE_EVENT, packet_event ? S_OK : E_FAIL);
  if (!packet_event) return fail(E_FAIL);
  r = out.stream->Set_Event_Handle(packet_event);
  Post(debug, d, STEP_SET_EVENT, r);
  if (Audio_Failed(r)) return fail(r);

  r = out.stream->Get_Buffer_Size(&out.buffer_frames);
  Post(debug, d, STEP_BUFFER_SIZE, r, out.buffer_frames);
  if (Audio_Failed(r)) return fail(r);

  r = out.stream->Get_Service(d);
  Post(debug, d, STEP_GET_SERVICE, r);
  if (Audio_Failed(r)) return fail(r);
  return S_OK;
}

Audio_Result Start_Engine_Stream(Engine_Stream& s, bool debug) {
  const Audio_Result r = s.stream ? s.stream->Start() : E_POINTER;
  if (debug && s.stream) Post(debug, s.stream->Direction(), STEP_START, r);
  return r;
}

Audio_Result Note_Packet_Result(Engine_Stream& s, Card_Side_Status& side, Audio_Result result) {
  // Recoveries happen in the packet calls and report nothing unusual: the counters are
  // read again every few packets (and on every failure), which keeps the simulated card's
  // lock out of most packets.
  constexpr std::uint32_t EVERY = 8;
  if (s.stream && (Audio_Failed(result) || s.packets_noted++ % EVERY == 0)) {
    Publish_Card_Counters(side, s.stream->Counters());
  }
  if (result == AUDCLNT_E_DEVICE_INVALIDATED) side.device_gone.store(1, std::memory_order_relaxed);
  return result;
}

void Note_Thread_Priority() {
  if (Last_Priority_Outcome() == Priority_Outcome::Refused) {
    engine_status.priority_refused.store(1, std::memory_order_relaxed);
  }
}
