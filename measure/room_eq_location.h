#pragma once
// One location of the room equaliser: capture (or load) the Ref and In inputs, deconvolve
// both into impulse responses aligned on the Ref peak, turn them into the location's level
// and phase on the analysis-bin grid (room_eq_curves 12 + location, 18 + location), recompute
// the correction, and keep the raw capture as the location's file in the start directory.
// UI thread only; the capture threads run only while it waits for them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_types.h"

// Location files: 2,107,999 raw capture bytes, then the rate index and the length index,
// each a decimal digit padded to 4 bytes.
inline constexpr std::size_t RQ_FILE_RAW_BYTES = 2107999;
inline constexpr std::size_t RQ_FILE_BYTES = RQ_FILE_RAW_BYTES + 8;
// The longest form read: a 24-in-32 capture with the long trailer (sample width too).
inline constexpr std::size_t RQ_FILE_LARGEST = 2108027;

// "<start_dir>Front_Left_L1.res" and the like, by active_channel and room_eq_location; the
// start directory alone for a channel without a file name.
std::string Room_EQ_Location_Path();

// The file image of the capture kept in mls_saved_capture (RQ_FILE_BYTES bytes into `file`).
void Build_Room_EQ_Location_File(const std::uint8_t* saved_capture, int sampling_index,
                                 int length_index, std::uint8_t* file);

// A location file chosen for "Use Saved IR", read and judged. `loaded`: the capture is
// bytes[0, raw) with these indexes and sample width; `refused`: the message is shown and the
// run stops; `unreadable`: the path is shown and the run goes on without a capture.
struct Saved_Capture_File {
  enum Outcome { loaded, refused, unreadable } outcome = refused;
  std::string message;
  std::vector<char> bytes;
  std::size_t raw = 0;
  int rate = 0, length = 0;
  int capture_24_bit = 0;  // the mode after the load (a long trailer can set it)
};
Saved_Capture_File Read_Saved_Capture_File(const std::string& path, int capture_24_bit);

// Command 10102 of the dialog: measures (or, with use_saved_buffer, loads) the current
// location. Returns 1.
int Measure_Room_EQ_Location(Window dialog);
