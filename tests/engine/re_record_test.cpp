#include "engine/re_record.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

TEST(ReRecordMix, SumsTheStereoSlotsSaturatedAndSetsThePeaks) {
  // Two frames of 16 slots; slot k of frame f holds (k + 1) * 1000 * (f ? -1 : 1).
  std::vector<std::int32_t> frames(32);
  for (int f = 0; f < 2; ++f)
    for (int k = 0; k < 16; ++k) frames[16 * f + k] = (k + 1) * 1000 * (f ? -1 : 1);
  std::vector<std::int32_t> stereo(4);
  float peaks[16];
  Mix_Re_Record_Block(frames.data(), 2, 16, stereo.data(), peaks);
  EXPECT_EQ(stereo[0], (1 + 2 + 15 + 16) * 1000);
  EXPECT_EQ(stereo[1], (5 + 6 + 15 + 16) * 1000);
  EXPECT_EQ(stereo[2], -(1 + 2 + 15 + 16) * 1000);
  EXPECT_EQ(peaks[0], 1000.0f);
  EXPECT_EQ(peaks[15], 16000.0f);
  EXPECT_EQ(peaks[10], 34000.0f);
  EXPECT_EQ(peaks[11], 42000.0f);
  EXPECT_EQ(peaks[2], 0.0f);  // not a Re-Record slot

  // Four full-scale words clip at the 32-bit ends instead of wrapping to the other sign.
  std::vector<std::int32_t> loud(16, 8388607 * 256);
  Mix_Re_Record_Block(loud.data(), 1, 16, stereo.data(), peaks);
  EXPECT_EQ(stereo[0], INT32_MAX);
  std::vector<std::int32_t> quiet(16, -8388608 * 256);
  Mix_Re_Record_Block(quiet.data(), 1, 16, stereo.data(), peaks);
  EXPECT_EQ(stereo[1], INT32_MIN);

  // An 8-slot layout: slots 14 and 15 do not exist and count as 0.
  std::vector<std::int32_t> eight = {1, 2, 3, 4, 5, 6, 7, 8};
  Mix_Re_Record_Block(eight.data(), 1, 8, stereo.data(), peaks);
  EXPECT_EQ(stereo[0], 3);
  EXPECT_EQ(stereo[1], 11);
}

class ReRecordStore : public ::testing::Test {
 protected:
  std::vector<std::uint8_t*> table;
  // The table as Play prepares it: every chunk taken beforehand.
  void Prepare(int capacity, bool with_chunks = true) {
    table.assign(capacity, nullptr);
    if (with_chunks)
      for (auto& chunk : table) chunk = static_cast<std::uint8_t*>(std::calloc(RECORD_CHUNK_BYTES, 1));
    record_chunks = table.data();
    record_chunk_capacity = capacity;
    record_chunk_count = 0;
  }
  void TearDown() override {
    for (auto* chunk : table) std::free(chunk);
    record_chunks = nullptr;
    record_chunk_capacity = record_chunk_count = 0;
  }
};

TEST_F(ReRecordStore, StreamsBlocksOfAnySizeThroughFullChunks) {
  Prepare(4);
  // Blocks of 512 stereo frames (4096 bytes): two fill one chunk exactly.
  std::vector<std::uint8_t> block(4096);
  for (int b = 0; b < 3; ++b) {
    std::memset(block.data(), b + 1, block.size());
    ASSERT_TRUE(Store_Re_Record_Bytes(block.data(), block.size()));
  }
  EXPECT_EQ(record_chunk_count, 2);
  EXPECT_EQ(table[0][0], 1);
  EXPECT_EQ(table[0][8191], 2);
  EXPECT_EQ(table[1][0], 3);
  EXPECT_EQ(record_last_chunk_bytes, 4096);
  // Blocks of 4096 stereo frames (32 KiB) would overrun a 16 KiB scratch: here they fill
  // the remaining chunks and then report the store full, keeping what was stored.
  std::vector<std::uint8_t> big(32768, 9);
  EXPECT_FALSE(Store_Re_Record_Bytes(big.data(), big.size()));
  EXPECT_EQ(record_chunk_count, 4);
  EXPECT_EQ(table[1][4096], 9);
  EXPECT_EQ(table[0][0], 1);
}

TEST_F(ReRecordStore, ATableWithoutChunksStoresNothingAndAllocatesNone) {
  Prepare(3, false);
  std::vector<std::uint8_t> block(4096, 5);
  EXPECT_FALSE(Store_Re_Record_Bytes(block.data(), block.size()));
  EXPECT_EQ(record_chunk_count, 0);
  EXPECT_EQ(table[0], nullptr);
}

}  // namespace
