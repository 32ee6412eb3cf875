// The records the program takes read exactly as records written byte by byte with the
// defaults, through resets, stores and loads, while holding no memory of their own until
// they differ from the defaults of channel 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <cstring>

#include "platform/image_memory.h"
#include "records/channel_defaults.h"

namespace {

struct Plain_Record {
  Channel_Record* r = static_cast<Channel_Record*>(std::calloc(1, sizeof(Channel_Record)));
  ~Plain_Record() { std::free(r); }
};

struct Taken_Record {
  Channel_Record* r = Take_Channel_Record();
  ~Taken_Record() { Release_Channel_Record(r); }
};

bool Same(const Channel_Record* a, const Channel_Record* b) {
  return std::memcmp(a, b, sizeof(Channel_Record)) == 0;
}

// Changes in every part of a record: settings, a correction spectrum, a response, texts.
void Scribble(Channel_Record* r, float value) {
  r->Element_Count = 3;
  r->Params[2][5] = value;
  r->Correction_Spectra[17][2 * 40000 + 1] = value;
  r->Responses[31].im[SPECTRUM_BINS - 1] = value;
  r->Responses[0].Driver_Efficiency = value;
  std::strcpy(r->Driver_Paths[31], "/data/woofer.WOO");
}

struct Channel_Case {
  const char* name;
  int channel;
};
void PrintTo(const Channel_Case& c, std::ostream* out) { *out << c.name; }

class Taken_Records : public ::testing::TestWithParam<Channel_Case> {};

TEST_P(Taken_Records, ResetMatchesTheDefaultsWrittenByteByByte) {
  const int channel = GetParam().channel;
  Taken_Record taken;
  Plain_Record plain;
  ASSERT_TRUE(taken.r && plain.r);
  ASSERT_TRUE(Is_Image_Copy(taken.r));
  Scribble(taken.r, 0.5f);
  Reset_Channel_Record(taken.r, channel);
  Reset_Channel_Record(plain.r, channel);
  EXPECT_TRUE(Same(taken.r, plain.r));
  // Only the few pages of parameters and titles that differ from channel 1 are its own.
  EXPECT_LE(Owned_Image_Bytes(taken.r), channel == 0 || channel == 4 ? 192u * 1024 : 0u);

  // A whole copy either way round, between two taken records or a taken and a plain one.
  Taken_Record other;
  Scribble(plain.r, 0.25f);
  Copy_Channel_Record(other.r, plain.r);
  EXPECT_TRUE(Same(other.r, plain.r));
  Copy_Channel_Record(taken.r, other.r);
  EXPECT_TRUE(Same(taken.r, plain.r));
  Reset_Channel_Record(other.r, channel);
  Copy_Channel_Record(taken.r, other.r);
  Reset_Channel_Record(plain.r, channel);
  EXPECT_TRUE(Same(taken.r, plain.r)) << "pages the source no longer owns come back too";
  Copy_Channel_Record(plain.r, nullptr);
  EXPECT_TRUE(Same(taken.r, plain.r));
}

INSTANTIATE_TEST_SUITE_P(Channels, Taken_Records,
                         ::testing::Values(Channel_Case{"Working", 0}, Channel_Case{"FrontLeft", 1},
                                           Channel_Case{"RearLeft", 4}, Channel_Case{"SideRight", 9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Taken_Record_Slots, ASlotResetTouchesOnlyThatSlot) {
  Taken_Record taken;
  Plain_Record plain;
  for (Channel_Record* r : {taken.r, plain.r}) {
    Reset_Channel_Record(r, 4);
    Scribble(r, 2.0f);
    Reset_Channel_Slot(r, 31, 4);
  }
  EXPECT_TRUE(Same(taken.r, plain.r));
  EXPECT_EQ(taken.r->Responses[31].im[SPECTRUM_BINS - 1], 0.0f);
  EXPECT_EQ(taken.r->Correction_Spectra[17][2 * 40000 + 1], 2.0f);
}

}  // namespace
