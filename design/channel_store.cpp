/*
 * Moves whole channel records between the shared store and the single working copy, and carries
 * the global edit_tool along with them. Allocate_Work_Channel has to succeed before a store or
 * load copies anything. The functions at the end read counts and texts within the bounds of the
 * record's fixed arrays.
 */
#include "design/channel_store.h"

#include <cstdlib>
#include <cstring>

#include "records/shared_buffers.h"
#include "design/edit_tool.h"

Channel_Record* work_channel = nullptr;
int edit_tool = TOOL_NONE;

int Allocate_Work_Channel() {
  if (work_channel) return 0;
  work_channel = Take_Channel_Record();
  if (!work_channel) return 1;
  Reset_Work_Channel();
  return 0;
}

void Free_Work_Channel() { Release_Channel_Record(work_channel); }

Channel_Record* Channel_Record_Of(int channel) {
  if (channel < 1 || channel > CHANNEL_COUNT) return nullptr;
  return channel_records[channel - 1];
}

int Reset_Channel(int channel) {
  Reset_Channel_Record(Channel_Record_Of(channel), channel);
  return 0;
}

int Store_Channel(int channel) {
  Channel_Record* r = Channel_Record_Of(channel);
  // A missing record, a missing working copy or a copy onto itself is skipped but still returns 0,
  // so the result does not tell whether anything was stored.
  if (!r || !work_channel || r == work_channel) return 0;
  Copy_Channel_Record(r, work_channel);
  // Set after the copy, so that the live tool replaces whatever the copy left in this field.
  r->Edit_Tool = edit_tool;
  return 0;
}

int Load_Channel(int channel) {
  Channel_Record* r = Channel_Record_Of(channel);
  if (!r || !work_channel || r == work_channel) return 0;
  Copy_Channel_Record(work_channel, r);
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
  // The first empty slot ends the list: kinds 3, 5, 0, 2 give a length of 2.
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
  // A field without a terminator comes back one byte short instead of being read past its end.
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
