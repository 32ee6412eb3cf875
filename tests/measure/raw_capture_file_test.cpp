/*
 * Checks the reading and writing of raw capture files: which sizes are recognised, how a save name
 * is suggested, what a save puts on disk, and what a load returns or refuses. The fixture gives
 * the file tests a private directory, where Write makes files whose trailer sits at the place
 * Raw_Capture_Layout_Of gives for their size. Loads go into a buffer of MLS_CAPTURE_BYTES that the
 * test owns, so a test can look at both the returned trailer and the bytes that arrived.
 */
#include "measure/raw_capture_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

class Raw_Capture_File_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side from sharing this directory, which
    // TearDown deletes whole.
    dir_ = std::filesystem::temp_directory_path() /
           ("tq_raw_capture_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const char* name) const { return (dir_ / name).string(); }

  // A file of `size` bytes: a counting pattern, then the given trailer digits at the
  // place the size puts them.
  std::string Write(const char* name, std::size_t size, char rate, char length, char width = 0) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = std::uint8_t(i * 7);
    const Raw_Capture_Layout layout = Raw_Capture_Layout_Of(size);
    // For a size with no layout the file is the bare pattern, and the rate, length and width
    // arguments are ignored.
    if (layout.recognised) {
      std::uint8_t* t = bytes.data() + layout.raw_bytes;
      std::memset(t, 0, size - layout.raw_bytes);
      t[0] = std::uint8_t(rate);
      t[4] = std::uint8_t(length);
      // A short trailer is 8 bytes long (2108007 - 2107999), so t[8] would lie past the end of the
      // vector.
      if (layout.long_trailer) t[8] = std::uint8_t(width);
      t[2] = 'x';  // padding must never be read
    }
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when its path is returned.
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(size));
    return Path(name);
  }

  std::filesystem::path dir_;
};

TEST(Raw_Capture_Layout_Test, OnlyTheFourSizesAreRecognised) {
  // The last three rows are near misses: one byte too many, one byte too few, and an empty file. A
  // size has to match exactly, and an unrecognised one reports both flags as false.
  struct Row {
    std::size_t size;
    bool recognised, samples_24_bit, long_trailer;
  } rows[] = {
      {1054007, true, false, false}, {1054027, true, false, true},
      {2108007, true, true, false},  {2108027, true, true, true},
      {2108008, false, false, false}, {1054006, false, false, false}, {0, false, false, false},
  };
  for (const Row& row : rows) {
    const Raw_Capture_Layout layout = Raw_Capture_Layout_Of(row.size);
    EXPECT_EQ(layout.recognised, row.recognised) << row.size;
    EXPECT_EQ(layout.samples_24_bit, row.samples_24_bit) << row.size;
    EXPECT_EQ(layout.long_trailer, row.long_trailer) << row.size;
  }
}

// Only the text before the last dot is kept, so a.b.res gives a.b_96k. A name without a dot keeps
// no stem at all and gives the rate tag alone.
TEST(Raw_Capture_Name_Test, SuggestedNameDropsTheExtensionAndTagsTheRate) {
  EXPECT_EQ(Raw_Capture_Suggested_Name("/m/woofer.res", 1), "/m/woofer_48k");
  EXPECT_EQ(Raw_Capture_Suggested_Name("a.b.res", 2), "a.b_96k");
  EXPECT_EQ(Raw_Capture_Suggested_Name("noext", 0), "_44k");
  EXPECT_EQ(Raw_Capture_Suggested_Name(".res", 0), "_44k");  // the first character is no stem
}

TEST_F(Raw_Capture_File_Test, SavedFileHasTheFixedSizeAndDigitFields) {
  std::vector<std::uint8_t> capture(MLS_CAPTURE_BYTES);
  for (std::size_t i = 0; i < capture.size(); ++i) capture[i] = std::uint8_t(i);
  ASSERT_EQ(Save_Raw_Capture_File(Path("w.res"), capture.data(), 1, 5), File_Result::ok);
  ASSERT_EQ(std::filesystem::file_size(Path("w.res")), 2108007u);

  std::vector<std::uint8_t> back(MLS_CAPTURE_BYTES, 0);
  const Raw_Capture_Load load = Load_Raw_Capture_File(Path("w.res"), 1, back.data());
  ASSERT_TRUE(load.ok) << load.message.text;
  EXPECT_EQ(load.trailer.sampling_index, 1);
  EXPECT_EQ(load.trailer.length_index, 5);
  // The short trailer has no width field, which the loader reports as -1.
  EXPECT_EQ(load.trailer.sample_width, -1);
  EXPECT_TRUE(std::equal(back.begin(), back.begin() + RAW_CAPTURE_BYTES_24, capture.begin()));

  // Reading the bytes without the loader catches a mistake that saving and loading might share.
  std::ifstream in(Path("w.res"), std::ios::binary);
  std::vector<char> file((std::istreambuf_iterator<char>(in)), {});
  // The samples end at 2108007 - 8 = 2107999. The rate digit stands there as a character, and the
  // length digit stands four bytes later.
  EXPECT_EQ(file[2107999], '1');
  EXPECT_EQ(file[2108000], '\0');
  EXPECT_EQ(file[2108003], '5');
}

TEST_F(Raw_Capture_File_Test, TrailerFieldsAreReadAsDecimalDigits) {
  std::vector<std::uint8_t> capture(MLS_CAPTURE_BYTES, 0);
  // A rate digit of 5 stands for 48 kHz in every accepted size.
  Raw_Capture_Load load = Load_Raw_Capture_File(Write("a.res", 1054007, '5', '3'), 0, capture.data());
  ASSERT_TRUE(load.ok);
  EXPECT_EQ(load.trailer.sampling_index, 1);
  EXPECT_EQ(load.trailer.length_index, 3);
  // Byte 10 of the pattern made by Write is 10 * 7 = 70, so the samples landed at the start of the
  // buffer.
  EXPECT_EQ(capture[10], std::uint8_t(70));

  // The 28-byte trailer carries the sample width: a 16-bit file may say 24-in-32.
  load = Load_Raw_Capture_File(Write("b.res", 1054027, '5', '5', '1'), 0, capture.data());
  ASSERT_TRUE(load.ok);
  EXPECT_EQ(load.trailer.sampling_index, 1);
  EXPECT_EQ(load.trailer.sample_width, 1);
}

TEST_F(Raw_Capture_File_Test, RefusedFilesLeaveTheCaptureUntouched) {
  struct Row {
    std::size_t size;
    char rate, length;
    int capture_24_bit;
    const char* text;
    // Stays true when only the 24-bit setting disagrees with the file, and is false for an unknown
    // size or an unusable trailer digit.
    bool recognised;
  } rows[] = {
      {1054007, '1', '5', 1, "MLS  Is Set To 24bit", true},
      {1054027, '1', '5', 1, "MLS Is Set To 24bit", true},
      {2108007, '1', '5', 0, "MLS  Is Set To 16bit", true},
      {2108008, '1', '5', 1, "This IR File is NOT Recognized", false},
      {2108007, '3', '5', 1, "This IR File is NOT Recognized", false},  // rate 3: no such rate
      {2108007, '1', '6', 1, "This IR File is NOT Recognized", false},  // order 19: too long
  };
  int n = 0;
  for (const Row& row : rows) {
    const std::string name = "r" + std::to_string(n++) + ".res";
    // Each row starts from a buffer full of 0xAB, and the count below covers all of it. A loader
    // that copied samples before checking size, width and digits would fail here.
    std::vector<std::uint8_t> capture(MLS_CAPTURE_BYTES, 0xAB);
    const Raw_Capture_Load load =
        Load_Raw_Capture_File(Write(name.c_str(), row.size, row.rate, row.length), row.capture_24_bit,
                              capture.data());
    EXPECT_FALSE(load.ok) << row.text;
    EXPECT_EQ(load.recognised, row.recognised) << row.text;
    EXPECT_EQ(load.message.text, row.text);
    EXPECT_EQ(load.message.caption, TQ_MESSAGE_CAPTION);
    EXPECT_EQ(std::count(capture.begin(), capture.end(), 0xAB), std::ptrdiff_t(capture.size()));
  }
}

TEST_F(Raw_Capture_File_Test, MissingFileNamesThePath) {
  std::vector<std::uint8_t> capture(MLS_CAPTURE_BYTES, 0);
  const Raw_Capture_Load load = Load_Raw_Capture_File(Path("none.res"), 1, capture.data());
  EXPECT_FALSE(load.ok);
  // The path is the text and the reason is the caption, the other way round from a refused file.
  EXPECT_EQ(load.message.text, Path("none.res"));
  EXPECT_EQ(load.message.caption, "Unable To Open");
}

}  // namespace
