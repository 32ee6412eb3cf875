// The shared sums of the gain-phase integrals, both kernels, against the interval-by-interval
// definition summed in double precision.
#include <atomic>
#include <ostream>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/gain_phase_sums.h"

namespace {

// A grid like the analysis bins (evenly spaced, from a small positive frequency) or like the
// log grid, with a level curve that has a resonance and roll-offs, and trapezoid factors.
struct Fixture {
  std::vector<float> w, level, step;
  Gain_Phase_Grid Grid() const { return {w.data(), level.data(), step.data(), static_cast<int>(w.size())}; }
};

Fixture Make(int n, bool logarithmic) {
  Fixture x;
  for (int k = 0; k < n; ++k) {
    const double f = logarithmic ? 10.0 * std::pow(2000.0, k / double(n - 1)) : 1.3 + 2.7 * k;
    x.w.push_back(static_cast<float>(6.284 * f));
    const double r = f / 900.0;
    x.level.push_back(static_cast<float>(90.0 - 10.0 * std::log10((1 - r * r) * (1 - r * r) + 0.09 * r * r) -
                                         10.0 * std::log10(1 + std::pow(f / 8000.0, 4))));
  }
  for (int l = 0; l + 1 < n; ++l) x.step.push_back(0.0575639f * (x.w[l + 1] - x.w[l]));
  return x;
}

// The definition: every interval that does not touch the target, in ascending order, in
// double; `scale` gathers the size of the terms, for a relative tolerance.
double Reference(const Fixture& x, int i, double* scale) {
  const int n = static_cast<int>(x.w.size());
  auto g = [&](int j) {
    const double wj = x.w[j], wi = x.w[i];
    return (double(x.level[j]) - x.level[i]) / ((wj - wi) * (wj + wi));
  };
  double s = 0.0;
  *scale = 0.0;
  for (int l = 0; l + 1 < n; ++l) {
    if (l == i || l == i - 1) continue;
    const double t = x.step[l] * (g(l) + g(l + 1));
    s += t;
    *scale += std::abs(t);
  }
  return s;
}

struct Kernel_Case {
  const char* name;
  Gain_Phase_Kernel kernel;
  int n;
  bool logarithmic;
};
void PrintTo(const Kernel_Case& c, std::ostream* out) { *out << c.name; }

class Gain_Phase_Sums : public ::testing::TestWithParam<Kernel_Case> {};

TEST_P(Gain_Phase_Sums, MatchTheDefinitionAtEveryBinIncludingTheEdges) {
  const Kernel_Case c = GetParam();
  const Fixture x = Make(c.n, c.logarithmic);
  std::vector<double> sums(c.n, -1.0);
  ASSERT_TRUE(Gain_Phase_Plain_Sums(x.Grid(), sums.data(), 1, {}, c.kernel));
  for (int i = 0; i < c.n; ++i) {
    double scale;
    const double expected = Reference(x, i, &scale);
    ASSERT_NEAR(sums[i], expected, 1e-5 * scale) << "bin " << i;
  }
}

TEST_P(Gain_Phase_Sums, AreTheSameBitsOnOneThreadAndOnMany) {
  const Kernel_Case c = GetParam();
  const Fixture x = Make(c.n, c.logarithmic);
  std::vector<double> one(c.n), many(c.n);
  ASSERT_TRUE(Gain_Phase_Plain_Sums(x.Grid(), one.data(), 1, {}, c.kernel));
  for (int threads : {3, 0}) {
    std::fill(many.begin(), many.end(), 0.0);
    ASSERT_TRUE(Gain_Phase_Plain_Sums(x.Grid(), many.data(), threads, {}, c.kernel));
    ASSERT_EQ(std::memcmp(one.data(), many.data(), sizeof(double) * c.n), 0) << threads << " threads";
  }
}

// Sizes around the group, lane and block widths: short grids, ragged ends, the real sizes.
INSTANTIATE_TEST_SUITE_P(
    Kernels, Gain_Phase_Sums,
    ::testing::Values(Kernel_Case{"Portable_2", Gain_Phase_Kernel::Portable, 2, false},
                      Kernel_Case{"Best_2", Gain_Phase_Kernel::Best, 2, false},
                      Kernel_Case{"Portable_13", Gain_Phase_Kernel::Portable, 13, false},
                      Kernel_Case{"Best_13", Gain_Phase_Kernel::Best, 13, false},
                      Kernel_Case{"Portable_1031", Gain_Phase_Kernel::Portable, 1031, false},
                      Kernel_Case{"Best_1031", Gain_Phase_Kernel::Best, 1031, false},
                      Kernel_Case{"Best_Log_3100", Gain_Phase_Kernel::Best, 3100, true},
                      Kernel_Case{"Portable_Log_3100", Gain_Phase_Kernel::Portable, 3100, true},
                      Kernel_Case{"Best_8192", Gain_Phase_Kernel::Best, 8192, false}),
    [](const ::testing::TestParamInfo<Kernel_Case>& info) { return std::string(info.param.name); });

TEST(Gain_Phase_Control, CountsEveryTargetAndStopsWhenCancelled) {
  const Fixture x = Make(4099, false);
  std::vector<double> sums(4099);
  std::atomic<int> done{0};
  std::atomic<bool> cancel{false};
  ASSERT_TRUE(Gain_Phase_Plain_Sums(x.Grid(), sums.data(), 0, {&cancel, &done}));
  EXPECT_EQ(done.load(), 4099);

  cancel = true;
  done = 0;
  std::vector<double> untouched(4099, 7.0);
  EXPECT_FALSE(Gain_Phase_Plain_Sums(x.Grid(), untouched.data(), 0, {&cancel, &done}));
  EXPECT_EQ(done.load(), 0);
  for (double v : untouched) ASSERT_EQ(v, 7.0);
}

}  // namespace
