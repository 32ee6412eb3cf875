#include "engine/output_assembly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pipeline_fixture.h"

namespace {

constexpr int kN = 16;

TEST(OutputSampleWord, TruncatesClampsAndShifts) {
  const struct { double v; std::int32_t word; } cases[] = {
      {0.0, 0},
      {0.99, 0},
      {-0.99, 0},
      {2.9, 2 * 256},
      {-2.9, -2 * 256},
      {-1.5, -256},
      {8388607.0, 8388607 * 256},
      {8388607.9, 8388607 * 256},
      {8388608.0, 8388607 * 256},
      {-8388607.0, -8388607 * 256},
      {-8388608.0, -8388607 * 256},
      {1e30, 8388607 * 256},
      {-1e30, -8388607 * 256},
      {std::numeric_limits<double>::infinity(), 8388607 * 256},
      {-std::numeric_limits<double>::infinity(), -8388607 * 256},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Output_Sample_Word(c.v), c.word) << c.v;
}

TEST(CabsDelay, ClampedToWhatTheRingHolds) {
  const struct { int enable, delay, n, want; } cases[] = {
      {0, 100, 512, 0},     {1, 0, 512, 0},          {1, -5, 512, 0},
      {1, 2112, 512, 2112}, {1, 8448, 2048, 8448},   {1, 40000, 512, 32768 - 512},
      {1, 32768, 4096, 32768 - 4096}, {2, 100, 512, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Effective_Cabs_Delay(c.enable, c.delay, c.n), c.want) << c.delay << " " << c.n;
}

// A unit impulse through a one-tap filter of gain 1000 on input 1 -> output 1.
Pipeline Impulse_Pipeline(int layout, int output_port) {
  Pipeline p(kN, layout);
  std::vector<double> h(8 * kN, 0.0);
  h[0] = 1000.0;
  p.Set_FIR(output_port, h);
  p.route[0][output_port - 1] = 1;
  return p;
}

std::vector<std::int32_t> Run_Impulse(Pipeline& p, int output_port, int blocks, int at = 0) {
  std::vector<std::int32_t> out;
  for (int b = 0; b < blocks; ++b) {
    std::vector<std::vector<float>> in(9);
    in[0].assign(kN, 0.0f);
    if (at / kN == b) in[0][at % kN] = 1.0f;
    p.Run_Block(in);
    for (int j = 0; j < kN; ++j) out.push_back(p.Word(j, output_port));
  }
  return out;
}

TEST(OutputAssembly, GainsMultiplyBeforeTruncation) {
  Pipeline p = Impulse_Pipeline(0, 2);
  p.settings.master_gain = 0.5f;
  p.settings.output_gains[1] = 0.25f;
  const auto out = Run_Impulse(p, 2, 1);
  EXPECT_EQ(out[0], 125 * 256);
  p.settings.master_gain = 0.0f;
  EXPECT_EQ(Run_Impulse(p, 2, 1)[0], 0);
}

TEST(OutputAssembly, OverloadClampsAtFullScale) {
  Pipeline p = Impulse_Pipeline(0, 1);
  std::vector<std::vector<float>> in(9, std::vector<float>(kN, 0.0f));
  in[0][0] = 20000.0f;   // 2e7 after the filter
  in[0][1] = -20000.0f;
  p.Run_Block(in);
  EXPECT_EQ(p.Word(0, 1), 8388607 * 256);
  EXPECT_EQ(p.Word(1, 1), -8388607 * 256);
}

// Delays of any length within the ring come out exactly d samples late, whole.
TEST(OutputAssembly, CabsDelaysOfAnyLengthArriveExactly) {
  for (int d : {0, 1, kN - 1, kN, 4 * kN, 4 * kN + 3, 9 * kN + 5, 1000}) {
    Pipeline p = Impulse_Pipeline(0, 3);
    p.settings.delay_samples[2] = d;
    const int at = 5;
    const int blocks = (at + d) / kN + 2;
    const auto out = Run_Impulse(p, 3, blocks, at);
    for (int t = 0; t < static_cast<int>(out.size()); ++t) {
      ASSERT_EQ(out[t], t == at + d ? 1000 * 256 : 0) << "d " << d << " t " << t;
    }
  }
}

// Where the rings wrap round during a block, every port's samples still leave in order, in
// every layout (eight neighbouring ports are moved together, the rest one by one).
TEST(OutputAssembly, SamplesLeaveInOrderWhereTheRingWraps) {
  for (int layout : {0, 1, 2}) {
    Pipeline p(kN, layout);
    std::vector<double> h(8 * kN, 0.0);
    h[0] = 1.0;
    for (int o = 1; o <= p.Slots(); ++o) {
      p.Set_FIR(o, h);
      p.route[(o - 1) % 9][o - 1] = 1;
    }
    for (int o = 0; o < 16; ++o) p.positions[o] = DELAY_RING_SAMPLES - 5 - o;
    for (int b = 0; b < 3; ++b) {
      std::vector<std::vector<float>> in(9, std::vector<float>(kN));
      for (int r = 0; r < 9; ++r)
        for (int j = 0; j < kN; ++j) in[r][j] = static_cast<float>(1000 * (r + 1) + 10 * b + j + 0.5);  // truncates safely
      p.Run_Block(in);
      for (int o = 1; o <= p.Slots(); ++o)
        for (int j = 0; j < kN; ++j)
          ASSERT_EQ(p.Word(j, o), (1000 * ((o - 1) % 9 + 1) + 10 * b + j) * 256)
              << "layout " << layout << " block " << b << " output " << o << " sample " << j;
    }
  }
}

struct BBM_Case {
  const char* name;
  int layout;
  int sources[2];
  int subs[2];
  // Expected signal on each probed output, in units of the source impulse (1000).
  int probe[3];
  double want[3];
};

TEST(BBMOutputMix, MixesOnlyWithinTheWorkersRange) {
  const float g = 0.5f;  // 2 g = 1: each mixed source adds its own signal once
  const BBM_Case cases[] = {
      {"8 outputs 1->5, 3->7", 0, {1, 3}, {5, 7}, {5, 7, 2}, {1, 1, 0}},
      {"both into one sub", 0, {1, 3}, {5, 5}, {5, 7, 1}, {2, 0, 1}},
      {"sub is own source", 0, {1, 2}, {1, 6}, {1, 6, 3}, {2, 1, 0}},
      {"spanning workers in 16 outputs", 1, {2, 9}, {12, 10}, {12, 10, 9}, {0, 1, 1}},
      {"worker B range", 1, {9, 10}, {15, 16}, {15, 16, 9}, {1, 1, 1}},
      {"SPDIF ports in worker A", 2, {1, 3}, {9, 10}, {9, 10, 1}, {1, 1, 1}},
      // Output 5 is read as the second source after the first pair has added into it.
      {"first sub is second source", 0, {1, 5}, {5, 7}, {5, 7, 1}, {2, 2, 1}},
  };
  for (const BBM_Case& c : cases) {
    Pipeline p(kN, c.layout);
    std::vector<double> h(8 * kN, 0.0);
    h[0] = 1000.0;
    // Every output is fed by input 1 with the same filter except the probed non-sources,
    // which carry nothing of their own unless they are sources.
    for (int o : {c.sources[0], c.sources[1]}) {
      p.Set_FIR(o, h);
      p.route[0][o - 1] = 1;
    }
    p.settings.bass_mode = 3;
    p.settings.bbm_gain = g;
    p.settings.bbm_output_ports[0] = c.sources[0];
    p.settings.bbm_output_ports[1] = c.sources[1];
    p.settings.sub_ports[0] = c.subs[0];
    p.settings.sub_ports[1] = c.subs[1];
    std::vector<std::vector<float>> in(9, std::vector<float>(kN, 0.0f));
    in[0][0] = 1.0f;
    p.Run_Block(in);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(p.Word(0, c.probe[i]), static_cast<std::int32_t>(c.want[i] * 1000) * 256)
          << c.name << " output " << c.probe[i];
    }
    // With the mode off nothing is mixed.
    Pipeline q(kN, c.layout);
    for (int o : {c.sources[0], c.sources[1]}) {
      q.Set_FIR(o, h);
      q.route[0][o - 1] = 1;
    }
    q.settings = p.settings;
    q.settings.bass_mode = 2;
    q.Run_Block(in);
    for (int o = 1; o <= q.Slots(); ++o) {
      const bool source = o == c.sources[0] || o == c.sources[1];
      EXPECT_EQ(q.Word(0, o), source ? 1000 * 256 : 0) << c.name << " off, output " << o;
    }
  }
}

TEST(OutputAssembly, WorkerSlotsInEachLayout) {
  EXPECT_EQ(Worker_A_Instance(0).last_port, 8);
  EXPECT_EQ(Worker_A_Instance(0).frame_slots, 8);
  EXPECT_EQ(Worker_A_Instance(1).last_port, 8);
  EXPECT_EQ(Worker_A_Instance(1).frame_slots, 16);
  EXPECT_EQ(Worker_A_Instance(2).last_port, 10);
  EXPECT_EQ(Worker_A_Instance(2).frame_slots, 10);
  EXPECT_EQ(Worker_B_Instance().first_port, 9);
  EXPECT_EQ(Worker_B_Instance().frame_slots, 16);
}

}  // namespace
