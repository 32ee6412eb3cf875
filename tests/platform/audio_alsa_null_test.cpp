// The ALSA backend opening, configuring and streaming on ALSA's "null" device. Skipped,
// with a message, where ALSA cannot open that device.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/audio_endpoints.h"
#include "platform/audio_stream.h"
#include "platform/threads.h"

namespace {

// Takes a stream through the calls in the order a client needs them: open, check the format,
// initialize, attach an event, get the service, pre-fill a render buffer, start, then wait for and
// exchange packets. The null device needs no sound hardware, so one parameterised test runs this
// path for several formats in both directions. The later tests cover calls made too early or with
// unsuitable arguments, and the order of the endpoint lists. Tests that need the device skip when
// Open_Null returns an empty pointer.
constexpr const char* NULL_PCM = "null";

// The valid bits are not part of a case because the test derives them from container_bits. The
// frames value serves as both the buffer length and the period.
struct Stream_Case {
  Audio_Direction direction;
  int channels, container_bits, rate;
  std::uint32_t frames;
};

// Names the case in test output.
void PrintTo(const Stream_Case& c, std::ostream* os) {
  *os << (c.direction == Audio_Direction::Render ? "render " : "capture ") << c.channels << " x " << c.container_bits
      << " bits at " << c.rate << " Hz, " << c.frames << " frames";
}

// Folds every open failure into a null pointer, so callers skip instead of failing; the result
// code itself is dropped.
std::unique_ptr<Audio_Stream> Open_Null(Audio_Direction direction) {
  std::unique_ptr<Audio_Stream> stream;
  if (Open_Audio_Stream(direction, NULL_PCM, &stream) != S_OK) return nullptr;
  return stream;
}

}  // namespace

class Alsa_Null_Test : public ::testing::TestWithParam<Stream_Case> {};

TEST_P(Alsa_Null_Test, Opens_Configures_And_Streams) {
  const Stream_Case c = GetParam();
  std::unique_ptr<Audio_Stream> stream = Open_Null(c.direction);
  if (!stream) GTEST_SKIP() << "ALSA cannot open its \"null\" device on this machine";

  Audio_Format format;
  format.channels = c.channels;
  format.sample_rate = c.rate;
  format.container_bits = c.container_bits;
  format.valid_bits = c.container_bits == 32 ? 24 : 16;
  // Durations count 100 ns units and round up: 1024 frames at 48000 Hz last 213333.3 units, passed
  // as 213334. Get_Buffer_Size must later turn that back into exactly 1024.
  const std::int64_t duration = Audio_Frames_To_Duration(c.frames, c.rate);

  std::int64_t minimum = 0;
  ASSERT_EQ(stream->Get_Device_Period(&minimum), S_OK);
  EXPECT_GT(minimum, 0);
  ASSERT_EQ(stream->Is_Format_Supported(format), S_OK) << stream->Supported_Formats_Text();
  ASSERT_EQ(stream->Initialize(format, duration, duration), S_OK);
  EXPECT_EQ(stream->Initialize(format, duration, duration), AUDCLNT_E_ALREADY_INITIALIZED);
  Auto_Reset_Event event;
  ASSERT_EQ(stream->Set_Event_Handle(&event), S_OK);
  std::uint32_t frames = 0;
  ASSERT_EQ(stream->Get_Buffer_Size(&frames), S_OK);
  EXPECT_EQ(frames, c.frames);
  ASSERT_EQ(stream->Get_Service(c.direction), S_OK);

  std::uint8_t* data = nullptr;
  if (c.direction == Audio_Direction::Render) {  // a pre-fill before the start
    ASSERT_EQ(stream->Get_Render_Buffer(frames, &data), S_OK);
    // The size is in bytes: 1024 frames of 8 channels in 32-bit containers take 1024 x 32 = 32768.
    std::memset(data, 0, std::size_t(frames) * format.Block_Align());
    ASSERT_EQ(stream->Release_Render_Buffer(frames, 0), S_OK);
  }
  ASSERT_EQ(stream->Start(), S_OK);
  EXPECT_EQ(stream->Start(), AUDCLNT_E_NOT_STOPPED);

  int packets = 0;
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(stream->Wait_Packet(2000), Wait_Result::Signalled) << "packet " << i;
    if (c.direction == Audio_Direction::Render) {
      const Audio_Result r = stream->Get_Render_Buffer(frames, &data);
      ASSERT_EQ(r, S_OK) << Audio_Result_Name(r);
      std::memset(data, 0x11, std::size_t(frames) * format.Block_Align());
      // Odd rounds release with the silent flag and even rounds without it, so both kinds of
      // packet pass through.
      ASSERT_EQ(stream->Release_Render_Buffer(frames, i % 2 ? AUDCLNT_BUFFERFLAGS_SILENT : 0), S_OK);
      ++packets;
    } else {
      std::uint32_t got = 0, flags = 0;
      const Audio_Result r = stream->Get_Capture_Buffer(&data, &got, &flags);
      // An empty capture buffer is reported by a success code other than S_OK, so comparing with
      // S_OK would fail on a harmless empty round.
      ASSERT_TRUE(Audio_Succeeded(r)) << Audio_Result_Name(r);
      EXPECT_LE(got, frames);  // never more than one period
      if (got > 0) ++packets;
      ASSERT_EQ(stream->Release_Capture_Buffer(got), S_OK);
    }
  }
  // Single capture rounds may come back empty, but all six may not.
  EXPECT_GT(packets, 0);
  EXPECT_EQ(stream->Stop(), S_OK);
  // Stopping a stopped stream is no error: S_FALSE counts as success but tells the caller nothing
  // changed.
  EXPECT_EQ(stream->Stop(), S_FALSE);
  // A stopped stream starts again.
  ASSERT_EQ(stream->Start(), S_OK);
  ASSERT_EQ(stream->Wait_Packet(2000), Wait_Result::Signalled);
  EXPECT_EQ(stream->Stop(), S_OK);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Alsa_Null_Test,
    ::testing::Values(Stream_Case{Audio_Direction::Render, 8, 32, 48000, 1024},
                      Stream_Case{Audio_Direction::Render, 16, 32, 96000, 2048},
                      Stream_Case{Audio_Direction::Render, 2, 16, 44100, 512},
                      Stream_Case{Audio_Direction::Capture, 12, 32, 48000, 1024},
                      Stream_Case{Audio_Direction::Capture, 2, 16, 44100, 1024}));

TEST(Alsa_Backend_Test, Set_Up_Errors_Map_To_Our_Results) {
  std::unique_ptr<Audio_Stream> stream;
  // A missing card and an unknown pcm name both arrive as E_NOTFOUND, and neither leaves a stream
  // behind.
  EXPECT_EQ(Open_Audio_Stream(Audio_Direction::Render, "hw:CARD=NoSuchCard,DEV=0", &stream), E_NOTFOUND);
  EXPECT_EQ(Open_Audio_Stream(Audio_Direction::Capture, "no-such-pcm-name", &stream), E_NOTFOUND);
  EXPECT_FALSE(stream);

  stream = Open_Null(Audio_Direction::Render);
  if (!stream) GTEST_SKIP() << "ALSA cannot open its \"null\" device on this machine";
  Audio_Format format;
  format.channels = 2;
  format.container_bits = 32;
  format.valid_bits = 32;  // not a format of ours
  EXPECT_EQ(stream->Is_Format_Supported(format), AUDCLNT_E_UNSUPPORTED_FORMAT);
  format.valid_bits = 24;
  std::uint32_t frames = 0;
  EXPECT_EQ(stream->Get_Buffer_Size(&frames), AUDCLNT_E_NOT_INITIALIZED);
  EXPECT_EQ(stream->Start(), AUDCLNT_E_NOT_INITIALIZED);
  // The buffer must equal the period; here the period is half of it. The refusal leaves the stream
  // uninitialized, so the next call can still succeed.
  EXPECT_EQ(stream->Initialize(format, 213334, 106667), AUDCLNT_E_BUFDURATION_PERIOD_NOT_EQUAL);
  ASSERT_EQ(stream->Initialize(format, 213334, 213334), S_OK);
  EXPECT_EQ(stream->Start(), AUDCLNT_E_EVENTHANDLE_NOT_SET);
  EXPECT_EQ(stream->Get_Service(Audio_Direction::Capture), AUDCLNT_E_WRONG_ENDPOINT_TYPE);
  std::uint8_t* data = nullptr;
  std::uint32_t flags = 0;
  EXPECT_EQ(stream->Get_Capture_Buffer(&data, &frames, &flags), AUDCLNT_E_WRONG_ENDPOINT_TYPE);
  EXPECT_EQ(stream->Get_Render_Buffer(4096, &data), AUDCLNT_E_BUFFER_TOO_LARGE);
}

TEST(Alsa_Backend_Test, Listing_Has_Cards_Then_The_Simulated_Endpoints_Then_Configured_Pcms) {
  for (Audio_Direction direction : {Audio_Direction::Capture, Audio_Direction::Render}) {
    std::vector<Audio_Endpoint> list;
    ASSERT_EQ(Enumerate_Audio_Endpoints(direction, list), S_OK);
    // Ends up as the index of the simulated card, which is also the number of hardware rows before
    // it: 0 on a machine without cards.
    std::size_t sim = 0;
    while (sim < list.size() && list[sim].id != SIM_AUDIO_ENDPOINT_ID) ++sim;
    // Fails both when the simulated card is missing and when no row follows it, which guards the
    // sim + 1 accesses below.
    ASSERT_LT(sim + 1, list.size());
    EXPECT_EQ(list[sim + 1].id, SIM_MEASURE_ENDPOINT_ID);
    EXPECT_EQ(list[sim + 1].friendly_name, SIM_MEASURE_ENDPOINT_NAME);
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i == sim || i == sim + 1) continue;
      const bool card = list[i].id.rfind("hw:CARD=", 0) == 0;
      // Comparing two booleans checks both directions: a row before the simulated card must be a
      // hardware card, and a row after it must not be.
      EXPECT_EQ(card, i < sim) << list[i].id << ": cards first, configured pcms after the simulated card";
      // The cards' rows stand for these families; they are not listed again.
      for (const char* family : {"plughw:", "default", "sysdefault"})
        EXPECT_NE(list[i].id.rfind(family, 0), 0u) << list[i].id;
      EXPECT_FALSE(list[i].friendly_name.empty());
    }
  }
}
