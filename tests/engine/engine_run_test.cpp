#include "engine/engine_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/engine_run_state.h"
#include "engine_run_fixture.h"
#include "support/scoped_global.h"

namespace {

struct Layout_Case {
  int output_layout;
  int input_layout;
  int capture_channel;      // where the impulse enters
  int input_port;           // the port it reaches
  std::vector<int> routed;  // outputs fed by that port
};

// Names the case in test output.
void PrintTo(const Layout_Case& c, std::ostream* os) {
  *os << "output layout " << c.output_layout << ", input layout " << c.input_layout << ", capture channel "
      << c.capture_channel << " to port " << c.input_port;
}

// The word the engine writes for sample t of the FIR h driven by an impulse of amplitude A
// at frame `at` (the transforms round in single precision: one step of the 24-bit sample
// either way is allowed).
std::int32_t Expected_Word(const std::vector<double>& h, double amplitude, long at, long t) {
  const long tap = t - at;
  if (tap < 0 || tap >= static_cast<long>(h.size())) return 0;
  return static_cast<std::int32_t>(std::trunc(amplitude * h[tap])) * 256;
}

class EngineEndToEnd : public Engine_Run_Test, public ::testing::WithParamInterface<Layout_Case> {};

// A unit impulse of amplitude A comes out on exactly its routed outputs as the FIR scaled
// by A and 256, one queued block late on the card, and every other slot stays silent.
TEST_P(EngineEndToEnd, ImpulseReachesExactlyItsRoutedOutputs) {
  const Layout_Case c = GetParam();
  const double amplitude = 10000.0;
  const int impulse_frame = 700;
  settings.output_layout = c.output_layout;
  settings.input_layout = c.input_layout;
  settings.queue_depth = 1;
  const auto h = Test_FIR(kN);
  for (int o : c.routed) {
    Set_FIR(o, h);
    route_matrix[c.input_port - 1][o - 1] = 1;
  }
  // Another input carries a signal that is routed nowhere.
  const int other_channel = c.capture_channel == 0 ? 1 : 0;
  ASSERT_TRUE(Sim_Audio_Set_Source(c.capture_channel, Sim_Impulse(amplitude, impulse_frame)));
  ASSERT_TRUE(Sim_Audio_Set_Source(other_channel, Sim_Sine(50000.0, 440.0)));

  Start_And_Run(9);
  Stop_Engine_Threads();
  EXPECT_EQ(Last_End(), Engine_End::Stopped);

  const Sim_Sink_Recording written = Sim_Audio_Sink_Written();
  const int slots = c.output_layout == 1 ? 16 : c.output_layout == 2 ? 10 : 8;
  ASSERT_EQ(written.channels, slots);
  ASSERT_GE(written.Frames(), 6 * kN);
  for (int o = 1; o <= slots; ++o) {
    const auto samples = written.Channel(o - 1);
    const bool routed = std::find(c.routed.begin(), c.routed.end(), o) != c.routed.end();
    for (std::size_t t = 0; t < samples.size(); ++t) {
      const std::int32_t want = routed ? Expected_Word(h, amplitude, impulse_frame, static_cast<long>(t)) : 0;
      ASSERT_NEAR(samples[t], want, 256) << "output " << o << " frame " << t;
    }
  }
  // On the card the response starts a whole number of blocks later (the queue's start).
  const auto played = Sim_Audio_Sink_Played().Channel(c.routed[0] - 1);
  long first = -1;
  for (std::size_t t = 0; t < played.size() && first < 0; ++t)
    if (played[t] != 0) first = static_cast<long>(t);
  ASSERT_GE(first, impulse_frame);
  EXPECT_EQ((first - impulse_frame) % kN, 0);
}

INSTANTIATE_TEST_SUITE_P(
    OutputLayouts, EngineEndToEnd,
    ::testing::Values(Layout_Case{0, 2, 2, 2, {4}},        // 8 Outputs, ch 2 -> port 2
                      Layout_Case{1, 1, 4, 5, {3, 12}},    // 16 Outputs: both workers
                      Layout_Case{2, 0, 1, 3, {1, 10}}));  // 8 + SPDIF: port 10 in A

// Without a queue the render side copies the newest finished block at its own packet time:
// every block it sends is one whole block of the convolved stream, in order (a block may
// go out twice when the render packet comes before the next block is done).
TEST_F(Engine_Run_Test, WithoutQueueEveryPacketIsOneWholeFinishedBlock) {
  const double amplitude = 10000.0;
  const auto h = Test_FIR(kN);
  Set_FIR(2, h);
  route_matrix[0][1] = 1;
  ASSERT_TRUE(Sim_Audio_Set_Source(0, Sim_Impulse(amplitude, 300, 2 * kN)));
  Start_And_Run(10);
  Stop_Engine_Threads();
  const auto out = Sim_Audio_Sink_Written().Channel(1);
  ASSERT_GE(out.size(), 8u * kN);
  long expected_block = 0;
  bool seen_response = false;
  for (std::size_t b = 0; b + 1 <= out.size() / kN; ++b) {
    auto matches = [&](long k) {
      for (int j = 0; j < kN; ++j) {
        const long t = k * kN + j;
        std::int32_t want = 0;
        for (long at = 300; at <= t; at += 2 * kN) want += Expected_Word(h, amplitude, at, t);
        if (std::abs(out[b * kN + j] - want) > 256) return false;
      }
      return true;
    };
    bool all_zero = true;
    for (int j = 0; j < kN; ++j) all_zero &= out[b * kN + j] == 0;
    if (all_zero && !seen_response) continue;  // before the first block arrived
    if (matches(expected_block)) {
      seen_response = true;
    } else if (matches(expected_block + 1)) {
      ++expected_block;
      seen_response = true;
    } else {
      FAIL() << "written block " << b << " is neither block " << expected_block << " nor the next";
    }
  }
  EXPECT_GE(expected_block, 6);
}

// A run reads the controls it was given, and the routing as it stood at its start.
TEST_F(Engine_Run_Test, ARunReadsItsOwnControlsAndTheRoutingOfItsStart) {
  Set_FIR(2, Test_FIR(kN));
  route_matrix[0][1] = 1;
  ASSERT_TRUE(Sim_Audio_Set_Source(0, Sim_Sine(100000.0, 1000.0)));
  Scoped_Global<std::atomic<float>> other_gain(engine_controls.master_gain, 0.0f);
  Engine_Controls controls;
  controls.master_gain.store(1.0f);
  ASSERT_EQ(Start_Engine_Threads(settings, controls), Engine_Start_Result::Ok);
  ASSERT_TRUE(Eventually([] { return Sim_Audio_Stats(Audio_Direction::Capture).running; }));
  std::int64_t periods_run = 0;
  auto run_periods = [&](int periods) {
    for (int i = 0; i < periods; ++i, ++periods_run) {
      Sim_Audio_Step(1);
      ASSERT_TRUE(Sim_Audio_Wait_Capture_Taken(5000));
      ASSERT_TRUE(Eventually([&] { return Engine_Capture_Blocks() >= periods_run + 1; }));
      if (periods_run >= 1) ASSERT_TRUE(Sim_Audio_Wait_Render_Filled(5000));
    }
  };
  auto last_block_heard = [] {
    const auto out = Sim_Audio_Sink_Written().Channel(1);
    if (out.size() < static_cast<std::size_t>(kN)) return false;
    for (std::size_t f = out.size() - kN; f < out.size(); ++f) {
      if (out[f] != 0) return true;
    }
    return false;
  };
  run_periods(4);
  EXPECT_TRUE(last_block_heard()) << "the run's own gain, not engine_controls'";
  route_matrix[0][1] = 0;  // the UI never changes it while a run plays; the run has its copy
  run_periods(3);
  EXPECT_TRUE(last_block_heard()) << "the routing of the start";
  controls.master_gain.store(0.0f);
  run_periods(3);
  EXPECT_FALSE(last_block_heard()) << "a change of the run's gain is heard from its next block";
  Stop_Engine_Threads();
}

TEST_F(Engine_Run_Test, SixteenBitMultichannelCaptureIsConverted) {
  settings.input_layout = 2;
  settings.capture_24_bit = false;
  settings.queue_depth = 1;
  const auto h = Test_FIR(kN);
  // Port 2 <- capture channel 2 (in "8 Outputs" only stage-1 worker A's ports play).
  Set_FIR(6, h);
  route_matrix[1][5] = 1;
  ASSERT_TRUE(Sim_Audio_Set_Source(2, Sim_Impulse(1000.0, 100)));
  Start_And_Run(5);
  Stop_Engine_Threads();
  const auto out = Sim_Audio_Sink_Written().Channel(5);
  ASSERT_GE(out.size(), 3u * kN);
  // A 16-bit sample s is s * 256 in 24-bit units.
  for (std::size_t t = 0; t < out.size(); ++t)
    ASSERT_NEAR(out[t], Expected_Word(h, 1000.0 * 256, 100, static_cast<long>(t)), 256) << t;
}

TEST_F(Engine_Run_Test, StopAndRestartJoinEveryThreadAndStartFromSilence) {
  Set_FIR(1, Test_FIR(kN));
  route_matrix[0][0] = 1;
  ASSERT_TRUE(Sim_Audio_Set_Source(0, Sim_DC(5000.0)));
  Start_And_Run(3);
  Stop_Engine_Threads();
  EXPECT_FALSE(Engine_Threads_Exist());
  const Engine_Exit_Codes codes = Last_Engine_Exit_Codes();
  EXPECT_EQ(codes.capture, 10);
  EXPECT_EQ(codes.render, 20);
  EXPECT_EQ(codes.input_fft_a, 3);
  EXPECT_EQ(codes.input_fft_b, 4);
  EXPECT_EQ(codes.convolution_a, 1);
  EXPECT_EQ(codes.convolution_b, 1);

  // Second run: the card is now silent, and the engine state was cleared at Play, so
  // nothing of the first run's tails or lines is heard.
  Reset_Engine_State(kN);
  Sim_Audio_Reset();
  Sim_Audio_Set_Clock_Mode(Sim_Clock_Mode::Stepped);
  Start_And_Run(3);
  Stop_Engine_Threads();
  for (std::int32_t s : Sim_Audio_Sink_Written().Channel(0)) ASSERT_EQ(s, 0);
}

TEST_F(Engine_Run_Test, StartIsRefusedWhileRunningAndWithoutBuffers) {
  Start_And_Run(1);
  EXPECT_EQ(Start_Engine_Threads(settings), Engine_Start_Result::Already_Running);
  Stop_Engine_Threads();
  Engine_Start_Settings bad = settings;
  bad.block_frames = 300;
  EXPECT_EQ(Start_Engine_Threads(bad), Engine_Start_Result::Bad_Settings);
  output_spectra[3] = nullptr;
  EXPECT_EQ(Start_Engine_Threads(settings), Engine_Start_Result::Missing_Buffers);
  EXPECT_FALSE(Engine_Threads_Exist());
  EXPECT_EQ(playing_flag.load(), 0);
}

// The queue at several depths: what is written is the same continuous convolution, and
// the render side starts once Q + 2 blocks are queued.
class EngineQueue : public Engine_Run_Test, public ::testing::WithParamInterface<int> {};

TEST_P(EngineQueue, DelaysNothingButTheStartAndKeepsEveryBlock) {
  settings.queue_depth = GetParam();
  settings.render_timing = true;
  Set_FIR(2, Test_FIR(kN));
  route_matrix[0][1] = 1;
  ASSERT_TRUE(Sim_Audio_Set_Source(0, Sim_Impulse(8000.0, 30, 1000)));
  ASSERT_EQ(Start_Engine_Threads(settings), Engine_Start_Result::Ok);
  ASSERT_TRUE(Eventually([] { return Sim_Audio_Stats(Audio_Direction::Capture).running; }));
  // Until the queue holds Q + 2 blocks the render stream does not start.
  for (int i = 0; i < settings.queue_depth + 2; ++i) {
    EXPECT_FALSE(Sim_Audio_Stats(Audio_Direction::Render).running) << i;
    Sim_Audio_Step(1);
    ASSERT_TRUE(Sim_Audio_Wait_Capture_Taken(5000));
    ASSERT_TRUE(Eventually([&] { return Engine_Capture_Blocks() >= i + 1; }));
  }
  ASSERT_TRUE(Eventually(Both_Sides_Running));
  ASSERT_TRUE(Sim_Audio_Wait_Render_Filled(5000));
  for (int i = 0; i < 6; ++i) {
    Sim_Audio_Step(1);
    ASSERT_TRUE(Sim_Audio_Wait_Capture_Taken(5000));
    ASSERT_TRUE(Sim_Audio_Wait_Render_Filled(5000));
  }
  EXPECT_EQ(Last_End(), Engine_End::Running);
  EXPECT_GE(engine_status.buffers.load(), settings.queue_depth);
  // The fill is published by the capture side, which may have queued the next block before
  // the render side took its own: one above the start fill is still a healthy queue.
  EXPECT_LE(engine_status.buffers.load(), settings.queue_depth + 3);
  Stop_Engine_Threads();

  const auto out = Sim_Audio_Sink_Written().Channel(1);
  ASSERT_GE(out.size(), 6u * kN);
  for (std::size_t t = 0; t < out.size(); ++t) {
    const long tap = (static_cast<long>(t) - 30) % 1000;
    std::int32_t want = 0;
    if (t >= 30 && tap == 0) want = 4000 * 256;
    if (t >= 30 && tap == 3) want = -2000 * 256;
    if (t >= 30 && tap == kN + 1) want = 1000 * 256;
    ASSERT_NEAR(out[t], want, 256) << t;
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, EngineQueue, ::testing::Values(1, 2, 4));

TEST_F(Engine_Run_Test, QueueUnderrunEndsTheRunAndSaysSo) {
  settings.queue_depth = 1;
  // The capture side delivers nothing for three periods while the render side goes on.
  Sim_Audio_Fault_Stall(Audio_Direction::Capture, 6, 3);
  ASSERT_EQ(Start_Engine_Threads(settings), Engine_Start_Result::Ok);
  ASSERT_TRUE(Eventually([] { return Sim_Audio_Stats(Audio_Direction::Capture).running; }));
  for (int i = 0; i < 40 && playing_flag.load(); ++i) {
    Sim_Audio_Step(1);
    Sim_Audio_Wait_Capture_Taken(2000);
    Sim_Audio_Wait_Render_Filled(200);
  }
  ASSERT_TRUE(Eventually([] { return playing_flag.load() == 0; }));
  Stop_Engine_Threads();
  EXPECT_EQ(Last_End(), Engine_End::Queue_Underrun);
  // The run ended by itself: the dialogs must be able to say so.
  EXPECT_EQ(Engine_Status_Title(engine_status), "OUTPUT QUEUE UNDERRUN - RESTART");
}

TEST_F(Engine_Run_Test, CaptureDriftFillsTheQueueWithinItsBound) {
  settings.queue_depth = 2;
  Sim_Audio_Set_Drift_Ppm(Audio_Direction::Capture, 100000.0);  // one block extra per ten
  Start_And_Run(65);
  EXPECT_EQ(Last_End(), Engine_End::Running);
  // Six extra blocks came: the queue grew past its normal range (Q .. Q + 2) and holds
  // every one of them.
  const int held = engine_status.buffers.load();
  EXPECT_GE(held, 2 + 2 + 2);
  EXPECT_LE(held, 2 + 2 + 7);
  Stop_Engine_Threads();
}

struct Failure_Case {
  const char* name;
  void (*inject)();
  Engine_End end;
  const char* title;
};

// Names the case in test output.
void PrintTo(const Failure_Case& c, std::ostream* os) { *os << c.name; }

class EngineFailure : public Engine_Run_Test, public ::testing::WithParamInterface<Failure_Case> {};

// A failing or stalled device ends the run with its own title, and every thread is gone.
TEST_P(EngineFailure, EndsTheRunWithItsTitle) {
  const Failure_Case c = GetParam();
  c.inject();
  ASSERT_EQ(Start_Engine_Threads(settings), Engine_Start_Result::Ok);
  // Keep the card's clock going until the run ends by itself.
  ASSERT_TRUE(Eventually([] {
    Sim_Audio_Step(1);
    Sim_Audio_Wait_Capture_Taken(20);
    return playing_flag.load() == 0;
  }, 10000)) << c.name;
  Stop_Engine_Threads();
  EXPECT_FALSE(Engine_Threads_Exist());
  EXPECT_EQ(Last_End(), c.end) << c.name;
  EXPECT_EQ(Engine_Status_Title(engine_status), c.title) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, EngineFailure,
    ::testing::Values(
        Failure_Case{"render busy", [] { Sim_Audio_Fault_Device_In_Use(Audio_Direction::Render); },
                     Engine_End::Render_Error, "RENDERING ERROR - RESTART"},
        Failure_Case{"capture format refused",
                     [] { Sim_Audio_Fault_Format_Refused(Audio_Direction::Capture); },
                     Engine_End::Capture_Error, "CAPTURING ERROR - RESTART"},
        Failure_Case{"render buffer not one block",
                     [] { Sim_Audio_Fault_Buffer_Size(Audio_Direction::Render, 500); },
                     Engine_End::Render_Error, "RENDERING ERROR - RESTART"},
        Failure_Case{"capture stalls", [] { Sim_Audio_Fault_Stall(Audio_Direction::Capture, 2); },
                     Engine_End::Capture_Timeout, "CAPTURE TIMEOUT - RESTART"},
        Failure_Case{"render stalls", [] { Sim_Audio_Fault_Stall(Audio_Direction::Render, 2); },
                     Engine_End::Render_Timeout, "RENDER TIMEOUT - RESTART"}),
    [](const auto& info) {
      std::string s = info.param.name;
      for (char& ch : s) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

TEST_F(Engine_Run_Test, ShortAndSilentPacketsLoseNoFrames) {
  settings.queue_depth = 1;
  Set_FIR(1, Test_FIR(kN));
  route_matrix[0][0] = 1;
  // One impulse per block from block 3 on; the packet of block 4 comes flagged silent.
  ASSERT_TRUE(Sim_Audio_Set_Source(0, Sim_Impulse(4000.0, 3 * kN + 10, kN)));
  Sim_Audio_Fault_Short_Packet(1, 100);
  Sim_Audio_Fault_Silent_Packets(4, 1);  // block 4 is zeros whatever the card held
  ASSERT_EQ(Start_Engine_Threads(settings), Engine_Start_Result::Ok);
  ASSERT_TRUE(Eventually([] { return Sim_Audio_Stats(Audio_Direction::Capture).running; }));
  for (int i = 0; i < 10; ++i) {
    Sim_Audio_Step(1);
    ASSERT_TRUE(Sim_Audio_Wait_Capture_Taken(5000));
    ASSERT_TRUE(Eventually([&] { return Engine_Capture_Blocks() >= i + 1; }));
    if (i >= settings.queue_depth + 1) {
      ASSERT_TRUE(Sim_Audio_Wait_Render_Filled(5000));
    }
  }
  EXPECT_EQ(Last_End(), Engine_End::Running);
  Stop_Engine_Threads();
  const auto out = Sim_Audio_Sink_Written().Channel(0);
  ASSERT_GT(out.size(), static_cast<std::size_t>(3 * kN + 14));
  // Each impulse arrives at its own frame (the short packet's frames were kept in order)
  // and the one in the silent packet is gone.
  const auto h = Test_FIR(kN);
  for (std::size_t t = 0; t < out.size(); ++t) {
    const long tl = static_cast<long>(t);
    std::int32_t want = 0;
    for (long k = 3; k * kN + 10 <= tl; ++k) {
      if (k != 4) want += Expected_Word(h, 4000.0, k * kN + 10, tl);
    }
    ASSERT_NEAR(out[t], want, 256) << t;
  }
}

TEST(EngineStage, DeadWorkerEndsTheRunWithATitle) {
  Engine_Run run;
  std::atomic<int> busy{0};
  run.conv_a.busy = &busy;
  run.conv_a.alive = false;  // its thread is gone: nobody will ever clear the flag
  engine_status.end.store(static_cast<int>(Engine_End::Running));
  engine_status.capture_title.store(0);
  playing_flag.store(1);
  EXPECT_FALSE(Run_Engine_Stage(run, &run.conv_a, nullptr));
  EXPECT_EQ(playing_flag.load(), 0);
  EXPECT_EQ(static_cast<Engine_End>(engine_status.end.load()), Engine_End::Worker_Failed);
  EXPECT_EQ(Engine_Status_Title(engine_status), "ENGINE THREAD FAILED - RESTART");
}

}  // namespace
