/*
 * Builds the header front to back: each small writer stores its value and returns the position
 * after it, so one pointer runs from "RIFF" to the data size. Sizes are worked out beforehand from
 * the format, since the RIFF size comes before the fields it counts. Shifts, not memory copies,
 * give the byte order on any host.
 */
#include "platform/wav_header.h"

#include <cstring>

namespace {

std::uint8_t* Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  return p + 2;
}

std::uint8_t* Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
  return p + 4;
}

std::uint8_t* Put_Id(std::uint8_t* p, const char* id) {
  std::memcpy(p, id, 4);
  return p + 4;
}

bool Is_Extensible(const Wav_Header_Format& format) {
  return format.format_tag == WAV_FORMAT_EXTENSIBLE;
}

}  // namespace

std::size_t Wav_Header_Bytes(const Wav_Header_Format& format) {
  return Is_Extensible(format) ? WAV_EXTENSIBLE_HEADER_BYTES : WAV_PLAIN_HEADER_BYTES;
}

void Write_Wav_Header(const Wav_Header_Format& format, std::uint32_t data_bytes, std::uint8_t* out) {
  const std::uint32_t header_bytes = static_cast<std::uint32_t>(Wav_Header_Bytes(format));
  // The "fmt " body: 16 bytes of the common fields, the extension's size, the extension.
  const std::uint16_t extension_bytes = Is_Extensible(format) ? 22 : 0;
  const std::uint16_t block_align =
      static_cast<std::uint16_t>(format.channels * format.bits_per_sample / 8);

  std::uint8_t* p = Put_Id(out, "RIFF");
  // With the plain header and 1000 data bytes this is 46 - 8 + 1000 = 1038.
  p = Put32(p, header_bytes - 8 + data_bytes);
  p = Put_Id(p, "WAVE");
  p = Put_Id(p, "fmt ");
  p = Put32(p, 18u + extension_bytes);
  p = Put16(p, format.format_tag);
  p = Put16(p, format.channels);
  p = Put32(p, format.samples_per_second);
  // Bytes per second: 48000 frames of 4 bytes (two channels, 16 bits) give 192000.
  p = Put32(p, format.samples_per_second * block_align);
  p = Put16(p, block_align);
  p = Put16(p, format.bits_per_sample);
  p = Put16(p, extension_bytes);
  if (Is_Extensible(format)) {
    p = Put16(p, format.valid_bits);
    p = Put32(p, format.channel_mask);
    std::memcpy(p, format.sub_format.data(), format.sub_format.size());
    p += format.sub_format.size();
  }
  p = Put_Id(p, "data");
  Put32(p, data_bytes);
}
