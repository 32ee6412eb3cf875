// Lists ALSA hardware pcm devices through the control interface: nothing is opened for
// streaming, so a busy device is listed too (it fails later, at Initialize, as in use).
#include "platform/alsa_probe.h"

#include <alsa/asoundlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Two listers append {id, name} pairs to the caller's vector and leave earlier entries in place.
// The first walks card numbers, then each card's pcm devices, and skips a card or device that
// fails its query, so the result is S_OK even when nothing was found. The second walks alsa-lib's
// configuration hints and uses the family-name test to drop pcms that would repeat the first one's
// rows.
Audio_Result Alsa_List_Endpoints(Audio_Direction direction, std::vector<Audio_Endpoint>& endpoints) {
  const snd_pcm_stream_t stream =
      direction == Audio_Direction::Capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK;
  snd_ctl_card_info_t* card_info = nullptr;
  snd_pcm_info_t* pcm_info = nullptr;
  if (snd_ctl_card_info_malloc(&card_info) < 0) return E_OUTOFMEMORY;
  if (snd_pcm_info_malloc(&pcm_info) < 0) {
    snd_ctl_card_info_free(card_info);
    return E_OUTOFMEMORY;
  }
  // -1 asks for the first card, and snd_card_next sets it back to -1 after the last; the device
  // loop works the same way.
  int card = -1;
  while (snd_card_next(&card) == 0 && card >= 0) {
    char ctl_name[32];
    std::snprintf(ctl_name, sizeof ctl_name, "hw:%d", card);
    snd_ctl_t* ctl = nullptr;
    if (snd_ctl_open(&ctl, ctl_name, SND_CTL_NONBLOCK) < 0) continue;
    if (snd_ctl_card_info(ctl, card_info) < 0) {
      snd_ctl_close(ctl);
      continue;
    }
    const std::string card_id = snd_ctl_card_info_get_id(card_info);
    const std::string card_name = snd_ctl_card_info_get_name(card_info);
    int device = -1;
    while (snd_ctl_pcm_next_device(ctl, &device) == 0 && device >= 0) {
      // Device, subdevice and stream select what the query below fills in, so they must be set
      // before it.
      snd_pcm_info_set_device(pcm_info, unsigned(device));
      snd_pcm_info_set_subdevice(pcm_info, 0);
      snd_pcm_info_set_stream(pcm_info, stream);
      if (snd_ctl_pcm_info(ctl, pcm_info) < 0) continue;  // no such direction on this device
      char id[160];
      // The id carries the card's text id because card numbers can change between boots: card 1
      // with id PCH, device 0, gives "hw:CARD=PCH,DEV=0", while the name shows "(hw:1,0)".
      std::snprintf(id, sizeof id, "hw:CARD=%s,DEV=%d", card_id.c_str(), device);
      char name[400];
      std::snprintf(name, sizeof name, "%s: %s (hw:%d,%d)", card_name.c_str(),
                    snd_pcm_info_get_name(pcm_info), card, device);
      endpoints.push_back({id, name});
    }
    snd_ctl_close(ctl);
  }
  snd_pcm_info_free(pcm_info);
  snd_ctl_card_info_free(card_info);
  return S_OK;
}

bool Alsa_Is_Card_Family_Name(const std::string& name) {
  // Without a colon, find gives npos and the whole name is kept: "plughw:CARD=PCH,DEV=0" yields
  // "plughw", "default" stays "default".
  const std::string family = name.substr(0, name.find(':'));
  return family == "hw" || family == "plughw" || family == "default" || family == "sysdefault";
}

void Alsa_List_Configured_Pcms(Audio_Direction direction, std::vector<Audio_Endpoint>& endpoints) {
  void** hints = nullptr;
  if (snd_device_name_hint(-1, "pcm", &hints) < 0 || !hints) return;
  const char* wanted = direction == Audio_Direction::Capture ? "Input" : "Output";
  // The hint fields are allocated by alsa-lib and freed by us.
  auto field = [](void* hint, const char* id) {
    // A hint that is absent comes back null and becomes an empty string.
    char* text = snd_device_name_get_hint(hint, id);
    std::string value = text ? text : "";
    std::free(text);
    return value;
  };
  for (void** hint = hints; *hint; ++hint) {
    const std::string name = field(*hint, "NAME");
    if (name.empty() || Alsa_Is_Card_Family_Name(name)) continue;
    const std::string ioid = field(*hint, "IOID");  // empty: both directions
    if (!ioid.empty() && ioid != wanted) continue;
    std::string description = field(*hint, "DESC");
    description = description.substr(0, description.find('\n'));
    if (description.empty()) description = name;
    endpoints.push_back({name, description + " (" + name + ")"});
  }
  snd_device_name_free_hint(hints);
}
