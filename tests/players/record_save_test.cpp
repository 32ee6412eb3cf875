// The Re-Record file: its header, the bytes of the chunks (the last one only as far as it
// was filled), the write through a temporary file, and failures that leave nothing behind.
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/re_record.h"
#include "platform/scripted_modals.h"
#include "players/record_save.h"

namespace {

std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

TEST(Record_Header, CarriesTheRunsRateAndTheDataSize) {
  const struct { int rate; std::uint32_t bytes; } cases[] = {{44100, 0}, {48000, 8192}, {96000, 122880000}};
  for (const auto& c : cases) {
    const auto h = Record_Wav_Header(c.rate, c.bytes);
    EXPECT_EQ(std::memcmp(h.data(), "RIFF", 4), 0);
    EXPECT_EQ(U32(&h[4]), 60 + c.bytes);
    EXPECT_EQ(std::memcmp(&h[8], "WAVEfmt ", 8), 0);
    EXPECT_EQ(U32(&h[16]), 40u);
    EXPECT_EQ(U16(&h[20]), 0xFFFE);
    EXPECT_EQ(U16(&h[22]), 2);
    EXPECT_EQ(U32(&h[24]), static_cast<std::uint32_t>(c.rate));
    EXPECT_EQ(U32(&h[28]), static_cast<std::uint32_t>(c.rate) * 8);
    EXPECT_EQ(U16(&h[32]), 8);
    EXPECT_EQ(U16(&h[34]), 32);
    EXPECT_EQ(U16(&h[36]), 22);
    EXPECT_EQ(U16(&h[38]), 24);
    EXPECT_EQ(U32(&h[40]), 3u);
    EXPECT_EQ(U32(&h[44]), 1u);  // PCM sub-format
    EXPECT_EQ(std::memcmp(&h[60], "data", 4), 0);
    EXPECT_EQ(U32(&h[64]), c.bytes);
  }
}

class Record_File : public ::testing::Test {
 protected:
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("tq_record_save_" + std::to_string(::getpid()));
  Scripted_Modals modals;
  void SetUp() override { std::filesystem::create_directories(folder); }
  void TearDown() override {
    Release_Recording_Table();
    std::filesystem::remove_all(folder);
  }
  static std::vector<std::uint8_t> Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(Record_File, WritesOnlyTheRecordedBytesOfTheLastChunk) {
  ASSERT_TRUE(Prepare_Recording_Table(96000));
  std::vector<std::uint8_t> block(4096 * 8 / 2);  // 2,048 frames of 8 bytes: 2 chunks
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7);
  ASSERT_TRUE(Store_Re_Record_Bytes(block.data(), block.size()));
  ASSERT_TRUE(Store_Re_Record_Bytes(block.data(), 1000));  // a third chunk, partly filled
  EXPECT_EQ(Recorded_Bytes(), block.size() + 1000);
  const auto path = folder / "take.wav";
  EXPECT_EQ(Write_Recording_File(path.string()), "");
  const std::vector<std::uint8_t> file = Read(path);
  ASSERT_EQ(file.size(), 68 + block.size() + 1000);
  EXPECT_EQ(U32(&file[24]), 96000u);
  EXPECT_EQ(U32(&file[64]), block.size() + 1000);
  EXPECT_TRUE(std::equal(block.begin(), block.end(), file.begin() + 68));
  EXPECT_TRUE(std::equal(block.begin(), block.begin() + 1000, file.begin() + 68 + block.size()));
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".part"));
}

TEST_F(Record_File, AStopBeforeAnyBlockSavesAnEmptyDataChunk) {
  ASSERT_TRUE(Prepare_Recording_Table(48000));
  modals.save_answers.push_back((folder / "empty.wav").string());
  Save_Recording();
  EXPECT_EQ(Read(folder / "empty.wav").size(), 68u);
  EXPECT_EQ(record_chunks, nullptr);  // released after the save
  EXPECT_TRUE(modals.boxes.empty());
}

TEST_F(Record_File, AFileThatCannotBeWrittenIsReportedAndLeavesTheOldOne) {
  ASSERT_TRUE(Prepare_Recording_Table(48000));
  const auto existing = folder / "keep.wav";
  { std::ofstream(existing) << "old take"; }
  // A folder in the way of the temporary file: nothing is written, the old file stays.
  std::filesystem::create_directories(existing.string() + ".part");
  modals.save_answers.push_back(existing.string());
  Save_Recording();
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, "Failed to open file");
  EXPECT_EQ(Read(existing).size(), 8u);
  modals.boxes.clear();
  // A target that cannot be replaced (a folder): the temporary file is removed again.
  ASSERT_TRUE(Prepare_Recording_Table(48000));
  const auto blocked = folder / "blocked.wav";
  std::filesystem::create_directories(blocked / "inside");
  modals.save_answers.push_back(blocked.string());
  Save_Recording();
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text.rfind("Failed to write file", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(blocked.string() + ".part"));
}

TEST_F(Record_File, ACancelledSaveWritesNothingAndStillReleases) {
  ASSERT_TRUE(Prepare_Recording_Table(48000));
  Save_Recording();  // the script answers "cancelled"
  EXPECT_EQ(modals.save_requests.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  EXPECT_EQ(record_chunk_capacity, 0);
}

}  // namespace
