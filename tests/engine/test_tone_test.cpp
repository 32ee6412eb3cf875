#include "engine/test_tone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

TEST(TestTone, AmplitudeFollowsMasterVolume) {
  EXPECT_NEAR(Tone_Amplitude(51), 456000000.0, 1.0);
  EXPECT_NEAR(Tone_Amplitude(52) / Tone_Amplitude(51), std::pow(10.0, 0.05), 1e-6);
  EXPECT_EQ(Tone_Sample(Tone_Amplitude(51), kPi / 2), 456000000);
}

TEST(TestTone, SaturatesToTheContainerRangeAtHighVolume) {
  // Positions 65 and 66 ask for more than a 24-in-32 word holds.
  EXPECT_GT(Tone_Amplitude(66), 2147483647.0);
  EXPECT_EQ(Tone_Sample(Tone_Amplitude(66), kPi / 2), TONE_WORD_LIMIT);
  EXPECT_EQ(Tone_Sample(Tone_Amplitude(66), -kPi / 2), -TONE_WORD_LIMIT);
  EXPECT_EQ(Tone_Sample(Tone_Amplitude(65), kPi / 2), TONE_WORD_LIMIT);
}

struct Port_Case {
  int layout_slots;
  int port;
  std::vector<int> slots_with_tone;
};

TEST(TestTone, WritesOnePortAllPortsOrNothing) {
  const Port_Case cases[] = {
      {8, 3, {2}}, {16, 16, {15}}, {10, 17, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {16, 17, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {8, 12, {}},  // a port the layout does not have: silence everywhere
  };
  for (const auto& c : cases) {
    const int frames = 4;
    std::vector<std::int32_t> block(frames * c.layout_slots, 777);  // convolved audio
    double phase = kPi / 2;
    // 1 Hz from the crest: every sample of the short block lies within a few steps of it.
    Write_Test_Tone_Block(block.data(), frames, c.layout_slots, c.port, 1.0f, 48000, 51, phase);
    for (int j = 0; j < frames; ++j) {
      for (int k = 0; k < c.layout_slots; ++k) {
        bool toned = false;
        for (int s : c.slots_with_tone) toned |= s == k;
        EXPECT_NEAR(block[j * c.layout_slots + k], toned ? 456000000 : 0, toned ? 64 : 0)
            << "port " << c.port << " slot " << k;
      }
    }
  }
}

TEST(TestTone, PhaseContinuesAcrossBlocksAndStaysBounded) {
  std::vector<std::int32_t> a(8 * 100), b(8 * 100);
  double phase = 0.0;
  Write_Test_Tone_Block(a.data(), 100, 8, 1, 1000.0f, 48000, 51, phase);
  EXPECT_NEAR(phase, std::fmod(100 * 2 * kPi * 1000.0 / 48000.0, 2 * kPi), 1e-9);
  Write_Test_Tone_Block(b.data(), 100, 8, 1, 1000.0f, 48000, 51, phase);
  // Sample 0 of the second block is sample 100 of one continuous sine.
  EXPECT_NEAR(b[0], 456000000.0 * std::sin(100 * 2 * kPi * 1000.0 / 48000.0), 2.0);

  for (float f : {-1000.0f, 23999.0f, -47000.0f, 1e9f}) {
    double p = 1.0;
    std::vector<std::int32_t> block(8 * 512);
    for (int k = 0; k < 50; ++k) {
      Write_Test_Tone_Block(block.data(), 512, 8, 17, f, 44100, 51, p);
      ASSERT_GE(p, 0.0) << f;
      ASSERT_LE(p, 2 * kPi) << f;
    }
  }
}

TEST(TestTone, AFrequencyOutsideTheRunsBandIsSilence) {
  // The rate may have changed since the dialog took the frequency: only 0 < f < fs/2 sounds.
  const struct { float f; int rate; bool sounds; } cases[] = {
      {0.0f, 48000, false},      {-1000.0f, 48000, false}, {24000.0f, 48000, false},
      {30000.0f, 48000, false},  {30000.0f, 96000, true},  {22049.0f, 44100, true},
      {22050.0f, 44100, false},  {1000.0f, 0, false},
  };
  for (const auto& c : cases) {
    std::vector<std::int32_t> block(8 * 64, 777);
    double phase = kPi / 2;
    Write_Test_Tone_Block(block.data(), 64, 8, 17, c.f, c.rate, 51, phase);
    bool any = false;
    for (std::int32_t v : block) any |= v != 0;
    EXPECT_EQ(any, c.sounds) << c.f << " Hz at " << c.rate;
  }
}

}  // namespace
