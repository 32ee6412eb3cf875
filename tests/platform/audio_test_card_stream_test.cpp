// Our ALSA streams on the test card: alsa-lib loads the card as a plugin, so these run
// the real snd_pcm_* path (hw and sw params, poll descriptors, writes and reads) against
// a clock in real time, and read back what crossed the card.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_stream.h"
#include "platform/threads.h"
#include "support/test_card.h"

namespace {

// Drives render and capture streams against the test card and judges them from both ends: by what
// the stream calls return and by the counters and frames that the card keeps in Test_Card_State. A
// streaming run goes through open, Initialize, Set_Event_Handle and Start, then repeats
// Wait_Packet, get buffer, release buffer. Rendered samples come from Pattern, which can be
// computed again from frame and channel, so the kept frames are checked without storing what was
// sent. The remaining tests cover refused formats and periods, injected faults and a card that
// disappears. Card state is set up before the stream opens, so that faults are in place when it
// runs.
constexpr const char* CARD = "tq_card";

struct Stream_Case {
  const char* name;
  Audio_Direction direction;
  int channels, container_bits, rate;
  std::uint32_t period;
};
void PrintTo(const Stream_Case& c, std::ostream* out) { *out << c.name; }

// Valid bits follow from the container: 32-bit cases carry 24 valid bits, others 16. That is why
// the cases named 24bit below give 32 as their container size.
Audio_Format Format_Of(const Stream_Case& c) {
  Audio_Format f;
  f.channels = c.channels;
  f.sample_rate = c.rate;
  f.container_bits = c.container_bits;
  f.valid_bits = c.container_bits == 32 ? 24 : 16;
  return f;
}

// A sample no frame repeats soon and none is zero, upper-aligned, exact in 16 bits.
std::int32_t Pattern(std::int64_t frame, int channel) {
  // The value before the shift lies in 1..32000, so the shifted result stays below 2^31 and its
  // low 16 bits are zero. Frame 0 of channel 1 gives 1014 << 16. As 7 and 32000 share no factor, a
  // channel repeats only after 32000 frames, and a packet lost, doubled or shifted shows up as a
  // mismatch.
  return std::int32_t(((frame * 7 + channel * 1013) % 32000 + 1) << 16);
}

// Takes the upper-aligned form for both containers. A 16-bit container stores the top half, so
// 0x03F60000 is written as 0x03F6. Copying by memcpy asks no alignment of the byte pointer.
void Put_Sample(std::uint8_t* p, std::int32_t upper, int container_bits) {
  if (container_bits == 16) {
    const auto v = std::int16_t(upper >> 16);
    std::memcpy(p, &v, 2);
  } else {
    std::memcpy(p, &upper, 4);
  }
}

std::int32_t Get_Sample(const std::uint8_t* p, int container_bits) {
  if (container_bits == 16) {
    std::int16_t v;
    std::memcpy(&v, p, 2);
    // Goes through unsigned types so that a negative sample is neither sign-extended nor shifted
    // as a negative number: -2 is 0xFFFE and becomes 0xFFFE0000, which is the form Put_Sample
    // takes.
    return std::int32_t(std::uint32_t(std::uint16_t(v)) << 16);
  }
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

class Test_Card_Stream_Test : public ::testing::TestWithParam<Stream_Case> {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no stream is opened without the
  // card's configuration.
  void SetUp() override { ASSERT_TRUE(Use_Test_Card()) << "no test card configuration"; }
};

}  // namespace

// One second through the card: what render wrote is what the card kept, frame for frame;
// what capture read is what the card delivered (its sine); and the card set the pace.
TEST_P(Test_Card_Stream_Test, Streams_A_Second_Paced_By_The_Card) {
  const Stream_Case c = GetParam();
  const bool capture = c.direction == Audio_Direction::Capture;
  // 1 << 17 is 131072 frames. Render stops on a whole packet, so at 96 kHz it writes 94 * 1024 =
  // 96256 frames, a little over a second, and these still fit.
  Test_Card_State card(CARD, capture, true, 1 << 17);  // a second at 96 kHz
  ASSERT_TRUE(card.Mapped()) << card.Path();

  std::unique_ptr<Audio_Stream> stream;
  ASSERT_EQ(Open_Audio_Stream(c.direction, CARD, &stream), S_OK);
  const Audio_Format format = Format_Of(c);
  // The period travels as a duration and has to come back as the same frame count, which the
  // buffer size check below proves. 4096 frames at 44100 Hz is not a round time, so rounding is
  // put to the test too.
  const std::int64_t duration = Audio_Frames_To_Duration(c.period, c.rate);
  ASSERT_EQ(stream->Is_Format_Supported(format), S_OK) << stream->Supported_Formats_Text();
  ASSERT_EQ(stream->Initialize(format, duration, duration), S_OK);
  Auto_Reset_Event event;
  ASSERT_EQ(stream->Set_Event_Handle(&event), S_OK);
  std::uint32_t frames = 0;
  ASSERT_EQ(stream->Get_Buffer_Size(&frames), S_OK);
  ASSERT_EQ(frames, c.period);
  EXPECT_EQ(card.Status().channels.load(), c.channels);
  EXPECT_EQ(card.Status().rate.load(), c.rate);
  EXPECT_EQ(card.Status().period_size.load(), c.period);

  // align steps from frame to frame and bytes from channel to channel. With 16 channels in 32-bit
  // containers, channel 3 of frame 2 begins at 2 * 64 + 3 * 4 = 140.
  const int align = format.Block_Align();
  const int bytes = c.container_bits / 8;
  // Counts frames and is also the position in the pattern, so each packet continues where the last
  // one ended.
  std::int64_t written = 0;
  std::vector<std::int32_t> read;  // capture: what we were given, upper-aligned
  std::uint8_t* data = nullptr;
  // Holds data by reference, so Get_Render_Buffer must have set it for the current packet before
  // each call. It fills a whole packet of frames and moves written on.
  auto write_packet = [&] {
    for (std::uint32_t i = 0; i < frames; ++i) {
      for (int ch = 0; ch < c.channels; ++ch) {
        Put_Sample(data + i * align + ch * bytes, Pattern(written + i, ch), c.container_bits);
      }
    }
    written += frames;
  };
  if (!capture) {  // a first packet before the start, so the card has only our frames
    ASSERT_EQ(stream->Get_Render_Buffer(frames, &data), S_OK);
    write_packet();
    ASSERT_EQ(stream->Release_Render_Buffer(frames, 0), S_OK);
  }
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(stream->Start(), S_OK);
  const std::int64_t second = c.rate;
  // Both directions end at the first packet that reaches a second of frames. For render the packet
  // written before Start counts: 44100 frames in packets of 4096 take 11 packets, 45056 frames in
  // all.
  while ((capture ? std::int64_t(read.size()) / c.channels : written) < second) {
    ASSERT_EQ(stream->Wait_Packet(2000), Wait_Result::Signalled);
    if (!capture) {
      const Audio_Result r = stream->Get_Render_Buffer(frames, &data);
      ASSERT_EQ(r, S_OK) << Audio_Result_Name(r);
      write_packet();
      ASSERT_EQ(stream->Release_Render_Buffer(frames, 0), S_OK);
      continue;
    }
    std::uint32_t got = 0, flags = 0;
    const Audio_Result r = stream->Get_Capture_Buffer(&data, &got, &flags);
    // Tests for success rather than S_OK, because an empty buffer is reported by a success code of
    // its own.
    ASSERT_TRUE(Audio_Succeeded(r)) << Audio_Result_Name(r);
    // Woken before a whole period was in (a loaded machine): nothing is held, so nothing is
    // released; wait again.
    if (r == AUDCLNT_S_BUFFER_EMPTY) continue;
    for (std::uint32_t i = 0; i < got; ++i) {
      for (int ch = 0; ch < c.channels; ++ch) {
        read.push_back(Get_Sample(data + i * align + ch * bytes, c.container_bits));
      }
    }
    ASSERT_EQ(stream->Release_Capture_Buffer(got), S_OK);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_EQ(stream->Stop(), S_OK);
  // The stream is destroyed before the card's counters and frames are read, so it cannot change
  // them during the comparison. The card state was declared first and outlives it.
  stream.reset();

  const Test_Card_Status& s = card.Status();
  // Render may run up to a buffer ahead of the card, capture never ahead of it.
  const double played = double(second - (capture ? 0 : 2 * std::int64_t(c.period))) / c.rate;
  EXPECT_GE(seconds, played * 0.99) << "faster than the card's clock";
  // A recovered xrun starts the card again and loses wakes, so the counts below mean
  // something only in a run without one.
  const std::int64_t xruns = s.underruns.load() + s.overruns.load();
  if (xruns > 0) {
    GTEST_SKIP() << xruns << " xruns on a loaded machine (latest wake " << s.wake_late_max_ns.load() / 1000
                 << " us late): the frames are not compared";
  }
  EXPECT_EQ(s.starts.load(), 1);
  // Whole periods in a second, less two for the edges of the run: 96000 / 1024 gives 93, so at
  // least 91 wakes.
  EXPECT_GE(s.wakes.load(), second / c.period - 2) << "the owner woke by the card's poll descriptor";
  if (capture) {
    const std::int64_t n = std::int64_t(read.size()) / c.channels;
    ASSERT_EQ(s.frames.load(), n);
    // Kept frames are TEST_CARD_RING_CHANNELS wide whatever the stream's channel count, so the two
    // buffers below are indexed with different strides.
    const std::vector<std::int32_t> kept = card.Frames(0, n);
    ASSERT_EQ(std::int64_t(kept.size()), n * TEST_CARD_RING_CHANNELS);
    std::int32_t peak = 0;
    for (std::int64_t f = 0; f < n; ++f) {
      for (int ch = 0; ch < c.channels; ++ch) {
        const std::int32_t want = kept[std::size_t(f * TEST_CARD_RING_CHANNELS + ch)];
        // A 16-bit stream delivers only the top half of a sample, so the card's copy loses its low
        // half before the comparison: 0x12345678 is expected as 0x12340000. A mask of -1 compares
        // all bits.
        const std::int32_t mask = c.container_bits == 16 ? std::int32_t(0xFFFF0000) : -1;
        ASSERT_EQ(read[std::size_t(f * c.channels + ch)], want & mask) << "frame " << f << " ch " << ch;
        peak = std::max(peak, want);
      }
    }
    // Dividing by 2^31 makes full scale 1.0. Without this check, silence on both sides would
    // compare equal and pass.
    EXPECT_NEAR(peak / 2147483648.0, 0.5, 0.01) << "the card's sine at half scale";
  } else {
    // All packets must have crossed the card, including the frames of the last one that lie beyond
    // the second.
    ASSERT_EQ(s.frames.load(), written);
    const std::vector<std::int32_t> kept = card.Frames(0, written);
    for (std::int64_t f = 0; f < written; ++f) {
      for (int ch = 0; ch < TEST_CARD_RING_CHANNELS; ++ch) {
        // Ring channels that the stream does not have must hold zero. Pattern yields no zero, so a
        // dropped channel cannot pass for an unused one.
        const std::int32_t want = ch < c.channels ? Pattern(f, ch) : 0;
        ASSERT_EQ(kept[std::size_t(f * TEST_CARD_RING_CHANNELS + ch)], want) << "frame " << f << " ch " << ch;
      }
    }
  }
}

// The name of each case becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, Test_Card_Stream_Test,
    ::testing::Values(Stream_Case{"Render_16ch_24bit_96k", Audio_Direction::Render, 16, 32, 96000, 1024},
                      Stream_Case{"Render_8ch_24bit_48k", Audio_Direction::Render, 8, 32, 48000, 512},
                      Stream_Case{"Render_2ch_16bit_44k", Audio_Direction::Render, 2, 16, 44100, 4096},
                      Stream_Case{"Capture_10ch_24bit_96k", Audio_Direction::Capture, 10, 32, 96000, 1024},
                      Stream_Case{"Capture_2ch_16bit_48k", Audio_Direction::Capture, 2, 16, 48000, 2048}),
    [](const ::testing::TestParamInfo<Stream_Case>& info) { return std::string(info.param.name); });

// What the card does not offer, it refuses through our layer as a card would.
TEST(Test_Card_Refusals_Test, Refuses_What_It_Does_Not_Offer) {
  ASSERT_TRUE(Use_Test_Card());
  struct Refusal {
    const char* what;
    Audio_Direction direction;
    int channels, rate;
    std::uint32_t period;
    // Channels and rate belong to Audio_Format, so Is_Format_Supported can refuse them. The period
    // is not part of it and first appears in the durations given to Initialize.
    bool format_refused;  // else refused at Initialize
  };
  const Refusal cases[] = {
      {"12 render channels", Audio_Direction::Render, 12, 48000, 1024, true},
      {"16 capture channels", Audio_Direction::Capture, 16, 48000, 1024, true},
      {"32 kHz", Audio_Direction::Render, 2, 32000, 1024, true},
      {"256-frame period", Audio_Direction::Render, 8, 48000, 256, false},
      {"8192-frame period", Audio_Direction::Capture, 2, 48000, 8192, false},
  };
  for (const Refusal& r : cases) {
    SCOPED_TRACE(r.what);
    std::unique_ptr<Audio_Stream> stream;
    ASSERT_EQ(Open_Audio_Stream(r.direction, CARD, &stream), S_OK);
    Audio_Format f;
    f.channels = r.channels;
    f.sample_rate = r.rate;
    if (r.format_refused) {
      EXPECT_EQ(stream->Is_Format_Supported(f), AUDCLNT_E_UNSUPPORTED_FORMAT);
      continue;
    }
    // The format has to be accepted here, so that a failure of Initialize can be put down to the
    // period.
    ASSERT_EQ(stream->Is_Format_Supported(f), S_OK);
    const std::int64_t duration = Audio_Frames_To_Duration(r.period, r.rate);
    // Any failure code will do; the test does not fix which one a bad period gives.
    EXPECT_TRUE(Audio_Failed(stream->Initialize(f, duration, duration)));
  }
}

// An xrun or a suspend the card injects mid-run: our stream recovers, counts it, and every
// packet after it goes on as before.
TEST(Test_Card_Recovery_Test, Recovers_And_Counts_An_Injected_Fault) {
  ASSERT_TRUE(Use_Test_Card());
  struct Fault {
    const char* what;
    Audio_Direction direction;
    // A pointer to the control word to set, so that one loop serves both xruns and suspends.
    Test_Card_Word Test_Card_Control::*at;
  };
  const Fault faults[] = {
      {"render xrun", Audio_Direction::Render, &Test_Card_Control::xrun_at},
      {"capture xrun", Audio_Direction::Capture, &Test_Card_Control::xrun_at},
      {"render suspend", Audio_Direction::Render, &Test_Card_Control::suspend_at},
      {"capture suspend", Audio_Direction::Capture, &Test_Card_Control::suspend_at},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.what);
    const bool capture = f.direction == Audio_Direction::Capture;
    Test_Card_State card(CARD, capture);
    (card.Control().*f.at).store(10);
    std::unique_ptr<Audio_Stream> stream;
    ASSERT_EQ(Open_Audio_Stream(f.direction, CARD, &stream), S_OK);
    Audio_Format format;
    const std::int64_t duration = Audio_Frames_To_Duration(1024, format.sample_rate);
    ASSERT_EQ(stream->Initialize(format, duration, duration), S_OK);
    Auto_Reset_Event event;
    ASSERT_EQ(stream->Set_Event_Handle(&event), S_OK);
    ASSERT_EQ(stream->Start(), S_OK);
    // The loop has no recovery step of its own: each wait must be signalled and each call must
    // succeed, so the stream has to deal with the fault internally. An empty capture is allowed
    // and holds nothing to release.
    for (int packet = 0; packet < 25; ++packet) {
      ASSERT_EQ(stream->Wait_Packet(2000), Wait_Result::Signalled) << "packet " << packet;
      std::uint8_t* data = nullptr;
      if (capture) {
        std::uint32_t got = 0, flags = 0;
        const Audio_Result r = stream->Get_Capture_Buffer(&data, &got, &flags);
        ASSERT_TRUE(Audio_Succeeded(r)) << Audio_Result_Name(r) << " packet " << packet;
        if (r != AUDCLNT_S_BUFFER_EMPTY) ASSERT_EQ(stream->Release_Capture_Buffer(got), S_OK);
      } else {
        const Audio_Result r = stream->Get_Render_Buffer(1024, &data);
        ASSERT_EQ(r, S_OK) << Audio_Result_Name(r) << " packet " << packet;
        ASSERT_EQ(stream->Release_Render_Buffer(1024, AUDCLNT_BUFFERFLAGS_SILENT), S_OK);
      }
    }
    // At least one, because a loaded machine can add real xruns to the injected one. The card's
    // own count of injected faults, checked next, must be exactly one.
    EXPECT_GE(stream->Xrun_Count(), 1u);
    EXPECT_EQ(card.Status().injected_xruns.load() + card.Status().suspends.load(), 1);
    EXPECT_EQ(stream->Stop(), S_OK);
  }
}

// A device gone mid-run: a packet call says the device is invalidated, in both directions
// and with either error a gone card answers.
TEST(Test_Card_Recovery_Test, A_Device_Gone_Is_Reported_As_Invalidated) {
  ASSERT_TRUE(Use_Test_Card());
  for (Audio_Direction direction : {Audio_Direction::Render, Audio_Direction::Capture}) {
    for (int error : {ENODEV, EIO}) {
      SCOPED_TRACE(std::string(direction == Audio_Direction::Render ? "render " : "capture ") +
                   (error == EIO ? "EIO" : "ENODEV"));
      const bool capture = direction == Audio_Direction::Capture;
      Test_Card_State card(CARD, capture);
      card.Control().gone_at = 5;
      card.Control().gone_error = error;
      std::unique_ptr<Audio_Stream> stream;
      ASSERT_EQ(Open_Audio_Stream(direction, CARD, &stream), S_OK);
      Audio_Format format;
      const std::int64_t duration = Audio_Frames_To_Duration(1024, format.sample_rate);
      ASSERT_EQ(stream->Initialize(format, duration, duration), S_OK);
      Auto_Reset_Event event;
      ASSERT_EQ(stream->Set_Event_Handle(&event), S_OK);
      ASSERT_EQ(stream->Start(), S_OK);
      // Keeps the first result that is not S_OK and ends the loop with it. Either the get or the
      // release may be the call that reports the loss. If neither does within 20 packets it stays
      // S_OK and the check after the loop fails.
      Audio_Result failed = S_OK;
      for (int packet = 0; packet < 20 && failed == S_OK; ++packet) {
        // The wait must be signalled even once the card is gone; otherwise the owner would not get
        // to the packet call that reports it.
        ASSERT_EQ(stream->Wait_Packet(2000), Wait_Result::Signalled) << "packet " << packet;
        std::uint8_t* data = nullptr;
        if (capture) {
          std::uint32_t got = 0, flags = 0;
          const Audio_Result r = stream->Get_Capture_Buffer(&data, &got, &flags);
          // An empty capture is neither a failure nor a held packet, so failed stays S_OK and the
          // loop waits again.
          if (Audio_Failed(r)) failed = r;
          else if (r != AUDCLNT_S_BUFFER_EMPTY) failed = stream->Release_Capture_Buffer(got);
        } else {
          failed = stream->Get_Render_Buffer(1024, &data);
          if (failed == S_OK) failed = stream->Release_Render_Buffer(1024, AUDCLNT_BUFFERFLAGS_SILENT);
        }
      }
      EXPECT_EQ(failed, AUDCLNT_E_DEVICE_INVALIDATED) << Audio_Result_Name(failed);
      EXPECT_EQ(card.Status().gone.load(), 1);
    }
  }
}
