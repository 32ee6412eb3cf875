#include "engine/convolution_mac.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

#include "pipeline_fixture.h"

namespace {

constexpr int kN = 16;

std::vector<double> Random_Signal(std::size_t n, unsigned seed, double scale) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> d(-scale, scale);
  std::vector<double> v(n);
  for (double& x : v) x = std::round(d(gen));
  return v;
}

std::vector<double> Random_FIR(unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  std::vector<double> h(8 * kN);
  for (double& x : h) x = d(gen);
  return h;
}

struct Route_Case {
  int layout;
  int input_port;
  int output_port;
  bool minimum_phase;
};

// Names the case in test output.
void PrintTo(const Route_Case& c, std::ostream* os) {
  *os << "layout " << c.layout << ", input port " << c.input_port << " to output " << c.output_port
      << (c.minimum_phase ? ", minimum phase" : ", linear phase");
}

class RoutedConvolution : public ::testing::TestWithParam<Route_Case> {};

// Over 12 blocks (the filter spans all eight partitions), the routed output equals the
// direct convolution of its input with its filter, and every other output stays silent.
TEST_P(RoutedConvolution, EqualsDirectConvolutionAndReachesOnlyItsOutput) {
  const Route_Case c = GetParam();
  Pipeline p(kN, c.layout);
  const auto h = Random_FIR(7);
  const auto h_other = Random_FIR(8);
  p.Set_FIR(c.output_port, h, c.minimum_phase);
  p.Set_FIR(c.output_port, h_other, !c.minimum_phase);  // the bank not chosen
  p.phase_mode = c.minimum_phase ? 1 : 0;
  p.route[c.input_port - 1][c.output_port - 1] = 1;
  // A signal on another port, routed nowhere, must not leak.
  const int other_input = c.input_port == 1 ? 2 : 1;

  const int blocks = 12;
  const auto x = Random_Signal(static_cast<std::size_t>(blocks) * kN, 3, 1000.0);
  const auto noise = Random_Signal(static_cast<std::size_t>(blocks) * kN, 4, 1000.0);
  for (int b = 0; b < blocks; ++b) {
    std::vector<std::vector<float>> in(9);
    in[c.input_port - 1].assign(x.begin() + b * kN, x.begin() + (b + 1) * kN);
    in[other_input - 1].assign(noise.begin() + b * kN, noise.begin() + (b + 1) * kN);
    p.Run_Block(in);
    for (int j = 0; j < kN; ++j) {
      const int t = b * kN + j;
      const double want = std::trunc(Direct_Convolution(x, h, t));
      const double got = p.Word(j, c.output_port) / 256.0;
      ASSERT_NEAR(got, want, 1.0) << "block " << b << " sample " << j;
      for (int o = 1; o <= p.Slots(); ++o) {
        if (o == c.output_port) continue;
        ASSERT_EQ(p.Word(j, o), 0) << "output " << o;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, RoutedConvolution,
    ::testing::Values(Route_Case{0, 1, 1, false}, Route_Case{0, 3, 8, true},
                      Route_Case{0, 9, 5, false}, Route_Case{1, 5, 12, false},
                      Route_Case{1, 8, 16, true}, Route_Case{1, 2, 3, true},
                      Route_Case{2, 7, 9, false}, Route_Case{2, 4, 10, true}));

// Filters with zero partitions: those terms are left out of the sums, and what is left must
// still be the convolution (a filter shorter than one partition; a gap in the middle).
TEST(RoutedMAC, ZeroPartitionsChangeNothing) {
  for (const int zero_from : {1, 3}) {
    Pipeline p(kN, 0);
    auto h = Random_FIR(11);
    for (int t = zero_from * kN; t < (zero_from == 1 ? 8 : 4) * kN; ++t) h[t] = 0.0;
    p.Set_FIR(2, h);
    p.route[0][1] = 1;
    // Output 3 shares input 1 and the kept partitions, so the two are summed together.
    auto h3 = h;
    for (double& v : h3) v *= -0.5;
    p.Set_FIR(3, h3);
    p.route[0][2] = 1;
    const int blocks = 12;
    const auto x = Random_Signal(static_cast<std::size_t>(blocks) * kN, 5, 1000.0);
    for (int b = 0; b < blocks; ++b) {
      std::vector<std::vector<float>> in(9);
      in[0].assign(x.begin() + b * kN, x.begin() + (b + 1) * kN);
      p.Run_Block(in);
      for (int j = 0; j < kN; ++j) {
        const double want = std::trunc(Direct_Convolution(x, h, b * kN + j));
        ASSERT_NEAR(p.Word(j, 2) / 256.0, want, 1.0) << "gap at " << zero_from << " block " << b << " sample " << j;
        const double want3 = std::trunc(Direct_Convolution(x, h3, b * kN + j));
        ASSERT_NEAR(p.Word(j, 3) / 256.0, want3, 1.0) << "gap at " << zero_from << " block " << b << " sample " << j;
      }
    }
  }
}

TEST(RoutedMAC, UnroutedOutputIsSilentWhateverItsBufferHeld) {
  Pipeline p(kN, 0);
  for (int i = 0; i < 4 * kN; ++i) p.spectra[4][i] = 1234.0f;  // stale content of output 5
  p.Run_Block({});
  for (int j = 0; j < kN; ++j) EXPECT_EQ(p.Word(j, 5), 0);
  for (int i = 0; i < Spectrum_Floats(kN); ++i) ASSERT_EQ(p.spectra[4][i], 0.0f);
}

TEST(RoutedMAC, HighestRoutedInputPortDeterminesTheOutput) {
  std::int32_t route[10][16] = {};
  EXPECT_EQ(Routed_Input_Port(route, 4), 0);
  route[1][3] = 1;
  route[6][3] = 1;
  route[9][3] = 1;  // row 10 is never an input
  EXPECT_EQ(Routed_Input_Port(route, 4), 7);
}

// The mode changing at bin k0 of the 2N sampled bins: bin k of the half spectrum takes the
// bank that both k and its mirror 2N - k sampled, and the mean of both where they differ
// (the symmetric part of the full spectrum, whose inverse is what reaches the outputs).
// Changes at bins that give runs of no multiple of the vector step take every remainder
// path of the sums as well.
TEST(RoutedMAC, BankIsChosenBinByBin) {
  for (const int change_at : {kN, 13, 3, 2 * kN - 5, 0}) {
    Pipeline p(kN, 0);
    // Newest input spectrum all 1 + 0i; partition 0 of output 1 is 2 in "Lin", 3 + 1i in "Min".
    for (int k = 0; k <= kN; ++k) {
      p.lines[0].Slot(7)[2 * k] = 1.0f;
      p.lin[0][0][2 * k] = 2.0f;
      p.min[0][0][2 * k] = 3.0f;
      p.min[0][0][2 * k + 1] = 1.0f;
    }
    p.route[0][0] = 1;
    std::vector<std::uint8_t> bank(2 * kN, 0);
    for (int k = change_at; k < 2 * kN; ++k) bank[k] = 1;
    const Mac_Sources sources{p.lines, p.lin, p.min, p.route};
    const int port = 1;
    Run_Routed_MAC(sources, &port, 1, bank.data(), p.spectra.get(), kN);
    for (int k = 0; k <= kN; ++k) {
      const int mirror = k == 0 ? 0 : 2 * kN - k;
      const double re = 0.5 * ((bank[k] ? 3.0 : 2.0) + (bank[mirror] ? 3.0 : 2.0));
      const double im = 0.5 * ((bank[k] ? 1.0 : 0.0) + (bank[mirror] ? 1.0 : 0.0));
      EXPECT_EQ(p.spectra[0][2 * k], re) << change_at << " " << k;
      EXPECT_EQ(p.spectra[0][2 * k + 1], im) << change_at << " " << k;
    }
  }
}

// What the outputs carry in the block in which the phase mode changes: the real part of the
// inverse of the full 2N-bin spectrum whose bins below the change use the old bank and the
// others the new one (a double-precision transform of the same filters is the reference).
TEST(RoutedMAC, PhaseChangeWithinABlockReachesTheOutputsBinByBin) {
  for (const int change_at : {13, 2 * kN - 3}) {
    Pipeline p(kN, 0);
    std::vector<double> h_lin(8 * kN, 0.0), h_min(8 * kN, 0.0);
    std::mt19937 gen(change_at);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    for (int t = 0; t < kN; ++t) {
      h_lin[t] = d(gen);
      h_min[t] = d(gen);
    }
    p.Set_FIR(4, h_lin, false);
    p.Set_FIR(4, h_min, true);
    p.route[2][3] = 1;  // input 3 -> output 4
    std::vector<double> x(kN);
    for (double& v : x) v = std::round(d(gen) * 1000.0);
    // Reference: Y[k] = X[k] H_b(k)[k] over 2N bins, y = Re IDFT(Y) / 2N.
    const int m = 2 * kN;
    std::vector<std::complex<double>> Y(m);
    for (int k = 0; k < m; ++k) {
      std::complex<double> X = 0, H = 0;
      const auto& h = k < change_at ? h_lin : h_min;
      for (int j = 0; j < kN; ++j) {
        const auto w = std::polar(1.0, -2.0 * M_PI * j * k / m);
        X += x[j] * w;
        H += h[j] * w;
      }
      Y[k] = X * H;
    }
    std::vector<double> y(m);
    for (int j = 0; j < m; ++j) {
      std::complex<double> s = 0;
      for (int k = 0; k < m; ++k) s += Y[k] * std::polar(1.0, 2.0 * M_PI * j * k / m);
      y[j] = s.real() / m;
    }
    p.forced_bank.assign(m, 0);
    for (int k = change_at; k < m; ++k) p.forced_bank[k] = 1;
    std::vector<std::vector<float>> in(9);
    in[2].assign(x.begin(), x.end());
    p.Run_Block(in);
    for (int j = 0; j < kN; ++j) ASSERT_NEAR(p.Word(j, 4) / 256.0, std::trunc(y[j]), 1.0) << change_at << " " << j;
    // The next block, silent and in one mode, carries the tail of the mixed block.
    p.forced_bank.assign(m, 1);
    p.Run_Block({});
    for (int j = 0; j < kN; ++j)
      ASSERT_NEAR(p.Word(j, 4) / 256.0, std::trunc(y[kN + j]), 1.0) << change_at << " tail " << j;
  }
}

TEST(RoutedMAC, PhaseModeIsSampledPerBin) {
  std::int32_t mode = 0;
  std::vector<std::uint8_t> bank(8, 9);
  Sample_Phase_Mode_Per_Bin(&mode, bank.data(), 8);
  for (auto b : bank) EXPECT_EQ(b, 0);
  mode = 5;  // any non-zero value selects the minimum-phase set
  Sample_Phase_Mode_Per_Bin(&mode, bank.data(), 8);
  for (auto b : bank) EXPECT_EQ(b, 1);
}

}  // namespace

// Several outputs fed by one input are summed together: each output's spectrum must be the
// double-precision sum over the partitions of its own filter, rounded once, whatever the
// size of the group and whether an output's filter has partitions left out.
struct Shared_Input_Case {
  int block_frames;
  int outputs;         // outputs 1..outputs, all routed from input port 2
  int short_output;    // this output's filter has its last three partitions zero (0: none)
};

// Names the case in test output.
void PrintTo(const Shared_Input_Case& c, std::ostream* os) { *os << c.block_frames << "-frame blocks, " << c.outputs << " outputs, short output " << c.short_output; }

class SharedInputMAC : public ::testing::TestWithParam<Shared_Input_Case> {};

TEST_P(SharedInputMAC, EveryOutputGetsItsOwnRoundedSum) {
  const Shared_Input_Case c = GetParam();
  const int floats = Spectrum_Floats(c.block_frames);
  std::mt19937 gen(21);
  std::uniform_real_distribution<float> d(-100.0f, 100.0f);
  std::vector<std::vector<float>> storage(9 * 8 + 16 * 8 + 16, std::vector<float>(4 * c.block_frames));
  for (auto& v : storage)
    for (float& f : v) f = d(gen);
  Spectrum_Line lines[9];
  float* bank[16][MAC_PARTITIONS];
  float* spectra[16];
  for (int r = 0; r < 9; ++r)
    for (int s = 0; s < SPECTRUM_LINE_SLOTS; ++s) lines[r].arrays[s] = storage[r * 8 + s].data();
  lines[1].oldest = 3;
  for (int o = 0; o < 16; ++o) {
    for (int p = 0; p < MAC_PARTITIONS; ++p) bank[o][p] = storage[72 + o * 8 + p].data();
    spectra[o] = storage[200 + o].data();
  }
  if (c.short_output > 0)
    for (int p = 5; p < MAC_PARTITIONS; ++p) std::fill_n(bank[c.short_output - 1][p], floats, 0.0f);
  std::int32_t route[9][16] = {};
  int ports[16];
  for (int o = 1; o <= c.outputs; ++o) {
    route[1][o - 1] = 1;
    ports[o - 1] = o;
  }
  std::vector<std::uint8_t> bank_of_bin(2 * c.block_frames, 0);
  const Mac_Sources sources{lines, bank, bank, route};
  Run_Routed_MAC(sources, ports, c.outputs, bank_of_bin.data(), spectra, c.block_frames);

  for (int o = 0; o < c.outputs; ++o) {
    for (int k = 0; k <= c.block_frames; ++k) {
      double rr = 0, ii = 0, ri = 0, ir = 0;
      for (int p = 0; p < MAC_PARTITIONS; ++p) {
        const float* x = lines[1].Slot(SPECTRUM_LINE_SLOTS - 1 - p);
        const double xr = x[2 * k], xi = x[2 * k + 1];
        const double hr = bank[o][p][2 * k], hi = bank[o][p][2 * k + 1];
        rr += xr * hr;
        ii += xi * hi;
        ri += xr * hi;
        ir += xi * hr;
      }
      ASSERT_EQ(spectra[o][2 * k], static_cast<float>(rr - ii)) << "output " << o + 1 << " bin " << k;
      ASSERT_EQ(spectra[o][2 * k + 1], static_cast<float>(ri + ir)) << "output " << o + 1 << " bin " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Groups, SharedInputMAC,
    ::testing::Values(Shared_Input_Case{16, 1, 0}, Shared_Input_Case{16, 2, 0},
                      Shared_Input_Case{16, 3, 0}, Shared_Input_Case{16, 4, 0},
                      Shared_Input_Case{64, 5, 0}, Shared_Input_Case{64, 8, 0},
                      Shared_Input_Case{64, 8, 4}, Shared_Input_Case{32, 7, 1},
                      Shared_Input_Case{32, 16, 9}));
