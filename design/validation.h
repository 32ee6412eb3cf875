#pragma once
// Checks the working copy before it is solved, checks the output ports of the whole
// system, rebuilds route_matrix from all nine channel records and sets which design curves
// are visible. UI thread only, never while playing_flag is 1.
#include <cstdint>

#include "records/channel_record.h"
#include "records/message_boxes.h"

// Working lists of the last validation. used_output_ports holds the port of every driver
// of the nine records (up to 9 x 32) and the 0 after the last one.
inline constexpr int USED_PORT_CAPACITY = CHANNEL_COUNT * MAX_ELEMENTS + 1;
extern std::int32_t used_output_ports[USED_PORT_CAPACITY];
extern std::int32_t plot_output_flags[16];
extern std::int32_t plot_output_ports[16];

// Result codes: 0 the channel may be solved; otherwise the code of the first failed check,
// with its box.
inline constexpr int VALIDATION_OK = 0;
inline constexpr int VALIDATION_NETWORK = 1;
inline constexpr int VALIDATION_INPUT_PORT = 2;
inline constexpr int VALIDATION_DUPLICATE_PORTS = 4;
inline constexpr int VALIDATION_TOO_MANY_ROUTES = 5;

// The window that asked shows the result's box (Show_If_Failed).
Checked_Result Validate_Network_And_Routing();

// The display name of channel 1..9 used in messages ("" for any other number).
const char* Channel_Display_Name(int channel);
