#include "measure/ir_imports.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/riff_chunks.h"
#include "records/decimal_text.h"
#include "records/safe_file_io.h"

namespace {

constexpr int LEAD_IN = 50;
constexpr std::size_t WAV_MAX_SAMPLES = IR_CHANNEL_SAMPLES - LEAD_IN;
constexpr std::size_t TEXT_TAIL = 18;
constexpr std::uint32_t NO_ICON_BOX = MB_OK;

bool Number_Char(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '+' || c == 'E' || c == 'e';
}

struct File_Closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

Box_Message No_Icon(const char* text) { return Box_Message{text, TQ_MESSAGE_CAPTION, NO_ICON_BOX}; }

}  // namespace

int Parse_IR_Text(const char* data, std::size_t size, float* in) {
  int count = 0;
  std::size_t pos = 0;
  while (count < IR_TEXT_MAX_VALUES) {
    while (pos < size && !Number_Char(data[pos])) ++pos;
    if (pos >= size) break;
    std::size_t end = pos;
    while (end < size && Number_Char(data[end])) ++end;
    in[count++] = float(Decimal_Text_Double(data + pos, end - pos)) * IR_TEXT_SCALE;
    if (end + TEXT_TAIL >= size) break;
    pos = end;
  }
  return count;
}

IR_Text_Import Import_IR_Text(const std::string& path, float* in, float* ref) {
  IR_Text_Import result;
  std::unique_ptr<std::FILE, File_Closer> file(std::fopen(path.c_str(), "rb"));
  std::vector<char> bytes;
  bool read_ok = false;
  if (file && std::fseek(file.get(), 0, SEEK_END) == 0) {
    const long size = std::ftell(file.get());
    if (size >= 0 && std::fseek(file.get(), 0, SEEK_SET) == 0) {
      bytes.resize(std::size_t(size));
      read_ok = std::fread(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    }
  }
  if (!read_ok) {
    result.message = Box_Message{path, "Unable To Open"};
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
  std::unique_ptr<std::FILE, File_Closer> file(std::fopen(path.c_str(), "rb"));
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
    wav.message = Box_Message{"Failed to open WAV file 3"};
    return wav;
  }
  const long size = std::ftell(file.get());
  const Riff_Layout layout = Walk_Riff_File(file.get(), size < 0 ? 0 : std::uint64_t(size));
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
      std::fseek(file.get(), long(fmt->body_offset), SEEK_SET) != 0 ||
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
  wav.data_size = data->declared_size;
  // Two 3-byte samples per frame at most, for as many frames as the channel holds.
  const std::size_t wanted = std::min<std::uint64_t>(data->present_size, WAV_MAX_SAMPLES * 6);
  wav.data.resize(wanted);
  std::size_t got = 0;
  if (std::fseek(file.get(), long(data->body_offset), SEEK_SET) == 0)
    got = std::fread(wav.data.data(), 1, wanted, file.get());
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
    const std::size_t first = wav.channels == 2 && !left ? 3 : 0;
    for (std::size_t at = first; at + 3 <= wav.data.size() && std::size_t(stored) < WAV_MAX_SAMPLES;
         at += stride) {
      const std::uint8_t* p = wav.data.data() + at;
      // Sign-extend the 3-byte little-endian value.
      const std::int32_t s = std::int32_t(std::uint32_t(p[0] | (p[1] << 8) | (p[2] << 16)) << 8) >> 8;
      in[LEAD_IN + stored++] = float(s) / 256.0f;
    }
  }
  ref[LEAD_IN + 1] = 32000.0f;
  return stored;
}

float IR_Peak(const float* x, std::size_t count) {
  count = std::min(count, IR_CHANNEL_SAMPLES);
  float peak = 0.0f;
  for (std::size_t i = 0; i < count; ++i) peak = std::max(peak, std::fabs(x[i]));
  return peak;
}
