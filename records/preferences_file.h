#pragma once
// The preferences: defaults, the copies between pref_data and the live settings, and the
// file "TQ_Preferences.pre" in the start directory. UI thread only.
#include "records/preferences_record.h"
#include "platform/window_types.h"

// Fills a zero-filled record with the defaults from the live settings as they stand at
// start-up, and sets every window_placement slot to its built-in placement.
void Default_Preferences(Preferences_Record& record);

// pref_data -> live settings. Values out of their ranges are brought into them first (in the
// record too), so no user of a setting indexes outside its table; texts are cut to fit.
void Unpack_Preferences();

// live settings -> pref_data; window rectangles are first clamped to the usable screen (in
// the live table too).
void Pack_Preferences();

// Reads the file over pref_data and unpacks it. A file shorter than the record fills its front
// and the rest keeps what the record held (the defaults at start-up); longer files give their
// first 63,432 bytes. Returns 1 when read. When the file cannot be opened it shows "Unable To
// OPEN Preferences File" (no owner) and returns 0; when a read fails part-way it names the
// path, returns 0 and changes nothing.
int Read_Preferences_File(const char* path);

// Writes pref_data atomically. Returns 1 when written; on failure it shows "Unable To SAVE
// Preferences File" with the path (owned by `owner`), keeps the previous file and returns 0.
int Write_Preferences_File(Window owner, const char* path);

// The sampling-index rule of the MLS settings: 4..7 stand for 0..3.
int Apply_Sampling_Index_Rule(int index);
