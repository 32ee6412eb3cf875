#pragma once
// The stored raw two-channel capture of an MLS run (".RES"), shared by the acquisition page
// and the room equaliser's location files.
//
// Layout, little-endian, recognised by its exact size alone: the interleaved capture as
// recorded (frames of Ref sample, In sample; int16, or 24 valid bits left-justified in
// 32-bit containers), then 4-byte fields, each an ASCII decimal digit, a NUL and two
// padding bytes: the sampling index, the length index and, in the 28-byte trailer
// variants only, the sample width (0 = 16-bit, 1 = 24-in-32) followed by 16 unread bytes.
//
// The writer always stores the 24-in-32 size (a 16-bit capture is followed by whatever the
// buffer holds behind it, and reads back as 24-in-32 data): existing files rely on it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "records/message_boxes.h"
#include "records/safe_file_io.h"

// Both capture buffers (mls_capture_buffer, mls_saved_capture) hold this many bytes.
inline constexpr std::size_t MLS_CAPTURE_BYTES = 3162000;

inline constexpr std::size_t RAW_CAPTURE_BYTES_16 = 1053999;
inline constexpr std::size_t RAW_CAPTURE_BYTES_24 = 2107999;
inline constexpr std::size_t RAW_TRAILER_FIELD = 4;
inline constexpr std::size_t RAW_TRAILER_SHORT = 8;
inline constexpr std::size_t RAW_TRAILER_LONG = 28;
inline constexpr std::size_t RAW_CAPTURE_FILE_BYTES = RAW_CAPTURE_BYTES_24 + RAW_TRAILER_SHORT;
inline constexpr std::size_t RAW_CAPTURE_LARGEST_FILE = RAW_CAPTURE_BYTES_24 + RAW_TRAILER_LONG;

// What a file size says about the file.
struct Raw_Capture_Layout {
  bool recognised = false;
  bool samples_24_bit = false;
  bool long_trailer = false;   // the 28-byte trailer with the sample-width field
  std::size_t raw_bytes = 0;   // bytes of capture before the trailer
};
Raw_Capture_Layout Raw_Capture_Layout_Of(std::size_t file_size);

// The trailer's fields. A sampling index of 4 or more stands for index - 4.
struct Raw_Capture_Trailer {
  int sampling_index = 0;
  int length_index = 0;
  int sample_width = -1;  // -1 when the file has no such field
};
Raw_Capture_Trailer Parse_Raw_Capture_Trailer(const std::uint8_t* trailer, bool long_trailer);
// The 8-byte trailer the writer stores (padding bytes zero).
void Fill_Raw_Capture_Trailer(std::uint8_t trailer[RAW_TRAILER_SHORT], int sampling_index,
                              int length_index);

// Writes the first RAW_CAPTURE_BYTES_24 bytes of `capture` and the trailer as a whole new
// file (never a half-written one).
File_Result Save_Raw_Capture_File(const std::string& path, const std::uint8_t* capture,
                                  int sampling_index, int length_index);

// Suggested name for saving: the path up to its last '.' (searched from the end down to
// the second character), then "_44k", "_48k" or "_96k" for the sampling index; a path
// without such a dot gives only the suffix.
// The file types the capture dialogs offer (open and save, MLS page and room equaliser).
std::vector<std::pair<std::string, std::string>> Raw_Capture_File_Filter();

std::string Raw_Capture_Suggested_Name(const std::string& last_path, int sampling_index);

// Loading. `capture_24_bit` is the mode in force; the file must match it.
struct Raw_Capture_Load {
  bool ok = false;
  bool recognised = false;   // false: "This IR File is NOT Recognized" (the run ends)
  Box_Message message;       // why it failed (empty when ok)
  Raw_Capture_Layout layout;
  Raw_Capture_Trailer trailer;
};
// On success copies the raw part into `capture` (MLS_CAPTURE_BYTES) and returns the
// trailer; on any failure `capture` is untouched.
Raw_Capture_Load Load_Raw_Capture_File(const std::string& path, int capture_24_bit,
                                       std::uint8_t* capture);
