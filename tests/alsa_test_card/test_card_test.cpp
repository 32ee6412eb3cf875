// The test card as a plain snd_pcm client sees it: what it offers, its clock, and what
// its capture side plays.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>

#include "alsa_test_card/test_card_client.h"
#include "support/test_card.h"

namespace {

constexpr const char* CARD = "tq_card";

class Test_Card_Test : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test's body from running, so no test goes on without the card
  // set up.
  void SetUp() override { ASSERT_TRUE(Use_Test_Card()); }
};

// Copies instead of casting, as a byte pointer promises no int32 alignment.
std::int32_t Read_S32(const std::uint8_t* p) {
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// A 16-bit WAV file of `channels` channels at 48 kHz.
void Write_Wav(const std::string& path, int channels, const std::vector<std::int16_t>& samples) {
  std::ofstream out(path, std::ios::binary);
  // Both helpers write the host's own byte order, which matches WAV's on a little-endian machine
  // only.
  auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const std::uint32_t bytes = std::uint32_t(samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
  // the data header make 36.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(std::uint16_t(channels));
  u32(48000);
  u32(48000u * 2 * std::uint32_t(channels));
  u16(std::uint16_t(2 * channels));
  u16(16);
  out.write("data", 4);
  u32(bytes);
  out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

}  // namespace

// What a multichannel card of ours offers, and nothing else, checked at hw_params.
TEST_F(Test_Card_Test, Offers_Its_Formats_And_Refuses_The_Rest) {
  struct Offer {
    const char* what;
    bool capture;
    Client_Setup setup;
    bool taken;
  };
  // Each refused row strays in one setting, the rest being values that other rows show to be
  // accepted. Channel counts depend on the direction: 10 is fine for capture but not render, 16
  // the reverse. Frame counts of 511 and 4097 sit just outside the accepted 512 and 4096.
  const Offer offers[] = {
      {"render 16 ch S32 96k", false, {16, 96000, SND_PCM_FORMAT_S32_LE, 1024, 2}, true},
      {"render 8 ch S24_3LE 44.1k", false, {8, 44100, SND_PCM_FORMAT_S24_3LE, 4096, 4}, true},
      {"render 2 ch S16 48k", false, {2, 48000, SND_PCM_FORMAT_S16_LE, 512, 3}, true},
      {"capture 10 ch S32 96k", true, {10, 96000, SND_PCM_FORMAT_S32_LE, 2048, 2}, true},
      {"capture 8 ch S24_3LE 48k", true, {8, 48000, SND_PCM_FORMAT_S24_3LE, 1024, 4}, true},
      {"render 10 ch", false, {10, 48000, SND_PCM_FORMAT_S32_LE, 1024, 2}, false},
      {"capture 16 ch", true, {16, 48000, SND_PCM_FORMAT_S32_LE, 1024, 2}, false},
      {"render 4 ch", false, {4, 48000, SND_PCM_FORMAT_S32_LE, 1024, 2}, false},
      {"88.2 kHz", false, {2, 88200, SND_PCM_FORMAT_S32_LE, 1024, 2}, false},
      {"S24_LE in 32 bits", false, {2, 48000, SND_PCM_FORMAT_S24_LE, 1024, 2}, false},
      {"FLOAT_LE", true, {2, 48000, SND_PCM_FORMAT_FLOAT_LE, 1024, 2}, false},
      {"511-frame period", false, {2, 48000, SND_PCM_FORMAT_S32_LE, 511, 2}, false},
      {"4097-frame period", true, {2, 48000, SND_PCM_FORMAT_S16_LE, 4097, 2}, false},
      {"5 periods", false, {2, 48000, SND_PCM_FORMAT_S32_LE, 1024, 5}, false},
      {"1 period", true, {2, 48000, SND_PCM_FORMAT_S32_LE, 1024, 1}, false},
  };
  for (const Offer& o : offers) {
    SCOPED_TRACE(o.what);
    Client_Pcm client(CARD, o.capture);
    // Opening has to work for the refused rows too, so that the refusal is seen to come from the
    // setup.
    ASSERT_EQ(client.Open_Error(), 0);
    const int err = client.Set_Up(o.setup);
    if (o.taken) {
      EXPECT_EQ(err, 0) << snd_strerror(err);
    } else {
      EXPECT_LT(err, 0);
    }
  }
}

// Its clock runs at the rate, a configured drift faster or slower: capture delivers a
// second's frames after a second of CLOCK_MONOTONIC, 5% fast in less.
TEST_F(Test_Card_Test, Clock_Runs_At_The_Rate_With_Its_Drift) {
  struct Clock {
    const char* pcm;
    double factor;
  };
  for (const Clock& c : {Clock{CARD, 1.0}, Clock{"tq_fast", 1.05}}) {
    SCOPED_TRACE(c.pcm);
    Test_Card_State card(c.pcm, true);
    Client_Pcm client(c.pcm, true);
    ASSERT_EQ(client.Set_Up({2, 48000, SND_PCM_FORMAT_S16_LE, 1024, 4}), 0);
    const auto t0 = std::chrono::steady_clock::now();
    // 48 periods of 1024 are 49152 frames: 1.024 s at the plain rate, about 0.975 s at 1.05.
    const Client_Pcm::Run run = client.Stream(48 * 1024);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_EQ(run.end_error, 0);
    // An xrun would break the stream's steady run, and the elapsed time would no longer measure
    // the clock.
    ASSERT_TRUE(run.errors.empty()) << "xrun on a loaded machine";
    const double card_seconds = 48 * 1024 / 48000.0 / c.factor;
    // Only the lower bound holds for both cards: a busy machine can make the client finish late,
    // but never make frames arrive early. The 0.2% leaves room for small timing differences.
    EXPECT_GE(seconds, card_seconds * 0.998) << "capture ran ahead of the card's clock";
    // The fast card also gets an upper bound, about 1.022 s, which shows that the drift took
    // effect; without it a card ignoring its drift would pass.
    if (c.factor > 1) {
      EXPECT_LT(seconds, 48 * 1024 / 48000.0 * 0.998) << "sooner than a card at the plain rate could";
    }
  }
}

// Capture plays a sine, the same on every channel: half scale, 1 kHz.
TEST_F(Test_Card_Test, Capture_Plays_Its_Sine) {
  Client_Pcm client(CARD, true);
  ASSERT_EQ(client.Set_Up({8, 48000, SND_PCM_FORMAT_S32_LE, 512, 2}), 0);
  std::vector<std::int32_t> ch0;
  // A frame is 8 channels of 4 bytes, hence the stride of 32. A failing ASSERT leaves only this
  // callback, not the test's body.
  client.take = [&](const std::uint8_t* data, snd_pcm_uframes_t frames) {
    for (snd_pcm_uframes_t i = 0; i < frames; ++i) {
      const std::int32_t first = Read_S32(data + i * 32);
      for (int ch = 1; ch < 8; ++ch) ASSERT_EQ(Read_S32(data + i * 32 + ch * 4), first);
      ch0.push_back(first);
    }
  };
  ASSERT_EQ(client.Stream(4800).end_error, 0);
  // Stops the test before `ch0[0]` is read from an empty vector; the stream may deliver more than
  // was asked for.
  ASSERT_GE(ch0.size(), 4800u);
  std::int32_t peak = 0;
  for (std::size_t n = 0; n + 48 < ch0.size(); ++n) {
    peak = std::max(peak, ch0[n]);
    // 48000 / 1000 gives the 48 frames. The tolerance of 256 is one step of a 24-bit sample when
    // upper-aligned in 32 bits.
    EXPECT_NEAR(double(ch0[n]), double(ch0[n + 48]), 256.0) << "one cycle is 48 frames";
  }
  EXPECT_NEAR(peak / 2147483648.0, 0.5, 0.001);
  EXPECT_EQ(ch0[0], 0);
}

// Capture plays a WAV file, looped, each channel its own: 16-bit samples come back
// upper-aligned in 32, and channels the file lacks are silent.
TEST_F(Test_Card_Test, Capture_Plays_A_Wav_File) {
  std::vector<std::int16_t> samples;
  for (int f = 0; f < 1000; ++f) {
    // The two ramps differ in slope and sign, so swapped channels or a shifted frame show up. Over
    // 1000 frames they run from -5000 to 5989 and from 3000 down to -3993, inside the 16-bit
    // range.
    samples.push_back(std::int16_t(f * 11 - 5000));
    samples.push_back(std::int16_t(-f * 7 + 3000));
  }
  // Has to be written before the client opens, because the card reads its WAV file once, at open.
  Write_Wav(Test_Card_Dir() + "/source.wav", 2, samples);
  Client_Pcm client("tq_wav", true);
  ASSERT_EQ(client.Open_Error(), 0) << snd_strerror(client.Open_Error());
  ASSERT_EQ(client.Set_Up({8, 48000, SND_PCM_FORMAT_S32_LE, 512, 2}), 0);
  std::int64_t frame = 0;
  client.take = [&](const std::uint8_t* data, snd_pcm_uframes_t frames) {
    for (snd_pcm_uframes_t i = 0; i < frames; ++i, ++frame) {
      // 2560 frames pass the file's end twice, so the jump from frame 999 back to 0 is checked as
      // well.
      const std::size_t f = std::size_t(frame % 1000);
      // Multiplying by 65536 gives the upper-aligned value without shifting a negative number:
      // -5000 becomes -327680000.
      ASSERT_EQ(Read_S32(data + i * 32), std::int32_t(samples[2 * f]) * 65536) << frame;
      ASSERT_EQ(Read_S32(data + i * 32 + 4), std::int32_t(samples[2 * f + 1]) * 65536) << frame;
      for (int ch = 2; ch < 8; ++ch) ASSERT_EQ(Read_S32(data + i * 32 + ch * 4), 0);
    }
  };
  ASSERT_EQ(client.Stream(2560).end_error, 0);
  EXPECT_GE(frame, 2560);
}

// Loopback: capture hears what render played, the configured latency later on the card's
// timeline, frame for frame (channel c from render channel c).
TEST_F(Test_Card_Test, Loopback_Hears_Render_After_Its_Latency) {
  constexpr std::int64_t LATENCY = 480;  // tq_loop's
  Test_Card_State render_state("tq_loop", false, true, 1 << 17);
  Test_Card_State capture_state("tq_loop", true, true, 1 << 17);
  Client_Pcm render("tq_loop", false);
  Client_Pcm capture("tq_loop", true);
  ASSERT_EQ(render.Set_Up({2, 48000, SND_PCM_FORMAT_S32_LE, 1024, 4}), 0);
  ASSERT_EQ(capture.Set_Up({2, 48000, SND_PCM_FORMAT_S32_LE, 1024, 4}), 0);
  render.fill = [](std::uint8_t* data, snd_pcm_uframes_t frames, std::int64_t first) {
    for (snd_pcm_uframes_t i = 0; i < frames; ++i) {
      // The + 1 keeps frame 0 from being zero, so played frames can't be mistaken for silence.
      // Every frame has its own value, which makes an offset wrong by a single frame fail.
      const std::int32_t v[2] = {std::int32_t((first + std::int64_t(i) + 1) * 256),
                                 -std::int32_t((first + std::int64_t(i) + 1) * 512)};
      std::memcpy(data + i * 8, v, 8);
    }
  };
  Client_Pcm::Run render_run;
  // Both streams have to run at the same time, so render gets its own thread; `render_run` is read
  // only after the join.
  std::thread player([&] { render_run = render.Stream(40 * 1024); });
  const Client_Pcm::Run capture_run = capture.Stream(36 * 1024);
  player.join();
  // One fixed offset relates the two streams only while both run unbroken, so after an xrun the
  // comparison would mean nothing.
  if (!render_run.errors.empty() || !capture_run.errors.empty()) {
    GTEST_SKIP() << "an xrun on a loaded machine (render " << render_run.errors.size() << ", capture "
                 << capture_run.errors.size() << "): the frames are not compared";
  }

  // Capture frame c hears card frame capture start + c - LATENCY, and render frame r plays at
  // render start + r. Equating them gives r = c + offset. With starts of 1000 for render and 1200
  // for capture the offset is -280: capture frames 0 to 279 are silent and frame 280 hears render
  // frame 0.
  const std::int64_t offset = capture_state.Status().start_card_frame.load() - LATENCY -
                              render_state.Status().start_card_frame.load();
  const std::int64_t heard = capture_state.Status().frames.load();
  const std::int64_t played = render_state.Status().frames.load();
  // Reading from frame 0 needs a ring that hasn't wrapped; the streams' 36864 and 40960 frames
  // stay well below 1 << 17 = 131072.
  const std::vector<std::int32_t> in = capture_state.Frames(0, heard);
  const std::vector<std::int32_t> out = render_state.Frames(0, played);
  std::int64_t matched = 0;
  for (std::int64_t c = 0; c < heard; ++c) {
    const std::int64_t r = c + offset;
    for (int ch = 0; ch < 2; ++ch) {
      // The ring has 16 samples per frame even for a stereo stream, hence the index. Outside what
      // render played, capture must be exactly zero.
      const std::int32_t want = r >= 0 && r < played ? out[std::size_t(r * TEST_CARD_RING_CHANNELS + ch)] : 0;
      ASSERT_EQ(in[std::size_t(c * TEST_CARD_RING_CHANNELS + ch)], want) << "capture frame " << c;
    }
    matched += r >= 0 && r < played;
  }
  // Guards against an empty success: with an offset far off, every frame would be expected silent
  // and a mute capture would pass.
  EXPECT_GT(matched, 20 * 1024) << "offset " << offset;
}
