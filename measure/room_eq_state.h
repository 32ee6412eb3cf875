#pragma once
// State of the room equaliser that outlives its dialog, and the layout of its curve table
// (room_eq_curves, records/shared_buffers.h). UI thread only. The element the equaliser works
// on, selected_element, is the panes' (design/pane_state.h).
#include "design/pane_state.h"

// Position of the threshold scroll bar, 35..125; the threshold is 70 - position dB relative
// to the 90-dB reference. 70 at start-up.
extern int eq_threshold_position;
// The TQ_Buffer_Size index for which room_eq_curves hold data (-1: none yet).
extern int room_eq_curves_block_index;

// Shaped level copy (dB per analysis bin) used by the minimum-phase routines; only the first
// 131,072 entries are used.
inline constexpr int ROOM_EQ_LEVEL_COUNT = 131080;
extern float room_eq_levels[ROOM_EQ_LEVEL_COUNT];

// Entries of room_eq_curves. Locations are 0..5.
inline constexpr int ROOM_EQ_LOCATIONS = 6;
inline constexpr int RQ_REF_IMPULSE = 0;     // + location, 3,100 samples
inline constexpr int RQ_IN_IMPULSE = 6;      // + location, 3,100 samples
inline constexpr int RQ_LOCATION_LEVEL = 12; // + location, dB - 90
inline constexpr int RQ_LOCATION_PHASE = 18; // + location, degrees
inline constexpr int RQ_EQ_LEVEL = 24;       // correction, dB (0 or negative)
inline constexpr int RQ_EQ_PHASE = 25;       // degrees
inline constexpr int RQ_EQUALISED_LEVEL = 26;
inline constexpr int RQ_MINIMUM_PHASE = 27;
inline constexpr int RQ_EXCESS_PHASE = 28;
inline constexpr int RQ_UNWRAPPED_SHOWN = 29;
inline constexpr int RQ_UNWRAPPED_DELAY = 30;
inline constexpr int RQ_GROUP_DELAY = 31;    // ms
inline constexpr int RQ_AVERAGE_LEVEL = 32;  // dB - 90
inline constexpr int RQ_AVERAGE_PHASE = 33;  // degrees
inline constexpr int RQ_WINDOW_OVERLAY = 34;

// "No Correction" entry of Correct_With_Output.
inline constexpr float RQ_NO_DRIVER_CORRECTION = 16.0f;
