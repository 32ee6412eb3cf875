// The endpoint lists: hardware first, then the simulated endpoints, then the configured pcms.
#include "platform/audio_endpoints.h"

#include "platform/alsa_probe.h"
#include "platform/sim_card.h"

Audio_Result Enumerate_Audio_Endpoints(Audio_Direction direction,
                                       std::vector<Audio_Endpoint>& endpoints) {
  endpoints.clear();
  const bool hardware = Sim_Hardware_Listed();
  if (hardware) {
    const Audio_Result result = Alsa_List_Endpoints(direction, endpoints);
    if (Audio_Failed(result)) return result;
  }
  // The simulated endpoints come before the configured pcms, so that on a machine
  // without a card the first entry, the one chosen by default, is still the simulated card.
  Sim_List_Endpoints(direction, endpoints);
  if (hardware) Alsa_List_Configured_Pcms(direction, endpoints);
  return S_OK;
}

bool Find_Audio_Endpoint(Audio_Direction direction, const std::string& id, Audio_Endpoint* endpoint) {
  std::vector<Audio_Endpoint> endpoints;
  Enumerate_Audio_Endpoints(direction, endpoints);
  for (const Audio_Endpoint& e : endpoints) {
    if (e.id == id) {
      if (endpoint) *endpoint = e;
      return true;
    }
  }
  return false;
}
