// A whole MLS run on the simulated card: the excitation goes out, comes back through a
// loopback of known latency and response, and the deconvolution must return that response.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "measure/mls_deconvolution.h"
#include "measure/mls_threads.h"
#include "measure/raw_capture_file.h"
#include "mls_buffers_fixture.h"
#include "mls_run_wait.h"
#include "platform/audio_endpoints.h"
#include "platform/sim_audio.h"
#include "records/engine_globals.h"
#include "records/record_settings.h"
#include "support/eventually.h"
#include "support/test_card.h"

namespace {

constexpr int ORDER = 18;
constexpr int REF_LATENCY = 37;
constexpr int IN_EXTRA_DELAY = 25;
const std::vector<double> IN_RESPONSE = {0.5, 0.25, -0.125};

class Mls_Run_Test : public Mls_Buffers_Test {
 protected:
  void SetUp() override {
    Mls_Buffers_Test::SetUp();
    Sim_Audio_Reset();
    Sim_Audio_Set_Clock_Mode(Sim_Clock_Mode::Stepped);
    capture_.assign(MLS_CAPTURE_BYTES, 0);
    in_.assign(1072000, 0.0f);
    ref_.assign(1072000, 0.0f);
    copy_.assign(400000, 0.0f);
    scratch_.assign(400000, 0.0f);
    settings_.capture_id = SIM_AUDIO_ENDPOINT_ID;
    settings_.render_id = SIM_AUDIO_ENDPOINT_ID;
    settings_.sampling_index = 1;
    settings_.capture_24_bit = 1;
    settings_.capture = capture_.data();
    settings_.render = mls_render_buffer;
  }
  void TearDown() override {
    Stop_MLS_Run();
    Sim_Audio_Reset();
    Mls_Buffers_Test::TearDown();
  }

  // Steps the card until the run is over; the threads end by themselves.
  void Run() {
    ASSERT_TRUE(Start_MLS_Run(settings_));
    ASSERT_TRUE(Eventually_Holds([] {
      return Sim_Audio_Stats(Audio_Direction::Capture).running ||
             MLS_Run().Status().side[0].finished.load() == 1;
    }));
    Sim_Audio_Run_Periods(MLS_CAPTURE_PACKETS + 4, SIM_WAIT_CAPTURE | SIM_WAIT_RENDER);
    ASSERT_TRUE(Wait_For_MLS_Run_End());
  }

  std::vector<std::uint8_t> capture_;
  std::vector<float> in_, ref_, copy_, scratch_;
  MLS_Thread_Settings settings_;
};

// Sample widths and rates: 24 valid bits in 32 and 16 bits, the full level step of each.
struct Run_Case {
  int capture_24_bit;
  int sampling_index;
  float amplitude;      // the returned Ref peak, in capture units
  float tap_tolerance;  // relative; the 16-bit excitation also ends 1500 samples early
};

// Names the case in test output.
void PrintTo(const Run_Case& c, std::ostream* os) { *os << (c.capture_24_bit ? "24" : "16") << "-bit capture at rate index " << c.sampling_index; }
class Mls_Run_Format_Test : public Mls_Run_Test, public ::testing::WithParamInterface<Run_Case> {};

TEST_P(Mls_Run_Format_Test, DeconvolvedLoopbackGivesBackItsImpulseResponse) {
  const Run_Case run = GetParam();
  settings_.capture_24_bit = run.capture_24_bit;
  settings_.sampling_index = run.sampling_index;
  Sim_Audio_Add_Loopback(0, 0, REF_LATENCY);
  Sim_Audio_Add_Loopback(1, 1, REF_LATENCY + IN_EXTRA_DELAY, IN_RESPONSE);
  MLS_Excitation_Settings excitation;
  excitation.order = ORDER;
  excitation.output_level = 10;
  excitation.capture_24_bit = run.capture_24_bit;
  Generate_MLS_Sequence(ORDER);
  Write_MLS_Excitation(excitation, mls_bits, nullptr, mls_render_buffer, MLS_RENDER_BYTES);

  Run();
  EXPECT_EQ(MLS_Run_Error_Title(), "");
  EXPECT_EQ(mls_run_status.capture_packets.load(), MLS_CAPTURE_PACKETS - 1);
  EXPECT_EQ(mls_run_status.render_packets.load(), MLS_RENDER_PACKETS - 1);
  const std::vector<MLS_Run_Text> texts = MLS_Run_Texts(false);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "C124 ");
  EXPECT_EQ(texts[1].text, "R99 ");

  const MLS_Split_Peaks peaks = Split_MLS_Capture(capture_.data(), run.capture_24_bit,
                                                  MLS_LIVE_DIVISOR, 0, 1, -1, ref_.data(), in_.data());
  const float amplitude = run.amplitude;
  EXPECT_NEAR(peaks.ref, amplitude, 1.0f);
  EXPECT_NEAR(peaks.in, amplitude * 0.875f, 1.0f);

  float first = 0.0f;
  const int p_ref = Deconvolve_MLS_Channel(ORDER, ref_.data(), -1, copy_.data(), scratch_.data(), &first);
  const int p_in = Deconvolve_MLS_Channel(ORDER, in_.data(), p_ref, copy_.data(), scratch_.data(), &first);
  EXPECT_EQ(p_in - p_ref, IN_EXTRA_DELAY);
  EXPECT_NEAR(first, -0.5f * amplitude, 0.01f * amplitude);  // In was inverted

  // The render side plays 256 packets, a little less than the offset sequence: the taps
  // come back a fraction of a percent low, and the rest stays near zero.
  const float tap_tolerance = run.tap_tolerance * amplitude;
  const float floor_tolerance = 0.002f * amplitude;
  for (int j = 0; j < 2000; ++j) {
    const bool ref_tap = j == 60;
    ASSERT_NEAR(ref_[j], ref_tap ? amplitude : 0.0f, ref_tap ? tap_tolerance : floor_tolerance) << j;
    const int tap = j - 60 - IN_EXTRA_DELAY;
    const bool in_tap = tap >= 0 && tap < int(IN_RESPONSE.size());
    ASSERT_NEAR(in_[j], in_tap ? -float(IN_RESPONSE[tap]) * amplitude : 0.0f,
                in_tap ? tap_tolerance : floor_tolerance) << j;
  }
}

// 10 % of full level: 24 valid bits counted in units of 102, or plain 16-bit samples.
INSTANTIATE_TEST_SUITE_P(
    Formats, Mls_Run_Format_Test,
    ::testing::Values(Run_Case{1, 1, float((MLS_LEVEL_STEP_24 * 10) >> 8) / MLS_LIVE_DIVISOR, 0.01f},
                      Run_Case{1, 2, float((MLS_LEVEL_STEP_24 * 10) >> 8) / MLS_LIVE_DIVISOR, 0.01f},
                      Run_Case{0, 0, float(MLS_LEVEL_STEP_16 * 10), 0.02f}));

// Without a card: the simulated measuring set-up's Ref is the excitation as played, its In
// the loudspeaker-and-room model after its latency, and the run measures exactly that.
TEST_F(Mls_Run_Test, MeasuringSetUpGivesBackTheModelOfLoudspeakerAndRoom) {
  settings_.capture_id = SIM_MEASURE_ENDPOINT_ID;
  settings_.render_id = SIM_MEASURE_ENDPOINT_ID;
  MLS_Excitation_Settings excitation;
  excitation.order = ORDER;
  excitation.output_level = 10;
  excitation.capture_24_bit = 1;
  Generate_MLS_Sequence(ORDER);
  Write_MLS_Excitation(excitation, mls_bits, nullptr, mls_render_buffer, MLS_RENDER_BYTES);

  Run();
  EXPECT_EQ(MLS_Run_Error_Title(), "");
  Split_MLS_Capture(capture_.data(), 1, MLS_LIVE_DIVISOR, 0, 1, -1, ref_.data(), in_.data());
  float first = 0.0f;
  const int p_ref = Deconvolve_MLS_Channel(ORDER, ref_.data(), -1, copy_.data(), scratch_.data(), &first);
  const int p_in = Deconvolve_MLS_Channel(ORDER, in_.data(), p_ref, copy_.data(), scratch_.data(), &first);
  const float amplitude = float((MLS_LEVEL_STEP_24 * 10) >> 8) / MLS_LIVE_DIVISOR;
  const std::vector<double> model = Sim_Measuring_Model_Response(48000);
  ASSERT_GT(model.size(), 1000u);
  double peak = 0.0;
  int peak_at = 0;
  for (std::size_t k = 0; k < model.size(); ++k) {
    if (std::fabs(model[k]) > peak) {
      peak = std::fabs(model[k]);
      peak_at = int(k);
    }
  }
  // In's peak lies the set-up's latency and the driver's own delay behind Ref's.
  EXPECT_EQ(p_in - p_ref, int(SIM_MEASURE_LATENCY_FRAMES) + peak_at);
  const float tolerance = 0.01f * amplitude;
  EXPECT_NEAR(ref_[60], amplitude, tolerance);
  for (int j = 0; j < 2000; ++j) {
    const int tap = j - 60 - int(SIM_MEASURE_LATENCY_FRAMES);
    const double expected = tap >= 0 && tap < int(model.size()) ? -model[std::size_t(tap)] : 0.0;
    ASSERT_NEAR(in_[j], float(expected) * amplitude, tolerance) << j;
  }
  // The model is no plain delay: the driver's peak and its reflection both come back.
  const int reflection = 60 + int(SIM_MEASURE_LATENCY_FRAMES) + 144;
  float near_peak = 0.0f;
  for (int j = 60 + int(SIM_MEASURE_LATENCY_FRAMES); j < reflection; ++j)
    near_peak = std::max(near_peak, std::fabs(in_[j]));
  EXPECT_NEAR(near_peak, float(peak) * amplitude, tolerance);
  EXPECT_GT(near_peak, 0.1f * amplitude);
}

// Through the ALSA test card in real time: its loopback pcm hears what was played 480
// frames later on the same channel, so both responses come back as one tap, together.
TEST_F(Mls_Run_Test, RunThroughTheAlsaTestCardsLoopbackGivesBackBothTaps) {
  if (!Use_Test_Card()) GTEST_SKIP() << "no test card configuration";
  Test_Card_State capture("tq_loop", true), render("tq_loop", false);
  settings_.capture_id = "tq_loop";
  settings_.render_id = "tq_loop";
  MLS_Excitation_Settings excitation;
  excitation.order = ORDER;
  excitation.output_level = 10;
  excitation.capture_24_bit = 1;
  Generate_MLS_Sequence(ORDER);
  Write_MLS_Excitation(excitation, mls_bits, nullptr, mls_render_buffer, MLS_RENDER_BYTES);

  ASSERT_TRUE(Start_MLS_Run(settings_));
  ASSERT_TRUE(Wait_For_MLS_Run_End());  // the threads end by themselves after their packets
  EXPECT_EQ(MLS_Run_Error_Title(), "");
  EXPECT_EQ(mls_run_status.capture_packets.load(), MLS_CAPTURE_PACKETS - 1);
  EXPECT_EQ(render.Status().underruns.load() + capture.Status().overruns.load(), 0)
      << "latest wake " << render.Status().wake_late_max_ns.load() / 1000 << " us late";

  Split_MLS_Capture(capture_.data(), 1, MLS_LIVE_DIVISOR, 0, 1, -1, ref_.data(), in_.data());
  float first = 0.0f;
  const int p_ref = Deconvolve_MLS_Channel(ORDER, ref_.data(), -1, copy_.data(), scratch_.data(), &first);
  const int p_in = Deconvolve_MLS_Channel(ORDER, in_.data(), p_ref, copy_.data(), scratch_.data(), &first);
  EXPECT_EQ(p_in, p_ref);
  const float amplitude = float((MLS_LEVEL_STEP_24 * 10) >> 8) / MLS_LIVE_DIVISOR;
  for (int j = 0; j < 2000; ++j) {
    ASSERT_NEAR(ref_[j], j == 60 ? amplitude : 0.0f, 0.01f * amplitude) << j;
    ASSERT_NEAR(in_[j], j == 60 ? -amplitude : 0.0f, 0.01f * amplitude) << j;
  }
}

TEST_F(Mls_Run_Test, StreamsAreTwoChannelPacketsOfTheChosenFormat) {
  settings_.sampling_index = 1;
  Run();
  // The render side asked for 24 valid bits in 32 at 48 kHz: 213,334 x 100 ns = 1,024 frames.
  const Sim_Side_Stats render = Sim_Audio_Stats(Audio_Direction::Render);
  EXPECT_EQ(render.channels, 2);
  EXPECT_EQ(render.sample_rate, 48000);
  EXPECT_EQ(render.container_bits, 32);
  EXPECT_EQ(render.period_frames, 1024u);
  const Audio_Format f = MLS_Stream_Format(1, 1);
  EXPECT_EQ(f.Block_Align(), 8);
  EXPECT_EQ(f.Average_Bytes_Per_Second(), 384000);
  EXPECT_EQ(MLS_Packet_Duration(0), 232200);
  EXPECT_EQ(MLS_Packet_Duration(2), 106667);
}

TEST_F(Mls_Run_Test, BusyCaptureDeviceEndsBothThreadsWithTheCaptureTitle) {
  settings_.debug = true;
  Sim_Audio_Fault_Device_In_Use(Audio_Direction::Capture);
  ASSERT_TRUE(Start_MLS_Run(settings_));
  ASSERT_TRUE(Wait_For_MLS_Run_End());  // the render side gives up after its wait for the capture side
  EXPECT_EQ(playing_flag.load(), 0);
  EXPECT_EQ(mls_render_flag.load(), 0);
  EXPECT_EQ(MLS_Run_Error_Title(), "CAPTURING ERROR - RESTART");
  bool found = false;
  for (const MLS_Run_Text& t : MLS_Run_Texts(true))
    if (t.x == 10 && t.y == 150) found = t.text == "Initialize AUDCLNT_E_DEVICE_IN_USE";
  EXPECT_TRUE(found);
  EXPECT_EQ(Sim_Audio_Stats(Audio_Direction::Render).open, false);
}

TEST(Mls_Step_Text_Test, NamedFailuresAndOkTexts) {
  struct Row {
    Audio_Direction d;
    MLS_Step step;
    Audio_Result r;
    std::int64_t value;
    const char* text;
  } rows[] = {
      {Audio_Direction::Capture, MLS_STEP_ENDPOINT, E_NOTFOUND, 0, "GetDefaultAudioEndpoint E_NOTFOUND"},
      {Audio_Direction::Render, MLS_STEP_ENDPOINT, S_OK, 0, "GetDevice OK"},
      {Audio_Direction::Capture, MLS_STEP_FORMAT, AUDCLNT_E_UNSUPPORTED_FORMAT, 0, "AUDCLNT_E_UNSUPPORTED_FORMAT"},
      {Audio_Direction::Render, MLS_STEP_FORMAT, AUDCLNT_E_UNSUPPORTED_FORMAT, 0,
       "IsFormatSupported AUDCLNT_E_UNSUPPORTED_FORMAT"},
      {Audio_Direction::Render, MLS_STEP_INITIALIZE, S_OK, 213334, "Initialize OK, 213334 Duration"},
      {Audio_Direction::Capture, MLS_STEP_PERIOD, S_OK, 3, "GetDevicePeriod OK, 3 ms Period"},
      {Audio_Direction::Capture, MLS_STEP_BUFFER_SIZE, S_OK, 1024, "GetBufferSize OK, 1024 Frames"},
      // A failure the step does not name repeats the line before.
      {Audio_Direction::Capture, MLS_STEP_PERIOD, E_FAIL, 0, "previous"},
      {Audio_Direction::Capture, MLS_STEP_START, AUDCLNT_E_DEVICE_IN_USE, 0, "previous"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(MLS_Step_Text(row.d, row.step, row.r, row.value, "previous"), row.text);
}

TEST(Mls_Deconvolution_Test, OffsetsFollowTheirLimits) {
  EXPECT_EQ(MLS_Read_Offset(0, 5.0, 48000), 0);
  EXPECT_EQ(MLS_Read_Offset(1, 0.0, 48000), 0);
  EXPECT_EQ(MLS_Read_Offset(1, 2.0, 48000), 192);
  EXPECT_EQ(MLS_Read_Offset(1, 5000.0, 48000), 192000);
  EXPECT_EQ(MLS_Start_Shift(10, 48000), 0);
  EXPECT_EQ(MLS_Start_Shift(20, 48000), 864);
  // The counts are 32-bit: a wrap between them still gives the right difference.
  EXPECT_EQ(MLS_Start_Offset_Ms(100, 0xFFFFFF00u, 0.5), 178);
}

}  // namespace
