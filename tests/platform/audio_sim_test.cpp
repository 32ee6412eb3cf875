// The simulated card through the same stream interface the engine uses: set-up rules,
// the stepped clock, capture sources, the render sink, loopback and injected faults.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/audio_endpoints.h"
#include "platform/audio_stream.h"
#include "platform/sim_audio.h"
#include "platform/threads.h"

namespace {

// Drives a simulated sound card through the stream calls and checks its samples, flags and
// counters exactly. The fixture resets the simulator's shared state and selects the stepped clock,
// so a test sets sources or faults, opens a side, lets a period pass with Sim_Audio_Step, then
// takes or writes a packet. Two tests run a consumer thread in step with that clock, and one lets
// the real-time clock run instead. The constant is 1024 frames at 48 kHz in 100 ns units, rounded
// up from 213333.3.
constexpr std::int64_t PERIOD_1024_AT_48K = 213334;

// Derives the valid bits from the container, 24 in 32 and otherwise 16; a test that wants another
// pairing must overwrite valid_bits afterwards.
Audio_Format Format(int channels, int container_bits = 32, int rate = 48000) {
  Audio_Format f;
  f.channels = channels;
  f.sample_rate = rate;
  f.container_bits = container_bits;
  f.valid_bits = container_bits == 32 ? 24 : 16;
  return f;
}

// The index counts samples, not frames: channel c of frame f in an n-channel packet is at n * f +
// c. Copying the bytes avoids reading an int32 through a byte pointer that may not be aligned for
// it.
std::int32_t Sample32(const std::uint8_t* data, std::size_t index) {
  std::int32_t v;
  std::memcpy(&v, data + 4 * index, 4);
  return v;
}

// Holds at most one stream per side with its event, because the simulator's state is shared by the
// whole process and must be put back after each test.
class Sim_Audio_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the clock mode is chosen; a test that resets halfway has to select
    // the stepped mode again.
    Sim_Audio_Reset();
    // Hiding the machine's own cards keeps the endpoint counts the same everywhere.
    Sim_Audio_Set_Hardware_Listed(false);
    Sim_Audio_Set_Clock_Mode(Sim_Clock_Mode::Stepped);
  }
  void TearDown() override {
    // Streams go before the simulator is reset. It also matters for the events: they are declared
    // after the streams, so they would otherwise be destroyed while a stream still had one
    // attached.
    capture_.reset();
    render_.reset();
    Sim_Audio_Reset();
    Sim_Audio_Set_Hardware_Listed(true);
  }

  // Opens and sets up one side; the stream is kept in capture_ or render_.
  std::unique_ptr<Audio_Stream>& Open(Audio_Direction direction, const Audio_Format& format,
                                      std::int64_t duration = PERIOD_1024_AT_48K, bool start = true) {
    // A reference to the member, so the stream opened here outlives the call and Take_Packet or
    // Write_Render can use it.
    auto& stream = direction == Audio_Direction::Capture ? capture_ : render_;
    Auto_Reset_Event& event = direction == Audio_Direction::Capture ? capture_event_ : render_event_;
    // The EXPECT forms are used because an ASSERT needs a function that returns void. A failure
    // here is recorded, but the following calls still run.
    EXPECT_EQ(Open_Audio_Stream(direction, SIM_AUDIO_ENDPOINT_ID, &stream), S_OK);
    EXPECT_EQ(stream->Is_Format_Supported(format), S_OK);
    EXPECT_EQ(stream->Initialize(format, duration, duration), S_OK);
    EXPECT_EQ(stream->Set_Event_Handle(&event), S_OK);
    EXPECT_EQ(stream->Get_Service(direction), S_OK);
    // Passing false for start leaves room to pre-fill a render buffer, or to start both sides
    // together.
    if (start) {
      EXPECT_EQ(stream->Start(), S_OK);
    }
    return stream;
  }

  // Takes one capture packet: its frames as int32 containers (or int16 widened).
  std::vector<std::int32_t> Take_Packet(std::uint32_t* flags_out = nullptr, int container_bits = 32) {
    std::uint8_t* data = nullptr;
    std::uint32_t frames = 0, flags = 0;
    const Audio_Result r = capture_->Get_Capture_Buffer(&data, &frames, &flags);
    // An empty buffer is a success, so calling this with nothing ready gives an empty vector and
    // no test failure.
    EXPECT_TRUE(Audio_Succeeded(r)) << Audio_Result_Name(r);
    std::vector<std::int32_t> out;
    // The packet reports frames only, so the channel count comes from the simulator. A 1024-frame
    // stereo packet yields 2048 values, interleaved.
    const int channels = Sim_Audio_Stats(Audio_Direction::Capture).channels;
    for (std::uint32_t i = 0; i < frames * std::uint32_t(channels); ++i) {
      if (container_bits == 32) {
        out.push_back(Sample32(data, i));
      } else {
        std::int16_t v;
        std::memcpy(&v, data + 2 * i, 2);
        out.push_back(v);
      }
    }
    if (flags_out) *flags_out = flags;
    // With no frames taken there is no packet to give back.
    if (frames) {
      EXPECT_EQ(capture_->Release_Capture_Buffer(frames), S_OK);
    }
    return out;
  }

  // Writes one render period of `value` on every channel (or per-frame values on ch 0).
  void Write_Render(std::uint32_t frames, int channels, std::int32_t value, std::uint32_t flags = 0) {
    std::uint8_t* data = nullptr;
    ASSERT_EQ(render_->Get_Render_Buffer(frames, &data), S_OK);
    // The stride is fixed at 4 bytes, so this helper suits 32-bit containers only.
    for (std::uint32_t i = 0; i < frames * std::uint32_t(channels); ++i) std::memcpy(data + 4 * i, &value, 4);
    ASSERT_EQ(render_->Release_Render_Buffer(frames, flags), S_OK);
  }

  std::unique_ptr<Audio_Stream> capture_, render_;
  Auto_Reset_Event capture_event_, render_event_;
};

}  // namespace

TEST_F(Sim_Audio_Test, The_Card_Is_Listed_In_Both_Directions_And_Found_By_Id) {
  Sim_Audio_Add_Endpoint(Audio_Direction::Capture, "sim:second", "Second Simulated Input");
  std::vector<Audio_Endpoint> list;
  ASSERT_EQ(Enumerate_Audio_Endpoints(Audio_Direction::Capture, list), S_OK);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].id, SIM_AUDIO_ENDPOINT_ID);
  EXPECT_EQ(list[0].friendly_name, SIM_AUDIO_ENDPOINT_NAME);
  EXPECT_EQ(list[1].id, SIM_MEASURE_ENDPOINT_ID);  // the measuring set-up, beside the card
  EXPECT_EQ(list[1].friendly_name, SIM_MEASURE_ENDPOINT_NAME);
  EXPECT_EQ(list[2].id, "sim:second");
  // The same vector is used again, so a size of 2 after 3 also shows that the old rows are
  // replaced.
  ASSERT_EQ(Enumerate_Audio_Endpoints(Audio_Direction::Render, list), S_OK);
  EXPECT_EQ(list.size(), 2u);

  Audio_Endpoint found;
  EXPECT_TRUE(Find_Audio_Endpoint(Audio_Direction::Capture, "sim:second", &found));
  EXPECT_EQ(found.friendly_name, "Second Simulated Input");
  // Ids are looked up per direction: the added endpoint exists for capture only, and opening it
  // for render fails below as well.
  EXPECT_FALSE(Find_Audio_Endpoint(Audio_Direction::Render, "sim:second", &found));

  std::unique_ptr<Audio_Stream> stream;
  EXPECT_EQ(Open_Audio_Stream(Audio_Direction::Render, "sim:second", &stream), E_NOTFOUND);
  EXPECT_FALSE(stream);
  EXPECT_EQ(Open_Audio_Stream(Audio_Direction::Render, "", &stream), E_NOTFOUND);
  EXPECT_EQ(Open_Audio_Stream(Audio_Direction::Capture, "sim:second", &stream), S_OK);
  // The stream opened on this endpoint is still held while the endpoint is removed; only the
  // lookup has to fail afterwards.
  Sim_Audio_Remove_Endpoint(Audio_Direction::Capture, "sim:second");
  EXPECT_FALSE(Find_Audio_Endpoint(Audio_Direction::Capture, "sim:second", nullptr));
}

TEST_F(Sim_Audio_Test, Set_Up_Refuses_What_An_Exclusive_Device_Refuses) {
  std::unique_ptr<Audio_Stream> s;
  ASSERT_EQ(Open_Audio_Stream(Audio_Direction::Capture, SIM_AUDIO_ENDPOINT_ID, &s), S_OK);
  // The first three rows are accepted; each of the others departs from them in its valid bits,
  // container, rate or channel count.
  const struct {
    int channels, container, valid, rate;
    Audio_Result expected;
  } formats[] = {
      {2, 32, 24, 48000, S_OK},  {12, 32, 24, 96000, S_OK}, {2, 16, 16, 44100, S_OK},
      {2, 32, 32, 48000, AUDCLNT_E_UNSUPPORTED_FORMAT},  {2, 24, 24, 48000, AUDCLNT_E_UNSUPPORTED_FORMAT},
      {2, 32, 24, 22050, AUDCLNT_E_UNSUPPORTED_FORMAT},  {0, 32, 24, 48000, AUDCLNT_E_UNSUPPORTED_FORMAT},
  };
  for (const auto& f : formats) {
    Audio_Format format = Format(f.channels, f.container, f.rate);
    // Format derives the valid bits from the container, so the table's value has to replace them
    // to reach pairings such as 32 in 32.
    format.valid_bits = f.valid;
    EXPECT_EQ(s->Is_Format_Supported(format), f.expected) << f.channels << "/" << f.container << "/" << f.valid << "/" << f.rate;
  }
  std::int64_t minimum = 0;
  EXPECT_EQ(s->Get_Device_Period(&minimum), S_OK);
  EXPECT_GT(minimum, 0);

  std::uint32_t frames = 0;
  EXPECT_EQ(s->Get_Buffer_Size(&frames), AUDCLNT_E_NOT_INITIALIZED);
  // A single 100 ns unit of difference between buffer and period is enough for a refusal.
  EXPECT_EQ(s->Initialize(Format(2), PERIOD_1024_AT_48K, PERIOD_1024_AT_48K + 1), AUDCLNT_E_BUFDURATION_PERIOD_NOT_EQUAL);
  // 1000 units are 0.1 ms, under 5 frames at 48 kHz. The two values are equal, so it is the length
  // of the period that is refused.
  EXPECT_EQ(s->Initialize(Format(2), 1000, 1000), AUDCLNT_E_INVALID_DEVICE_PERIOD);
  // Neither refusal above has used up the stream: it can still be initialized, once.
  ASSERT_EQ(s->Initialize(Format(2), PERIOD_1024_AT_48K, PERIOD_1024_AT_48K), S_OK);
  EXPECT_EQ(s->Initialize(Format(2), PERIOD_1024_AT_48K, PERIOD_1024_AT_48K), AUDCLNT_E_ALREADY_INITIALIZED);
  EXPECT_EQ(s->Get_Buffer_Size(&frames), S_OK);
  EXPECT_EQ(frames, 1024u);
  EXPECT_EQ(s->Get_Service(Audio_Direction::Render), AUDCLNT_E_WRONG_ENDPOINT_TYPE);
  // Initialized but without an event, the stream may not start, since its client would have
  // nothing to wait on.
  EXPECT_EQ(s->Start(), AUDCLNT_E_EVENTHANDLE_NOT_SET);
  EXPECT_EQ(s->Set_Event_Handle(nullptr), E_INVALIDARG);

  // Exclusive: a second stream on the same side is refused until the first is gone.
  std::unique_ptr<Audio_Stream> other;
  // Opening does not claim the side; Initialize does. That is why the second open succeeds and the
  // conflict appears one call later.
  ASSERT_EQ(Open_Audio_Stream(Audio_Direction::Capture, SIM_AUDIO_ENDPOINT_ID, &other), S_OK);
  EXPECT_EQ(other->Initialize(Format(2), PERIOD_1024_AT_48K, PERIOD_1024_AT_48K), AUDCLNT_E_DEVICE_IN_USE);
  // Destroying the holder frees the side, and the stream refused a moment ago can then be
  // initialized.
  s.reset();
  EXPECT_EQ(other->Initialize(Format(2), PERIOD_1024_AT_48K, PERIOD_1024_AT_48K), S_OK);
}

TEST_F(Sim_Audio_Test, Stepped_Clock_Gives_One_Packet_Per_Step_And_Nothing_Between) {
  Sim_Audio_Set_Source(0, Sim_Counter(0));
  // Starting channel 1 at 100000 makes swapped or misaligned channels visible in the samples.
  Sim_Audio_Set_Source(1, Sim_Counter(100000));
  Open(Audio_Direction::Capture, Format(2));
  // Starting alone signals nothing; the first packet needs a step.
  EXPECT_EQ(capture_event_.Wait(0), Wait_Result::Timed_Out);
  std::vector<std::int32_t> none = Take_Packet();
  EXPECT_TRUE(none.empty());

  for (int packet = 0; packet < 3; ++packet) {
    Sim_Audio_Step();
    ASSERT_EQ(capture_event_.Wait(0), Wait_Result::Signalled);
    const std::vector<std::int32_t> data = Take_Packet();
    ASSERT_EQ(data.size(), 2048u);
    // Visits frames 0, 341, 682 and 1023, so the first and last frame of each packet are covered.
    for (int f = 0; f < 1024; f += 341) {
      // The factor 256 moves a 24-bit value to the top of its 32-bit container. The counter runs
      // on across packets: frame 1023 of packet 2 holds 3071 * 256.
      EXPECT_EQ(data[2 * f], (packet * 1024 + f) * 256);
      EXPECT_EQ(data[2 * f + 1], (100000 + packet * 1024 + f) * 256);
    }
  }
  const Sim_Side_Stats stats = Sim_Audio_Stats(Audio_Direction::Capture);
  EXPECT_EQ(stats.packets, 3);
  EXPECT_EQ(stats.packets_released, 3);
  EXPECT_EQ(stats.xruns, 0);
  EXPECT_EQ(capture_->Stop(), S_OK);
  EXPECT_EQ(capture_->Stop(), S_FALSE);
  // A step on a stopped stream makes no packet, so the count stays at 3.
  Sim_Audio_Step();
  EXPECT_EQ(Sim_Audio_Stats(Audio_Direction::Capture).packets, 3);
}

TEST_F(Sim_Audio_Test, Sources_Produce_Their_Signals_In_Valid_Bit_Units) {
  Sim_Audio_Set_Source(0, Sim_Impulse(1000, 5));
  Sim_Audio_Set_Source(1, Sim_DC(-300));
  Sim_Audio_Set_Source(2, Sim_Sine(8388607, 1000));  // 48 samples per cycle at 48 kHz
  Sim_Audio_Set_Source(3, Sim_Impulse(1e9, 0, 100));  // clamped to full scale, repeating
  Open(Audio_Direction::Capture, Format(4));
  Sim_Audio_Step();
  const std::vector<std::int32_t> d = Take_Packet();
  ASSERT_EQ(d.size(), 4096u);
  for (int f = 0; f < 1024; ++f) {
    // Only frame 5 carries the impulse. Sources are given in 24-bit units, so a height of 1000
    // appears as 256000 in the container.
    EXPECT_EQ(d[4 * f], f == 5 ? 1000 * 256 : 0) << f;
    EXPECT_EQ(d[4 * f + 1], -300 * 256);
    EXPECT_EQ(d[4 * f + 3], f % 100 == 0 ? 8388607 * 256 : 0) << f;
  }
  EXPECT_EQ(d[4 * 0 + 2], 0);
  EXPECT_EQ(d[4 * 12 + 2], 8388607 * 256);  // a quarter cycle
  // Frame 36 of the 48-frame cycle is three quarters through, the negative peak.
  EXPECT_EQ(d[4 * 36 + 2], -8388607 * 256);
}

TEST_F(Sim_Audio_Test, Sixteen_Bit_Streams_Carry_Plain_Samples) {
  Sim_Audio_Set_Source(0, Sim_DC(-32768));
  Sim_Audio_Set_Source(1, Sim_Counter(32760));  // wraps past full scale
  Open(Audio_Direction::Capture, Format(2, 16));
  Sim_Audio_Step();
  // The width must be passed here, because Take_Packet otherwise reads 4 bytes per sample.
  const std::vector<std::int32_t> d = Take_Packet(nullptr, 16);
  ASSERT_EQ(d.size(), 2048u);
  // A 16-bit container is filled completely, so there is no factor of 256.
  EXPECT_EQ(d[0], -32768);
  EXPECT_EQ(d[1], 32760);
  // 32760 + 7 is the largest 16-bit value; one frame later the counter continues from the bottom
  // of the range.
  EXPECT_EQ(d[2 * 7 + 1], 32767);
  EXPECT_EQ(d[2 * 8 + 1], -32768);
}

TEST_F(Sim_Audio_Test, A_Wav_File_Plays_On_Its_Channel_And_A_Bad_File_Changes_Nothing) {
  // The process id keeps test processes running at the same time from sharing one file.
  const std::string path = ::testing::TempDir() + "sim_source_" + std::to_string(getpid()) + ".wav";
  {
    // The inner scope closes the file, and so flushes it, before the source reads it.
    const std::int16_t samples[] = {100, -100, 200, -200, 300, -300};  // 3 stereo frames
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size counts what follows it: 36 header bytes plus 12 bytes of samples.
    out.write("RIFF", 4); u32(36 + sizeof samples); out.write("WAVE", 4);
    // PCM, 2 channels, 48000 Hz. The byte rate 192000 is 48000 frames of 4 bytes, followed by that
    // frame size and 16 bits per sample.
    out.write("fmt ", 4); u32(16); u16(1); u16(2); u32(48000); u32(192000); u16(4); u16(16);
    out.write("data", 4); u32(sizeof samples);
    out.write(reinterpret_cast<const char*>(samples), sizeof samples);
  }
  std::string error;
  // Channel numbers in the file start at 0, so 1 selects the negative samples of each pair.
  ASSERT_TRUE(Sim_Audio_Set_Source(0, Sim_Wav(path, 1), &error)) << error;
  Sim_Audio_Set_Source(1, Sim_DC(7));
  // Both refused sources aim at channel 1, which has to keep its constant 7; the captured packet
  // shows that below.
  EXPECT_FALSE(Sim_Audio_Set_Source(1, Sim_Wav(path + ".missing"), &error));
  EXPECT_NE(error.find("cannot be opened"), std::string::npos);
  EXPECT_FALSE(Sim_Audio_Set_Source(1, Sim_Wav(path, 2), &error));  // no third channel

  Open(Audio_Direction::Capture, Format(2));
  Sim_Audio_Step();
  const std::vector<std::int32_t> d = Take_Packet();
  // A 16-bit file sample s is s x 256 in 24-bit units, then x 256 in the container.
  EXPECT_EQ(d[0], -100 * 256 * 256);
  // Two channels are interleaved, so index 2 is the second frame of channel 0.
  EXPECT_EQ(d[2], -200 * 256 * 256);
  EXPECT_EQ(d[4], -300 * 256 * 256);
  EXPECT_EQ(d[6], 0);  // after the end: silence
  EXPECT_EQ(d[1], 7 * 256);  // channel 1 kept its source
  std::remove(path.c_str());
}

TEST_F(Sim_Audio_Test, The_Sink_Records_What_Was_Played_And_What_Was_Written) {
  // Left unstarted so that the first packet is already in the buffer when the clock begins.
  Open(Audio_Direction::Render, Format(2), PERIOD_1024_AT_48K, false);
  Write_Render(1024, 2, 11 * 256);  // pre-filled before the start
  ASSERT_EQ(render_->Start(), S_OK);
  Sim_Audio_Step();  // plays the pre-fill
  ASSERT_EQ(render_event_.Wait(0), Wait_Result::Signalled);
  Write_Render(1024, 2, 22 * 256, AUDCLNT_BUFFERFLAGS_SILENT);
  Sim_Audio_Step();  // plays the silent packet
  Sim_Audio_Step();  // nothing written: an underrun plays zeros
  Write_Render(512, 2, 33 * 256);
  Sim_Audio_Step();  // half a period, then zeros

  const Sim_Sink_Recording played = Sim_Audio_Sink_Played();
  ASSERT_EQ(played.channels, 2);
  // Each of the four steps plays 1024 frames whether or not enough was written.
  ASSERT_EQ(played.Frames(), 4096);
  const std::vector<std::int32_t> ch1 = played.Channel(1);
  EXPECT_EQ(ch1[0], 11 * 256);
  EXPECT_EQ(ch1[1023], 11 * 256);
  // The silent flag wins over the data: 22 * 256 was written, yet zeros are played.
  EXPECT_EQ(ch1[1024], 0);
  EXPECT_EQ(ch1[3072], 33 * 256);
  // The last period starts at frame 3 * 1024 = 3072, and its 512 written frames end at 3583.
  EXPECT_EQ(ch1[3583], 33 * 256);
  EXPECT_EQ(ch1[3584], 0);
  const Sim_Sink_Recording written = Sim_Audio_Sink_Written();
  // The written recording holds just what the client released, so the frames of the underruns are
  // absent.
  EXPECT_EQ(written.Frames(), 1024 + 1024 + 512);
  const Sim_Side_Stats stats = Sim_Audio_Stats(Audio_Direction::Render);
  EXPECT_EQ(stats.packets, 4);
  // The step with nothing written and the step with half a period each count once; the frames they
  // lacked are added up in the next check.
  EXPECT_EQ(stats.xruns, 2);
  EXPECT_EQ(stats.underrun_frames, 1024 + 512);

  // More than the room for one period at a time is refused.
  std::uint8_t* data = nullptr;
  EXPECT_EQ(render_->Get_Render_Buffer(2048, &data), AUDCLNT_E_BUFFER_TOO_LARGE);
  // The refused request above handed out no buffer, so there is nothing to release.
  EXPECT_EQ(render_->Release_Render_Buffer(0, 0), AUDCLNT_E_OUT_OF_ORDER);
}

TEST_F(Sim_Audio_Test, The_Sink_Keeps_No_More_Than_Its_Capacity) {
  // The capacity counts frames and applies to the played and the written recording separately.
  Sim_Audio_Set_Sink_Capacity(1500);
  Open(Audio_Direction::Render, Format(1));
  for (int i = 0; i < 3; ++i) {
    Write_Render(1024, 1, i + 1);
    Sim_Audio_Step();
  }
  const Sim_Sink_Recording played = Sim_Audio_Sink_Played();
  EXPECT_EQ(played.Frames(), 1500);
  EXPECT_EQ(played.samples[1023], 0);  // the period of silence primed at the start
  // Frame 1499 is the 476th frame of the first written packet, whose value is 1.
  EXPECT_EQ(played.samples[1499], 1);
  EXPECT_EQ(Sim_Audio_Sink_Written().Frames(), 1500);
  EXPECT_EQ(Sim_Audio_Stats(Audio_Direction::Render).frames, 3072);  // it still played them
  Sim_Audio_Clear_Sink();
  EXPECT_EQ(Sim_Audio_Sink_Played().Frames(), 0);
}

TEST_F(Sim_Audio_Test, Loopback_Delays_And_Filters_A_Render_Channel_Into_A_Capture_Channel) {
  // Render channel 1 feeds capture channel 0 after 10 frames, through a filter with two
  // coefficients.
  Sim_Audio_Add_Loopback(1, 0, 10, {0.5, -0.25});
  // Neither side is started here, so the impulse is in place first and both then begin with the
  // same step.
  Open(Audio_Direction::Render, Format(2), PERIOD_1024_AT_48K, false);
  Open(Audio_Direction::Capture, Format(2), PERIOD_1024_AT_48K, false);
  std::uint8_t* data = nullptr;
  ASSERT_EQ(render_->Get_Render_Buffer(1024, &data), S_OK);
  // Clears the whole packet, 8 bytes per stereo frame, so the impulse is the only signal.
  std::memset(data, 0, 1024 * 8);
  const std::int32_t impulse = 40000 * 256;
  std::memcpy(data + 8 * 1000 + 4, &impulse, 4);  // render ch 1, frame 1000
  ASSERT_EQ(render_->Release_Render_Buffer(1024, 0), S_OK);
  ASSERT_EQ(render_->Start(), S_OK);
  ASSERT_EQ(capture_->Start(), S_OK);

  Sim_Audio_Step();
  std::vector<std::int32_t> first = Take_Packet();
  Sim_Audio_Step();
  std::vector<std::int32_t> second = Take_Packet();
  first.insert(first.end(), second.begin(), second.end());
  for (int f = 0; f < 2048; ++f) {
    // The impulse at frame 1000 arrives at 1000 + 10 as 40000 x 0.5 = 20000, and the second
    // coefficient gives 40000 x -0.25 = -10000 one frame later. Everything else, including the
    // second packet, must be zero.
    const std::int32_t expected = f == 1010 ? 20000 * 256 : f == 1011 ? -10000 * 256 : 0;
    ASSERT_EQ(first[2 * f], expected) << f;
    ASSERT_EQ(first[2 * f + 1], 0) << f;
  }
}

TEST_F(Sim_Audio_Test, Injected_Failures_Come_At_The_Chosen_Call) {
  Sim_Audio_Fault_Device_In_Use(Audio_Direction::Capture);
  Sim_Audio_Fault_Format_Refused(Audio_Direction::Render);
  std::unique_ptr<Audio_Stream> c, r;
  ASSERT_EQ(Open_Audio_Stream(Audio_Direction::Capture, SIM_AUDIO_ENDPOINT_ID, &c), S_OK);
  ASSERT_EQ(Open_Audio_Stream(Audio_Direction::Render, SIM_AUDIO_ENDPOINT_ID, &r), S_OK);
  // A device in use still approves the format and fails at Initialize, while a refused format
  // fails at both calls.
  EXPECT_EQ(c->Is_Format_Supported(Format(2)), S_OK);
  EXPECT_EQ(c->Initialize(Format(2), PERIOD_1024_AT_48K, PERIOD_1024_AT_48K), AUDCLNT_E_DEVICE_IN_USE);
  EXPECT_EQ(r->Is_Format_Supported(Format(8)), AUDCLNT_E_UNSUPPORTED_FORMAT);
  EXPECT_EQ(r->Initialize(Format(8), PERIOD_1024_AT_48K, PERIOD_1024_AT_48K), AUDCLNT_E_UNSUPPORTED_FORMAT);

  // Removes the faults set above. It also drops the clock choice, hence the next line.
  Sim_Audio_Reset();
  Sim_Audio_Set_Clock_Mode(Sim_Clock_Mode::Stepped);
  // The 0 lets no call through before the failure, and false makes it happen once, so the second
  // open succeeds.
  Sim_Audio_Inject_Failure(Audio_Direction::Capture, Sim_Call::Open, E_NOTFOUND, 0, false);
  EXPECT_EQ(Open_Audio_Stream(Audio_Direction::Capture, SIM_AUDIO_ENDPOINT_ID, &c), E_NOTFOUND);
  EXPECT_EQ(Open_Audio_Stream(Audio_Direction::Capture, SIM_AUDIO_ENDPOINT_ID, &c), S_OK);  // one-shot

  // Two calls pass and the third fails. Without the last argument the failure stays, as the
  // repeated call at the end confirms.
  Sim_Audio_Inject_Failure(Audio_Direction::Capture, Sim_Call::Get_Buffer, AUDCLNT_E_DEVICE_INVALIDATED, 2);
  // Take_Packet reads from capture_, so the stream opened locally is handed to the fixture.
  capture_ = std::move(c);
  ASSERT_EQ(capture_->Initialize(Format(2), PERIOD_1024_AT_48K, PERIOD_1024_AT_48K), S_OK);
  ASSERT_EQ(capture_->Set_Event_Handle(&capture_event_), S_OK);
  ASSERT_EQ(capture_->Start(), S_OK);
  std::uint8_t* data;
  std::uint32_t frames, flags;
  for (int i = 0; i < 2; ++i) {
    Sim_Audio_Step();
    EXPECT_EQ(Take_Packet().size(), 2048u);
  }
  Sim_Audio_Step();
  EXPECT_EQ(capture_->Get_Capture_Buffer(&data, &frames, &flags), AUDCLNT_E_DEVICE_INVALIDATED);
  EXPECT_EQ(capture_->Get_Capture_Buffer(&data, &frames, &flags), AUDCLNT_E_DEVICE_INVALIDATED);  // sticky
}

TEST_F(Sim_Audio_Test, A_Stall_Withholds_Events_And_Data_For_Its_Periods) {
  Sim_Audio_Set_Source(0, Sim_Counter(0));
  // One period passes normally, then two are withheld: steps 1 and 2 stay quiet, and steps 0 and 3
  // signal.
  Sim_Audio_Fault_Stall(Audio_Direction::Capture, 1, 2);
  Open(Audio_Direction::Capture, Format(1));
  std::vector<int> signalled;
  for (int step = 0; step < 4; ++step) {
    Sim_Audio_Step();
    if (capture_event_.Wait(0) == Wait_Result::Signalled) {
      signalled.push_back(step);
      const std::vector<std::int32_t> d = Take_Packet();
      ASSERT_EQ(d.size(), 1024u);
      // The packet of step 3 starts at 3072, so the samples of the stalled periods are lost and
      // not delivered late.
      EXPECT_EQ(d[0], step * 1024 * 256);  // time went on during the stall
    }
  }
  EXPECT_EQ(signalled, (std::vector<int>{0, 3}));
}

TEST_F(Sim_Audio_Test, A_Short_Packet_Is_Followed_By_The_Rest_Of_Its_Period) {
  Sim_Audio_Set_Source(0, Sim_Counter(0));
  // Packets count from 0, so the second one is cut to 100 frames.
  Sim_Audio_Fault_Short_Packet(1, 100);
  Open(Audio_Direction::Capture, Format(1));
  // Both periods pass before anything is read, which leaves several packets behind a single event.
  Sim_Audio_Step(2);
  std::vector<std::size_t> sizes;
  std::vector<std::int32_t> all;
  // An auto-reset event does not count its signals. The loop gets through the queue only because
  // releasing a packet signals again while more are waiting.
  while (capture_event_.Wait(0) == Wait_Result::Signalled) {
    const std::vector<std::int32_t> d = Take_Packet();
    sizes.push_back(d.size());
    all.insert(all.end(), d.begin(), d.end());
  }
  // Both packets of the first step were signalled once; the release signals the rest.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{1024, 100, 924}));
  // The three packets join without a gap or a repeat: 1024 + 100 + 924 = 2048 frames.
  for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], std::int32_t(i) * 256) << i;
}

TEST_F(Sim_Audio_Test, Overrun_Silent_And_Buffer_Size_Faults) {
  Sim_Audio_Set_Source(0, Sim_DC(5));
  // Packet 5, counted from 0, is silent for one packet; it is the one made by the sixth step.
  Sim_Audio_Fault_Silent_Packets(5, 1);
  // Changes only the reported size; the packets below still hold 1024 frames.
  Sim_Audio_Fault_Buffer_Size(Audio_Direction::Capture, 1000);
  Open(Audio_Direction::Capture, Format(1));
  std::uint32_t frames = 0;
  EXPECT_EQ(capture_->Get_Buffer_Size(&frames), S_OK);
  EXPECT_EQ(frames, 1000u);

  Sim_Audio_Step(5);  // nobody reads: the ring holds four periods, the fifth is lost
  EXPECT_EQ(Sim_Audio_Stats(Audio_Direction::Capture).xruns, 1);
  for (int i = 0; i < 4; ++i) {
    std::uint32_t flags = 0;
    EXPECT_EQ(Take_Packet(&flags).size(), 1024u);
    // The four packets kept in the ring come from before the loss, so they carry no flag even
    // though it has already happened.
    EXPECT_EQ(flags, 0u);
  }
  Sim_Audio_Step();
  std::uint32_t flags = 0;
  const std::vector<std::int32_t> d = Take_Packet(&flags);
  // The first packet after the lost one reports the gap, and here that packet is also the silent
  // one, so both flags are set.
  EXPECT_EQ(flags, AUDCLNT_BUFFERFLAGS_DATA_DISCONTINUITY | AUDCLNT_BUFFERFLAGS_SILENT);
  EXPECT_EQ(d[0], 5 * 256);  // a silent packet's data is whatever it is; the flag rules
}

TEST_F(Sim_Audio_Test, Drift_Makes_One_Side_Run_Fast) {
  // 1000 parts per million is 0.1 percent: over 100 steps the render side plays about 102400 x
  // 1.001 = 102502.4 frames, hence the narrow range checked below.
  Sim_Audio_Set_Drift_Ppm(Audio_Direction::Render, 1000.0);
  Open(Audio_Direction::Render, Format(1));
  Open(Audio_Direction::Capture, Format(1));
  for (int i = 0; i < 100; ++i) {
    Sim_Audio_Step();
    // Reading at every step keeps the capture ring from overflowing. Nothing is written to the
    // render side, whose clock advances all the same.
    ASSERT_EQ(Take_Packet().size(), 1024u);
  }
  EXPECT_EQ(Sim_Audio_Stats(Audio_Direction::Capture).frames, 102400);
  const std::int64_t played = Sim_Audio_Stats(Audio_Direction::Render).frames;
  EXPECT_GE(played, 102400 + 101);
  EXPECT_LE(played, 102400 + 103);
  EXPECT_EQ(Sim_Audio_Stats(Audio_Direction::Render).packets, 100);  // 100.1 periods
}

TEST_F(Sim_Audio_Test, Run_Periods_Waits_For_A_Consumer_Thread) {
  Sim_Audio_Set_Source(0, Sim_Counter(0));
  Open(Audio_Direction::Capture, Format(1));
  std::atomic<int> taken{0};
  std::atomic<bool> stop{false};
  std::thread consumer([&] {
    while (!stop) {
      // The short timeout lets the thread look at stop again when no more packets come; an endless
      // wait would block the join.
      if (capture_event_.Wait(50) != Wait_Result::Signalled) continue;
      std::uint8_t* data;
      std::uint32_t frames, flags;
      if (capture_->Get_Capture_Buffer(&data, &frames, &flags) == S_OK) {
        ++taken;  // before the release, which is what the step waits for
        capture_->Release_Capture_Buffer(frames);
      }
    }
  });
  EXPECT_EQ(Sim_Audio_Run_Periods(20, SIM_WAIT_CAPTURE), 20);
  // Each step waits until its packet is released, so the count is exact as soon as the call
  // returns.
  EXPECT_EQ(taken.load(), 20);
  stop = true;
  // The thread uses capture_ and its event, so it has to end before TearDown destroys the stream.
  consumer.join();
  EXPECT_EQ(Sim_Audio_Stats(Audio_Direction::Capture).xruns, 0);
}

TEST_F(Sim_Audio_Test, The_Real_Time_Clock_Delivers_Packets_By_Itself) {
  Sim_Audio_Set_Clock_Mode(Sim_Clock_Mode::Real_Time);
  Sim_Audio_Set_Source(0, Sim_Counter(0));
  // A short period of 256 frames, about 5.3 ms, keeps the five waits brief.
  Open(Audio_Direction::Capture, Format(1), Audio_Frames_To_Duration(256, 48000));
  // A loaded machine may make this reader late, and a late reader loses packets as on a
  // real card: each packet is a contiguous run, and packets only move forward.
  std::int32_t next = 0;
  for (int packet = 0; packet < 5; ++packet) {
    ASSERT_EQ(capture_event_.Wait(2000), Wait_Result::Signalled);
    const std::vector<std::int32_t> d = Take_Packet();
    ASSERT_FALSE(d.empty());
    ASSERT_GE(d.front(), 256 * next);
    // Takes up the count from the packet's own first sample, so a gap between packets is accepted
    // but one inside a packet is not.
    next = d.front() / 256;
    for (std::int32_t v : d) ASSERT_EQ(v, 256 * next++);
  }
  EXPECT_TRUE(Sim_Audio_Wait_Periods(Audio_Direction::Capture, 8, 2000));
  EXPECT_FALSE(Sim_Audio_Wait_Periods(Audio_Direction::Render, 1, 0));  // no render stream
}

// A pass-through thread (capture packet -> render packet), the shape of the engine's block
// cycle, run in lockstep with the stepped clock: what is played is what was captured,
// exactly one period later.
TEST_F(Sim_Audio_Test, A_Pass_Through_Thread_Plays_The_Capture_One_Period_Later) {
  Sim_Audio_Set_Source(0, Sim_Counter(0));
  // Counts down from -5000, so the two channels can never be mistaken for each other.
  Sim_Audio_Set_Source(1, Sim_Counter(-5000, -1));
  Open(Audio_Direction::Render, Format(2));
  Open(Audio_Direction::Capture, Format(2));
  std::atomic<bool> stop{false};
  std::atomic<int> failures{0};
  std::thread cycle([&] {
    while (!stop) {
      // A timeout only leads back to the check of stop; it is not counted as a failure.
      if (capture_event_.Wait(20) != Wait_Result::Signalled) continue;
      std::uint8_t *in = nullptr, *out = nullptr;
      std::uint32_t frames = 0, flags = 0;
      if (capture_->Get_Capture_Buffer(&in, &frames, &flags) != S_OK) continue;
      if (render_->Get_Render_Buffer(frames, &out) == S_OK) {
        // Two channels of 4 bytes make 8 bytes per frame.
        std::memcpy(out, in, std::size_t(frames) * 8);
        // Failures are counted in an atomic and checked after the join, which leaves the
        // assertions to the test's own thread.
        if (render_->Release_Render_Buffer(frames, 0) != S_OK) ++failures;
      } else {
        ++failures;
      }
      // Released last, because the copy reads directly from the capture packet.
      if (capture_->Release_Capture_Buffer(frames) != S_OK) ++failures;
    }
  });
  // Each step waits for both sides, so the next period cannot pass before the copy has been handed
  // over.
  EXPECT_EQ(Sim_Audio_Run_Periods(10, SIM_WAIT_CAPTURE | SIM_WAIT_RENDER), 10);
  stop = true;
  cycle.join();
  EXPECT_EQ(failures.load(), 0);

  const Sim_Sink_Recording played = Sim_Audio_Sink_Played();
  // Ten periods are played: one of silence and the first nine captured ones. The tenth is captured
  // and written but not yet played.
  ASSERT_EQ(played.Frames(), 10 * 1024);
  const std::vector<std::int32_t> left = played.Channel(0), right = played.Channel(1);
  for (int f = 0; f < 1024; ++f) ASSERT_EQ(left[f], 0);  // the primed period of silence
  for (int f = 1024; f < 10 * 1024; ++f) {
    ASSERT_EQ(left[f], (f - 1024) * 256) << f;
    ASSERT_EQ(right[f], (-5000 - (f - 1024)) * 256) << f;
  }
  // Each packet had a whole period to arrive: the card never ran dry.
  EXPECT_EQ(Sim_Audio_Stats(Audio_Direction::Render).xruns, 0);
  EXPECT_EQ(Sim_Audio_Stats(Audio_Direction::Capture).xruns, 0);
}
