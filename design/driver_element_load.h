#pragma once
// What the output-port dialog does to a driver element's data: load a driver file into it,
// forget it, and the most CABS delay the engine can hold. UI thread only.
#include "platform/window_types.h"

// Reads the driver file at `path` whole into driver_load_buffer and, when it was made for the
// project's sampling rate and block size, copies its minimum-phase response and efficiency
// into element `element` of the working copy and sets the element's path and title (`title`
// is the file name). Any refusal (cannot open, wrong size, other rate or block size) shows
// its box, owned by `owner`, and leaves the element byte for byte as it was. True when
// loaded.
bool Load_Driver_Into_Element(Window owner, int element, const char* path, const char* title);

// The element's response := 1 + 0j (efficiency kept), work_spectrum and its correction
// spectrum := 1 + 0j, its title, its path and driver_browse_path emptied.
void Clear_Loaded_Driver(int element);

// The longest CABS delay in ms for a sampling rate in Hz and a block-size index, with the
// warning that names it; 0 and no text where there is no limit.
struct Cabs_Delay_Limit {
  float max_ms;
  const char* text;
};
Cabs_Delay_Limit Maximum_CABS_Delay(int sampling_rate, int buffer_size_index);
