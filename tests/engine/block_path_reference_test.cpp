// The block path as it was before the half-spectrum work (full 2N-point complex transforms,
// every bin multiplied, one complex inverse per output), kept beside the new one while the
// new one is proven: every output word must stay within one 24-bit step of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "fir/complex_fft.h"
#include "pipeline_fixture.h"

namespace {

// Keeps its own input history, overlap tails and delay rings from block to block, so one instance
// must see all blocks in order. Routes, filters and settings are read from the Pipeline passed in,
// which keeps both paths on the same configuration. Ports count from 1, the arrays from 0.
struct Old_Path {
  int n;
  std::vector<std::vector<float>> slots;  // [port * 8 + slot], 4N floats, slot 7 newest
  // A spectrum holds 2N complex bins as re, im pairs and is overwritten with the time signal by
  // the inverse transform in Assemble.
  std::vector<std::vector<float>> spectra, tails;
  std::vector<std::vector<std::int32_t>> rings;
  int positions[16] = {};
  // Sized for 16 outputs per sample, but filled with a stride of frame_slots, so a layout with
  // fewer slots uses only the front.
  std::vector<std::int32_t> frames;

  explicit Old_Path(int block)
      : n(block), slots(72, std::vector<float>(4 * block)), spectra(16, std::vector<float>(4 * block)),
        tails(16, std::vector<float>(block)), rings(16, std::vector<std::int32_t>(DELAY_RING_SAMPLES)),
        frames(static_cast<std::size_t>(block) * 16) {}

  // Puts N real samples in front of N zeros before the forward transform. The padding leaves room
  // for a block convolved with an N-tap partition (2N - 1 samples), which would otherwise wrap
  // onto itself. An empty input still shifts the history, as a block of silence.
  void Stage_1(int port, const std::vector<float>& samples) {
    std::vector<float> b(4 * n, 0.0f);
    for (int j = 0; j < n; ++j) b[2 * j] = samples.empty() ? 0.0f : samples[j];
    Compute_Complex_FFT(b.data(), 4 * n, -1);
    for (int s = 0; s < 7; ++s) slots[8 * (port - 1) + s] = slots[8 * (port - 1) + s + 1];
    slots[8 * (port - 1) + 7] = b;
  }

  // Multiplies partition q of the filter with the input from q blocks ago, so q = 0 uses slot 7
  // and q = 2 slot 5, and sums all eight per bin. The bank flag picks the filter set for each bin
  // separately.
  void MAC(const Pipeline& p, int o, const std::uint8_t* bank) {
    std::vector<float>& out = spectra[o - 1];
    const int r = Routed_Input_Port(p.route, o);
    if (r == 0) {
      // Without this an unrouted output would send its previous contents through the inverse
      // transform again.
      std::fill(out.begin(), out.end(), 0.0f);
      return;
    }
    for (int k = 0; k < 2 * n; ++k) {
      // The four partial sums stay in double and are rounded to float once per bin, which keeps
      // the reference's own error small.
      double rr = 0, ii = 0, ri = 0, ir = 0;
      for (int q = 0; q < 8; ++q) {
        const float* x = slots[8 * (r - 1) + 7 - q].data();
        const float* h = (bank[k] ? p.min : p.lin)[o - 1][q];
        rr += static_cast<double>(x[2 * k]) * h[2 * k];
        ii += static_cast<double>(x[2 * k + 1]) * h[2 * k + 1];
        ri += static_cast<double>(x[2 * k]) * h[2 * k + 1];
        ir += static_cast<double>(x[2 * k + 1]) * h[2 * k];
      }
      out[2 * k] = static_cast<float>(rr - ii);
      out[2 * k + 1] = static_cast<float>(ri + ir);
    }
  }

  // Turns the spectra of one instance into output words: inverse transform, bass mix, overlap-add
  // with gain, then the delay ring. All MACs of the instance must be done, because the mix reads
  // other ports' signals.
  void Assemble(const Pipeline& p, const Assembly_Instance& in) {
    const Assembly_Settings& st = p.settings;
    for (int o = in.first_port; o <= in.last_port; ++o) Compute_Complex_FFT(spectra[o - 1].data(), 4 * n, +1);
    auto within = [&](int port) { return port >= in.first_port && port <= in.last_port; };
    if (st.bass_mode == 3) {
      const int s1 = st.bbm_output_ports[0], s2 = st.bbm_output_ports[1];
      const int u1 = st.sub_ports[0], u2 = st.sub_ports[1];
      const double g2 = 2.0 * static_cast<double>(st.bbm_gain);
      // Runs over all 4N floats, so the second half is mixed too and the sub's tail carries its
      // share into the next block. With a gain of 0.37 the sub receives 0.74 of the BBM output,
      // and only if both ports belong to this instance.
      for (int i = 0; i < 4 * n; ++i) {
        const float t1 = within(s1) ? static_cast<float>(g2 * spectra[s1 - 1][i]) : 0.0f;
        if (within(u1) && within(s1)) spectra[u1 - 1][i] += t1;
        const float t2 = within(s2) ? static_cast<float>(g2 * spectra[s2 - 1][i]) : 0.0f;
        if (within(u2) && within(s2)) spectra[u2 - 1][i] += t2;
      }
    }
    constexpr int mask = DELAY_RING_SAMPLES - 1;
    for (int o = in.first_port; o <= in.last_port; ++o) {
      const float* y = spectra[o - 1].data();
      const double gain = static_cast<double>(st.master_gain) * st.output_gains[o - 1];
      const int at = positions[o - 1] + st.delay_samples[o - 1];
      for (int j = 0; j < n; ++j) {
        // The old tail is read before the next line replaces it. It is stored without gain, so the
        // gain in force when it plays applies.
        const double v = (static_cast<double>(y[2 * j]) + tails[o - 1][j]) * gain;
        tails[o - 1][j] = y[2 * (n + j)];
        // Masking wraps the index correctly only while DELAY_RING_SAMPLES is a power of two.
        rings[o - 1][(at + j) & mask] = Output_Sample_Word(v);
      }
      // Reads after the whole block is written, so a delay of 0 comes out in the same block. Cells
      // are zeroed once read, so one that is not written again plays silence instead of an old
      // sample.
      for (int j = 0; j < n; ++j) {
        std::int32_t& cell = rings[o - 1][(positions[o - 1] + j) & mask];
        frames[static_cast<std::size_t>(j) * in.frame_slots + (o - 1)] = cell;
        cell = 0;
      }
      positions[o - 1] = (positions[o - 1] + n) & mask;
    }
  }

  void Run_Block(const Pipeline& p, const std::vector<std::vector<float>>& in) {
    for (int port = 1; port <= 9; ++port) {
      Stage_1(port, port <= static_cast<int>(in.size()) ? in[port - 1] : std::vector<float>());
    }
    std::vector<std::uint8_t> bank(2 * n, p.phase_mode != 0);
    if (!p.forced_bank.empty()) bank = p.forced_bank;
    // The second instance runs only in layout 1; the other layouts are handled by worker A alone.
    std::vector<Assembly_Instance> instances = {Worker_A_Instance(p.output_layout)};
    if (p.output_layout == 1) instances.push_back(Worker_B_Instance());
    for (const Assembly_Instance& i : instances) {
      for (int o = i.first_port; o <= i.last_port; ++o) MAC(p, o, bank.data());
      Assemble(p, i);
    }
  }
};

struct Path_Case {
  const char* name;
  int n;
  int layout;
  std::vector<std::pair<int, int>> routes;  // (input port, output port)
  int phase_mode;
  int bass_mode;
  bool gains;           // master and per-output gains, some negative (polarity)
  bool delays;          // CABS delays on some outputs
  int phase_change_at;  // > 0: the block of index 3 switches bank at this bin
  double input_scale;
};

// Inputs wrap after nine, so output 10 is fed by input 1 again and output 16 by input 7.
std::vector<std::pair<int, int>> Spread(int outputs) {
  std::vector<std::pair<int, int>> r;
  for (int o = 1; o <= outputs; ++o) r.push_back({(o - 1) % 9 + 1, o});
  return r;
}
std::vector<std::pair<int, int>> Stereo_8_Way() {
  std::vector<std::pair<int, int>> r;
  for (int o = 1; o <= 16; ++o) r.push_back({o <= 8 ? 1 : 3, o});
  return r;
}

class BlockPathReference : public ::testing::TestWithParam<Path_Case> {};

// Both paths get the same filters, settings and 14 random blocks. The filters span eight blocks,
// so their full length is in use from block index 7 on.
TEST_P(BlockPathReference, EveryWordWithinOneStepOfTheOldPath) {
  const Path_Case c = GetParam();
  const int n = c.n;
  Pipeline p(n, c.layout);
  Old_Path old(n);
  std::mt19937 gen(17);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  for (int o = 1; o <= 16; ++o) {
    std::vector<double> h(8 * n);
    for (int t = 0; t < 8 * n; ++t) h[t] = d(gen) * 0.3 * std::exp(-6.0 * t / (8.0 * n));
    p.Set_FIR(o, h, false);
    // The pointer difference recovers the tap index. This set decays more slowly than the first
    // (to about 0.05 instead of 0.0025 at the end), so choosing the wrong bank shows in the
    // output.
    for (double& v : h) v = d(gen) * 0.3 * std::exp(-3.0 * (&v - h.data()) / (8.0 * n));
    p.Set_FIR(o, h, true);
  }
  for (auto [r, o] : c.routes) p.route[r - 1][o - 1] = 1;
  p.phase_mode = c.phase_mode;
  p.settings.bass_mode = c.bass_mode;
  p.settings.bbm_gain = 0.37f;
  p.settings.bbm_output_ports[0] = 1;
  p.settings.bbm_output_ports[1] = 3;
  p.settings.sub_ports[0] = 5;
  p.settings.sub_ports[1] = 7;
  // Moves the second BBM and sub pair to higher outputs, since layout 1 splits the outputs between
  // two instances.
  if (c.layout == 1) {
    p.settings.bbm_output_ports[1] = 10;
    p.settings.sub_ports[1] = 13;
  }
  if (c.gains) {
    p.settings.master_gain = 0.71f;
    // Every third output from index 1 is inverted: index 0 gets 0.4, index 1 gets -0.5 and index 4
    // gets -0.8.
    for (int o = 0; o < 16; ++o) p.settings.output_gains[o] = static_cast<float>((o % 3 == 1 ? -1 : 1) * (0.4 + 0.1 * o));
  }
  if (c.delays) {
    for (int o : {2, 6, 9, 14}) p.settings.delay_samples[o] = Effective_Cabs_Delay(1, 7 * o + 3, n);
  }
  const int blocks = 14;
  long compared = 0;
  int worst = 0;
  for (int b = 0; b < blocks; ++b) {
    std::vector<std::vector<float>> in(9, std::vector<float>(n));
    for (auto& port : in)
      for (float& v : port) v = static_cast<float>(std::round(d(gen) * c.input_scale));
    // Blocks 0 to 2 use the starting bank, block 3 switches at the given bin, and later blocks use
    // the other bank throughout. With a change at 13 and N = 16, bins 13 to 31 of block 3 are
    // switched.
    if (c.phase_change_at > 0) {
      p.forced_bank.assign(2 * n, static_cast<std::uint8_t>(c.phase_mode != 0));
      if (b == 3)
        for (int k = c.phase_change_at; k < 2 * n; ++k) p.forced_bank[k] = c.phase_mode == 0;
      if (b > 3) p.forced_bank.assign(2 * n, c.phase_mode == 0);
    }
    p.Run_Block(in);
    old.Run_Block(p, in);
    for (int j = 0; j < n; ++j)
      for (int o = 1; o <= p.Slots(); ++o) {
        // Dividing by 256 drops the low eight bits, so a difference of 1 is one 24-bit step.
        const int got = p.Word(j, o) / 256;
        const int want = old.frames[static_cast<std::size_t>(j) * p.Slots() + (o - 1)] / 256;
        worst = std::max(worst, std::abs(got - want));
        ++compared;
        ASSERT_LE(std::abs(got - want), 1) << c.name << " block " << b << " sample " << j << " output " << o;
      }
  }
  EXPECT_GT(compared, 0);
}

// Where output 2 is routed from inputs 1 and 4, the higher port wins in Routed_Input_Port. The
// overload case feeds inputs up to 8e6, close to the 24-bit peak of 8388607, so sums can pass full
// scale and the limiting is compared too.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockPathReference,
    ::testing::Values(
        Path_Case{"spread8", 16, 0, Spread(8), 0, 0, false, false, 0, 1e5},
        Path_Case{"spread16_gains", 16, 1, Spread(16), 1, 0, true, false, 0, 1e5},
        Path_Case{"stereo8way_delays", 16, 1, Stereo_8_Way(), 0, 0, true, true, 0, 1e5},
        Path_Case{"spdif_bbm", 16, 2, Spread(10), 0, 3, true, true, 0, 1e5},
        Path_Case{"bbm16", 16, 1, Stereo_8_Way(), 1, 3, false, false, 0, 1e5},
        Path_Case{"two_inputs_one_output", 16, 0, {{1, 2}, {4, 2}, {2, 3}, {9, 5}}, 0, 0, false, false, 0, 1e5},
        Path_Case{"phase_change_13", 16, 0, Spread(8), 0, 0, true, false, 13, 1e5},
        Path_Case{"phase_change_27", 16, 1, Stereo_8_Way(), 1, 3, false, true, 27, 1e5},
        Path_Case{"overload", 16, 0, Spread(8), 0, 0, false, false, 0, 8e6},
        Path_Case{"n512_stereo", 512, 1, Stereo_8_Way(), 0, 3, true, true, 0, 2e5},
        Path_Case{"n1024_phase_change", 1024, 2, Spread(10), 1, 0, true, false, 700, 2e5},
        Path_Case{"n4096_spread", 4096, 1, Spread(16), 0, 0, true, true, 0, 5e4}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
