#pragma once
// Writes the header of a WAVE file as the program stores it: the "RIFF" header with the form
// "WAVE", one "fmt " chunk and the header of the "data" chunk; the samples follow it. Two
// shapes of "fmt ": the plain one (18 bytes, an empty extension) and WAVE_FORMAT_EXTENSIBLE
// (40 bytes: valid bits, channel mask and sub-format GUID). Every field is little-endian.
#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::uint16_t WAV_FORMAT_PCM = 1;
inline constexpr std::uint16_t WAV_FORMAT_EXTENSIBLE = 0xFFFE;

// KSDATAFORMAT_SUBTYPE_PCM as a file stores it.
inline constexpr std::array<std::uint8_t, 16> WAV_SUBFORMAT_PCM = {
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

struct Wav_Header_Format {
  std::uint16_t format_tag = WAV_FORMAT_PCM;
  std::uint16_t channels = 1;
  std::uint32_t samples_per_second = 48000;
  std::uint16_t bits_per_sample = 16;  // of the container; a frame is channels * bits / 8 bytes
  // Read only when format_tag is WAV_FORMAT_EXTENSIBLE.
  std::uint16_t valid_bits = 0;
  std::uint32_t channel_mask = 0;
  std::array<std::uint8_t, 16> sub_format = WAV_SUBFORMAT_PCM;
};

inline constexpr std::size_t WAV_PLAIN_HEADER_BYTES = 46;
inline constexpr std::size_t WAV_EXTENSIBLE_HEADER_BYTES = 68;

// Bytes of the header for this format: 46, or 68 for the extensible form.
std::size_t Wav_Header_Bytes(const Wav_Header_Format& format);

// Writes Wav_Header_Bytes(format) bytes to `out` for a data chunk of `data_bytes`; the RIFF
// size counts the header after its first 8 bytes and the data.
void Write_Wav_Header(const Wav_Header_Format& format, std::uint32_t data_bytes, std::uint8_t* out);
