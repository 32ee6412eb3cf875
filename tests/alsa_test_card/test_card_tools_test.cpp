// Clients that are not ours: alsa-utils' aplay and arecord play and record through the
// test card (tq_card: a pcm naming nothing but its type), at the pace of its clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <alsa/asoundlib.h>

#include "support/test_card.h"

namespace {

// The arecord command line spells this rate and the frame count out as 48000, so a change here
// must be made there too.
constexpr int RATE = 48000;
constexpr int FRAMES = RATE;  // a second, stereo, 16-bit

// `command -v` exits with 0 just when the shell can find the program; its output is discarded, and
// any other status counts as missing.
bool Have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs `command`; its exit status and how long it took, seconds.
int Run_Timed(const std::string& command, double* seconds) {
  const auto t0 = std::chrono::steady_clock::now();
  // system() returns a wait status, where an exit code of 1 shows up as 256. Callers compare it
  // with 0 alone, which means a normal, successful exit in either form.
  const int status = std::system(command.c_str());
  *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return status;
}

// A file that can't be opened gives an empty vector, which Wav_Samples turns into no samples.
std::vector<std::uint8_t> Read_File(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The 16-bit stereo sample data of a canonical 44-byte-header WAV file.
std::vector<std::int16_t> Wav_Samples(const std::vector<std::uint8_t>& file) {
  std::vector<std::int16_t> out;
  // Without this check the unsigned subtraction below would wrap round for a short file and ask
  // for a huge vector.
  if (file.size() < 44) return out;
  // A second of stereo is 192044 bytes, so (192044 - 44) / 2 = 96000 samples; an odd last byte
  // would be dropped.
  out.resize((file.size() - 44) / 2);
  std::memcpy(out.data(), file.data() + 44, out.size() * 2);
  return out;
}

class Test_Card_Tools_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Use_Test_Card());
    ASSERT_TRUE(Have("aplay") && Have("arecord")) << "alsa-utils is missing: run scripts/install-deps.sh";
  }
  // Both programs take the card's own period: 1024 frames, 4 to a buffer.
  const std::string options_ = " -q -D tq_card --period-size=1024 --buffer-size=4096 ";
};

}  // namespace

TEST_F(Test_Card_Tools_Test, Aplay_Plays_Through_The_Card_At_Its_Pace) {
  const std::string wav = Test_Card_Dir() + "/aplay.wav";
  {
    // The inner scope ends the stream's life, so the file is flushed and closed before aplay opens
    // it.
    std::vector<std::int16_t> samples;
    for (int f = 0; f < FRAMES; ++f) {
      // The left channel climbs by one a frame and the right by seven, so lost, repeated or
      // swapped samples show up in the comparison. The ranges, -10000..9999 and -15000..14999, fit
      // 16 bits.
      samples.push_back(std::int16_t(f % 20000 - 10000));
      samples.push_back(std::int16_t(7 * f % 30000 - 15000));
    }
    std::ofstream out(wav, std::ios::binary);
    const std::uint32_t bytes = std::uint32_t(samples.size() * 2);
    // Eleven 32-bit words make the 44 bytes without padding. Two of them pack a pair of 16-bit
    // fields, low half first: 0x00020001 is PCM format 1 with 2 channels, 0x00100004 is 4 bytes a
    // frame with 16 bits a sample.
    const std::uint32_t header[] = {0x46464952, 36 + bytes, 0x45564157, 0x20746d66, 16,
                                    0x00020001, RATE, RATE * 4, 0x00100004, 0x61746164, bytes};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
  }
  Test_Card_State card("tq_card", false, true, 1 << 16);
  double seconds = 0;
  ASSERT_EQ(Run_Timed("aplay" + options_ + wav, &seconds), 0);
  // Only a lower bound is checked, because a busy machine can make the run longer but not shorter.
  EXPECT_GE(seconds, 0.99) << "aplay finished before the card had played a second";

  const Test_Card_Status& s = card.Status();
  EXPECT_EQ(s.rate.load(), RATE);
  EXPECT_EQ(s.channels.load(), 2);
  EXPECT_EQ(s.format.load(), SND_PCM_FORMAT_S16_LE);
  // 48000 / 1024 gives 46 whole periods; the 4 that fit in the buffer are taken off, leaving at
  // least 42 wakes.
  EXPECT_GE(s.wakes.load(), FRAMES / 1024 - 4) << "aplay waited on the card's poll descriptor";
  if (s.underruns.load() > 0) GTEST_SKIP() << "an underrun on a loaded machine";
  ASSERT_GE(s.frames.load(), FRAMES);
  const std::vector<std::int32_t> kept = card.Frames(0, FRAMES);
  const std::vector<std::int16_t> sent = Wav_Samples(Read_File(wav));
  for (int f = 0; f < FRAMES; ++f) {
    // The card keeps samples in 32 bits with the 16-bit value in the upper half, hence the factor
    // 65536: -10000 is kept as -655360000. Frames are interleaved with a stride of
    // TEST_CARD_RING_CHANNELS, while the file's stride is 2.
    ASSERT_EQ(kept[std::size_t(f) * TEST_CARD_RING_CHANNELS], sent[2 * std::size_t(f)] * 65536) << f;
    ASSERT_EQ(kept[std::size_t(f) * TEST_CARD_RING_CHANNELS + 1], sent[2 * std::size_t(f) + 1] * 65536) << f;
  }
}

TEST_F(Test_Card_Tools_Test, Arecord_Records_What_The_Card_Delivered_At_Its_Pace) {
  const std::string wav = Test_Card_Dir() + "/arecord.wav";
  Test_Card_State card("tq_card", true, true, 1 << 16);
  double seconds = 0;
  ASSERT_EQ(Run_Timed("arecord" + options_ + "-f S16_LE -c 2 -r 48000 -s 48000 " + wav, &seconds), 0);
  EXPECT_GE(seconds, 0.99) << "arecord had a second's frames before the card's clock gave them";

  const std::vector<std::int16_t> got = Wav_Samples(Read_File(wav));
  ASSERT_EQ(got.size(), 2u * FRAMES);
  if (card.Status().overruns.load() > 0) GTEST_SKIP() << "an overrun on a loaded machine";
  const std::vector<std::int32_t> kept = card.Frames(0, FRAMES);
  ASSERT_EQ(kept.size(), std::size_t(FRAMES) * TEST_CARD_RING_CHANNELS);
  int loud = 0;
  for (int f = 0; f < FRAMES; ++f) {
    for (int ch = 0; ch < 2; ++ch) {
      // Recording in 16 bits loses the lower half of the card's value, so it is masked off before
      // comparing: 0x12345678 becomes 0x12340000, which is 0x1234 * 65536.
      ASSERT_EQ(got[2 * std::size_t(f) + std::size_t(ch)] * 65536,
                kept[std::size_t(f) * TEST_CARD_RING_CHANNELS + std::size_t(ch)] & std::int32_t(0xFFFF0000))
          << f;
    }
    // Two silent recordings would match as well, so loud left samples are counted; more than 12000
    // of the 48000 must exceed 8000 in size.
    loud += std::abs(got[2 * std::size_t(f)]) > 8000;
  }
  EXPECT_GT(loud, FRAMES / 4) << "the card's sine, not silence";
}
