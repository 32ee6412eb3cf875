/*
 * Packs small songs into little-endian PCM bytes, converts them, and checks the nine port arrays
 * of interleaved complex floats and the eight peak values that come out. Samples are expected on
 * the 24-bit integer scale, so 16-bit input appears multiplied by 256. Convert prepares the arrays
 * and runs the conversion, and Converted reads the result back by port number. The last test
 * passes the converted ports on to Apply_Bass_Sums, which works on them in place.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/input_conversion.h"
#include "engine/wav_block_conversion.h"
#include "engine_test_buffers.h"

namespace {

constexpr int kN = 4;

// Low byte first, top byte dropped: -200 * 256 = -51200 is 0xFFFF3800 and goes out as 00 38 FF.
void Put24(std::vector<std::uint8_t>& b, std::int32_t v) {
  for (int i = 0; i < 3; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& b, std::int16_t v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}

// Ports count from 1 while the arrays count from 0. Each array holds kN pairs of real and
// imaginary part, hence 2 * kN floats.
struct Converted {
  Float_Arrays ports{9, 2 * kN};
  float peaks[8] = {};
  int frames = 0;
  float Re(int port, int f) const { return ports[port - 1][2 * f]; }
  float Im(int port, int f) const { return ports[port - 1][2 * f + 1]; }
};

void Convert(const std::vector<std::uint8_t>& bytes, Wav_Block_Format format, Converted& out) {
  // Stale values everywhere, so a port the block does not write shows up.
  for (int k = 0; k < 9; ++k) std::fill(out.ports[k], out.ports[k] + 2 * kN, 77.0f);
  out.frames = Convert_Wav_Block(bytes.data(), bytes.size(), kN, format, out.ports.get(), out.peaks);
}

TEST(Wav_Block_Conversion, Stereo_Songs_Feed_Ports_1_And_3) {
  struct Case {
    const char* name;
    bool samples_24_bit;
  };
  for (const Case c : {Case{"16-bit", false}, Case{"24-bit", true}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes;
    const std::int32_t left[kN] = {100, -200, 300, -32768};
    const std::int32_t right[kN] = {-5, 6, 7000, 32767};
    for (int f = 0; f < kN; ++f) {
      if (c.samples_24_bit) {
        Put24(bytes, left[f] * 256);
        Put24(bytes, right[f] * 256);
      } else {
        Put16(bytes, std::int16_t(left[f]));
        Put16(bytes, std::int16_t(right[f]));
      }
    }
    Converted out;
    Convert(bytes, {c.samples_24_bit, 0}, out);
    ASSERT_EQ(out.frames, kN);
    for (int f = 0; f < kN; ++f) {
      EXPECT_EQ(out.Re(1, f), left[f] * 256.0f) << f;
      EXPECT_EQ(out.Re(3, f), right[f] * 256.0f) << f;
      for (int port : {2, 4, 5, 6, 7, 8, 9}) EXPECT_EQ(out.Re(port, f), 0.0f) << port;
      for (int port = 1; port <= 9; ++port) EXPECT_EQ(out.Im(port, f), 0.0f);
    }
    // The expected peak of port 1 is the largest signed sample: of 100, -200, 300 and -32768 that
    // is 300.
    EXPECT_EQ(out.peaks[0], 300 * 256.0f);
    EXPECT_EQ(out.peaks[2], 32767 * 256.0f);
    EXPECT_EQ(out.peaks[1], 0.0f);
  }
}

TEST(Wav_Block_Conversion, Six_Channels_Go_To_Their_Ports_And_Lfe_To_Port_9) {
  std::vector<std::uint8_t> bytes;
  // Channel c of frame f holds (c + 1) * 1000 + f; front right (port 3) is negative, as its
  // meter takes the magnitude.
  for (int f = 0; f < kN; ++f) {
    for (int c = 0; c < 6; ++c) Put24(bytes, (c == 1 ? -1 : 1) * ((c + 1) * 1000 + f));
  }
  Converted out;
  Convert(bytes, {true, 3}, out);
  ASSERT_EQ(out.frames, kN);
  // Zero-based file channel behind each port, with -1 for a port that must be silent. Channel 3
  // appears twice because it feeds both port 5 and port 9.
  const int channel_of_port[9] = {0, 2, 1, 4, 3, 5, -1, -1, 3};
  for (int f = 0; f < kN; ++f) {
    for (int port = 1; port <= 9; ++port) {
      const int c = channel_of_port[port - 1];
      const float want = c < 0 ? 0.0f : (c == 1 ? -1.0f : 1.0f) * ((c + 1) * 1000 + f);
      EXPECT_EQ(out.Re(port, f), want) << "port " << port << " frame " << f;
    }
  }
  // The last frame, f = 3, holds the largest magnitudes, so channel 0 peaks at 1 * 1000 + 3.
  EXPECT_EQ(out.peaks[0], 1003.0f);
  EXPECT_EQ(out.peaks[1], 3003.0f);
  EXPECT_EQ(out.peaks[2], 2003.0f) << "magnitude of front right";
  EXPECT_EQ(out.peaks[3], 5003.0f);
  EXPECT_EQ(out.peaks[4], 4003.0f);
  EXPECT_EQ(out.peaks[6], 0.0f);
}

TEST(Wav_Block_Conversion, The_Last_Part_Block_Is_Silence_Behind_The_Song) {
  std::vector<std::uint8_t> bytes;
  for (int f = 0; f < 2; ++f) {
    Put24(bytes, 4096);
    Put24(bytes, -4096);
  }
  bytes.push_back(0x7F);  // a stray byte is no frame
  Converted out;
  Convert(bytes, {true, 0}, out);
  // The 13 bytes hold two whole frames of 2 * 3 bytes each, and the remainder is not counted.
  EXPECT_EQ(out.frames, 2);
  for (int f = 2; f < kN; ++f) {
    EXPECT_EQ(out.Re(1, f), 0.0f);
    EXPECT_EQ(out.Re(3, f), 0.0f);
  }
  // A refused layout is reported as -1, which cannot be mistaken for a frame count.
  EXPECT_EQ(Convert_Wav_Block(bytes.data(), bytes.size(), kN, {true, 1}, out.ports.get(), out.peaks), -1);
}

TEST(Wav_Block_Conversion, Bass_Sums_Of_A_Stereo_Song_In_Every_Configuration) {
  std::vector<std::uint8_t> bytes;
  for (int f = 0; f < kN; ++f) {
    Put16(bytes, 10);
    Put16(bytes, 30);
  }
  for (int config = 0; config <= 6; ++config) {
    SCOPED_TRACE(config);
    Converted out;
    Convert(bytes, {false, 0}, out);
    Bass_Management bass;
    bass.input_layout = 0;
    bass.configuration_type = config;
    bass.bass_mode = 2;
    bass.bbm_gain = 0.5f;
    Apply_Bass_Sums(bass, kN, out.ports.get());
    // Both ports get 0.5 * 40 * 256 = 5120, whatever the configuration.
    EXPECT_EQ(out.Re(5, 0), 0.5f * (10 + 30) * 256);
    EXPECT_EQ(out.Re(9, kN - 1), 0.5f * (10 + 30) * 256);
  }
}

}  // namespace
