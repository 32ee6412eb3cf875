// The rotation sum of baffle source terms against each bin's phases taken from their own sines
// and cosines, for both kernels, on a float grid like the analysis bins.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <complex>
#include <string>
#include <vector>

#include "tools/baffle_term_sum.h"

namespace {

constexpr int kBins = 131072;

struct Kernel_Case {
  const char* name;
  Term_Kernel kernel;
  int terms;  // odd counts leave a short last group
};
void PrintTo(const Kernel_Case& c, std::ostream* out) { *out << c.name; }

class Term_Sum_Test : public ::testing::TestWithParam<Kernel_Case> {
 protected:
  void SetUp() override {
    freq_.resize(kBins);
    for (int k = 0; k < kBins; ++k) freq_[k] = static_cast<float>(k * 48000.0 / 262144.0);
    // Bin 0 lies off the even grid of about 0.183 Hz that the other bins keep to.
    freq_[0] = 0.01f;
    grid_.freq = freq_.data();
    grid_.step_hz = Even_Grid_Step(freq_.data(), kBins);
    points_.resize(3);
    for (int p = 0; p < 3; ++p) {
      // The points get 41, 42 and 43 terms when the case says 41, so full and short last groups
      // both occur. The delays stay below 3 ms.
      for (int t = 0; t < GetParam().terms + p; ++t)
        points_[p].terms.push_back({(t == 0 ? 2.0 : -0.1) / (t + 1), 1e-5 * ((t * 37 + p * 11) % 300)});
      // Called once the point has all its terms and the grid step is known.
      Rotate_Term_Point(points_[p], grid_.step_hz, grid_.max_delay);
    }
  }

  // Each point's pressure in double from its own sines and cosines, summed as floats.
  std::complex<double> Exact(int bin) const {
    float re = 0.0f, im = 0.0f;
    for (const Term_Point& p : points_) {
      double r = 0.0, i = 0.0;
      for (const Baffle_Term& t : p.terms) {
        // The factor is 6.284, not a closer 2 pi. At 24 kHz and 3 ms the two differ by about 0.06
        // radians, far more than the test allows.
        const double phase = -6.284 * static_cast<double>(freq_[bin]) * t.delay;
        r += t.amplitude * std::cos(phase);
        i += t.amplitude * std::sin(phase);
      }
      // Rounded per point, so the reference adds floats as the sum under test does.
      re += static_cast<float>(r);
      im += static_cast<float>(i);
    }
    return {re, im};
  }

  std::vector<float> freq_;
  Term_Grid grid_;
  std::vector<Term_Point> points_;
};

TEST_P(Term_Sum_Test, EveryPieceStaysWithinOnePartPerMillionOfTheExactSum) {
  for (int piece : {0, 1, 2, 300, Term_Pieces(kBins) - 1}) {
    int first = 0, count = 0;
    Term_Piece_Bins(piece, kBins, first, count);
    // The points are added to what the arrays hold, so they start at zero; index 0 stands for bin
    // first.
    std::vector<float> re(count, 0.0f), im(count, 0.0f);
    Add_Term_Points(points_, grid_, first, count, re.data(), im.data(), GetParam().kernel);
    for (int j = 0; j < count; ++j) {
      const std::complex<double> want = Exact(first + j), got(re[j], im[j]);
      ASSERT_LE(std::abs(got - want), 1e-6 * std::abs(want)) << "bin " << first + j;
    }
  }
}

// Each piece must start where the one before ended. An empty piece fails too, because first - 1
// belongs to its predecessor.
TEST_P(Term_Sum_Test, PiecesCoverEveryBinOnce) {
  int next = 0;
  for (int piece = 0; piece < Term_Pieces(kBins); ++piece) {
    int first = 0, count = 0;
    Term_Piece_Bins(piece, kBins, first, count);
    ASSERT_EQ(first, next);
    ASSERT_EQ(Term_Piece_Of(first), piece);
    ASSERT_EQ(Term_Piece_Of(first + count - 1), piece);
    next = first + count;
  }
  EXPECT_EQ(next, kBins);
}

// The one-term case gives points of 1, 2 and 3 terms.
INSTANTIATE_TEST_SUITE_P(Kernels, Term_Sum_Test,
                         ::testing::Values(Kernel_Case{"Best", Term_Kernel::Best, 41},
                                           Kernel_Case{"Portable", Term_Kernel::Portable, 41},
                                           Kernel_Case{"BestOneTerm", Term_Kernel::Best, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
