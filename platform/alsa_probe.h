#pragma once
// The ALSA probe: lists the hardware pcm devices of each direction without opening them.
// Inside the audio layer only; application code never includes ALSA or this header.
#include <string>
#include <vector>

#include "platform/audio_endpoints.h"

// Appends the "hw:CARD=<id>,DEV=<n>" devices that can stream in `direction`.
Audio_Result Alsa_List_Endpoints(Audio_Direction direction, std::vector<Audio_Endpoint>& endpoints);

// Appends the pcms of the ALSA configuration that offer `direction` (as `aplay -L` lists
// them, from their hints), in the configuration's order, leaving out the families the
// cards' own rows stand for ("hw", "plughw", "default", "sysdefault"). Id: the pcm name;
// name: the first line of its description, then the pcm name in brackets.
void Alsa_List_Configured_Pcms(Audio_Direction direction, std::vector<Audio_Endpoint>& endpoints);

// True when a configured pcm of this name belongs to a family the cards' rows stand for.
bool Alsa_Is_Card_Family_Name(const std::string& pcm_name);
