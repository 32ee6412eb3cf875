#pragma once
// The defaults of a channel record and the records the program allocates.
//
// Records taken here are copies of one image of the channel defaults: untouched, a record
// costs no memory of its own, and a reset gives its pages back. Records allocated any other
// way (the tests' own) are reset and copied byte by byte; both kinds read the same.
#include "records/channel_record.h"

// The defaults: `channel` 1..9 selects the channel defaults (whose driver title differs for
// channel 4), 0 the working defaults. Makes every byte of the record what it defines.
void Reset_Channel_Record(Channel_Record* record, int channel);
// The same defaults for one element slot (0..31): parameters, geometry, correction
// spectrum, driver response, title and path. Other slots and the wires are untouched.
void Reset_Channel_Slot(Channel_Record* record, int slot, int channel);

// A record holding the defaults of channel 1, or nullptr when no memory is left.
Channel_Record* Take_Channel_Record();
// Releases a record from Take_Channel_Record (or from calloc) and clears the pointer.
void Release_Channel_Record(Channel_Record*& record);
// `to` := `from`, every byte.
void Copy_Channel_Record(Channel_Record* to, const Channel_Record* from);
