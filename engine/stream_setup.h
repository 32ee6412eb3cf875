#pragma once
// The engine's side of opening the sound card: its stream formats, its buffer duration (one
// block per period), and its status texts of the shared set-up sequence
// (records/audio_run.h), which the debug mode shows line by line.
#include <cstdint>
#include <string>

#include "platform/audio_stream.h"
#include "records/audio_run.h"

class Auto_Reset_Event;

// Capture: 2, 12, 8, 12 channels for input_layout 0..3, 24-in-32 or 16-bit samples.
Audio_Format Capture_Stream_Format(int input_layout, bool samples_24_bit, int sample_rate);
// Render: 8, 16, 10 channels for output_layout 0..2, 24-in-32.
Audio_Format Render_Stream_Format(int output_layout, int sample_rate);

// The status text of a step's result, as the debug mode shows it ("Initialize
// AUDCLNT_E_DEVICE_IN_USE", "GetDefaultAudioEndpoint E_NOTFOUND"). `value` is the number
// some OK texts carry (period in ms, duration, frames).
std::string Stream_Step_Text(Audio_Direction direction, Audio_Setup_Step step, Audio_Result result,
                             std::int64_t value = 0);

// The shared set-up up to and without Start, for a stream of the engine: the buffer lasts
// one block (Stream_Buffer_Duration). Returns the first failing result (the stream is then
// released) or S_OK. `lines`: the side whose status lines to write (the debug mode), or null.
Audio_Result Set_Up_Engine_Stream(Audio_Direction direction, const std::string& endpoint_id,
                                  const Audio_Format& format, int block_frames,
                                  Auto_Reset_Event* packet_event, Audio_Side_Status* lines,
                                  Audio_Run_Stream& out);

// Starts the stream and writes its line into `lines` (when not null).
Audio_Result Start_Engine_Stream(Audio_Run_Stream& s, Audio_Side_Status* lines);

// A device thread refused real-time priority says so once in the run's status.
void Note_Thread_Priority();
