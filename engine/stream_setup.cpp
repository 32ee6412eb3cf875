/*
 * Describes the engine's capture and render streams, then hands the descriptions to the shared
 * set-up and start routines. Each routine also gets a report callback, which turns a step's result
 * into text and posts it to the status lines of that side. The results of the shared routines are
 * returned unchanged, so the text is for display only.
 */
#include "engine/stream_setup.h"

#include "engine/block_geometry.h"
#include "engine/engine_status.h"

namespace {

// The debug mode's lines: each step's text in its side's line.
Audio_Step_Report Line_Report(Audio_Direction d, Audio_Side_Status* lines) {
  // With no status lines the report is default-constructed, so nothing is formatted or posted.
  if (!lines) return {};
  // The pointer is captured, not the status itself, so the lines must outlive the report.
  return [d, lines](Audio_Setup_Step step, Audio_Result r, std::int64_t value) {
    Post_Audio_Status_Line(*lines, step, Stream_Step_Text(d, step, r, value));
  };
}

}  // namespace

Audio_Format Capture_Stream_Format(int input_layout, bool samples_24_bit, int sample_rate) {
  Audio_Format f;
  f.channels = Capture_Channels(input_layout);
  f.sample_rate = sample_rate;
  // 24-bit samples travel in 32-bit containers, so a frame takes 4 bytes per channel against 2 in
  // the 16-bit case.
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

std::string Stream_Step_Text(Audio_Direction d, Audio_Setup_Step step, Audio_Result r,
                             std::int64_t value) {
  const bool capture = d == Audio_Direction::Capture;
  // Only S_OK counts as OK; another success code such as S_FALSE is shown by its name.
  const bool ok = r == S_OK;
  const std::string name = Audio_Result_Name(r);
  switch (step) {
    case AUDIO_STEP_CO_INITIALIZE: return "CoInitializeEx " + std::string(ok ? "OK" : name);
    case AUDIO_STEP_CREATE_ENUMERATOR: return "CoCreateInstance " + std::string(ok ? "OK" : name);
    case AUDIO_STEP_GET_DEVICE:
      return std::string(capture ? "GetDefaultAudioEndpoint " : "GetDevice ") + (ok ? "OK" : name);
    case AUDIO_STEP_ACTIVATE: return "Activate " + std::string(ok ? "OK" : name);
    case AUDIO_STEP_DEVICE_PERIOD:
      // The period comes in units of 100 ns, 10,000 to the millisecond. The division drops the
      // fraction: 30,000 shows as 3 ms and 26,667 as 2 ms.
      if (ok) return "GetDevicePeriod OK, " + std::to_string(value / 10000) + " ms Period";
      return "GetDevicePeriod " + name;
    case AUDIO_STEP_FORMAT_SUPPORTED:
      return std::string(capture ? "Capturing " : "Rendering ") + (ok ? "IsFormatSupported OK" : name);
    case AUDIO_STEP_INITIALIZE:
      if (ok) return "Initialize OK, " + std::to_string(value) + " Duration";
      return "Initialize " + name;
    // A failure here gives a fixed text, without the step's name and whatever r holds.
    case AUDIO_STEP_CREATE_EVENT: return ok ? "CreateEvent OK" : "E_FAIL";
    case AUDIO_STEP_SET_EVENT: return "SetEventHandle " + std::string(ok ? "OK" : name);
    case AUDIO_STEP_BUFFER_SIZE:
      if (ok) return "GetBufferSize OK, " + std::to_string(value) + " Frames";
      return "GetBufferSize " + name;
    case AUDIO_STEP_GET_SERVICE: return "GetService " + std::string(ok ? "OK" : name);
    case AUDIO_STEP_START: return "Start " + std::string(ok ? "OK" : name);
    // The count of steps is not a step itself; it leaves the switch and yields the bare result
    // name.
    case AUDIO_SETUP_STEPS: break;
  }
  return name;
}

Audio_Result Set_Up_Engine_Stream(Audio_Direction d, const std::string& endpoint_id,
                                  const Audio_Format& format, int block_frames,
                                  Auto_Reset_Event* packet_event, Audio_Side_Status* lines,
                                  Audio_Run_Stream& out) {
  Audio_Stream_Request request;
  request.direction = d;
  request.endpoint_id = endpoint_id;
  request.format = format;
  const int rate = format.sample_rate;
  // The duration is a callback because it depends on the minimum period, which arrives as its
  // argument. Rate and block size are captured by value, so it holds no reference to this
  // function's locals.
  request.duration = [rate, block_frames](std::int64_t minimum_period) {
    return Stream_Buffer_Duration(rate, block_frames, minimum_period);
  };
  return Set_Up_Audio_Stream(request, packet_event, Line_Report(d, lines), out);
}

Audio_Result Start_Engine_Stream(Audio_Run_Stream& s, Audio_Side_Status* lines) {
  // An absent stream is labelled as capture; the text of the start step is the same for both
  // directions.
  const Audio_Direction d = s.stream ? s.stream->Direction() : Audio_Direction::Capture;
  return Start_Audio_Stream(s, Line_Report(d, lines));
}

void Note_Thread_Priority() {
  // Only a refusal writes the flag, so a later call with another outcome does not clear it.
  if (Last_Priority_Outcome() == Priority_Outcome::Refused) {
    engine_status.priority_refused.store(1, std::memory_order_relaxed);
  }
}
