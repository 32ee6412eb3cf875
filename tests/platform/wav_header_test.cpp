// The WAVE header every writer of the program stores: the exact bytes of both shapes, and
// that the chunk walker the readers use finds its chunks where the header says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/riff_chunks.h"
#include "platform/wav_header.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The tag, valid_bits and channel_mask keep their defaults. A frame is 2 channels of 3 bytes, so
// the byte rate is 44100 * 6 = 264600.
Wav_Header_Format Plain_Stereo_24() {
  Wav_Header_Format f;
  f.channels = 2;
  f.samples_per_second = 44100;
  f.bits_per_sample = 24;
  return f;
}

Wav_Header_Format Extensible_Stereo_32() {
  Wav_Header_Format f;
  f.format_tag = WAV_FORMAT_EXTENSIBLE;
  f.channels = 2;
  f.samples_per_second = 48000;
  f.bits_per_sample = 32;
  // Each sample sits in a 32-bit container of which 24 bits count, so a frame takes 2 * 4 = 8
  // bytes and the byte rate is 384000.
  f.valid_bits = 24;
  f.channel_mask = 3;
  return f;
}

Bytes Header(const Wav_Header_Format& f, std::uint32_t data_bytes) {
  // The buffer is exactly as long as Wav_Header_Bytes says and starts full of 0xEE, so a byte the
  // writer leaves out shows as a difference instead of passing as a zero.
  Bytes b(Wav_Header_Bytes(f), 0xEE);
  Write_Wav_Header(f, data_bytes, b.data());
  return b;
}

struct Golden_Case {
  std::string name;
  Wav_Header_Format format;
  std::uint32_t data_bytes;
  Bytes expected;
};

class Wav_Header_Bytes_Of : public ::testing::TestWithParam<Golden_Case> {};

// Files users keep were written with these bytes; a reader elsewhere may rely on any of them.
TEST_P(Wav_Header_Bytes_Of, AreExactlyTheStoredOnes) {
  // Comparing whole vectors checks the length as well: 46 bytes for the plain shape, 68 for the
  // extensible one.
  EXPECT_EQ(Header(GetParam().format, GetParam().data_bytes), GetParam().expected);
}

// The expected bytes are spelled out as literals and not computed with the header code, so a
// mistake in the writer cannot turn up on both sides of the comparison.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Wav_Header_Bytes_Of,
    ::testing::Values(
        Golden_Case{"Plain", Plain_Stereo_24(), 12,
                    {'R', 'I', 'F', 'F', 0x32, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                     0x12, 0, 0, 0, 0x01, 0, 0x02, 0, 0x44, 0xAC, 0, 0, 0x98, 0x09, 0x04, 0,
                     0x06, 0, 0x18, 0, 0, 0, 'd', 'a', 't', 'a', 0x0C, 0, 0, 0}},
        Golden_Case{"Extensible", Extensible_Stereo_32(), 8192,
                    {'R',  'I',  'F',  'F',  0x3C, 0x20, 0,    0,    'W',  'A',  'V',  'E',
                     'f',  'm',  't',  ' ',  0x28, 0,    0,    0,    0xFE, 0xFF, 0x02, 0,
                     0x80, 0xBB, 0,    0,    0x00, 0xDC, 0x05, 0,    0x08, 0,    0x20, 0,
                     0x16, 0,    0x18, 0,    0x03, 0,    0,    0,    0x01, 0x00, 0x00, 0x00,
                     0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71,
                     'd',  'a',  't',  'a',  0x00, 0x20, 0,    0}}),
    [](const ::testing::TestParamInfo<Golden_Case>& info) { return info.param.name; });

TEST(Wav_Header, TheChunkWalkerFindsTheFormatAndTheDataItDeclares) {
  for (const Wav_Header_Format& f : {Plain_Stereo_24(), Extensible_Stereo_32()}) {
    const std::uint32_t data_bytes = 7;  // odd: the data chunk is the last, unpadded
    Bytes file = Header(f, data_bytes);
    // Write_Wav_Header only declares the data. The seven bytes have to be added here, or the
    // walker would find the data chunk cut short and set truncated.
    file.resize(file.size() + data_bytes, 0x11);
    const Riff_Layout layout = Walk_Riff_Bytes(file.data(), file.size());
    ASSERT_TRUE(layout.Is_Form("WAVE"));
    EXPECT_FALSE(layout.truncated);
    ASSERT_EQ(layout.chunks.size(), 2u);
    EXPECT_TRUE(layout.chunks[0].Is("fmt "));
    // The 28 bytes taken off are the RIFF header of 12 and two chunk headers of 8. That leaves a
    // format body of 46 - 28 = 18 bytes for the plain shape and 68 - 28 = 40 for the extensible
    // one.
    EXPECT_EQ(layout.chunks[0].declared_size, Wav_Header_Bytes(f) - 28);
    EXPECT_TRUE(layout.chunks[1].Is("data"));
    // The samples begin right where the header ends, so a writer can append them without seeking.
    EXPECT_EQ(layout.chunks[1].body_offset, Wav_Header_Bytes(f));
    EXPECT_EQ(layout.chunks[1].declared_size, data_bytes);
  }
}

}  // namespace
