#pragma once
// The ALSA probe: lists the hardware pcm devices of each direction without opening them.
// Inside the audio layer only; application code never includes ALSA or this header.
#include <vector>

#include "platform/audio_endpoints.h"

// Appends the "hw:CARD=<id>,DEV=<n>" devices that can stream in `direction`.
Audio_Result Alsa_List_Endpoints(Audio_Direction direction, std::vector<Audio_Endpoint>& endpoints);
