/*
 * Exports an impulse response as text or as a 24-bit WAV file. Choose_IR_Save_File runs the
 * dialog, stores the chosen path and title, and hands the path to Write_Impulse_Response_File.
 * That function picks the branch from the last letters of the path, checks the settings and
 * buffers, and builds the complete contents in memory before any file is touched. The sources are
 * interleaved complex buffers of which only the real parts are written. Failures are reported to
 * the user in a warning box.
 */
#include "records/message_boxes.h"
#include "fir/ir_file_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/wav_header.h"
#include "records/engine_globals.h"
#include "records/project_record.h"
#include "records/safe_file_io.h"
#include "records/shared_buffers.h"
#include "records/ir_export_settings.h"

File_Dialog_Request ir_save_dialog;
char ir_save_path[IR_SAVE_PATH_SIZE] = {};
char ir_save_title[IR_SAVE_TITLE_SIZE] = {};

namespace {


// Only ASCII letters change, so the result does not depend on the locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// No dot is required: a path ending in "mywav" matches "wav" just as "my.WAV" does. `letters` must
// be three lower-case characters, since only the path is lowered.
bool Ends_With_Letters(const std::string& path, const char* letters) {
  if (path.size() < 3) return false;
  const std::size_t at = path.size() - 3;
  for (int i = 0; i < 3; ++i)
    if (Lower(path[at + i]) != letters[i]) return false;
  return true;
}

// printf's "%.Ne" without the locale: the program runs under the user's locale, and a
// decimal comma would make the files unreadable for the tools that take them.
void Append_Scientific(std::string& out, double value, int precision) {
  // The longest result at precision 12 has a sign, 13 digits, a point and an exponent of up to
  // five characters, 20 in all, so the conversion cannot run out of room.
  char text[64];
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, precision);
  out.append(text, result.ptr);
}

// Stores the low 24 bits in two's complement, lowest byte first, as WAV expects: -2 becomes FE FF
// FF. The caller checks the range beforehand, because higher bits are dropped silently.
void Put_Sample(std::vector<std::uint8_t>& out, std::size_t at, long long v) {
  const auto bits = static_cast<std::uint32_t>(static_cast<std::uint64_t>(v));
  out[at] = static_cast<std::uint8_t>(bits);
  out[at + 1] = static_cast<std::uint8_t>(bits >> 8);
  out[at + 2] = static_cast<std::uint8_t>(bits >> 16);
}

bool Valid_Output(int index) { return index >= 0 && index < FIR_OUTPUTS; }

void Warn(Window owner, const std::string& text) { Show_Warning(owner, text); }

}  // namespace

IR_File_Type IR_File_Type_Of(const std::string& path) {
  if (Ends_With_Letters(path, "wav")) return IR_File_Type::wav;
  if (Ends_With_Letters(path, "txt")) return IR_File_Type::text;
  return IR_File_Type::none;
}

// A first sample of 0.5 gives "5.000000000000e-01" in format 0 and "b0 = 5.0000000000e-01," in
// format 1.
std::string Format_IR_Text(int format, const float* complex_samples, int count) {
  std::string out;
  if (format != 0 && format != 1) return out;
  // 32 characters hold a line of either format for any k of up to five digits, so the string
  // normally does not grow while it is filled.
  out.reserve(static_cast<std::size_t>(count) * 32);
  for (int k = 0; k < count; ++k) {
    const double sample = complex_samples[2 * static_cast<std::size_t>(k)];
    if (format == 0) {
      Append_Scientific(out, sample, 12);
      out += "\r\n";
    } else {
      out += 'b';
      out += std::to_string(k);
      out += " = ";
      Append_Scientific(out, sample, 10);
      out += ",\r\n";
    }
  }
  return out;
}

// A sample of 1.0 becomes 8388000 and -0.5 becomes -4194000. NaN and huge values come back just
// beyond the limit, so Fits_24_Bits rejects them like any other overload.
long long WAV_Sample_Value(float sample) {
  const long double v = std::trunc(static_cast<long double>(sample) * WAV_SAMPLE_SCALE);
  // Only the low 24 bits are stored; keep the conversion defined for absurd values.
  if (!(v < 4.0e18L)) return WAV_SAMPLE_LIMIT + 1;  // also NaN: not representable
  if (v < -4.0e18L) return -(WAV_SAMPLE_LIMIT + 1);
  return static_cast<long long>(v);
}

namespace {
// Beyond the limit on either side the low 24 bits would wrap to a sample of the other sign.
bool Fits_24_Bits(long long v) { return v <= WAV_SAMPLE_LIMIT && v >= -WAV_SAMPLE_LIMIT; }
}  // namespace

// Format 2 is mono, format 3 repeats the left sample in both channels, and format 4 takes the
// second channel from `right`. In stereo a frame is 6 bytes, so 8192 frames give 49152 data bytes
// after the header.
bool Build_IR_Wav(int format, const float* left, const float* right, int frames,
                  std::uint32_t samples_per_second, std::vector<std::uint8_t>& out) {
  if (format < 2 || format > 4 || frames < 0) return false;
  const std::uint32_t channels = format == 2 ? 1 : 2;
  const std::uint32_t block_align = channels * 24 / 8;
  const std::uint32_t data_size = static_cast<std::uint32_t>(frames) * block_align;

  // The image grows in a local vector and is swapped into `out` only at the end, which is why an
  // overload found halfway leaves `out` as it was.
  std::vector<std::uint8_t> file(WAV_PLAIN_HEADER_BYTES + static_cast<std::size_t>(data_size));
  std::size_t at = WAV_PLAIN_HEADER_BYTES;
  for (int k = 0; k < frames; ++k) {
    const std::size_t i = 2 * static_cast<std::size_t>(k);
    const long long l = WAV_Sample_Value(left[i]);
    if (!Fits_24_Bits(l)) return false;
    long long r = l;
    if (format == 4) {
      r = WAV_Sample_Value(right[i]);
      if (!Fits_24_Bits(r)) return false;
    }
    Put_Sample(file, at, l);
    at += 3;
    if (channels == 2) {
      Put_Sample(file, at, r);
      at += 3;
    }
  }

  Wav_Header_Format header;
  header.channels = static_cast<std::uint16_t>(channels);
  header.samples_per_second = samples_per_second;
  header.bits_per_sample = 24;
  Write_Wav_Header(header, data_size, file.data());
  out.swap(file);
  return true;
}

void Init_IR_Save_Dialog(Window owner) {
  ir_save_dialog = File_Dialog_Request{};
  ir_save_dialog.owner = owner;
  ir_save_dialog.filter = {{"Text Files (*.txt)", "*.txt"},
                           {"WAV Files (*.wav)", "*.wav"},
                           {"All Files (*.*)", "*.*"}};
  // No default extension: the chosen name's own last letters pick the format.
}

void Choose_IR_Save_File(Window owner, char* path_buffer, char* title_buffer) {
  ir_save_dialog.owner = owner;
  ir_save_dialog.prompt_overwrite = true;
  // Offers the previous choice again; cancelling leaves both buffers unchanged.
  ir_save_dialog.initial_path = path_buffer;
  const std::optional<std::string> chosen = Show_Save_File_Dialog(ir_save_dialog);
  if (!chosen) return;
  // The terminator needs a place too, so the longest accepted path has 2047 characters.
  if (chosen->size() >= static_cast<std::size_t>(IR_SAVE_PATH_SIZE)) {
    // A cut-off path would name a different file.
    Warn(owner, "File Name Too Long");
    return;
  }
  std::memcpy(path_buffer, chosen->c_str(), chosen->size() + 1);
  const std::size_t slash = chosen->find_last_of('/');
  const std::string title = slash == std::string::npos ? *chosen : chosen->substr(slash + 1);
  // Unlike the path, the title may be cut, here to 255 characters, because the path alone names
  // the file that is written.
  const std::size_t title_length =
      std::min(title.size(), static_cast<std::size_t>(IR_SAVE_TITLE_SIZE - 1));
  std::memcpy(title_buffer, title.data(), title_length);
  title_buffer[title_length] = '\0';
  Write_Impulse_Response_File(owner, path_buffer);
}

// A null path counts as empty and, like an unknown ending, returns 1 without writing or warning.
int Write_Impulse_Response_File(Window owner, const char* path_text) {
  const std::string path = path_text ? path_text : "";
  const IR_File_Type type = IR_File_Type_Of(path);
  if (type == IR_File_Type::none) return 1;
  // A WAV name combined with a text format is also left unwritten without a message.
  if (type == IR_File_Type::wav && (ir_file_format < 2 || ir_file_format > 4)) return 1;

  const int n = block_size;
  // With SPL only the text holds 4N samples instead of 8N, as the minimum-phase window shapes end
  // at sample 4N. The WAV branch writes 8N frames in both cases.
  const bool spl_only = pr_file && pr_file->SPL_Only_EQ != 0;
  // 8N complex samples must fit the export buffers.
  const bool geometry_ok = n > 0 && 16LL * n <= IR_EXPORT_FLOATS;
  // The second output is checked only for format 4, so an invalid choice there does not block the
  // other formats.
  const bool needs_right = type == IR_File_Type::wav && ir_file_format == 4;
  if (!geometry_ok || !Valid_Output(ir_transfer_function) ||
      !ir_export_buffers[ir_transfer_function] ||
      (needs_right && (!Valid_Output(ir_second_transfer_function) ||
                       !ir_export_buffers[ir_second_transfer_function]))) {
    Warn(owner, "No Impulse Response To Export");
    return 0;
  }
  const float* left = ir_export_buffers[ir_transfer_function];

  if (type == IR_File_Type::wav) {
    // Only the WAV header needs a sampling rate, so without a project a text export can still
    // succeed.
    const int sampling = pr_file ? pr_file->TQ_Sampling : -1;
    if (sampling < 0 || sampling >= SAMPLING_RATE_COUNT) {
      Warn(owner, "No Impulse Response To Export");
      return 0;
    }
    const auto rate = static_cast<std::uint32_t>(std::atol(sampling_rate_texts[sampling]));
    const float* right = needs_right ? ir_export_buffers[ir_second_transfer_function] : left;
    std::vector<std::uint8_t> image;
    // An overload is found before the write below, so a file already at this path keeps its
    // contents.
    if (!Build_IR_Wav(ir_file_format, left, right, 8 * n, rate, image)) {
      Warn(owner, "Impulse Response exceeds 24bit Dynamic Range of WAV File");
      return 0;
    }
    if (Write_File_Atomically(path, image.data(), image.size()) != File_Result::ok) {
      Warn(owner, With_Write_Failure_Reason("Failed To Open WAV File"));
      return 0;
    }
    return 1;
  }

  // A WAV format chosen with a text name leaves an empty file, as it always has.
  const std::string text = Format_IR_Text(ir_file_format, left, spl_only ? 4 * n : 8 * n);
  if (Write_File_Atomically(path, text.data(), text.size()) != File_Result::ok) {
    Warn(owner, With_Write_Failure_Reason(path));
    return 0;
  }
  return 1;
}
