// Result names as the status texts print them, and the period arithmetic.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/audio_stream.h"

// Checks conversions that need no open device: result codes to printed names, frame counts to
// durations and back, and byte sizes derived from a format. Tables hold exact expected values,
// while a sweep over the failure codes catches a name used twice.
TEST(Audio_Result_Test, Names_Are_Spelt_As_Printed) {
  const struct {
    Audio_Result result;
    const char* name;
  } cases[] = {
      {S_OK, "S_OK"},
      {E_NOTFOUND, "E_NOTFOUND"},
      {E_POINTER, "E_POINTER"},
      {AUDCLNT_E_DEVICE_IN_USE, "AUDCLNT_E_DEVICE_IN_USE"},
      {AUDCLNT_E_UNSUPPORTED_FORMAT, "AUDCLNT_E_UNSUPPORTED_FORMAT"},
      {AUDCLNT_E_BUFDURATION_PERIOD_NOT_EQUAL, "AUDCLNT_E_BUFDURATION_PERIOD_NOT_EQUAL"},
      {AUDCLNT_E_EVENTHANDLE_NOT_EXPECTED, "AUDCLNT_E_EVENTHANDLE_NOT_EXPECTED"},
      {AUDCLNT_E_SERVICE_NOT_RUNNING, "AUDCLNT_E_SERVICE_NOT_RUNNING"},
      {-9999, "UNKNOWN"},
  };
  for (const auto& c : cases) EXPECT_EQ(std::string(Audio_Result_Name(c.result)), c.name);
  EXPECT_TRUE(Audio_Failed(AUDCLNT_E_DEVICE_IN_USE));
  // Success is wider than S_OK: an already stopped stream and an empty buffer also pass this test.
  EXPECT_TRUE(Audio_Succeeded(S_FALSE));
  EXPECT_TRUE(Audio_Succeeded(AUDCLNT_S_BUFFER_EMPTY));
}

TEST(Audio_Result_Test, Every_Failure_Has_A_Distinct_Name) {
  // A copy-paste slip in the name table would print the wrong error to the user.
  std::set<std::string> seen;
  for (Audio_Result r = -1; r >= -130; --r) {
    const std::string name = Audio_Result_Name(r);
    if (name == "UNKNOWN") continue;
    EXPECT_TRUE(seen.insert(name).second) << name;
  }
  // Unnamed codes are skipped above, so without this floor the sweep would pass even if the names
  // disappeared.
  EXPECT_GE(seen.size(), 28u);
}

TEST(Audio_Period_Test, Block_Durations_Round_Up_And_Convert_Back_To_The_Block) {
  const struct {
    std::uint32_t frames;
    int rate;
    std::int64_t duration;
  } cases[] = {
      {512, 44100, 116100},  {1024, 44100, 232200}, {2048, 44100, 464400},
      {512, 48000, 106667},  {1024, 48000, 213334}, {2048, 48000, 426667},
      {1024, 96000, 106667}, {2048, 96000, 213334}, {4096, 96000, 426667},
  };
  for (const auto& c : cases) {
    // Rounding up keeps the way back exact: 512 frames at 44100 Hz last 116099.77 units, stored as
    // 116100, which gives 512.001 frames and truncates to 512.
    EXPECT_EQ(Audio_Frames_To_Duration(c.frames, c.rate), c.duration) << c.frames << "@" << c.rate;
    EXPECT_EQ(Audio_Duration_To_Frames(c.duration, c.rate), c.frames) << c.frames << "@" << c.rate;
  }
  EXPECT_EQ(Audio_Duration_To_Frames(0, 48000), 0u);
  // A zero rate gives zero frames.
  EXPECT_EQ(Audio_Duration_To_Frames(213334, 0), 0u);
}

TEST(Audio_Format_Test, Block_Align_And_Byte_Rate) {
  Audio_Format f;
  f.channels = 2;
  f.sample_rate = 48000;
  f.container_bits = 32;
  f.valid_bits = 24;
  // The container sets the size, not the valid bits: 2 channels x 4 bytes, although only 24 bits
  // are used.
  EXPECT_EQ(f.Block_Align(), 8);
  EXPECT_EQ(f.Average_Bytes_Per_Second(), 384000);
  f.channels = 10;
  f.container_bits = f.valid_bits = 16;
  EXPECT_EQ(f.Block_Align(), 20);
}
