// Opening a stream: the simulated card by its ids, any other id through ALSA.
#include "platform/alsa_stream.h"
#include "platform/audio_stream.h"
#include "platform/sim_card.h"

Audio_Result Open_Audio_Stream(Audio_Direction direction, const std::string& id,
                               std::unique_ptr<Audio_Stream>* stream) {
  if (!stream) return E_POINTER;
  stream->reset();
  if (id.empty()) return E_NOTFOUND;
  if (Sim_Is_Endpoint(direction, id)) {
    Sim_Card& card = Sim_The_Card();
    {
      std::lock_guard<std::mutex> lock(card.mutex);
      if (Audio_Result r = Sim_Take_Failure(card.Side(direction), Sim_Call::Open); r != S_OK) return r;
    }
    *stream = Sim_Open_Stream(direction, id);
    return S_OK;
  }
  // Ids of the simulated card's form that it does not know are not ALSA names either.
  if (id.rfind("sim:", 0) == 0) return E_NOTFOUND;
  return Alsa_Open_Stream(direction, id, stream);
}
