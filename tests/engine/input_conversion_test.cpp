/*
 * Checks how raw capture bytes become the nine input port blocks and eight peaks, and how the bass
 * sums then change ports 5 and 9. The tests build interleaved frames whose values reveal their
 * channel and frame, convert them, and compare the real parts at even float indices and the
 * imaginary parts at odd ones. Samples are on the 24-bit scale in both widths, so 16-bit input
 * comes out multiplied by 256. The bass tests skip the conversion and write the port values
 * straight into the arrays.
 */
#include "engine/input_conversion.h"

#include <gtest/gtest.h>

#include "engine/block_geometry.h"
#include "engine_test_buffers.h"

namespace {

constexpr int kFrames = 4;

// Ports are numbered from 1 here but stored from 0. Frame f lies at floats 2f and 2f + 1, so frame
// 3 of port 1 is at 6 and 7 of the first array.
struct Converted {
  Float_Arrays ports{9, 4 * kFrames};
  float peaks[8] = {};
  float Re(int port, int frame) const { return ports[port - 1][2 * frame]; }
  float Im(int port, int frame) const { return ports[port - 1][2 * frame + 1]; }
};

// Frame f of channel c carries 256 * (100 * (c + 1) + f): every channel is recognisable.
std::vector<std::int32_t> Tagged_Frames(int channels, int frames) {
  // The factor 256 puts the tag in the upper 24 bits: channel 1, frame 2 holds 256 * 202 and
  // converts to 202. Tags stay distinct as long as there are fewer than 100 frames.
  std::vector<std::int32_t> v;
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) v.push_back(256 * (100 * (c + 1) + f));
  return v;
}

float Tag(int channel, int frame) { return static_cast<float>(100 * (channel + 1) + frame); }

TEST(CaptureSample, TruncatesTowardZeroAndScales16Bit) {
  // Dividing toward zero differs from an arithmetic shift for negative containers: -255 gives 0,
  // where a shift by 8 would give -1. INT32_MAX loses its low byte and becomes 8388607.
  const struct { std::int32_t container; float sample; } cases[] = {
      {-1, 0.0f}, {-255, 0.0f}, {-256, -1.0f}, {-257, -1.0f}, {255, 0.0f}, {256, 1.0f},
      {2147483392, 8388607.0f}, {INT32_MIN, -8388608.0f}, {INT32_MAX, 8388607.0f}};
  for (const auto& c : cases) EXPECT_EQ(Capture_Sample_24(c.container), c.sample) << c.container;
  EXPECT_EQ(Capture_Sample_16(-32768), -32768.0f * 256.0f);
  EXPECT_EQ(Capture_Sample_16(32767), 32767.0f * 256.0f);
}

// Which capture channel lands on each input port 1..9 (-1: the port is zero).
struct Mapping_Case {
  const char* name;
  int layout;
  bool center_to_lr;
  // Indexed by port - 1. Port 9 takes the same channel as port 5 in the multichannel layouts, and
  // center_to_lr puts channel 2 on ports 1, 2 and 3.
  int channel_of_port[9];
};

// Names the case in test output.
void PrintTo(const Mapping_Case& c, std::ostream* os) { *os << c.name; }

class ConversionMapping : public ::testing::TestWithParam<Mapping_Case> {};

TEST_P(ConversionMapping, RoutesChannelsToPortsInBothSampleWidths) {
  const Mapping_Case& m = GetParam();
  const int channels = Capture_Channels(m.layout);
  for (bool wide : {true, false}) {
    // Made anew for each width, so no sample or peak carries over from the wide pass.
    Converted out;
    std::vector<std::uint8_t> raw;
    if (wide) {
      raw = Frames_32(Tagged_Frames(channels, kFrames));
    } else {
      // The tags go in without the factor 256, since the 16-bit conversion applies it; with 12
      // channels the largest is 1203, well within 16 bits.
      std::vector<std::int16_t> v;
      for (int f = 0; f < kFrames; ++f)
        for (int c = 0; c < channels; ++c) v.push_back(static_cast<std::int16_t>(100 * (c + 1) + f));
      raw = Frames_16(v);
    }
    const Capture_Conversion fmt{m.layout, wide, m.center_to_lr};
    ASSERT_TRUE(Convert_Capture_Block(raw.data(), kFrames, kFrames, fmt, out.ports.get(), out.peaks));
    const float scale = wide ? 1.0f : 256.0f;
    for (int port = 1; port <= 9; ++port) {
      for (int f = 0; f < kFrames; ++f) {
        const int ch = m.channel_of_port[port - 1];
        const float want = ch < 0 ? 0.0f : Tag(ch, f) * scale;
        EXPECT_EQ(out.Re(port, f), want) << m.name << " wide=" << wide << " port " << port << " f " << f;
        EXPECT_EQ(out.Im(port, f), 0.0f);
      }
      if (port <= 8) {
        // Tags grow with the frame number, so the peak of a channel is its last frame. Port 9 has
        // no peak of its own.
        const int ch = m.channel_of_port[port - 1];
        EXPECT_EQ(out.peaks[port - 1], ch < 0 ? 0.0f : Tag(ch, kFrames - 1) * scale) << m.name;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ConversionMapping,
    ::testing::Values(
        Mapping_Case{"stereo", 0, false, {0, -1, 1, -1, -1, -1, -1, -1, -1}},
        Mapping_Case{"stereo ignores center", 0, true, {0, -1, 1, -1, -1, -1, -1, -1, -1}},
        Mapping_Case{"twelve", 1, false, {0, 2, 1, 3, 4, 5, 6, 7, 4}},
        Mapping_Case{"eight", 2, false, {0, 2, 1, 3, 4, 5, 6, 7, 4}},
        Mapping_Case{"six of twelve", 3, false, {0, 2, 1, 3, 4, 5, -1, -1, 4}},
        Mapping_Case{"eight center to LR", 2, true, {2, 2, 2, 3, 4, 5, 6, 7, 4}}),
    [](const auto& info) {
      std::string s = info.param.name;
      // GoogleTest accepts only letters, digits and underscores in these names, so "six of twelve"
      // becomes "six_of_twelve". The cast is needed because isalnum is undefined for negative char
      // values.
      for (char& c : s) if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return s;
    });

TEST(Conversion, ShortPacketIsReadOnlyAsFarAsDelivered) {
  // Two of four frames delivered: the rest is silence and the buffer is never read past.
  std::vector<std::int32_t> two_frames = {256 * 7, 256 * 9, 256 * 8, 256 * 10};
  // The buffer holds just 16 bytes: 7 and 9 for the first frame, 8 and 10 for the second. Port 3
  // takes the second channel, hence its peak of 10.
  auto raw = Frames_32(two_frames);
  Converted out;
  ASSERT_TRUE(Convert_Capture_Block(raw.data(), 2, kFrames, {0, true, false}, out.ports.get(), out.peaks));
  EXPECT_EQ(out.Re(1, 0), 7.0f);
  EXPECT_EQ(out.Re(1, 1), 8.0f);
  EXPECT_EQ(out.Re(1, 2), 0.0f);
  EXPECT_EQ(out.Re(3, 3), 0.0f);
  EXPECT_EQ(out.peaks[2], 10.0f);
}

TEST(Conversion, NegativeBlockLeavesPeaksAtZero) {
  std::vector<std::int32_t> v(2 * kFrames, -256 * 1000);
  auto raw = Frames_32(v);
  Converted out;
  Convert_Capture_Block(raw.data(), kFrames, kFrames, {0, true, false}, out.ports.get(), out.peaks);
  EXPECT_EQ(out.Re(1, 0), -1000.0f);
  // A peak is the largest positive sample, not the largest magnitude, so a steady -1000 leaves it
  // at 0.
  EXPECT_EQ(out.peaks[0], 0.0f);
  EXPECT_EQ(out.peaks[2], 0.0f);
}

// Containers of every sign and size, in the multichannel layouts (converted a whole frame at
// a time where the processor allows), with a short packet: each sample is exactly
// Capture_Sample_24 of its container, the rest of the block is silence, and each peak is the
// largest positive sample of its channel.
TEST(Conversion, MultichannelFramesMatchTheSampleRule) {
  for (const int layout : {1, 2, 3}) {
    const int channels = Capture_Channels(layout);
    // Frames 29 to 36 hold nonzero data in the buffer, so a read past the delivered count would
    // show up as sound where silence is expected.
    constexpr int frames = 37, delivered = 29;
    std::vector<std::int32_t> v(static_cast<std::size_t>(channels) * frames);
    std::uint32_t seed = 12345;
    for (std::int32_t& x : v) {
      // Unsigned arithmetic wraps modulo 2^32, so the sequence is well defined and the same in
      // each run.
      seed = seed * 1664525u + 1013904223u;
      x = static_cast<std::int32_t>(seed);
    }
    // The first frame gets the edge values: the lowest container, one that truncates to 0 and one
    // that gives exactly -1.
    v[0] = INT32_MIN;
    v[1] = -255;
    v[2] = -256;
    const auto raw = Frames_32(v);
    Float_Arrays ports(9, 4 * frames);
    // Left uninitialised, so the conversion has to write all eight, including the zeros for ports
    // 7 and 8 in layout 3.
    float peaks[8];
    ASSERT_TRUE(Convert_Capture_Block(raw.data(), delivered, frames, {layout, true, false}, ports.get(), peaks));
    const int channel_of_port[8] = {0, 2, 1, 3, 4, 5, layout == 3 ? -1 : 6, layout == 3 ? -1 : 7};
    for (int k = 0; k < 8; ++k) {
      const int ch = channel_of_port[k];
      float peak = 0.0f;
      for (int f = 0; f < frames; ++f) {
        const float want = (ch < 0 || f >= delivered) ? 0.0f : Capture_Sample_24(v[f * channels + ch]);
        ASSERT_EQ(ports[k][2 * f], want) << "layout " << layout << " port " << k + 1 << " frame " << f;
        ASSERT_EQ(ports[k][2 * f + 1], 0.0f);
        if (want > peak) peak = want;
      }
      EXPECT_EQ(peaks[k], peak) << "layout " << layout << " port " << k + 1;
    }
  }
}

TEST(Conversion, RefusesUnknownLayout) {
  Converted out;
  // A marker that must survive: the refusal has to come before anything is written to the port.
  out.ports[0][0] = 5.0f;
  std::vector<std::uint8_t> raw(64);
  EXPECT_FALSE(Convert_Capture_Block(raw.data(), 1, 1, {4, true, false}, out.ports.get(), out.peaks));
  EXPECT_EQ(out.ports[0][0], 5.0f);
}

// Ports 1..9 hold 1, 2, ..., 9 (port 9 standing for the captured port 5 copy: 50).
struct Bass_Case {
  const char* name;
  int layout, config, mode;
  // The values expected after the sums.
  float port5, port9;
};

TEST(BassSums, FollowConfigurationModeAndLayout) {
  const float g = 0.5f;
  // With g = 0.5, the first case adds 3.5 to port 5 for 8.5, and 5.5 to port 9 for 55.5.
  // Configurations 4 and 5 also bring in ports 7 and 8. The summed cases, and layout 0 in mode 1,
  // replace the old content instead of adding to it: 0.5 * (1 + 3) puts 2 in both ports.
  const Bass_Case cases[] = {
      {"5.2 BBM input", 1, 3, 1, g * (1 + 2 + 4) + 5, g * (3 + 2 + 6) + 50},
      {"7.2 BBM input", 2, 4, 1, g * (1 + 2 + 4 + 7) + 5, g * (3 + 2 + 6 + 8) + 50},
      {"7.2 CABS input", 3, 5, 1, g * (1 + 2 + 4 + 7) + 5, g * (3 + 2 + 6 + 8) + 50},
      {"5.2 summed", 1, 3, 2, g * (1 + 3), g * (1 + 3)},
      {"stereo config no sums", 1, 0, 1, 5, 50},
      {"home theatre no sums", 1, 1, 2, 5, 50},
      {"standard no sums", 1, 3, 0, 5, 50},
      {"BBM output no input sums", 1, 4, 3, 5, 50},
      {"layout 0 BBM input any config", 0, 0, 1, g * 1, g * 3},
      {"layout 0 summed", 0, 6, 2, g * (1 + 3), g * (1 + 3)},
      {"layout 0 standard", 0, 3, 0, 5, 50},
  };
  for (const Bass_Case& c : cases) {
    Float_Arrays ports(9, 8);
    for (int p = 1; p <= 9; ++p) ports[p - 1][0] = static_cast<float>(p == 9 ? 50 : p);
    Apply_Bass_Sums({c.layout, c.config, c.mode, g}, 1, ports.get());
    EXPECT_FLOAT_EQ(ports[4][0], c.port5) << c.name;
    EXPECT_FLOAT_EQ(ports[8][0], c.port9) << c.name;
    EXPECT_EQ(ports[4][1], 0.0f) << c.name;
    // The source ports must keep their values; the sums change ports 5 and 9 alone.
    for (int p : {1, 2, 3, 4, 6, 7, 8}) EXPECT_EQ(ports[p - 1][0], static_cast<float>(p)) << c.name;
  }
}

}  // namespace
