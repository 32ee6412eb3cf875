/*
 * Checks the export of impulse responses as text or 24-bit WAV, from the formatting helpers up to
 * the save dialog. The first tests call the helpers on small sample arrays and compare exact
 * bytes. The fixture tests run the whole writer on a project record, block size and export buffers
 * of their own, with files in a temporary directory. Scripted_Modals stands in for the user there:
 * it records the message boxes and answers the save dialog, so it must exist before the writer is
 * called.
 */
#include "fir/ir_file_writer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <unistd.h>

#include "records/engine_globals.h"
#include "records/project_record.h"
#include "records/shared_buffers.h"
#include "records/ir_export_settings.h"
#include "platform/scripted_modals.h"
#include "support/scoped_global.h"
#include "support/scoped_locale.h"

namespace {

namespace fs = std::filesystem;

// Interleaves the samples as real and imaginary parts. The 99 would scale far beyond the 24-bit
// limit, so code that picks up the wrong float fails clearly.
std::vector<float> Complex_Of(const std::vector<float>& real) {
  std::vector<float> c(real.size() * 2, 0.0f);
  for (std::size_t k = 0; k < real.size(); ++k) {
    c[2 * k] = real[k];
    c[2 * k + 1] = 99.0f;  // imaginary parts are never written
  }
  return c;
}

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // Little-endian. The top byte is made unsigned before the shift, because as an int a value of
  // 128 or more would shift into the sign bit.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint32_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8;
}

TEST(IRFileWriter, FileTypeByLastThreeCharactersOnly) {
  const struct {
    const char* path;
    IR_File_Type type;
  } cases[] = {
      {"/a/b.wav", IR_File_Type::wav},  {"/a/b.WAV", IR_File_Type::wav},
      {"/a/b.Wav", IR_File_Type::wav},  {"/a/b.wAv", IR_File_Type::wav},
      {"bwav", IR_File_Type::wav},      {"x.TxT", IR_File_Type::text},
      {"x.txt", IR_File_Type::text},    {"x.wave", IR_File_Type::none},
      {"x.csv", IR_File_Type::none},    {"av", IR_File_Type::none},
      {"", IR_File_Type::none},
  };
  // No dot is needed, so "bwav" counts as WAV, while "x.wave" ends in "ave" and matches nothing.
  // Names shorter than three characters have no type.
  for (const auto& c : cases) EXPECT_EQ(IR_File_Type_Of(c.path), c.type) << c.path;
}

TEST(IRFileWriter, TextFormatsExactBytesWithPointUnderAnyLocale) {
  const auto samples = Complex_Of({1.0f, -0.5f, 0.0f});
  {
    Scoped_Locale comma(LC_NUMERIC, "de_DE.UTF-8");  // may be missing; the output must not care
    // Format 0 writes 12 decimals per line; format 1 below writes numbered coefficients with 10
    // decimals and a trailing comma.
    EXPECT_EQ(Format_IR_Text(0, samples.data(), 3),
              "1.000000000000e+00\r\n-5.000000000000e-01\r\n0.000000000000e+00\r\n");
    EXPECT_EQ(Format_IR_Text(1, samples.data(), 2),
              "b0 = 1.0000000000e+00,\r\nb1 = -5.0000000000e-01,\r\n");
  }
  // Format 2 is a WAV format, so there is no text for it.
  EXPECT_EQ(Format_IR_Text(2, samples.data(), 3), "");
  // Matches printf of the single-precision sample promoted to double.
  const auto odd = Complex_Of({0.1f});
  char expected[64];
  std::snprintf(expected, sizeof expected, "%.12e\r\n", static_cast<double>(0.1f));
  EXPECT_EQ(Format_IR_Text(0, odd.data(), 1), expected);
}

TEST(IRFileWriter, SampleScalingTruncatesTowardZero) {
  EXPECT_EQ(WAV_Sample_Value(1.0f), 8388000);
  EXPECT_EQ(WAV_Sample_Value(-1.0f), -8388000);
  // 8388000 * 1.0001f is about 8388838.9; the result shows that the fraction is cut off, not
  // rounded.
  EXPECT_EQ(WAV_Sample_Value(1.0001f), 8388838);
  EXPECT_EQ(WAV_Sample_Value(0.0000001f), 0);
  // The product is about -0.84, which truncates to 0 where rounding down would give -1.
  EXPECT_EQ(WAV_Sample_Value(-0.0000001f), 0);
}

TEST(IRFileWriter, MonoWavExactBytes) {
  const auto s = Complex_Of({1.0f, -1.0f, -0.5f, 0.0f});
  std::vector<std::uint8_t> b;
  ASSERT_TRUE(Build_IR_Wav(2, s.data(), s.data(), 4, 48000, b));
  // The header takes 46 bytes: 12 for RIFF and WAVE, 8 + 18 for the format chunk and 8 for the
  // data chunk's head. Four mono frames add 4 * 3 = 12.
  ASSERT_EQ(b.size(), 46u + 12u);
  EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
  // The RIFF size leaves out its own 8-byte head: 46 - 8 = 38, plus the data.
  EXPECT_EQ(U32(b, 4), 38u + 12u);
  EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(U32(b, 16), 18u);
  EXPECT_EQ(U16(b, 20), 1u);
  EXPECT_EQ(U16(b, 22), 1u);
  EXPECT_EQ(U32(b, 24), 48000u);
  // Bytes per second: 48000 frames of 3 bytes.
  EXPECT_EQ(U32(b, 28), 144000u);
  EXPECT_EQ(U16(b, 32), 3u);
  EXPECT_EQ(U16(b, 34), 24u);
  // The 18-byte format chunk ends in the size of an extension, which is zero here.
  EXPECT_EQ(U16(b, 36), 0u);
  EXPECT_EQ(std::memcmp(b.data() + 38, "data", 4), 0);
  EXPECT_EQ(U32(b, 42), 12u);
  const std::vector<std::uint8_t> data(b.begin() + 46, b.end());
  // 8388000 = 0x7FFDA0; -8388000 = 0x800260; -4194000 = 0xC00130.
  const std::vector<std::uint8_t> expected = {0xA0, 0xFD, 0x7F, 0x60, 0x02, 0x80,
                                              0x30, 0x01, 0xC0, 0x00, 0x00, 0x00};
  EXPECT_EQ(data, expected);
}

TEST(IRFileWriter, MonoWavSizesForBlockOf512) {
  const std::vector<float> silence(2 * 8 * 512, 0.0f);
  std::vector<std::uint8_t> b;
  ASSERT_TRUE(Build_IR_Wav(2, silence.data(), silence.data(), 8 * 512, 48000, b));
  // 4096 frames * 3 bytes = 12288 bytes of data; the header makes it 12334, and the RIFF size is 8
  // less.
  EXPECT_EQ(b.size(), 12334u);
  EXPECT_EQ(U32(b, 4), 12326u);
  EXPECT_EQ(U32(b, 42), 12288u);
}

TEST(IRFileWriter, StereoFormatsInterleaveChannels) {
  const auto l = Complex_Of({1.0f, -1.0f});
  const auto r = Complex_Of({0.0f, 1.0f});
  std::vector<std::uint8_t> same, different, both_same;
  ASSERT_TRUE(Build_IR_Wav(3, l.data(), r.data(), 2, 44100, same));
  ASSERT_TRUE(Build_IR_Wav(4, l.data(), r.data(), 2, 44100, different));
  ASSERT_TRUE(Build_IR_Wav(4, l.data(), l.data(), 2, 44100, both_same));
  // Format 3 puts the left samples on both channels and ignores the right ones, so it must equal
  // format 4 given the left buffer twice.
  EXPECT_EQ(same, both_same);
  ASSERT_EQ(same.size(), 46u + 12u);
  EXPECT_EQ(U16(same, 22), 2u);
  // One stereo frame is 2 * 3 = 6 bytes, left sample first.
  EXPECT_EQ(U16(same, 32), 6u);
  EXPECT_EQ(U32(same, 28), 6u * 44100u);
  EXPECT_EQ(U32(same, 42), 12u);
  const std::vector<std::uint8_t> same_data(same.begin() + 46, same.end());
  EXPECT_EQ(same_data, (std::vector<std::uint8_t>{0xA0, 0xFD, 0x7F, 0xA0, 0xFD, 0x7F, 0x60,
                                                  0x02, 0x80, 0x60, 0x02, 0x80}));
  const std::vector<std::uint8_t> diff_data(different.begin() + 46, different.end());
  EXPECT_EQ(diff_data, (std::vector<std::uint8_t>{0xA0, 0xFD, 0x7F, 0, 0, 0, 0x60, 0x02, 0x80,
                                                  0xA0, 0xFD, 0x7F}));
}

TEST(IRFileWriter, OverRangeSampleRefusedOnEitherChannel) {
  const auto ok = Complex_Of({0.5f, 0.5f});
  // Above +8388500 and, as a wrapped negative sample would click with the wrong sign, below
  // -8388500 too; the limits themselves still fit.
  for (float loud_sample : {1.0001f, -1.0001f, -2.0f, -1e30f}) {
    // 1.0001 scales to 8388838, just over the limit, so even a slight excess is refused.
    const auto loud = Complex_Of({0.5f, loud_sample});
    std::vector<std::uint8_t> out = {7};
    EXPECT_FALSE(Build_IR_Wav(2, loud.data(), ok.data(), 2, 48000, out)) << loud_sample;
    EXPECT_FALSE(Build_IR_Wav(4, ok.data(), loud.data(), 2, 48000, out)) << loud_sample;
    EXPECT_TRUE(Build_IR_Wav(3, ok.data(), loud.data(), 2, 48000, out));  // right unused
    // A fresh vector, since out holds a complete WAV after the successful call above. A refused
    // build must leave its output as it was.
    std::vector<std::uint8_t> untouched = {7};
    EXPECT_FALSE(Build_IR_Wav(2, loud.data(), ok.data(), 2, 48000, untouched));
    EXPECT_EQ(untouched, std::vector<std::uint8_t>{7});
  }
  // Scaling this value gives the limit again, which must pass with either sign.
  const float at_limit = WAV_SAMPLE_LIMIT / 8388000.0f;
  const auto edge = Complex_Of({-at_limit, at_limit});
  std::vector<std::uint8_t> out;
  EXPECT_TRUE(Build_IR_Wav(2, edge.data(), edge.data(), 2, 48000, out));
}

// The whole writer over small buffers: a private project record and export buffers for the
// two outputs used, restored afterwards.
class IRFileWriterFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run at the same time out of each other's
    // directories.
    dir_ = fs::temp_directory_path() /
           ("ir_file_writer_" + std::to_string(::getpid()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    // The record is large; calloc hands out zero pages only as they are touched.
    record_ = static_cast<Project_Record*>(std::calloc(1, sizeof(Project_Record)));
    ASSERT_NE(record_, nullptr);
    record_->TQ_Sampling = 1;
    pr_file = record_;
    // With N = 2 an export is 8N = 16 frames, few enough to compare whole files.
    block_size = 2;
    for (int i = 0; i < 2; ++i) {
      buffers_[i].assign(16 * 2, 0.0f);  // 8N complex samples
      ir_export_buffers[i] = buffers_[i].data();
    }
    ir_transfer_function = 0;
    ir_second_transfer_function = 1;
    // Only the first output gets a signal; the second stays silent, which tells the channels
    // apart.
    for (int k = 0; k < 16; ++k) buffers_[0][2 * k] = 0.25f;
  }
  void TearDown() override {
    // pr_file still points at the record here. The old pointer comes back when saved_ is
    // destroyed, so nothing may use pr_file in between.
    std::free(record_);
    fs::remove_all(dir_);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
  Project_Record* record_ = nullptr;
  // Set up while the fixture is constructed, before SetUp changes the globals, so it holds the
  // values from before the test.
  Scoped_Globals saved_{pr_file,        block_size,           ir_file_format,
                        ir_transfer_function, ir_second_transfer_function,
                        ir_export_buffers[0], ir_export_buffers[1]};
  std::vector<float> buffers_[2];
};

TEST_F(IRFileWriterFiles, TextLineCountFollowsSplOnlyEq) {
  Scripted_Modals modals;
  ir_file_format = 0;
  const std::string path = Path("ir.TXT");
  EXPECT_EQ(Write_Impulse_Response_File(nullptr, path.c_str()), 1);
  std::string line = "2.500000000000e-01\r\n";
  std::string expected;
  for (int k = 0; k < 16; ++k) expected += line;
  EXPECT_EQ(Read(path), expected);

  record_->SPL_Only_EQ = 1;
  EXPECT_EQ(Write_Impulse_Response_File(nullptr, path.c_str()), 1);
  // SPL_Only_EQ cuts the text from 8N = 16 lines to 4N = 8, and the shorter file replaces the
  // longer one completely.
  EXPECT_EQ(Read(path), expected.substr(0, 8 * line.size()));

  ir_file_format = 3;  // a WAV format with a text name: an empty file
  EXPECT_EQ(Write_Impulse_Response_File(nullptr, path.c_str()), 1);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(fs::file_size(path), 0u);
  EXPECT_TRUE(modals.boxes.empty());
}

TEST_F(IRFileWriterFiles, WavAlwaysWritesEightNFrames) {
  Scripted_Modals modals;
  record_->SPL_Only_EQ = 1;
  ir_file_format = 4;
  const std::string path = Path("irwav");  // no dot needed
  EXPECT_EQ(Write_Impulse_Response_File(nullptr, path.c_str()), 1);
  const std::string file = Read(path);
  // Copied into unsigned bytes, so that values from 128 up don't turn negative in U32.
  const std::vector<std::uint8_t> bytes(file.begin(), file.end());
  // All 16 frames are there although SPL_Only_EQ is set; that setting shortens only the text
  // output.
  ASSERT_EQ(bytes.size(), 46u + 16u * 6u);
  // The rate comes from the record: TQ_Sampling = 1 stands for 48 kHz.
  EXPECT_EQ(U32(bytes, 24), 48000u);
  EXPECT_EQ(U32(bytes, 42), 96u);
  // 0.25 * 8388000 = 2097000 = 0x1FFF68 left, zeros right (second output never synthesised)
  EXPECT_EQ(bytes[46], 0x68);
  EXPECT_EQ(bytes[47], 0xFF);
  EXPECT_EQ(bytes[48], 0x1F);
  EXPECT_EQ(bytes[49] | bytes[50] | bytes[51], 0);
  EXPECT_TRUE(modals.boxes.empty());
}

TEST_F(IRFileWriterFiles, NothingWrittenWithoutMatchingNameOrFormat) {
  Scripted_Modals modals;
  ir_file_format = 0;
  // A text format with a WAV name creates no file, yet the call returns 1 and shows no message.
  // The same holds for a WAV format whose name has no known ending.
  EXPECT_EQ(Write_Impulse_Response_File(nullptr, Path("ir.wav").c_str()), 1);
  ir_file_format = 2;
  EXPECT_EQ(Write_Impulse_Response_File(nullptr, Path("ir.wave").c_str()), 1);
  EXPECT_TRUE(fs::is_empty(dir_));
  EXPECT_TRUE(modals.boxes.empty());
}

TEST_F(IRFileWriterFiles, FailuresShowMessageAndKeepExistingFile) {
  Scripted_Modals modals;
  const std::string path = Path("old.wav");
  { std::ofstream(path, std::ios::binary) << "keep"; }

  ir_file_format = 2;
  // Putting the bad sample in the last frame shows that all samples are checked before the
  // existing file is opened for writing.
  buffers_[0][2 * 15] = 1.0001f;  // the last frame is out of range
  EXPECT_EQ(Write_Impulse_Response_File(nullptr, path.c_str()), 0);
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, "Impulse Response exceeds 24bit Dynamic Range of WAV File");
  EXPECT_EQ(modals.boxes[0].caption, "TQ Message");
  EXPECT_EQ(modals.boxes[0].style, static_cast<std::uint32_t>(MB_OK | MB_ICONWARNING));
  EXPECT_EQ(Read(path), "keep");

  // Back in range, so the failures that follow come from the output numbers and buffers alone.
  buffers_[0][2 * 15] = 0.0f;
  // The nearest values outside the valid outputs 0 to 15.
  for (int bad : {-1, 16}) {
    ir_transfer_function = bad;
    EXPECT_EQ(Write_Impulse_Response_File(nullptr, path.c_str()), 0);
  }
  ir_transfer_function = 0;
  ir_export_buffers[0] = nullptr;
  EXPECT_EQ(Write_Impulse_Response_File(nullptr, path.c_str()), 0);
  ir_export_buffers[0] = buffers_[0].data();
  // Only the format with different channels uses the second output, so its number can cause a
  // failure here.
  ir_file_format = 4;
  ir_second_transfer_function = 40;
  EXPECT_EQ(Write_Impulse_Response_File(nullptr, path.c_str()), 0);
  // One box per failure so far: the loud sample, two bad outputs, the missing buffer and the bad
  // second output.
  EXPECT_EQ(modals.boxes.size(), 5u);
  EXPECT_EQ(Read(path), "keep");

  ir_file_format = 0;
  const std::string unreachable = Path("missing/dir/ir.txt");
  EXPECT_EQ(Write_Impulse_Response_File(nullptr, unreachable.c_str()), 0);
  ASSERT_EQ(modals.boxes.size(), 6u);
  // A text file that can't be opened is reported with its path, a WAV file with a fixed sentence;
  // the system's reason follows in both.
  EXPECT_EQ(modals.boxes.back().text, unreachable + "\n\nNo such file or directory");
  ir_file_format = 2;
  EXPECT_EQ(Write_Impulse_Response_File(nullptr, Path("missing/ir.wav").c_str()), 0);
  ASSERT_EQ(modals.boxes.size(), 7u);
  EXPECT_EQ(modals.boxes.back().text, "Failed To Open WAV File\n\nNo such file or directory");
}

TEST_F(IRFileWriterFiles, SaveDialogWritesChosenFileAndKeepsPath) {
  Scripted_Modals modals;
  ir_file_format = 1;
  Init_IR_Save_Dialog(nullptr);
  char path[IR_SAVE_PATH_SIZE] = {};
  char title[IR_SAVE_TITLE_SIZE] = {};
  // Answers are queued first and used up by the next dialog; an empty one means the user
  // cancelled.
  modals.save_answers.push_back(std::nullopt);  // cancelled: nothing happens
  Choose_IR_Save_File(nullptr, path, title);
  EXPECT_TRUE(fs::is_empty(dir_));
  const std::string chosen = Path("coeffs.txt");
  modals.save_answers.push_back(chosen);
  Choose_IR_Save_File(nullptr, path, title);
  EXPECT_STREQ(path, chosen.c_str());
  EXPECT_STREQ(title, "coeffs.txt");
  // The first line is exactly 24 characters long, including the line end.
  EXPECT_EQ(Read(chosen).substr(0, 24), "b0 = 2.5000000000e-01,\r\n");
  ASSERT_EQ(modals.save_requests.size(), 2u);
  const File_Dialog_Request& request = modals.save_requests[1];
  EXPECT_TRUE(request.prompt_overwrite);
  EXPECT_EQ(request.initial_path, "");  // offered before the copy
  ASSERT_EQ(request.filter.size(), 3u);
  EXPECT_EQ(request.filter[0].second, "*.txt");
  EXPECT_EQ(request.filter[1].second, "*.wav");

  // Four characters more than the path buffer's whole size, so the choice can't fit. The previous
  // path stays and one message is shown.
  modals.save_answers.push_back(std::string(IR_SAVE_PATH_SIZE, 'a') + ".txt");
  Choose_IR_Save_File(nullptr, path, title);
  EXPECT_STREQ(path, chosen.c_str());  // kept, not truncated
  ASSERT_EQ(modals.boxes.size(), 1u);
}

}  // namespace
