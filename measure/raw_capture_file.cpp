/*
 * Saves and loads raw captures whose format is told by the file size alone. Loading goes in
 * stages: the size selects a layout, the layout is compared with the mode in force, the trailer
 * digits are parsed and range-checked, and only then is the caller's buffer written. Saving builds
 * the whole file in memory, capture first and trailer behind it, and writes it in one call.
 */
#include "measure/raw_capture_file.h"

#include <cstring>
#include <vector>

#include "records/decimal_text.h"

// The size must equal one of four sums exactly: 2108007 means 24-bit with the short trailer,
// 1054027 means 16-bit with the long one. Other sizes return a default layout with recognised
// false.
Raw_Capture_Layout Raw_Capture_Layout_Of(std::size_t file_size) {
  struct Size_Row {
    std::size_t file_size;
    bool samples_24_bit;
    bool long_trailer;
  };
  static constexpr Size_Row ROWS[] = {
      {RAW_CAPTURE_BYTES_16 + RAW_TRAILER_SHORT, false, false},
      {RAW_CAPTURE_BYTES_16 + RAW_TRAILER_LONG, false, true},
      {RAW_CAPTURE_BYTES_24 + RAW_TRAILER_SHORT, true, false},
      {RAW_CAPTURE_BYTES_24 + RAW_TRAILER_LONG, true, true},
  };
  for (const Size_Row& row : ROWS) {
    if (row.file_size != file_size) continue;
    Raw_Capture_Layout layout;
    layout.recognised = true;
    layout.samples_24_bit = row.samples_24_bit;
    layout.long_trailer = row.long_trailer;
    layout.raw_bytes = row.samples_24_bit ? RAW_CAPTURE_BYTES_24 : RAW_CAPTURE_BYTES_16;
    return layout;
  }
  return {};
}

namespace {

// A field converts as decimal text that stops at its NUL, so padding is never read.
int Field_Value(const std::uint8_t* field) {
  // The extra zero byte ends the text even when all four field bytes are digits.
  char text[RAW_TRAILER_FIELD + 1] = {};
  std::memcpy(text, field, RAW_TRAILER_FIELD);
  return Decimal_Text_Int(text, sizeof text);
}

void Fill_Field(std::uint8_t* field, int value) {
  std::memset(field, 0, RAW_TRAILER_FIELD);
  // A field holds one digit, so the value is clamped: -3 is stored as 0 and 12 as 9.
  field[0] = std::uint8_t('0' + (value < 0 ? 0 : value > 9 ? 9 : value));
}

}  // namespace

Raw_Capture_Trailer Parse_Raw_Capture_Trailer(const std::uint8_t* trailer, bool long_trailer) {
  Raw_Capture_Trailer t;
  t.sampling_index = Field_Value(trailer);
  // A stored 5 becomes 1, while 9 becomes 5, which the loader then refuses.
  if (t.sampling_index >= 4) t.sampling_index -= 4;
  t.length_index = Field_Value(trailer + RAW_TRAILER_FIELD);
  if (long_trailer) t.sample_width = Field_Value(trailer + 2 * RAW_TRAILER_FIELD);
  return t;
}

void Fill_Raw_Capture_Trailer(std::uint8_t trailer[RAW_TRAILER_SHORT], int sampling_index,
                              int length_index) {
  Fill_Field(trailer, sampling_index);
  Fill_Field(trailer + RAW_TRAILER_FIELD, length_index);
}

File_Result Save_Raw_Capture_File(const std::string& path, const std::uint8_t* capture,
                                  int sampling_index, int length_index) {
  std::vector<std::uint8_t> image(RAW_CAPTURE_FILE_BYTES);
  // Copies the 24-bit size whatever the mode, so the capture buffer must hold at least that many
  // bytes.
  std::memcpy(image.data(), capture, RAW_CAPTURE_BYTES_24);
  Fill_Raw_Capture_Trailer(image.data() + RAW_CAPTURE_BYTES_24, sampling_index, length_index);
  return Write_File_Atomically(path, image.data(), image.size());
}

std::string Raw_Capture_Suggested_Name(const std::string& last_path, int sampling_index) {
  static const char* const RATE_TAGS[] = {"44", "48", "96"};
  const char* tag = RATE_TAGS[sampling_index >= 0 && sampling_index < 3 ? sampling_index : 0];
  std::string stem;
  // Runs from the last character down to index 1. "room.res" with index 1 gives "room_48k", while
  // ".res" gives only the suffix, since index 0 is not examined.
  for (std::size_t i = last_path.size(); i-- > 1;) {
    if (last_path[i] == '.') {
      stem = last_path.substr(0, i);
      break;
    }
  }
  return stem + "_" + tag + "k";
}

Raw_Capture_Load Load_Raw_Capture_File(const std::string& path, int capture_24_bit,
                                       std::uint8_t* capture) {
  Raw_Capture_Load load;
  // One byte more than the largest accepted size tells a longer file from an accepted one.
  std::vector<std::uint8_t> image(RAW_CAPTURE_LARGEST_FILE + 1);
  std::size_t size = 0;
  const File_Result read = Read_File_Prefix(path, image.data(), image.size(), &size);
  if (read != File_Result::ok) {
    // Set although nothing was read, because false stands for a foreign file and ends the run.
    load.recognised = true;
    load.message = Box_Message{path, "Unable To Open"};
    return load;
  }
  load.layout = Raw_Capture_Layout_Of(size);
  if (!load.layout.recognised) {
    load.message = Box_Message{"This IR File is NOT Recognized"};
    return load;
  }
  load.recognised = true;
  if (!load.layout.samples_24_bit && capture_24_bit == 1) {
    // The two spellings are the ones users have always seen for the two sizes.
    load.message = Box_Message{load.layout.long_trailer ? "MLS Is Set To 24bit"
                                                         : "MLS  Is Set To 24bit"};
    return load;
  }
  if (load.layout.samples_24_bit && capture_24_bit == 0) {
    load.message = Box_Message{"MLS  Is Set To 16bit"};
    return load;
  }
  load.trailer = Parse_Raw_Capture_Trailer(image.data() + load.layout.raw_bytes,
                                           load.layout.long_trailer);
  // The fields index the rate table and choose the sequence order: a value out of range
  // would measure nonsense or index past the table.
  const Raw_Capture_Trailer& t = load.trailer;
  if (t.sampling_index < 0 || t.sampling_index > 2 || t.length_index < 0 ||
      t.length_index > 5 || (load.layout.long_trailer && t.sample_width != 0 &&
                             t.sample_width != 1)) {
    // Takes back the flag set after the size check, so a bad trailer is reported like an unknown
    // file.
    load.recognised = false;
    load.message = Box_Message{"This IR File is NOT Recognized"};
    return load;
  }
  // The only write to the caller's buffer, reached after the checks above; a 16-bit file leaves
  // the bytes behind its own part unchanged.
  std::memcpy(capture, image.data(), load.layout.raw_bytes);
  load.ok = true;
  return load;
}

std::vector<std::pair<std::string, std::string>> Raw_Capture_File_Filter() {
  return {{"MLS Impulse (*.RES)", "*.res"}, {"Text Files (*.txt)", "*.txt"},
          {"WAV Files (*.wav)", "*.wav"}, {"All Files (*.*)", "*.*"}};
}
