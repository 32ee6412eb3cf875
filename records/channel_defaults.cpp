#include "records/channel_defaults.h"

#include <cstdlib>
#include <cstring>

#include "platform/image_memory.h"

namespace {

// The parts of a slot that differ between channels: parameters, geometry, texts.
void Reset_Slot_Settings(Channel_Record* r, int slot, int channel) {
  const bool working = channel == 0;
  Element_Params& p = r->Params[slot];
  for (float& s : p.slot) s = 0.0f;
  p[P_F1] = working ? 20.0f : 100.0f;
  p[P_F2] = working ? 200.0f : 10000.0f;
  p[P_FILTER_FREQUENCY] = 1000.0f;
  p[P_PLOT_FLAG] = 1.0f;
  if (working) p[P_FILTER_GAIN_DB] = 10.0f;
  p[P_PHASE_SIGN] = 1.0f;
  Element_Geometry& g = r->Geometry[slot];
  std::memset(&g, 0, sizeof g);
  g.Node1 = g.Node2 = g.Node3 = -1;
  // The rear-left channel has always carried its own spelling of the default title.
  const char* title = channel == CHANNEL_RL ? "No  File Loaded" : "No File Loaded";
  std::memset(r->Driver_Titles[slot], 0, DRIVER_TEXT_BYTES);
  std::memset(r->Driver_Paths[slot], 0, DRIVER_TEXT_BYTES);
  std::strcpy(r->Driver_Titles[slot], title);
}

// The large parts of a slot, the same in every channel: a flat correction and response.
void Reset_Slot_Spectra(Channel_Record* r, int slot) {
  float* spectrum = r->Correction_Spectra[slot];
  for (int k = 0; k < SPECTRUM_BINS; ++k) {
    spectrum[2 * k] = 1.0f;
    spectrum[2 * k + 1] = 0.0f;
  }
  Driver_Response& d = r->Responses[slot];
  for (float& v : d.re) v = 1.0f;
  for (float& v : d.im) v = 0.0f;
  d.Driver_Efficiency = 90.0f;
}

void Reset_Record_Settings(Channel_Record* r, int channel) {
  r->Net_Count = 0;
  r->Wire_Count = 0;
  r->Edit_Tool = 0;
  r->Element_Count = 0;
  std::memset(r->Wires, 0, sizeof r->Wires);
  std::memset(r->Reserved_Block, 0, sizeof r->Reserved_Block);
  std::memset(r->Nets, 0, sizeof r->Nets);
  for (int slot = 0; slot < MAX_ELEMENTS; ++slot) Reset_Slot_Settings(r, slot, channel);
}

// The channel whose defaults the image holds; channels whose defaults equal it need no
// write after a restore.
constexpr int IMAGE_CHANNEL = CHANNEL_FL;
bool Same_Defaults_As_Image(int channel) { return channel != 0 && channel != CHANNEL_RL; }

Memory_Image* channel_image = nullptr;
int channel_image_copies = 0;

}  // namespace

void Reset_Channel_Slot(Channel_Record* r, int slot, int channel) {
  if (!r || slot < 0 || slot >= MAX_ELEMENTS) return;
  Reset_Slot_Settings(r, slot, channel);
  Reset_Slot_Spectra(r, slot);
}

void Reset_Channel_Record(Channel_Record* r, int channel) {
  if (!r) return;
  if (Restore_Image_Copy(r)) {
    if (!Same_Defaults_As_Image(channel)) Reset_Record_Settings(r, channel);
    return;
  }
  Reset_Record_Settings(r, channel);
  for (int slot = 0; slot < MAX_ELEMENTS; ++slot) Reset_Slot_Spectra(r, slot);
}

Channel_Record* Take_Channel_Record() {
  if (!channel_image) {
    channel_image = Create_Memory_Image(sizeof(Channel_Record), [](void* at) {
      Reset_Channel_Record(static_cast<Channel_Record*>(at), IMAGE_CHANNEL);
    });
  }
  if (void* copy = Map_Image_Copy(channel_image)) {
    ++channel_image_copies;
    return static_cast<Channel_Record*>(copy);
  }
  // No image memory: a plain record, written whole.
  auto* record = static_cast<Channel_Record*>(std::calloc(1, sizeof(Channel_Record)));
  Reset_Channel_Record(record, IMAGE_CHANNEL);
  return record;
}

void Release_Channel_Record(Channel_Record*& record) {
  if (!record) return;
  if (Unmap_Image_Copy(record)) {
    if (--channel_image_copies == 0) {
      Release_Memory_Image(channel_image);
      channel_image = nullptr;
    }
  } else {
    std::free(record);
  }
  record = nullptr;
}

void Copy_Channel_Record(Channel_Record* to, const Channel_Record* from) {
  if (!to || !from || to == from) return;
  if (!Copy_Image_Copy(to, from)) std::memcpy(static_cast<void*>(to), from, sizeof(Channel_Record));
}
