#include "design/channel_store.h"

#include <cstdlib>
#include <cstring>

#include "records/shared_buffers.h"
#include "design/edit_tool.h"

Channel_Record* work_channel = nullptr;
int edit_tool = TOOL_NONE;

int Allocate_Work_Channel() {
  if (work_channel) return 0;
  // calloc: the 33 MB come lazily from the allocator and start zeroed.
  work_channel = static_cast<Channel_Record*>(std::calloc(1, sizeof(Channel_Record)));
  if (!work_channel) return 1;
  Reset_Work_Channel();
  return 0;
}

void Free_Work_Channel() {
  std::free(work_channel);
  work_channel = nullptr;
}

Channel_Record* Channel_Record_Of(int channel) {
  if (channel < 1 || channel > CHANNEL_COUNT) return nullptr;
  return channel_records[channel - 1];
}

void Reset_Channel_Slot(Channel_Record* r, int slot, int channel) {
  if (!r || slot < 0 || slot >= MAX_ELEMENTS) return;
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
  float* spectrum = r->Correction_Spectra[slot];
  for (int k = 0; k < SPECTRUM_BINS; ++k) {
    spectrum[2 * k] = 1.0f;
    spectrum[2 * k + 1] = 0.0f;
  }
  Driver_Response& d = r->Responses[slot];
  for (float& v : d.re) v = 1.0f;
  for (float& v : d.im) v = 0.0f;
  d.Driver_Efficiency = 90.0f;
  // The rear-left channel has always carried its own spelling of the default title.
  const char* title = channel == CHANNEL_RL ? "No  File Loaded" : "No File Loaded";
  std::memset(r->Driver_Titles[slot], 0, DRIVER_TEXT_BYTES);
  std::memset(r->Driver_Paths[slot], 0, DRIVER_TEXT_BYTES);
  std::strcpy(r->Driver_Titles[slot], title);
}

void Reset_Channel_Record(Channel_Record* r, int channel) {
  if (!r) return;
  r->Net_Count = 0;
  r->Wire_Count = 0;
  r->Edit_Tool = 0;
  r->Element_Count = 0;
  std::memset(r->Wires, 0, sizeof r->Wires);
  std::memset(r->Reserved_Block, 0, sizeof r->Reserved_Block);
  std::memset(r->Nets, 0, sizeof r->Nets);
  for (int slot = 0; slot < MAX_ELEMENTS; ++slot) Reset_Channel_Slot(r, slot, channel);
}

int Reset_Channel(int channel) {
  Reset_Channel_Record(Channel_Record_Of(channel), channel);
  return 0;
}

int Store_Channel(int channel) {
  Channel_Record* r = Channel_Record_Of(channel);
  if (!r || !work_channel || r == work_channel) return 0;
  std::memcpy(r, work_channel, sizeof(Channel_Record));
  r->Edit_Tool = edit_tool;
  return 0;
}

int Load_Channel(int channel) {
  Channel_Record* r = Channel_Record_Of(channel);
  if (!r || !work_channel || r == work_channel) return 0;
  std::memcpy(work_channel, r, sizeof(Channel_Record));
  edit_tool = r->Edit_Tool;
  return 0;
}

int Reset_All_Channels() {
  for (int c = CHANNEL_FL; c <= CHANNEL_SR; ++c) Reset_Channel(c);
  return 0;
}

int Reset_Work_Channel() {
  Reset_Channel_Record(work_channel, 0);
  edit_tool = TOOL_NONE;
  return 0;
}

int Element_List_Length(const Channel_Record& record) {
  int n = 0;
  while (n < MAX_ELEMENTS && record.Geometry[n].Element_Kind > 0) ++n;
  return n;
}

int Bounded_Count(std::int32_t count) {
  if (count < 0) return 0;
  return count > MAX_ELEMENTS ? MAX_ELEMENTS : count;
}

// A text read from a project may fill its 2,048 bytes without an end.
static std::string Bounded_Text(const char* text) {
  return std::string(text, strnlen(text, DRIVER_TEXT_BYTES - 1));
}

std::string Driver_Title_Text(const Channel_Record& record, int element) {
  if (element < 0 || element >= MAX_ELEMENTS) return {};
  return Bounded_Text(record.Driver_Titles[element]);
}

std::string Driver_Path_Text(const Channel_Record& record, int element) {
  if (element < 0 || element >= MAX_ELEMENTS) return {};
  return Bounded_Text(record.Driver_Paths[element]);
}
