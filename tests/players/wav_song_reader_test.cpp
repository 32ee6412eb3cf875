/*
 * Drives the WAV song loader with real files, most of them made on the spot by the sox tool, and
 * compares its results with sox's own raw output. The fixture writes every generated file into a
 * temporary folder. Damage is done by patching or cutting the bytes of a good file at offsets
 * found by searching for chunk ids, then writing the result under a new name. Successful loads are
 * judged on format fields and sample bytes, refusals on the code, message text and emptiness of
 * the song.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "players/wav_song_reader.h"
#include "records/records_test_support.h"

using namespace records_test;

namespace {

// Handed to the loader as the caller's wording for a failed open. The refusal tests expect other
// texts, so its appearance there would show that the reader never got past opening.
const std::string kOpenText = "Failed to open WAV file 2";

class Wav_Song_Reader_Test : public ::testing::Test {
 protected:
  // A song made by sox: `seconds` of a sine in the given format.
  std::string Sox(const std::string& name, int rate, int bits, int channels,
                  const char* encoding = "signed-integer", const char* seconds = "0.05") {
    const std::string path = dir_.File(name);
    // The null input (-n) with synth needs no source file. Error output is thrown away, so the
    // exit status is the sole sign of trouble and the expectation below names sox for whoever
    // lacks it.
    const std::string command = "sox -q -n -r " + std::to_string(rate) + " -e " + encoding +
                                " -b " + std::to_string(bits) + " -c " + std::to_string(channels) +
                                " '" + path + "' synth " + seconds + " sine 440 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << "sox is needed (scripts/install-deps.sh)";
    return path;
  }
  // Lets sox strip the headers, which gives a reference for the sample bytes that does not depend
  // on the reader under test.
  std::vector<unsigned char> Raw_Samples(const std::string& wav) {
    const std::string raw = wav + ".raw";
    const std::string command = "sox -q '" + wav + "' -t raw '" + raw + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return Read_Bytes(raw);
  }
  // Offset of a chunk's id in a file made by sox (sox writes the chunks in order).
  static std::size_t Chunk_At(const std::vector<unsigned char>& b, const char* id) {
    // Starts after the 12 bytes of "RIFF", the size and "WAVE". This is a plain byte search, not a
    // walk over chunk sizes; the bound keeps the four compared bytes inside the vector.
    for (std::size_t i = 12; i + 4 <= b.size(); ++i) {
      if (std::memcmp(&b[i], id, 4) == 0) return i;
    }
    ADD_FAILURE() << id << " not found";
    return 0;
  }
  static void Put16(std::vector<unsigned char>& b, std::size_t at, unsigned v) {
    // WAV fields are little-endian, so the low byte goes first: 20 is stored as 0x14, 0x00.
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
  }
  static void Put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
  }
  std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) {
    const std::string path = dir_.File(name);
    Write_Bytes(path, bytes.data(), bytes.size());
    return path;
  }

  Temp_Folder dir_;
};

TEST_F(Wav_Song_Reader_Test, Accepted_Formats_Load_Their_Samples_Whole) {
  struct Case {
    int rate, bits, channels;
    int sampling_index, input_layout;
    bool samples_24_bit;
  };
  // The sampling index follows the rate (44100, 48000, 96000 give 0, 1, 2), and the layout follows
  // the channels (two give 0, six give 3).
  const Case cases[] = {
      {44100, 16, 2, 0, 0, false}, {48000, 16, 2, 1, 0, false}, {96000, 16, 2, 2, 0, false},
      {44100, 24, 2, 0, 0, true},  {96000, 24, 2, 2, 0, true},  {48000, 24, 6, 1, 3, true},
      {96000, 24, 6, 2, 3, true},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.rate) + "_" + std::to_string(c.bits) + "_" +
                             std::to_string(c.channels) + ".wav";
    SCOPED_TRACE(name);
    const std::string path = Sox(name, c.rate, c.bits, c.channels);
    Wav_Song song;
    const Checked_Result r = Load_Wav_Song(path, kOpenText, &song);
    ASSERT_TRUE(r.ok()) << r.message.text;
    EXPECT_EQ(song.format.sample_rate, c.rate);
    EXPECT_EQ(song.format.channels, c.channels);
    // Bytes per frame over all channels: 2 * 16 / 8 = 4 for 16-bit stereo, 6 * 24 / 8 = 18 for six
    // channels of 24 bits.
    EXPECT_EQ(song.format.block_align, c.channels * c.bits / 8);
    EXPECT_EQ(song.format.sampling_index, c.sampling_index);
    EXPECT_EQ(song.format.input_layout, c.input_layout);
    EXPECT_EQ(song.format.samples_24_bit, c.samples_24_bit);
    const auto raw = Raw_Samples(path);
    // Must stop the test on a mismatch, because the comparison after it reads raw.size() bytes
    // from the song's buffer.
    ASSERT_EQ(song.size, raw.size());
    EXPECT_EQ(std::memcmp(song.data.get(), raw.data(), raw.size()), 0);
    // Two zero bytes follow the samples, so the buffer is at least size + 2 bytes long although
    // size counts the samples alone.
    EXPECT_EQ(song.data[song.size], 0);
    EXPECT_EQ(song.data[song.size + 1], 0);
  }
}

TEST_F(Wav_Song_Reader_Test, Formats_Made_By_Sox_That_Are_Refused) {
  struct Case {
    const char* name;
    int rate, bits, channels;
    const char* encoding;
    int code;
    const char* text;
  };
  // Each text carries the value that was refused. Six channels pass at 24 bits but not at 16, and
  // that refusal is reported as a channel error, not a bit-depth one.
  const Case cases[] = {
      {"88k.wav", 88200, 24, 2, "signed-integer", WAV_BAD_RATE, "Sampling = 88200"},
      {"32k.wav", 32000, 16, 2, "signed-integer", WAV_BAD_RATE, "Sampling = 32000"},
      {"mono.wav", 44100, 16, 1, "signed-integer", WAV_BAD_CHANNELS, "Channels = 1"},
      {"three.wav", 48000, 24, 3, "signed-integer", WAV_BAD_CHANNELS, "Channels = 3"},
      {"six16.wav", 48000, 16, 6, "signed-integer", WAV_BAD_CHANNELS, "Channels = 6"},
      {"eight.wav", 44100, 8, 2, "unsigned-integer", WAV_BAD_BITS, "Bits Per Channel = 8"},
      {"float.wav", 48000, 32, 2, "floating-point", WAV_BAD_BITS, "Bits Per Channel = 32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Sox(c.name, c.rate, c.bits, c.channels, c.encoding);
    Wav_Song song;
    const Checked_Result r = Load_Wav_Song(path, kOpenText, &song);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.message.text, c.text);
    EXPECT_EQ(r.message.caption, TQ_MESSAGE_CAPTION);
    EXPECT_EQ(r.message.style, std::uint32_t(MB_OK)) << "format texts carry no icon";
    EXPECT_EQ(song.data, nullptr);
  }
}

TEST_F(Wav_Song_Reader_Test, Damaged_Files_Are_Refused_With_Their_Texts) {
  const auto good = Read_Bytes(Sox("good.wav", 48000, 24, 2));
  const std::size_t fmt = Chunk_At(good, "fmt ");
  const std::size_t data = Chunk_At(good, "data");
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    int code;
    const char* text;
  };
  std::vector<Case> cases;
  auto edit = [&](const char* name, int code, const char* text, auto change) {
    // Works on a fresh copy, so every case holds exactly one kind of damage and the offsets found
    // in the good file stay valid.
    std::vector<unsigned char> b = good;
    change(b);
    cases.push_back({name, b, code, text});
  };
  edit("truncated header", WAV_NOT_RIFF_WAVE, "Not a WAV-audio file", [](auto& b) { b.resize(10); });
  edit("not RIFF", WAV_NOT_RIFF_WAVE, "Not a WAV-audio file", [](auto& b) { b[0] = 'R'; b[1] = 'X'; });
  edit("form not WAVE", WAV_NOT_RIFF_WAVE, "Not a WAV-audio file", [](auto& b) { b[8] = 'X'; });
  edit("no fmt", WAV_NO_FMT, "Unable to locate 'fmt' chunk", [&](auto& b) { b[fmt] = 'x'; });
  // A PCM format body takes 16 bytes, so a declared size of 14 cannot hold the bits-per-sample
  // field at offset 14.
  edit("short fmt", WAV_BAD_FMT, "Error reading 'fmt' chunk", [&](auto& b) { Put32(b, fmt + 4, 14); });
  // Keeps the 8-byte chunk header and 10 bytes of body, while the header still declares the full
  // size.
  edit("fmt past the end", WAV_BAD_FMT, "Error reading 'fmt' chunk", [&](auto& b) { b.resize(fmt + 8 + 10); });
  // The block align stays at 6, which no longer fits 20 bits, yet the expected answer is the
  // bit-depth text: that check has to win.
  edit("20 bits", WAV_BAD_BITS, "Bits Per Channel = 20", [&](auto& b) { Put16(b, fmt + 8 + 14, 20); });
  // Two channels of 24 bits need 2 * 24 / 8 = 6 bytes a frame, so 8 contradicts the other fields.
  edit("block align", WAV_BAD_FMT, "Error reading 'fmt' chunk", [&](auto& b) { Put16(b, fmt + 8 + 12, 8); });
  edit("ADPCM tag", WAV_BAD_FMT, "Error reading 'fmt' chunk", [&](auto& b) { Put16(b, fmt + 8, 2); });
  edit("no data", WAV_NO_DATA, "Unable to locate 'data' chunk", [&](auto& b) { b[data] = 'x'; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Wav_Song song;
    const Checked_Result r = Load_Wav_Song(Write(std::string(c.name) + ".wav", c.bytes), kOpenText, &song);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.message.text, c.text);
    EXPECT_EQ(song.data, nullptr);
    EXPECT_EQ(song.size, 0u);
  }
}

TEST_F(Wav_Song_Reader_Test, Data_Is_Limited_To_The_Whole_Frames_In_The_File) {
  auto bytes = Read_Bytes(Sox("cut.wav", 44100, 24, 2));
  const std::size_t data = Chunk_At(bytes, "data");
  const std::size_t frames_kept = 100;
  // Leaves 604 bytes after the data header. 604 / 6 gives 100 whole frames, so 600 bytes load and
  // the last 4 are dropped, whatever size the chunk header declares.
  bytes.resize(data + 8 + frames_kept * 6 + 4);  // a part frame at the end
  Wav_Song song;
  ASSERT_TRUE(Load_Wav_Song(Write("cut2.wav", bytes), kOpenText, &song).ok());
  EXPECT_EQ(song.size, frames_kept * 6);

  Put32(bytes, data + 4, 0x7FFFFFF0);  // a size far beyond the file
  ASSERT_TRUE(Load_Wav_Song(Write("huge.wav", bytes), kOpenText, &song).ok());
  EXPECT_EQ(song.size, frames_kept * 6);
}

TEST_F(Wav_Song_Reader_Test, Chunks_Before_Data_With_Odd_Sizes_And_The_Extensible_Form) {
  // A 24-bit six-channel file from sox is written in the extensible form.
  auto bytes = Read_Bytes(Sox("ext.wav", 48000, 24, 6));
  const std::size_t fmt = Chunk_At(bytes, "fmt ");
  // The patch at the end of this test relies on the extensible layout, so a sox that wrote another
  // form must stop it here.
  ASSERT_EQ(bytes[fmt + 8] | (bytes[fmt + 9] << 8), 0xFFFE);
  // Insert an odd-sized chunk with its pad byte between "fmt " and the rest.
  const std::size_t after_fmt = fmt + 8 + (bytes[fmt + 4] | (bytes[fmt + 5] << 8));
  // The declared size is 3 but the chunk fills 4 bytes after its header. A reader that stepped by
  // 3 would land on the pad byte and misread every later chunk id.
  const unsigned char odd[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  bytes.insert(bytes.begin() + after_fmt, std::begin(odd), std::end(odd));
  // The RIFF size counts everything after its own 8-byte header, so it has to grow with the
  // insertion.
  Put32(bytes, 4, std::uint32_t(bytes.size() - 8));
  Wav_Song song;
  const Checked_Result r = Load_Wav_Song(Write("odd.wav", bytes), kOpenText, &song);
  ASSERT_TRUE(r.ok()) << r.message.text;
  EXPECT_EQ(song.format.channels, 6);
  const auto raw = Raw_Samples(dir_.File("ext.wav"));
  ASSERT_EQ(song.size, raw.size());
  EXPECT_EQ(std::memcmp(song.data.get(), raw.data(), raw.size()), 0);

  // Offset 24 of the format body is where the subformat GUID begins, after 16 basic bytes, the
  // extension size, the valid bits and the channel mask; its first two bytes hold the real format
  // tag.
  Put16(bytes, fmt + 8 + 24, 3);  // extensible IEEE float
  EXPECT_EQ(Load_Wav_Song(Write("extfloat.wav", bytes), kOpenText, &song).code, WAV_BAD_FMT);
}

TEST_F(Wav_Song_Reader_Test, Names_And_Opening) {
  struct Case {
    const char* path;
    bool accepted;
  };
  // Only the last three letters count, in either case: "awav" passes without a dot, ".wave" ends
  // in "ave" and fails, and "wa" is too short.
  const Case names[] = {{"a.wav", true}, {"a.WaV", true}, {"awav", true}, {"a.wave", false},
                        {"wa", false},   {"a.mp3", false}};
  for (const Case& c : names) EXPECT_EQ(Has_Wav_Name(c.path), c.accepted) << c.path;

  Wav_Song_Header header;
  // The name is judged before the open result counts, so the caller's open text does not show up
  // in this answer.
  Checked_Result r = Read_Wav_Song_Header("/music/song.wave", kOpenText, &header);
  EXPECT_EQ(r.code, WAV_BAD_NAME);
  EXPECT_EQ(r.message.text, "/music/song.wave file is not a WAV file");
  EXPECT_EQ(r.message.style, WARNING_BOX);
  r = Read_Wav_Song_Header(dir_.File("missing.wav"), "Failed to open file", &header);
  EXPECT_EQ(r.code, WAV_OPEN_FAILED);
  EXPECT_EQ(r.message.text, "Failed to open file");
  EXPECT_EQ(r.message.style, WARNING_BOX);
}

}  // namespace
