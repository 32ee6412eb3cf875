// A live engine run through the ALSA test card: the real alsa-lib path, the card's clock
// in real time. What the card was given is the convolution of what it delivered.
#include <gtest/gtest.h>

#include <cmath>

#include "engine_run_fixture.h"
#include "support/test_card.h"

namespace {

constexpr const char* CARD = "tq_card";

class Engine_Test_Card_Run : public Engine_Run_Test {
 protected:
  void SetUp() override {
    Engine_Run_Test::SetUp();
    ASSERT_TRUE(Use_Test_Card());
    settings.capture_id = CARD;  // as the preferences hold a chosen endpoint
    settings.render_id = CARD;
  }
};

// The engine's word for frame t: the FIR over the 24-bit capture samples, truncated.
std::int32_t Convolved(const std::vector<double>& h, const std::vector<std::int32_t>& in, long t) {
  double sum = 0;
  for (long k = 0; k < long(h.size()) && k <= t; ++k) {
    if (h[std::size_t(k)] != 0) sum += h[std::size_t(k)] * double(in[std::size_t((t - k) * TEST_CARD_RING_CHANNELS)] >> 8);
  }
  return std::int32_t(std::trunc(sum)) * 256;
}

}  // namespace

TEST_F(Engine_Test_Card_Run, Render_Gets_The_Convolution_Of_What_Capture_Delivered) {
  Test_Card_State capture(CARD, true, true, 1 << 17);
  Test_Card_State render(CARD, false, true, 1 << 17);
  settings.input_layout = 0;   // 2 channels in
  settings.output_layout = 0;  // 8 out
  settings.queue_depth = 1;    // the output is then the whole convolved stream, in order
  const auto h = Test_FIR(kN);
  Set_FIR(1, h);
  route_matrix[0][0] = 1;

  ASSERT_EQ(Start_Engine_Threads(settings), Engine_Start_Result::Ok);
  const bool ran = Eventually([] { return Engine_Capture_Blocks() >= 40; }, 10000);
  Stop_Engine_Threads();
  ASSERT_TRUE(ran) << "the run ended: " << Engine_End_Title(Last_End());
  EXPECT_EQ(Last_End(), Engine_End::Stopped) << Engine_End_Title(Last_End());
  EXPECT_FALSE(Engine_Threads_Exist());

  const Test_Card_Status& in = capture.Status();
  const Test_Card_Status& out = render.Status();
  EXPECT_EQ(in.channels.load(), 2);
  EXPECT_EQ(out.channels.load(), 8);
  EXPECT_EQ(out.period_size.load(), kN);
  EXPECT_GE(in.wakes.load(), 30) << "the capture thread woke by the card's clock";
  // A recovery moves the output against the input by whole periods: compare from the last
  // one on (the render side's start-up underrun included), with the filter's reach again.
  std::int64_t render_from = 0, capture_from = 0;
  for (const Test_Card_State::Event& e : render.Events()) {
    if (e.kind == Test_Card_Event::Underrun) render_from = e.frames + kN;
  }
  for (const Test_Card_State::Event& e : capture.Events()) {
    if (e.kind == Test_Card_Event::Overrun) capture_from = e.frames + long(h.size());
  }

  const std::vector<std::int32_t> x = capture.Frames(0, in.frames.load());
  const std::vector<std::int32_t> y = render.Frames(0, out.frames.load());
  const long captured = long(x.size() / TEST_CARD_RING_CHANNELS);
  const long written = long(y.size() / TEST_CARD_RING_CHANNELS);
  // The output is the convolution a whole number of blocks later than the input.
  auto output_at = [&](long t) { return y[std::size_t(t * TEST_CARD_RING_CHANNELS)]; };
  auto matches = [&](long t, long lag) {
    return t - lag >= 0 && t - lag < captured && output_at(t) != 0 &&
           std::abs(output_at(t) - Convolved(h, x, t - lag)) <= 512;
  };
  const long from = std::max<long>(render_from, capture_from) + kN;
  bool found = false;
  long lag = 0;
  for (long k = -4; k <= 12 && !found; ++k) {
    lag = k * kN;
    found = matches(from, lag) && matches(from + kN / 3, lag);
  }
  ASSERT_TRUE(found) << "from frame " << from << " the card was not given the convolution at any whole-block lag"
                          << " (" << out.underruns.load() << " underruns, " << in.overruns.load() << " overruns)";
  long compared = 0;
  for (long t = from; t < written && t - lag < captured; ++t, ++compared) {
    ASSERT_NEAR(output_at(t), Convolved(h, x, t - lag), 512) << "frame " << t << ", lag " << lag;
    for (int slot = 1; slot < 8; ++slot) {
      ASSERT_EQ(y[std::size_t(t * TEST_CARD_RING_CHANNELS + slot)], 0) << "slot " << slot << " frame " << t;
    }
  }
  EXPECT_GT(compared, 10 * kN) << "too little after the last recovery to compare";
}
