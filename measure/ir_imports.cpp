/*
 * Reads impulse responses from text or WAV files into the caller's input channel and places a
 * single marker value in the reference channel. Text goes through Import_IR_Text, which loads the
 * file and lets Parse_IR_Text pick out the numbers. WAV takes two steps: Read_IR_Wav checks the
 * chunks and loads the raw bytes, then Store_IR_Wav_Samples unpacks one channel of them. Failures
 * come back as a message with ok left unset, so callers should test ok before using the data.
 */
#include "measure/ir_imports.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/riff_chunks.h"
#include "records/decimal_text.h"
#include "records/record_file_dialog.h"
#include "records/safe_file_io.h"
#include "tools/spl_text_numbers.h"
#include "tools/spl_text_read_file.h"
#include "tools/text_lines.h"

namespace {

constexpr int LEAD_IN = 50;
// Samples are stored from index LEAD_IN on, so this limit makes the last one land on index
// IR_CHANNEL_SAMPLES - 1.
constexpr std::size_t WAV_MAX_SAMPLES = IR_CHANNEL_SAMPLES - LEAD_IN;
constexpr std::size_t TEXT_TAIL = 18;
constexpr std::uint32_t NO_ICON_BOX = MB_OK;

Box_Message No_Icon(const char* text) { return Box_Message{text, TQ_MESSAGE_CAPTION, NO_ICON_BOX}; }

}  // namespace

// Scans for runs of number characters and skips whatever lies between them. The array must have
// room for IR_TEXT_MAX_VALUES floats; empty input returns 0.
int Parse_IR_Text(const char* data, std::size_t size, float* in) {
  int count = 0;
  std::size_t pos = 0;
  while (count < IR_TEXT_MAX_VALUES) {
    while (pos < size) {
      // A header line (column titles, a quoted sensitivity line) holds no values.
      if ((pos == 0 || data[pos - 1] == '\n')) {
        const Text_Line line = Next_Text_Line(data, size, pos);
        if (Is_Comment_Line(data, line)) {
          pos = line.next;
          continue;
        }
      }
      if (Is_Number_Character(data[pos])) break;
      ++pos;
    }
    if (pos >= size) break;
    std::size_t end = pos;
    while (end < size && Is_Number_Character(data[end])) ++end;
    in[count++] = float(Decimal_Text_Double(data + pos, end - pos)) * IR_TEXT_SCALE;
    // Parsing ends once a value finishes within the last TEXT_TAIL bytes. In a file of 100 bytes,
    // a value ending at offset 82 is the last one taken, while one ending at 81 lets the scan go
    // on.
    if (end + TEXT_TAIL >= size) break;
    pos = end;
  }
  return count;
}

IR_Text_Import Import_IR_Text(const std::string& path, float* in, float* ref) {
  IR_Text_Import result;
  std::vector<char> bytes;
  const std::string problem = Read_Text_File(path, &bytes);
  if (!problem.empty()) {
    // The reported problem can be the path itself, which is then shown once instead of twice.
    result.message = Box_Message{problem == path ? path : path + "\n\n" + problem, "Unable To Open"};
    return result;
  }
  result.values = Parse_IR_Text(bytes.data(), bytes.size(), in);
  ref[52] = 32500.0f;
  char text[96];
  std::snprintf(text, sizeof text, "File=%d bytes, Data=%d points", int(bytes.size()), result.values - 1);
  result.message = Box_Message{text, "Warning !! Importing Impulse Response TXT File"};
  result.ok = true;
  return result;
}

IR_Wav_File Read_IR_Wav(const std::string& path) {
  IR_Wav_File wav;
  Input_File file;
  std::uint64_t size = 0;
  const File_Result opened = Open_Regular_File(path, RIFF_LARGEST_FILE, &file, &size);
  if (opened != File_Result::ok) {
    wav.message = Box_Message{opened == File_Result::too_large ? Too_Large_Text(path) : "Failed to open WAV file 3"};
    return wav;
  }
  const Riff_Layout layout = Walk_Riff_File(file.get(), size);
  if (!layout.is_riff || !layout.Is_Form("WAVE")) {
    wav.message = No_Icon("Not a WAV-audio file");
    return wav;
  }
  const Riff_Chunk* fmt = layout.Find("fmt ");
  if (!fmt) {
    wav.message = No_Icon("Unable to locate 'fmt' chunk");
    return wav;
  }
  std::uint8_t format[16] = {};
  if (fmt->truncated() || fmt->declared_size < 16 ||
      fseeko(file.get(), off_t(fmt->body_offset), SEEK_SET) != 0 ||
      std::fread(format, 1, 16, file.get()) != 16) {
    wav.message = No_Icon("Error reading 'fmt' chunk");
    return wav;
  }
  const Riff_Chunk* data = layout.Find("data");
  if (!data) {
    wav.message = No_Icon("Unable to locate 'data' chunk");
    return wav;
  }
  wav.channels = Riff_U16(format + 2);
  wav.rate = int(Riff_U32(format + 4));
  wav.bits = Riff_U16(format + 14);
  // This is the size the header claims; wav.data may hold fewer bytes because of the cap below or
  // a short file.
  wav.data_size = data->declared_size;
  // Two 3-byte samples per frame at most, for as many frames as the channel holds.
  const std::size_t wanted = std::min<std::uint64_t>(data->present_size, WAV_MAX_SAMPLES * 6);
  wav.data.resize(wanted);
  std::size_t got = 0;
  if (fseeko(file.get(), off_t(data->body_offset), SEEK_SET) == 0)
    got = std::fread(wav.data.data(), 1, wanted, file.get());
  // Shrinks to the bytes that arrived, so the unpacking loop never sees the zero filling of a
  // short read.
  wav.data.resize(got);
  char text[160];
  std::snprintf(text, sizeof text,
                "WAV File %d Bytes, Channels = %d, Bits Per Channel = %d, Sampling = %d ",
                int(got), wav.channels, wav.bits, wav.rate);
  wav.message = No_Icon(text);
  wav.ok = true;
  return wav;
}

int Store_IR_Wav_Samples(const IR_Wav_File& wav, bool left, float* in, float* ref) {
  int stored = 0;
  if (wav.channels == 1 || wav.channels == 2) {
    const std::size_t stride = wav.channels == 1 ? 3 : 6;
    // Stereo frames hold left in bytes 0..2 and right in bytes 3..5. Channel counts other than 1
    // and 2 store nothing and return 0.
    const std::size_t first = wav.channels == 2 && !left ? 3 : 0;
    for (std::size_t at = first; at + 3 <= wav.data.size() && std::size_t(stored) < WAV_MAX_SAMPLES;
         at += stride) {
      const std::uint8_t* p = wav.data.data() + at;
      // Sign-extend the 3-byte little-endian value.
      const std::int32_t s = std::int32_t(std::uint32_t(p[0] | (p[1] << 8) | (p[2] << 16)) << 8) >> 8;
      // Dividing by 256 brings 24-bit values to the 16-bit range: bytes 00 00 80 give -8388608,
      // stored as -32768.
      in[LEAD_IN + stored++] = float(s) / 256.0f;
    }
  }
  ref[LEAD_IN + 1] = 32000.0f;
  return stored;
}

float IR_Peak(const float* x, std::size_t count) {
  count = std::min(count, IR_CHANNEL_SAMPLES);
  float peak = 0.0f;
  // A NaN sample is passed over, because std::max keeps its first argument when the comparison is
  // false. A count of 0 gives 0.
  for (std::size_t i = 0; i < count; ++i) peak = std::max(peak, std::fabs(x[i]));
  return peak;
}
