#pragma once
// The nine channel records and the working copy. Every design operation works on
// `work_channel`; the records in `channel_records` (records/shared_buffers.h) are the store it is
// loaded from and stored back into. All of it runs on the UI thread.
#include <string>

#include "records/channel_defaults.h"
#include "records/channel_record.h"

// The working copy. Its Edit_Tool field is not used: the global `edit_tool` stands in for it.
extern Channel_Record* work_channel;

// Allocates the working copy once (a record of the defaults, then set to the working
// defaults); 0 on success, 1 when the memory is not available. Free_Work_Channel releases it
// (safe to call twice).
int Allocate_Work_Channel();
void Free_Work_Channel();

// The record of channel 1..9, or nullptr for any other number or an unallocated record.
Channel_Record* Channel_Record_Of(int channel);

// Each returns 0 (and does nothing for a channel outside 1..9 or an unallocated record).
int Reset_Channel(int channel);
int Store_Channel(int channel);   // work_channel -> record, Edit_Tool := edit_tool
int Load_Channel(int channel);    // record -> work_channel, edit_tool := Edit_Tool
int Reset_All_Channels();
int Reset_Work_Channel();         // working defaults, edit_tool := 0

// The per-channel names other parts call.
inline int Reset_Channel_FL() { return Reset_Channel(CHANNEL_FL); }
inline int Reset_Channel_CC() { return Reset_Channel(CHANNEL_CC); }
inline int Reset_Channel_FR() { return Reset_Channel(CHANNEL_FR); }
inline int Reset_Channel_RL() { return Reset_Channel(CHANNEL_RL); }
inline int Reset_Channel_SB() { return Reset_Channel(CHANNEL_SB); }
inline int Reset_Channel_RR() { return Reset_Channel(CHANNEL_RR); }
inline int Reset_Channel_SB2() { return Reset_Channel(CHANNEL_SB2); }
inline int Reset_Channel_SL() { return Reset_Channel(CHANNEL_SL); }
inline int Reset_Channel_SR() { return Reset_Channel(CHANNEL_SR); }
inline int Store_Channel_FL() { return Store_Channel(CHANNEL_FL); }
inline int Store_Channel_CC() { return Store_Channel(CHANNEL_CC); }
inline int Store_Channel_FR() { return Store_Channel(CHANNEL_FR); }
inline int Store_Channel_RL() { return Store_Channel(CHANNEL_RL); }
inline int Store_Channel_SB() { return Store_Channel(CHANNEL_SB); }
inline int Store_Channel_RR() { return Store_Channel(CHANNEL_RR); }
inline int Store_Channel_SB2() { return Store_Channel(CHANNEL_SB2); }
inline int Store_Channel_SL() { return Store_Channel(CHANNEL_SL); }
inline int Store_Channel_SR() { return Store_Channel(CHANNEL_SR); }
inline int Load_Channel_FL() { return Load_Channel(CHANNEL_FL); }
inline int Load_Channel_CC() { return Load_Channel(CHANNEL_CC); }
inline int Load_Channel_FR() { return Load_Channel(CHANNEL_FR); }
inline int Load_Channel_RL() { return Load_Channel(CHANNEL_RL); }
inline int Load_Channel_SB() { return Load_Channel(CHANNEL_SB); }
inline int Load_Channel_RR() { return Load_Channel(CHANNEL_RR); }
inline int Load_Channel_SB2() { return Load_Channel(CHANNEL_SB2); }
inline int Load_Channel_SL() { return Load_Channel(CHANNEL_SL); }
inline int Load_Channel_SR() { return Load_Channel(CHANNEL_SR); }

// Bounded views of what a record holds, for code that uses counts, kinds and texts read
// from a project file: never beyond the 32 slots, never past the end of a text field.
int Element_List_Length(const Channel_Record& record);  // slots before the first kind <= 0
int Bounded_Count(std::int32_t count);                  // clamped to 0..MAX_ELEMENTS
std::string Driver_Title_Text(const Channel_Record& record, int element);  // at most 2,047 bytes
std::string Driver_Path_Text(const Channel_Record& record, int element);
