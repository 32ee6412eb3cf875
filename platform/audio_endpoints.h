#pragma once
// The list of sound-card endpoints (the probe stratum of the audio layer).
//
// Each direction lists its active endpoints in a stable order: the hardware devices
// (ALSA "hw" devices, opened directly, no mixing or resampling) in card and device
// order, then the simulated card and the simulated measuring set-up (so a machine without
// a card still has endpoints to play and measure through, the first of them chosen by
// default), then the pcms the ALSA configuration shows for that direction (a user's own
// "multi" joining two cards, say) in the configuration's order. An endpoint is stored by its id string and shown by its friendly
// name; the id is looked up again when a stream opens ("is it still connected?").
//
// Ids: hardware "hw:CARD=<card id>,DEV=<device>"; a configured pcm its name; the
// simulated card "sim:<name>". Any other ALSA pcm name (e.g. "null") may also be opened as
// an id, though not listed.
//
// UI thread or any thread; no call blocks on a busy device (nothing is opened here).
#include <string>
#include <vector>

#include "platform/audio_results.h"

struct Audio_Endpoint {
  std::string id;             // what Open_Audio_Stream takes
  std::string friendly_name;  // what the user sees, e.g. "USB Audio: 12-channel (hw:2,0)"
};

// Fills `endpoints` with the active endpoints of `direction` (replacing its content).
// S_OK on success; a failure leaves the entries found before it and returns the result.
Audio_Result Enumerate_Audio_Endpoints(Audio_Direction direction,
                                       std::vector<Audio_Endpoint>& endpoints);

// True and the endpoint when `id` names an active endpoint of `direction` now.
bool Find_Audio_Endpoint(Audio_Direction direction, const std::string& id,
                         Audio_Endpoint* endpoint);

// The id and name of the simulated card (listed in both directions).
inline constexpr const char* SIM_AUDIO_ENDPOINT_ID = "sim:card";
inline constexpr const char* SIM_AUDIO_ENDPOINT_NAME = "Simulated Sound Card";
// The simulated card with a loudspeaker, a room and a reference loop wired to it (listed
// in both directions after the card): measurements through it measure the model.
inline constexpr const char* SIM_MEASURE_ENDPOINT_ID = "sim:measure";
inline constexpr const char* SIM_MEASURE_ENDPOINT_NAME = "Simulated Measuring Set-Up";
