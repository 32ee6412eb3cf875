#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "records/driver_record.h"
#include "support/shown.h"
#include "records/engine_globals.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/records_test_support.h"
#include "support/scoped_global.h"
#include "records/shared_buffers.h"
#include "design/frequency_grids.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/scripted_modals.h"
#include "platform/windows.h"
#include "tools/hbt_editor_dialog.h"
#include "tools/hbt_transform.h"

using namespace records_test;

namespace {

constexpr double PI = 3.14159265358979323846;

template <std::size_t W>
void Set_Text(char (&field)[W], const char* text) {
  std::memset(field, 0, W);
  std::strncpy(field, text, W - 1);
}

double Phase_Deg(float re, float im) { return std::atan2(im, re) * 180.0 / PI; }
double Level_Db(float re, float im) { return 10.0 * std::log10(double(re) * re + double(im) * im); }

// A driver record with the editor's usual texts on the grids of a 10 Hz .. 50 kHz plot range
// at 44.1 kHz, block size 512.
class Hbt_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    plot_fmin_index = 3;
    plot_fmax_index = 6;
    TQ_Buffer_Size = 0;
    Set_Block_Geometry(0);
    Build_Plot_Grids(3, 6);
    Build_Bin_Grid(44100);
    pr_file->TQ_Sampling = 0;
    Driver_Record& d = *driver_;
    Set_Text(d.Pin, "1.0");
    Set_Text(d.HP_Stop, "10.00");
    Set_Text(d.HP_Slope, "0");
    Set_Text(d.LP_Start, "45000");
    Set_Text(d.LP_Slope, "0");
    d.dr.Distance = 1.0f;
    for (int k = 0; k < DRIVER_LOG_POINTS; ++k) {
      d.Log_SPL[k] = 90.0f;
      d.Log_HBT_Re[k] = 1.0f;
    }
    for (int k = 0; k < DRIVER_BINS; ++k) {
      d.Lin_SPL[k] = 90.0f;
      d.Lin_HBT_Re[k] = 1.0f;
    }
  }

  // Level of a first-order high-pass (or low-pass) at fc, 90 dB in its pass band.
  static float First_Order_Db(double f, double fc, bool high_pass) {
    const double x = high_pass ? fc / f : f / fc;
    return static_cast<float>(90.0 - 10.0 * std::log10(1.0 + x * x));
  }
  static double First_Order_Phase_Deg(double f, double fc, bool high_pass) {
    return high_pass ? std::atan(fc / f) * 180.0 / PI : -std::atan(f / fc) * 180.0 / PI;
  }

  Scoped_Globals globals_{plot_fmin_index, plot_fmax_index, TQ_Buffer_Size, block_size,
                         block_floats,    spectrum_floats, log_freq_grid,  plot_freq_grid,
                         bin_freq_grid,   grid_sampling_rate};
  Bound_Record<Driver_Record> driver_{TQ_Driver_Data};
  Bound_Record<Project_Record> project_{pr_file};
  Scripted_Modals modals_;
};

}  // namespace

// The phase must be the minimum phase of the level alone: for a first-order high-pass or
// low-pass that is atan(fc / f) or -atan(f / fc), computed here independently.
TEST_F(Hbt_Test, Log_Phase_Is_The_Minimum_Phase_Of_First_Order_Responses) {
  struct Case {
    const char* name;
    bool high_pass;
    const char *hp_stop, *hp_slope, *lp_start, *lp_slope;
  };
  const Case cases[] = {{"high-pass", true, "12", "6", "45000", "0"},
                        {"low-pass", false, "10", "0", "40000", "6"}};
  const double fc = 1000.0;
  for (const Case& c : cases) {
    Driver_Record& d = *driver_;
    for (int k = 0; k < DRIVER_LOG_POINTS; ++k)
      d.Log_SPL[k] = First_Order_Db(log_freq_grid[k], fc, c.high_pass);
    Set_Text(d.HP_Stop, c.hp_stop);
    Set_Text(d.HP_Slope, c.hp_slope);
    Set_Text(d.LP_Start, c.lp_start);
    Set_Text(d.LP_Slope, c.lp_slope);
    d.dr.HBT_Done = 0;
    ASSERT_EQ(Shown(Compute_Log_HBT(), editor_window), 0) << c.name;
    EXPECT_EQ(d.dr.HBT_Done, 1);
    int checked = 0;
    for (int k = 0; k < DRIVER_LOG_POINTS; ++k) {
      const double f = log_freq_grid[k];
      if (f < 20.0 || f > 20000.0) continue;
      ++checked;
      EXPECT_NEAR(Phase_Deg(d.Log_HBT_Re[k], d.Log_HBT_Im[k]),
                  First_Order_Phase_Deg(f, fc, c.high_pass), 0.5)
          << c.name << " at " << f << " Hz";
      EXPECT_NEAR(Level_Db(d.Log_HBT_Re[k], d.Log_HBT_Im[k]) + 90.0, d.Log_SPL[k], 1e-3)
          << c.name << " at " << f << " Hz";
    }
    EXPECT_GT(checked, 1500);
  }
}

// The linear transform on 32N bins: same phase, nothing written past bin 32N - 1.
TEST_F(Hbt_Test, Linear_Phase_Is_Minimum_Phase_And_Only_32N_Bins_Are_Written) {
  Driver_Record& d = *driver_;
  const double fc = 1000.0;
  for (int k = 0; k < DRIVER_BINS; ++k) d.Lin_SPL[k] = First_Order_Db(bin_freq_grid[k], fc, true);
  Set_Text(d.HP_Stop, "12");
  Set_Text(d.HP_Slope, "6");
  ASSERT_EQ(Shown(Compute_Linear_HBT(), editor_window), 0);

  const int n = 32 * block_size;
  ASSERT_EQ(n, 16384);
  for (int k = 1; k < n; ++k) {
    const double f = bin_freq_grid[k];
    if (f < 150.0 || f > 20000.0) continue;
    ASSERT_NEAR(Phase_Deg(d.Lin_HBT_Re[k], d.Lin_HBT_Im[k]), First_Order_Phase_Deg(f, fc, true),
                0.5)
        << "bin " << k;
    ASSERT_NEAR(Level_Db(d.Lin_HBT_Re[k], d.Lin_HBT_Im[k]) + 90.0, d.Lin_SPL[k], 1e-3) << k;
  }
  for (int k = n; k < DRIVER_BINS; k += 997) {
    EXPECT_EQ(d.Lin_HBT_Re[k], 1.0f) << k;
    EXPECT_EQ(d.Lin_HBT_Im[k], 0.0f) << k;
  }
  // Low tail below 12 Hz (bins 1 and 0), stepped by frequency with the 44.1 kHz factor 0.411.
  const float* f = bin_freq_grid;
  const float* L = hbt_tail_levels;
  EXPECT_FLOAT_EQ(L[2], d.Lin_SPL[2]);
  EXPECT_FLOAT_EQ(L[1], L[2] - 6.0f * 6.355f / (0.411f * (f[1] + f[2]) / 2.0f));
  EXPECT_FLOAT_EQ(L[0], L[1] - 6.0f * 6.355f / (0.411f * (f[0] + f[1]) / 2.0f));
  EXPECT_EQ(d.dr.HBT_Done, 1);
}

TEST_F(Hbt_Test, Input_Power_Must_Be_Positive) {
  for (const char* pin : {"0", "-1", "", "Watt", "nan", "inf"}) {
    for (int linear = 0; linear < 2; ++linear) {
      Set_Text(driver_->Pin, pin);
      modals_.boxes.clear();
      const int result = linear ? Shown(Compute_Linear_HBT(), editor_window) : Shown(Compute_Log_HBT(), editor_window);
      EXPECT_EQ(result, 1) << pin;
      ASSERT_EQ(modals_.boxes.size(), 1u) << pin;
      EXPECT_EQ(modals_.boxes[0].text, "Input Power Error");
      EXPECT_EQ(modals_.boxes[0].caption, "TQ MEssage");
      EXPECT_EQ(modals_.boxes[0].style & 0xF0u, static_cast<unsigned>(MB_ICONWARNING));
      EXPECT_EQ(driver_->dr.HBT_Done, 0);
      EXPECT_EQ(driver_->Log_HBT_Re[100], 1.0f);
      EXPECT_EQ(driver_->Lin_HBT_Re[100], 1.0f);
    }
  }
}

// Flat 90 dB, no slopes: no phase from the level, so what is left is the gain sqrt(Pin)
// (over the distance on request) and the distance delay (on request).
TEST_F(Hbt_Test, Distance_Flags_Scale_And_Rotate_A_Flat_Response) {
  struct Case {
    int phase_flag, amplitude_flag;
    double gain;
  };
  const Case cases[] = {{0, 0, 2.0}, {0, 1, 1.0}, {1, 0, 2.0}, {1, 1, 1.0}};
  Set_Text(driver_->Pin, "4");
  driver_->dr.Distance = 2.0f;
  for (const Case& c : cases) {
    driver_->dr.Include_Distance_Phase() = c.phase_flag;
    driver_->dr.Include_Distance_Amplitude() = c.amplitude_flag;
    ASSERT_EQ(Shown(Compute_Log_HBT(), editor_window), 0);
    for (int k = 0; k < DRIVER_LOG_POINTS; k += 7) {
      const double f = log_freq_grid[k];
      if (f > 20000.0) break;
      const double theta = c.phase_flag ? 6.284 * 2.0 * f / 344.0 : 0.0;
      EXPECT_NEAR(driver_->Log_HBT_Re[k], c.gain * std::cos(theta), 2e-3)
          << c.phase_flag << c.amplitude_flag << " " << f;
      EXPECT_NEAR(driver_->Log_HBT_Im[k], -c.gain * std::sin(theta), 2e-3)
          << c.phase_flag << c.amplitude_flag << " " << f;
    }
  }
}

// 10 Hz .. 50 kHz spans 12.2207 octaves, 163.658 points per octave: a 24 dB/oct tail falls
// 0.14665 dB per point, starting at the last point at or below the (limited) tail frequency.
TEST_F(Hbt_Test, Log_Tails_Step_Per_Point_And_Their_Frequencies_Are_Limited) {
  Set_Text(driver_->HP_Slope, "24");
  Set_Text(driver_->HP_Stop, "100");
  ASSERT_EQ(Shown(Compute_Log_HBT(), editor_window), 0);
  int b = 0;
  while (log_freq_grid[b + 1] <= 100.0f) ++b;
  EXPECT_EQ(hbt_tail_levels[b + 1], 90.0f);
  for (int k = 0; k <= b; ++k)
    EXPECT_NEAR(hbt_tail_levels[k + 1] - hbt_tail_levels[k], 0.14665f, 1e-4f) << k;

  struct Case {
    const char *given, *limit;
  };
  const Case cases[] = {{"5", "10.2"}, {"abc", "10.2"}, {"60000", "49000"}};
  for (const Case& c : cases) {
    Set_Text(driver_->HP_Stop, c.limit);
    ASSERT_EQ(Shown(Compute_Log_HBT(), editor_window), 0);
    std::vector<float> at_limit(hbt_tail_levels, hbt_tail_levels + DRIVER_LOG_POINTS);
    Set_Text(driver_->HP_Stop, c.given);
    ASSERT_EQ(Shown(Compute_Log_HBT(), editor_window), 0);
    for (int k = 0; k < DRIVER_LOG_POINTS; ++k)
      ASSERT_EQ(hbt_tail_levels[k], at_limit[k]) << c.given << " " << k;
  }
}

// A low-pass tail asked to start below the first bin above 0 Hz starts at bin 1 (it would
// need the frequency of a bin below bin 0) and still gives finite, falling levels.
TEST_F(Hbt_Test, Linear_High_Tail_Starting_Below_The_First_Bin) {
  Set_Text(driver_->LP_Start, "0");
  Set_Text(driver_->LP_Slope, "6");
  ASSERT_EQ(Shown(Compute_Linear_HBT(), editor_window), 0);
  const int n = 32 * block_size;
  EXPECT_EQ(hbt_tail_levels[0], 90.0f);
  EXPECT_EQ(hbt_tail_levels[1], 90.0f);
  const float* f = bin_freq_grid;
  for (int k = 1; k < n; ++k) {
    // The high tail's 44.1 kHz factor is 0.413 (the low tail's 0.411).
    ASSERT_FLOAT_EQ(hbt_tail_levels[k + 1],
                    hbt_tail_levels[k] - 6.0f * 6.355f / (0.413f * (f[k - 1] + f[k]) / 2.0f))
        << k;
  }
  for (int k = 0; k < n; ++k) ASSERT_TRUE(std::isfinite(driver_->Lin_HBT_Re[k])) << k;
}

// The linear tails' factor D follows the block size index of the design, whatever block size
// the engine has last been set to.
TEST_F(Hbt_Test, Linear_Tail_Factor_Follows_The_Block_Size_Index) {
  Set_Text(driver_->LP_Start, "10000");
  Set_Text(driver_->LP_Slope, "6");
  const float* f = bin_freq_grid;
  for (int index = 0; index < 4; ++index) {
    TQ_Buffer_Size = index;
    ASSERT_EQ(Shown(Compute_Linear_HBT(), editor_window), 0);
    const float d = static_cast<float>(1 << index) * 0.413f;
    int a = 0;
    while (f[a + 1] <= 10000.0f) ++a;
    for (int k = a + 1; k < a + 50; ++k)
      ASSERT_FLOAT_EQ(hbt_tail_levels[k + 1],
                      hbt_tail_levels[k] - 6.0f * 6.355f / (d * (f[k - 1] + f[k]) / 2.0f))
          << index << " " << k;
  }
}

// A result that would not be a number is refused whole: nothing reaches the record.
TEST_F(Hbt_Test, Non_Finite_Results_Are_Refused) {
  struct Case {
    const char* name;
    float distance;
    int amplitude_flag;
    float bad_level;
  };
  const Case cases[] = {{"distance 0 with amplitude", 0.0f, 1, 90.0f},
                        {"level not a number", 1.0f, 0, std::nanf("")}};
  for (const Case& c : cases) {
    driver_->dr.Distance = c.distance;
    driver_->dr.Include_Distance_Amplitude() = c.amplitude_flag;
    driver_->Log_SPL[1500] = c.bad_level;
    modals_.boxes.clear();
    EXPECT_EQ(Shown(Compute_Log_HBT(), editor_window), 1) << c.name;
    ASSERT_EQ(modals_.boxes.size(), 1u) << c.name;
    EXPECT_EQ(modals_.boxes[0].text, "HBT Result Error");
    EXPECT_EQ(modals_.boxes[0].caption, "TQ MEssage");
    EXPECT_EQ(driver_->dr.HBT_Done, 0);
    for (int k = 0; k < DRIVER_LOG_POINTS; ++k) {
      ASSERT_EQ(driver_->Log_HBT_Re[k], 1.0f) << c.name << k;
      ASSERT_EQ(driver_->Log_HBT_Im[k], 0.0f) << c.name << k;
    }
    driver_->Log_SPL[1500] = 90.0f;
  }
}

namespace {

// The transform as it was first written: one serial sum per bin, node by node, the two
// trapezoids at the target moved off it. The vector kernel sums in another order.
std::complex<double> Reference_HBT_Bin(int i, int n, const float* f, const float* L, float hp_slope,
                                       float lp_slope, int low_line, int high_line, float alpha,
                                       float gamma, float beta) {
  std::vector<float> w(n), w2(n), lnw(n), g(n);
  for (int k = 0; k < n; ++k) {
    w[k] = TWO_PI * f[k];
    w2[k] = w[k] * w[k];
    lnw[k] = std::log(w[k]);
  }
  auto intercept = [&](int j, int k) {
    const float lj = L[j] / 8.686f, lk = L[k] / 8.686f;
    return (lj * lnw[k] - lk * lnw[j]) / (lnw[k] - lnw[j]);
  };
  const int q = n - 1;
  const float a_lo = intercept(0, low_line) + hp_slope / 6.0f * (lnw[0] - 1.0f);
  const float a_hi = intercept(high_line, q) - lp_slope / 6.0f * (lnw[q] + 1.0f);
  const float K = 0.5f / 8.686f;
  const float wi = w[i], wi2 = w2[i], Li = L[i];
  for (int j = 0; j < n; ++j) g[j] = (j == i) ? 0.0f : (L[j] - Li) / (w2[j] - wi2);
  float s = 0.0f;
  for (int j = 0; j + 1 < n; ++j) {
    if (j == i) {
      const float w1 = w[j] + alpha * (f[j + 1] - f[j]);
      const float l1 = L[j] + beta * (L[j + 1] - L[j]);
      s += K * (w[j + 1] - w1) * (g[j + 1] + (l1 - Li) / (w1 * w1 - wi2));
    } else if (j == i - 1) {
      const float w1 = w[j + 1] + gamma * (f[j + 1] - f[j]);
      const float l1 = L[j + 1] + beta * (L[j + 1] - L[j]);
      s += K * (w1 - w[j]) * ((l1 - Li) / (w1 * w1 - wi2) + g[j]);
    } else {
      s += K * (w[j + 1] - w[j]) * (g[j + 1] + g[j]);
    }
  }
  const float lambda_i = Li / 8.686f;
  const float t_lo = -(2.0f * w[0] / 3.142f) / wi * (a_lo - lambda_i);
  const float t_hi = (2.0f / (3.142f * w[q])) * wi * (a_hi - lambda_i);
  const double phase = t_lo + 4.0f * f[i] * s + t_hi;
  return std::polar(std::pow(10.0, (Li - 90.0) * 0.05), phase);
}

}  // namespace

// Both grids, a resonant driver with both roll-offs: every compared bin (the edges among
// them) within 0.05 degrees and 1e-5 of its level of the serial definition.
TEST_F(Hbt_Test, Both_Transforms_Match_The_Serial_Definition) {
  Set_Text(driver_->HP_Stop, "40");
  Set_Text(driver_->HP_Slope, "12");
  Set_Text(driver_->LP_Start, "20000");
  Set_Text(driver_->LP_Slope, "18");
  auto level = [](double f) {
    const double r = f / 60.0;
    return static_cast<float>(90.0 - 10.0 * std::log10((1 - r * r) * (1 - r * r) + 0.2 * r * r));
  };
  for (int k = 0; k < DRIVER_LOG_POINTS; ++k) driver_->Log_SPL[k] = level(log_freq_grid[k]);
  for (int k = 0; k < DRIVER_BINS; ++k) driver_->Lin_SPL[k] = level(bin_freq_grid[k]);
  struct Case {
    bool linear;
    int n, low_line, high_line;
    float alpha, gamma, beta;
  };
  const int lin_n = 32 * block_size;
  const Case cases[] = {{false, LOG_GRID_POINTS, 164, 2935, 0.08f, 0.08f, 0.02f},
                        {true, lin_n, 20, lin_n - 4096, 0.06f, 0.12f, 0.01f}};
  for (const Case& c : cases) {
    ASSERT_EQ(Shown(c.linear ? Compute_Linear_HBT() : Compute_Log_HBT(), editor_window), 0);
    const float* f = c.linear ? bin_freq_grid : log_freq_grid;
    const float* re = c.linear ? driver_->Lin_HBT_Re : driver_->Log_HBT_Re;
    const float* im = c.linear ? driver_->Lin_HBT_Im : driver_->Log_HBT_Im;
    const std::vector<float> L(hbt_tail_levels, hbt_tail_levels + c.n);
    for (int i : {0, 1, 2, 3, 4, 5, 7, 8, 63, 64, 65, 200, c.n / 3, c.n / 2, c.n - 66, c.n - 65, c.n - 9,
                  c.n - 5, c.n - 3, c.n - 2, c.n - 1}) {
      const std::complex<double> expected =
          Reference_HBT_Bin(i, c.n, f, L.data(), 12, 18, c.low_line, c.high_line, c.alpha, c.gamma, c.beta);
      const std::complex<double> got(re[i], im[i]);
      EXPECT_NEAR(std::remainder(std::arg(got) - std::arg(expected), 2 * PI) * 180 / PI, 0.0, 0.05)
          << c.linear << " bin " << i;
      EXPECT_NEAR(std::abs(got), std::abs(expected), 1e-5 * std::abs(expected)) << c.linear << " bin " << i;
    }
  }
}
