#pragma once
// Opening one side of the sound card for the live engine: exclusive, event-driven, one
// block per period, in the format the engine settings give. Shared by the capture and the
// render thread; each step reports its own status line in the debug mode.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio_stream.h"

class Auto_Reset_Event;

// Capture: 2, 12, 8, 12 channels for input_layout 0..3, 24-in-32 or 16-bit samples.
Audio_Format Capture_Stream_Format(int input_layout, bool samples_24_bit, int sample_rate);
// Render: 8, 16, 10 channels for output_layout 0..2, 24-in-32.
Audio_Format Render_Stream_Format(int output_layout, int sample_rate);

// Status line steps (y = 10 + 20 * step).
enum Stream_Step : int {
  STEP_CO_INITIALIZE, STEP_CREATE_ENUMERATOR, STEP_GET_DEVICE, STEP_ACTIVATE,
  STEP_DEVICE_PERIOD, STEP_FORMAT_SUPPORTED, STEP_INITIALIZE, STEP_CREATE_EVENT,
  STEP_SET_EVENT, STEP_BUFFER_SIZE, STEP_GET_SERVICE, STEP_START
};

// The status text of a step's result, as the debug mode shows it ("Initialize
// AUDCLNT_E_DEVICE_IN_USE", "GetDefaultAudioEndpoint E_NOTFOUND"). `value` is the number
// some OK texts carry (period in ms, duration, frames).
std::string Stream_Step_Text(Audio_Direction direction, Stream_Step step, Audio_Result result,
                             std::int64_t value = 0);

struct Engine_Stream {
  std::unique_ptr<Audio_Stream> stream;
  std::uint32_t buffer_frames = 0;
  std::int64_t duration = 0;
  std::uint32_t packets_noted = 0;  // packet calls seen by Note_Packet_Result
};

// Runs the set-up up to and without Start. Returns the first failing result (the stream is
// then released) or S_OK. `debug`: post the status lines.
Audio_Result Set_Up_Engine_Stream(Audio_Direction direction, const std::string& endpoint_id,
                                  const Audio_Format& format, int block_frames,
                                  Auto_Reset_Event* packet_event, bool debug, Engine_Stream& out);

// After a packet call: copies the stream's counters into `side` (every few calls, and after
// every failure) and notes a device that is gone. Returns `result`. The thread ends by
// calling Publish_Card_Counters once more, so the last counts are always shown.
struct Card_Side_Status;
Audio_Result Note_Packet_Result(Engine_Stream& s, Card_Side_Status& side, Audio_Result result);

// A device thread refused real-time priority says so once in the run's status.
void Note_Thread_Priority();

// Starts the stream and posts its line.
Audio_Result Start_Engine_Stream(Engine_Stream& s, bool debug);
