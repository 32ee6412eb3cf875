// An MLS run through the ALSA test card's loopback (tq_loop: capture hears render 480
// frames later on the card's timeline), in real time through alsa-lib: the deconvolved
// Ref and In are single taps at the latency the card's clock says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "measure/mls_deconvolution.h"
#include "measure/mls_run_state.h"
#include "measure/mls_threads.h"
#include "measure/raw_capture_file.h"
#include "mls_buffers_fixture.h"
#include "mls_run_wait.h"
#include "records/engine_globals.h"
#include "support/test_card.h"

namespace {

constexpr const char* LOOP = "tq_loop";
constexpr int LOOP_LATENCY = 480;  // tq_loop's
constexpr int ORDER = 18;

class Test_Card_Mls_Run : public Mls_Buffers_Test {
 protected:
  void SetUp() override {
    Mls_Buffers_Test::SetUp();
    ASSERT_TRUE(Use_Test_Card());
    capture_.assign(MLS_CAPTURE_BYTES, 0);
    in_.assign(1072000, 0.0f);
    ref_.assign(1072000, 0.0f);
    copy_.assign(400000, 0.0f);
    scratch_.assign(400000, 0.0f);
    settings_.capture_id = LOOP;  // as the preferences hold the chosen endpoints
    settings_.render_id = LOOP;
    settings_.sampling_index = 1;
    settings_.capture_24_bit = 1;
    settings_.capture = capture_.data();
    settings_.render = mls_render_buffer;
  }
  void TearDown() override {
    Stop_MLS_Run();
    Mls_Buffers_Test::TearDown();
  }

  std::vector<std::uint8_t> capture_;
  std::vector<float> in_, ref_, copy_, scratch_;
  MLS_Thread_Settings settings_;
};

}  // namespace

TEST_F(Test_Card_Mls_Run, Deconvolved_Loopback_Is_A_Tap_At_The_Cards_Latency) {
  Test_Card_State render(LOOP, false);
  Test_Card_State capture(LOOP, true);
  MLS_Excitation_Settings excitation;
  excitation.order = ORDER;
  excitation.output_level = 10;
  excitation.capture_24_bit = 1;
  Generate_MLS_Sequence(ORDER);
  Write_MLS_Excitation(excitation, mls_bits, nullptr, mls_render_buffer, MLS_RENDER_BYTES);

  ASSERT_TRUE(Start_MLS_Run(settings_));
  ASSERT_TRUE(Wait_For_MLS_Run_End());
  ASSERT_EQ(MLS_Run_Error_Title(), "");
  EXPECT_EQ(mls_run_status.capture_packets.load(), MLS_CAPTURE_PACKETS - 1);
  EXPECT_EQ(mls_run_status.render_packets.load(), MLS_RENDER_PACKETS - 1);
  EXPECT_EQ(render.Status().rate.load(), 48000);
  EXPECT_EQ(capture.Status().channels.load(), 2);
  const std::int64_t recoveries = render.Status().underruns.load() + capture.Status().overruns.load();
  if (recoveries > 0) GTEST_SKIP() << recoveries << " xruns on a loaded machine: the response is not compared";

  const float amplitude = float((MLS_LEVEL_STEP_24 * 10) >> 8) / MLS_LIVE_DIVISOR;
  const MLS_Split_Peaks peaks =
      Split_MLS_Capture(capture_.data(), 1, MLS_LIVE_DIVISOR, 0, 1, -1, ref_.data(), in_.data());
  EXPECT_NEAR(peaks.ref, amplitude, 1.0f);
  EXPECT_NEAR(peaks.in, amplitude, 1.0f);
  float first = 0.0f;
  const int p_ref = Deconvolve_MLS_Channel(ORDER, ref_.data(), -1, copy_.data(), scratch_.data(), &first);
  const int p_in = Deconvolve_MLS_Channel(ORDER, in_.data(), p_ref, copy_.data(), scratch_.data(), &first);
  EXPECT_EQ(p_in, p_ref) << "In and Ref hear the same loop";

  // One tap each (In inverted), at the same place, and nothing else.
  const auto peak = std::max_element(ref_.begin(), ref_.begin() + 20000,
                                     [](float a, float b) { return std::fabs(a) < std::fabs(b); });
  const long at = long(peak - ref_.begin());
  // Render's frames reach capture LOOP_LATENCY card frames later; the streams started apart.
  const std::int64_t latency = LOOP_LATENCY + render.Status().start_card_frame.load() -
                               capture.Status().start_card_frame.load();
  // The sequence starts where the card heard render's frame 0, behind the period of silence
  // the render stream primes at its start and the excitation's own lead of 100 frames.
  constexpr int PRIMED = 1024, LEAD = 100;
  EXPECT_EQ(p_ref, latency + PRIMED + LEAD) << "the card's latency, " << latency << " frames";
  for (long j = 0; j < 20000; ++j) {
    const bool tap = j == at;
    ASSERT_NEAR(ref_[std::size_t(j)], tap ? amplitude : 0.0f, tap ? 0.01f * amplitude : 0.002f * amplitude) << j;
    ASSERT_NEAR(in_[std::size_t(j)], tap ? -amplitude : 0.0f, tap ? 0.01f * amplitude : 0.002f * amplitude) << j;
  }
}
