// The one table of the three sampling rates, both ways: the index stored in projects and
// drivers, and the rate a WAV file or a card states.
#include <gtest/gtest.h>

#include <string>

#include "records/engine_globals.h"

namespace {

TEST(Sampling_Rates, IndexAndRateMapBothWays) {
  static_assert(Sample_Rate_For_Index(0) == 44100 && Sample_Rate_For_Index(2) == 96000);
  for (int i = 0; i < SAMPLING_RATE_COUNT; ++i) {
    EXPECT_EQ(Sampling_Index_For_Rate(Sample_Rate_For_Index(i)), i);
    EXPECT_EQ(std::to_string(Sample_Rate_For_Index(i)), sampling_rate_texts[i]);
  }
}

TEST(Sampling_Rates, OtherRatesAndIndicesAreUnknown) {
  for (int rate : {0, -44100, 22050, 88200, 192000}) EXPECT_EQ(Sampling_Index_For_Rate(rate), -1) << rate;
  for (int index : {-1, SAMPLING_RATE_COUNT}) EXPECT_EQ(Sample_Rate_For_Index(index), 0) << index;
}

}  // namespace
