// The Re-Record file: its header, the bytes of the chunks (the last one only as far as it
// was filled), the write through the atomic writer, and the places that fail it.
#include <gtest/gtest.h>
#include <array>
#include <string>
#include <ostream>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "engine/re_record.h"
#include "platform/scripted_modals.h"
#include "players/record_save.h"
#include "records/records_test_support.h"
#include "support/hostile_files.h"

namespace {

// Checks a recorded take in two stages: the header returned for a rate and a data size, then whole
// files saved to disk and read back. The saving tests share one order: prepare the chunk table,
// store blocks, queue the path the save dialog will answer, save, then compare the file and the
// message boxes. The chunk table is global, so the fixture releases it after each test. U32 and
// U16 build little-endian values byte by byte, so the checks do not depend on the host's byte
// order.
std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

TEST(Record_Header, CarriesTheRunsRateAndTheDataSize) {
  // The cases cover no data, one full chunk, and a long take: 122,880,000 bytes at 96,000 frames
  // of 8 bytes per second is 160 seconds.
  const struct { int rate; std::uint32_t bytes; } cases[] = {{44100, 0}, {48000, 8192}, {96000, 122880000}};
  for (const auto& c : cases) {
    const auto h = Record_Wav_Header(c.rate, c.bytes);
    EXPECT_EQ(std::memcmp(h.data(), "RIFF", 4), 0);
    // The RIFF size leaves out its own 8 bytes of tag and length, so a 68-byte header gives 60
    // plus the data: 8,252 for 8,192 bytes.
    EXPECT_EQ(U32(&h[4]), 60 + c.bytes);
    EXPECT_EQ(std::memcmp(&h[8], "WAVEfmt ", 8), 0);
    // A 40-byte format chunk starting at offset 20 ends at 60, which is where the data tag must
    // stand.
    EXPECT_EQ(U32(&h[16]), 40u);
    // This is the extensible format tag, which moves the real sample format into the sub-format
    // further on.
    EXPECT_EQ(U16(&h[20]), 0xFFFE);
    EXPECT_EQ(U16(&h[22]), 2);
    EXPECT_EQ(U32(&h[24]), static_cast<std::uint32_t>(c.rate));
    // Bytes per second are two channels of 4 bytes per frame: 48,000 gives 384,000.
    EXPECT_EQ(U32(&h[28]), static_cast<std::uint32_t>(c.rate) * 8);
    EXPECT_EQ(U16(&h[32]), 8);
    EXPECT_EQ(U16(&h[34]), 32);
    EXPECT_EQ(U16(&h[36]), 22);
    // Samples carry 24 valid bits inside the 32-bit container checked at offset 34.
    EXPECT_EQ(U16(&h[38]), 24);
    // The speaker mask has the front left and front right bits set.
    EXPECT_EQ(U32(&h[40]), 3u);
    EXPECT_EQ(U32(&h[44]), 1u);  // PCM sub-format
    EXPECT_EQ(std::memcmp(&h[60], "data", 4), 0);
    EXPECT_EQ(U32(&h[64]), c.bytes);
  }
}

// Every byte, the sub-format GUID included: recordings users keep were written with these.
TEST(Record_Header, IsByteForByteTheStoredOne) {
  const std::array<std::uint8_t, RECORD_HEADER_BYTES> expected = {
      'R',  'I',  'F',  'F',  0x3C, 0x20, 0,    0,    'W',  'A',  'V',  'E',  'f',  'm',
      't',  ' ',  0x28, 0,    0,    0,    0xFE, 0xFF, 0x02, 0,    0x80, 0xBB, 0,    0,
      0x00, 0xDC, 0x05, 0,    0x08, 0,    0x20, 0,    0x16, 0,    0x18, 0,    0x03, 0,
      0,    0,    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA,
      0x00, 0x38, 0x9B, 0x71, 'd',  'a',  't',  'a',  0x00, 0x20, 0,    0};
  // The field checks above stop at offset 47 and resume at 60; comparing the whole array also pins
  // the bytes between.
  EXPECT_EQ(Record_Wav_Header(48000, 8192), expected);
}

class Record_File : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder, which matters because it is deleted afterwards.
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("tq_record_save_" + std::to_string(::getpid()));
  Scripted_Modals modals;
  void SetUp() override { std::filesystem::create_directories(folder); }
  void TearDown() override {
    // Releasing here also covers a test that an ASSERT ended before its save could release the
    // table.
    Release_Recording_Table();
    std::filesystem::remove_all(folder);
  }
  // A file that cannot be opened reads as an empty vector, so a missing take shows up as a failed
  // size or content check.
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
  // 1,000 bytes are 125 whole frames, so the take stays frame-aligned although the chunk is not
  // full.
  ASSERT_TRUE(Store_Re_Record_Bytes(block.data(), 1000));  // a third chunk, partly filled
  EXPECT_EQ(Recorded_Bytes(), block.size() + 1000);
  const auto path = folder / "take.wav";
  EXPECT_EQ(Write_Recording_File(path.string()), "");
  const std::vector<std::uint8_t> file = Read(path);
  // The file must hold 68 + 16,384 + 1,000 = 17,452 bytes; writing the third chunk whole would
  // give 24,576 bytes of data instead.
  ASSERT_EQ(file.size(), 68 + block.size() + 1000);
  EXPECT_EQ(U32(&file[24]), 96000u);
  EXPECT_EQ(U32(&file[64]), block.size() + 1000);
  EXPECT_TRUE(std::equal(block.begin(), block.end(), file.begin() + 68));
  // The third chunk restarts the pattern from the block's beginning, so its bytes are compared
  // with the first 1,000.
  EXPECT_TRUE(std::equal(block.begin(), block.begin() + 1000, file.begin() + 68 + block.size()));
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".part"));
}

TEST_F(Record_File, AStopBeforeAnyBlockSavesAnEmptyDataChunk) {
  ASSERT_TRUE(Prepare_Recording_Table(48000));
  // The answer has to be queued before the save, which asks for its path while it runs.
  modals.save_answers.push_back((folder / "empty.wav").string());
  Save_Recording();
  EXPECT_EQ(Read(folder / "empty.wav").size(), 68u);
  EXPECT_EQ(record_chunks, nullptr);  // released after the save
  EXPECT_TRUE(modals.boxes.empty());
}

TEST_F(Record_File, ATargetThatCannotBeReplacedIsReportedAndLeavesNoTemporary) {
  // A folder in the place of the file: the rename fails, the temporary file goes again.
  ASSERT_TRUE(Prepare_Recording_Table(48000));
  const auto blocked = folder / "blocked.wav";
  // A file cannot be renamed onto a folder, and the entry inside also keeps a plain remove from
  // clearing the way.
  std::filesystem::create_directories(blocked / "inside");
  modals.save_answers.push_back(blocked.string());
  Save_Recording();
  ASSERT_EQ(modals.boxes.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(modals.boxes[0].text.rfind("Failed to write file\n" + blocked.string(), 0), 0u);
  EXPECT_NE(modals.boxes[0].text.find("Is a directory"), std::string::npos) << modals.boxes[0].text;
  int entries = 0;
  // The blocked folder is the one entry expected; a leftover temporary file would make the count
  // two.
  for (const auto& e : std::filesystem::directory_iterator(folder)) (void)e, ++entries;
  EXPECT_EQ(entries, 1) << "only the folder in the way";
}

// The save goes through the records' atomic writer: each hostile place leaves the old file
// byte-identical (or the new one complete), keeps a link, never touches a neighbour named
// like a temporary file, and the box gives the system's reason.
enum class Place { read_only_folder, full_disk, longest_name, symbolic_link, part_neighbour };
struct Writer_Case {
  Place place;
  const char* name;
};
// GoogleTest finds this by overload and prints the case's name in failures instead of its raw
// bytes.
void PrintTo(const Writer_Case& c, std::ostream* out) { *out << c.name; }
class Record_Writer_Table : public Record_File, public ::testing::WithParamInterface<Writer_Case> {};

TEST_P(Record_Writer_Table, OldFileKeptOrNewOneCompleteAndTheReasonShown) {
  constexpr std::size_t kBlocks = 12;  // 12 chunks: 96 KiB, more than the small disk holds
  std::vector<std::uint8_t> block(8192);
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 13 + 5);
  ASSERT_TRUE(Prepare_Recording_Table(48000));
  for (std::size_t k = 0; k < kBlocks; ++k) ASSERT_TRUE(Store_Re_Record_Bytes(block.data(), block.size()));
  const std::vector<std::uint8_t> old_take = {'o', 'l', 'd', ' ', 't', 'a', 'k', 'e'};
  const auto put = [](const std::string& p, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the bytes are on the
    // file system before a case goes on, for instance to make the disk read-only.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
  };

  hostile::Small_File_System disk(64 * 1024);
  // It stays empty except in the full-disk case without a mount, and being optional it can be
  // lifted before the results are read.
  std::optional<records_test::File_Size_Limit> size_limit;
  // The path is what the dialog answers and written is where the bytes must land; they differ only
  // for the symbolic link.
  std::string path = (folder / "take.wav").string(), written = path, reason;
  bool expect_saved = true;
  switch (GetParam().place) {
    case Place::read_only_folder:
      if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
      path = written = disk.File("take.wav");
      put(path, old_take);
      // The old take has to be in place first, since nothing can be created once the disk is
      // read-only.
      ASSERT_TRUE(disk.Read_Only());
      expect_saved = false;
      reason = "Failed to open file\n\nRead-only file system";
      break;
    case Place::full_disk:
      // The take needs 68 + 98,304 bytes, which exceeds both the 64 KiB disk and the 32 KiB limit
      // used in its place.
      if (disk.mounted()) {
        path = written = disk.File("take.wav");
        reason = "No space left on device";
      } else {
        size_limit.emplace(32 * 1024);  // no tmpfs: a file-size limit fills the "disk"
        reason = "File too large";
      }
      put(path, old_take);
      expect_saved = false;
      break;
    case Place::longest_name:
      // 251 letters and the 4 of the extension make 255 bytes, the usual limit for one name, so a
      // temporary name formed by lengthening this one would not fit.
      path = written = (folder / (std::string(251, 'n') + ".wav")).string();
      put(path, old_take);
      break;
    case Place::symbolic_link:
      std::filesystem::create_directories(folder / "takes");
      written = (folder / "takes" / "real.wav").string();
      put(written, old_take);
      // The relative target is resolved from the link's own folder, so it reaches the real file in
      // the subfolder.
      std::filesystem::create_symlink("takes/real.wav", path);
      break;
    case Place::part_neighbour:
      put(path + ".part", {'m', 'i', 'n', 'e'});
      break;
  }
  modals.save_answers.push_back(path);
  Save_Recording();
  // The limit is lifted as soon as the save returns, so it cannot affect the checks below.
  size_limit.reset();

  if (expect_saved) {
    EXPECT_TRUE(modals.boxes.empty()) << modals.boxes[0].text;
    const std::vector<std::uint8_t> file = Read(written);
    ASSERT_EQ(file.size(), 68 + kBlocks * block.size());
    // Comparing the twelfth block, at offset 68 + 11 * 8,192 = 90,180, shows that the data is
    // intact up to the end of the file.
    EXPECT_TRUE(std::equal(block.begin(), block.end(), file.begin() + 68 + 11 * block.size()));
  } else {
    ASSERT_EQ(modals.boxes.size(), 1u);
    const std::string& text = modals.boxes[0].text;
    // This compares the end of the message, or all of it when it is shorter than the reason, which
    // keeps the subtraction from wrapping below zero.
    EXPECT_EQ(text.size() >= reason.size() ? text.substr(text.size() - reason.size()) : text, reason);
    EXPECT_EQ(Read(written), old_take);
  }
  if (GetParam().place == Place::symbolic_link) EXPECT_TRUE(std::filesystem::is_symlink(path));
  if (GetParam().place == Place::part_neighbour) {
    EXPECT_EQ(Read(path + ".part"), (std::vector<std::uint8_t>{'m', 'i', 'n', 'e'}));
  }
  // The search uses the real file's folder, which for the link is the subfolder and not the one
  // holding the link.
  const std::string where = std::filesystem::path(written).parent_path().string();
  for (const auto& e : std::filesystem::directory_iterator(where))
    EXPECT_EQ(e.path().filename().string().rfind(".tq-save-", 0), std::string::npos)
        << "a temporary file was left: " << e.path();
}

INSTANTIATE_TEST_SUITE_P(Places, Record_Writer_Table,
                         ::testing::Values(Writer_Case{Place::read_only_folder, "Read_Only_Folder"},
                                           Writer_Case{Place::full_disk, "Full_Disk"},
                                           Writer_Case{Place::longest_name, "Name_Of_255_Bytes"},
                                           Writer_Case{Place::symbolic_link, "Symbolic_Link"},
                                           Writer_Case{Place::part_neighbour, "Neighbour_Named_Like_A_Temporary"}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no answer queued the dialog counts as cancelled; the folder must stay empty and the table's
// capacity must still return to zero.
TEST_F(Record_File, ACancelledSaveWritesNothingAndStillReleases) {
  ASSERT_TRUE(Prepare_Recording_Table(48000));
  Save_Recording();  // the script answers "cancelled"
  EXPECT_EQ(modals.save_requests.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  EXPECT_EQ(record_chunk_capacity, 0);
}

}  // namespace
