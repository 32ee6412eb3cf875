#pragma once
#include "records/shared_buffers.h"
// What one MLS capture run shares between the UI thread that starts it and its capture and
// render threads: the capture buffers, the render thread's running flag (playing_flag is
// the measurement's, up to the end of what follows the run) and the counter values at the
// first packet of each side.
//
// mls_capture_buffer and mls_saved_capture belong to whichever measuring window is open;
// it allocates them (zeroed) when it opens and frees them when it closes. The capture thread
// writes only mls_capture_buffer; the UI thread reads it once it has joined the run.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "measure/raw_capture_file.h"  // MLS_CAPTURE_BYTES

inline constexpr int MLS_CAPTURE_PACKETS = 330;
inline constexpr int MLS_RENDER_PACKETS = 256;
inline constexpr int MLS_PACKET_FRAMES = 1024;

extern std::uint8_t* mls_capture_buffer;
extern std::uint8_t* mls_saved_capture;
extern std::atomic<int> mls_render_flag;
// Low 32 bits of the performance counter just before the first capture / render packet.
extern std::atomic<std::uint32_t> mls_capture_start_count;
extern std::atomic<std::uint32_t> mls_render_start_count;

// Allocates whichever of the two is missing, zero-filled (a window frees both when it
// closes, so each opening starts from zeros). False when memory ran out.
bool Allocate_MLS_Capture_Buffers();
void Free_MLS_Capture_Buffers();

// The impulse-response cursor, ir_cursor_bin, lives with the shared buffers
// (records/shared_buffers.h).
