/*
 * Checks that impulse responses from text and WAV files reach the measurement channels with the
 * right scale, position and message. Each test writes its own small file to a scratch directory,
 * or hands text straight to the parser, and reads the result from two zeroed channel arrays. A WAV
 * import takes two calls: the first reads the file into a result with its message, the second
 * stores one chosen channel from that result. Failures are judged by the returned flag and the
 * message text.
 */
#include "measure/ir_imports.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class IR_Imports_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side out of each other's directory. Tests
    // within one process share the name, so TearDown has to empty it.
    dir_ = std::filesystem::temp_directory_path() / ("tq_ir_imports_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    in_.assign(IR_CHANNEL_SAMPLES, 0.0f);
    ref_.assign(IR_CHANNEL_SAMPLES, 0.0f);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Write(const char* name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    // Binary mode keeps "\r\n" and sample bytes unchanged, which the byte counts in the messages
    // depend on. The unnamed stream closes at the end of the statement, so the file is complete
    // before its path is returned.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
  }

  // A WAV file with the given format fields and data bytes.
  std::string Wav(const char* name, int channels, int bits, const std::string& data,
                  bool with_fmt = true) {
    // Lowest byte first, as RIFF wants it: 48000 is 0xBB80 and becomes 80 BB 00 00.
    auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The fields add up to the 16 bytes announced in the chunk header: 2 + 2 + 4 + 4 + 2 + 2. Byte
    // rate and block size are left at 0, so the reader has to manage without them.
    std::string fmt = u16(1) + u16(std::uint16_t(channels)) + u32(48000) + u32(0) + u16(0) + u16(std::uint16_t(bits));
    std::string body = "WAVE";
    if (with_fmt) body += "fmt " + u32(16) + fmt;
    body += "data" + u32(std::uint32_t(data.size())) + data;
    // The RIFF size counts from "WAVE" on: 12 data bytes give 4 + 24 + 8 + 12 = 48.
    return Write(name, "RIFF" + u32(std::uint32_t(body.size())) + body);
  }

  std::filesystem::path dir_;
  std::vector<float> in_, ref_;
};

TEST_F(IR_Imports_Test, TextValuesAreScaledAndTheTailEndsTheParse) {
  // More than 18 bytes after the second value: both are read.
  std::string text = "0.5\r\n-0.25\r\n";
  // The second value ends at byte 10 of 32, which leaves 22 bytes after it.
  text += std::string(20, ' ');
  float in[4] = {};
  EXPECT_EQ(Parse_IR_Text(text.data(), text.size(), in), 2);
  // Values are multiplied by 400000, so 0.5 becomes 200000.
  EXPECT_FLOAT_EQ(in[0], 200000.0f);
  EXPECT_FLOAT_EQ(in[1], -100000.0f);
  // Only the two short lines: the first value already ends within the last 18 bytes.
  const std::string short_text = "0.5\r\n-0.25\r\n";
  float in2[4] = {};
  // The text is 12 bytes long and the first value ends at byte 3, so only 9 bytes follow and
  // parsing stops there.
  EXPECT_EQ(Parse_IR_Text(short_text.data(), short_text.size(), in2), 1);
  EXPECT_EQ(in2[1], 0.0f);
}

// Header lines hold no values: column titles (whose letters "e" would read as values) and
// quoted lines are passed over; a value within a data line still counts.
TEST_F(IR_Imports_Test, TextHeaderLinesHoldNoValues) {
  std::string text = "Time Response\n\"Sens -1.5dB\"\n0.5\n  -0.25\n#end 7\n1e-1\n";
  text += std::string(20, ' ');
  float in[8] = {};
  // Only 0.5, -0.25 and 1e-1 count; the -1.5 inside the quotes and the 7 after "#end" must not be
  // taken.
  EXPECT_EQ(Parse_IR_Text(text.data(), text.size(), in), 3);
  EXPECT_FLOAT_EQ(in[0], 200000.0f);
  EXPECT_FLOAT_EQ(in[1], -100000.0f);
  EXPECT_FLOAT_EQ(in[2], 40000.0f);
}

TEST_F(IR_Imports_Test, TextImportReportsSizeAndCount) {
  // The lines take 6 + 6 + 9 bytes and the newlines 30, which makes the 51 bytes of the message.
  const std::string path = Write("ir.txt", "1e-5\r\n2E-5\r\n+3.0e-5\r\n" + std::string(30, '\n'));
  const IR_Text_Import r = Import_IR_Text(path, in_.data(), ref_.data());
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.values, 3);
  // The message gives one point fewer than the three values returned.
  EXPECT_EQ(r.message.text, "File=51 bytes, Data=2 points");
  EXPECT_EQ(r.message.caption, "Warning !! Importing Impulse Response TXT File");
  EXPECT_FLOAT_EQ(in_[2], 12.0f);
  // The import also writes the reference channel, although the file has a single column.
  EXPECT_FLOAT_EQ(ref_[52], 32500.0f);

  const IR_Text_Import missing = Import_IR_Text((dir_ / "none.txt").string(), in_.data(), ref_.data());
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.message.caption, "Unable To Open");
}

TEST_F(IR_Imports_Test, WavSamplesAreThreeByteValuesAfterTheLeadIn) {
  // Two frames of two 3-byte samples: left 0x000100 (256) and -256, right 512 and 0x7FFFFF.
  const std::string data = std::string("\x00\x01\x00" "\x00\x02\x00" "\x00\xFF\xFF" "\xFF\xFF\x7F", 12);
  const IR_Wav_File wav = Read_IR_Wav(Wav("two.wav", 2, 24, data));
  ASSERT_TRUE(wav.ok) << wav.message.text;
  EXPECT_EQ(wav.message.text, "WAV File 12 Bytes, Channels = 2, Bits Per Channel = 24, Sampling = 48000 ");
  EXPECT_EQ(Store_IR_Wav_Samples(wav, true, in_.data(), ref_.data()), 2);
  // The first sample lands at index 50, and the stored value is the 24-bit one divided by 256: 256
  // gives 1.
  EXPECT_FLOAT_EQ(in_[50], 1.0f);
  EXPECT_FLOAT_EQ(in_[51], -1.0f);
  EXPECT_FLOAT_EQ(ref_[51], 32000.0f);
  // With false the second sample of each frame is taken, and it overwrites the first channel's
  // values in the same places.
  EXPECT_EQ(Store_IR_Wav_Samples(wav, false, in_.data(), ref_.data()), 2);
  EXPECT_FLOAT_EQ(in_[50], 2.0f);
  EXPECT_FLOAT_EQ(in_[51], 8388607.0f / 256.0f);
  // Three channels store nothing.
  std::vector<float> untouched(IR_CHANNEL_SAMPLES, 0.0f);
  const IR_Wav_File three = Read_IR_Wav(Wav("three.wav", 3, 24, data));
  EXPECT_EQ(Store_IR_Wav_Samples(three, true, untouched.data(), ref_.data()), 0);
  EXPECT_EQ(untouched[50], 0.0f);
}

TEST_F(IR_Imports_Test, BrokenWavFilesNameTheirFault) {
  struct Row {
    std::string path;
    const char* text;
  } rows[] = {
      {(dir_ / "none.wav").string(), "Failed to open WAV file 3"},
      {Write("text.wav", "not a riff file at all"), "Not a WAV-audio file"},
      {Wav("nofmt.wav", 1, 24, "abc", false), "Unable to locate 'fmt' chunk"},
  };
  // The rows fail one stage later each time: opening, the RIFF header, then the search for the
  // format chunk.
  for (const Row& row : rows) {
    const IR_Wav_File wav = Read_IR_Wav(row.path);
    EXPECT_FALSE(wav.ok);
    EXPECT_EQ(wav.message.text, row.text);
  }
}

}  // namespace
