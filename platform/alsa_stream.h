#pragma once
// The ALSA stream wrapper: an exclusive, poll-driven stream on a pcm device, behind the
// audio layer's Audio_Stream interface. Inside the audio layer only.
#include <memory>
#include <string>

#include "platform/audio_stream.h"

// Probes `pcm_name` without blocking (a busy device still counts as present) and makes a
// stream for it. E_NOTFOUND when ALSA knows no such device.
Audio_Result Alsa_Open_Stream(Audio_Direction direction, const std::string& pcm_name,
                              std::unique_ptr<Audio_Stream>* stream);
