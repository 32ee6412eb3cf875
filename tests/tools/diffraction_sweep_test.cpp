// The diffraction sweep by phase rotation against the kernel it replaces in the Plot: the
// mean of Add_Baffle_Source over a driver's sample points, bin by bin.
#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <vector>

#include "records/diffraction_record.h"
#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/records_test_support.h"
#include "records/shared_buffers.h"
#include "platform/scripted_modals.h"
#include "support/scoped_global.h"
#include "tools/baffle_canvas.h"
#include "tools/baffle_grid.h"
#include "tools/baffle_model_settings.h"
#include "tools/diffraction_sweep.h"
#include "tools/edge_diffraction.h"

using records_test::Bound_Record;

namespace {

// One baffle profile and driver setup for the whole suite. The piston value picks the sample
// pattern, and drivers says how many of the two placed drivers take part.
struct Sweep_Case {
  const char* name;
  std::int32_t edge, directivity, dipole;
  int drivers, piston;
  bool uneven_grid;  // a grid off even spacing is evaluated term by term
};
void PrintTo(const Sweep_Case& c, std::ostream* out) { *out << c.name; }

// Builds one rectangular baffle with two drivers and prepares the sweep for the case at hand.
// Kernel_Mean gives the slow reference from the same globals and sample points, so a difference
// can come only from the way the sweep evaluates them.
class Diffraction_Sweep_Test : public ::testing::TestWithParam<Sweep_Case> {
 protected:
  void SetUp() override {
    Forget_Baffle_Sources();
    for (int k = 0; k < FFT_BINS; ++k) bin_freq_grid[k] = static_cast<float>(k * 44100.0 / 32768.0);
    bin_freq_grid[0] = 0.01f;
    Default_Diffraction_Record();
    const Sweep_Case c = GetParam();
    // Each frequency is shifted by up to 1 percent, which breaks the constant step that phase
    // rotation relies on. The loop starts at 1 so that bin 0 keeps its 0.01 Hz.
    if (c.uneven_grid)
      for (int k = 1; k < FFT_BINS; ++k) bin_freq_grid[k] *= static_cast<float>(1.0 + 0.01 * std::sin(k * 0.37));
    edge_type = c.edge;
    directivity = c.directivity;
    dipole = c.dipole;
    bevel_a = bevel_b = round_r = 3.0f;
    driver_->dr.Mike_Distance = 100.0f;
    const int corners[5][2] = {{10, 10}, {60, 10}, {60, 90}, {10, 90}, {10, 10}};
    for (int i = 0; i < 5; ++i) record_->Nodes[i] = {corners[i][0], corners[i][1], 0, 0};
    record_->Baffle_Node_Count = 4;
    record_->Closed_State = CLOSED_STATE_CLOSED;
    ASSERT_TRUE(Build_Baffle_Elements().ok());
    record_->Drivers[0] = {35, 30, 0, 1};
    record_->Drivers[1] = {33, 62, 0, 1};
    points_ = Diaphragm_Sample_Points(6.0f, c.piston);
    // Preparation comes last, when the grid, the profile, the elements and the sample points are
    // all in place.
    Prepare_Diffraction_Sweep(sweep_, record_->Drivers, c.drivers, points_);
  }
  void TearDown() override { Forget_Baffle_Sources(); }

  // The mean pressure as the Plot formed it before: every sample point through the kernel.
  std::complex<double> Kernel_Mean(int driver, int bin) {
    // Add_Baffle_Source adds to these globals, so without the reset the previous bin would leak
    // into this mean.
    pressure_re = pressure_im = 0.0f;
    const Baffle_Driver& d = record_->Drivers[driver];
    for (const Diaphragm_Point& p : points_) Add_Baffle_Source(d.X + p.x, d.Y + p.y, bin);
    const float n = static_cast<float>(points_.size());
    return {pressure_re / n, pressure_im / n};
  }

  Bound_Record<Diffraction_Record> record_{diffraction_record};
  Bound_Record<Driver_Record> driver_{TQ_Driver_Data};
  Scoped_Globals saved_{element_count, edge_point_count, baffle_points, baffle_sides, edge_points,
                       edge_elements, edge_build_generation, edge_type, bevel_a, bevel_b,
                       round_r, directivity, dipole, pressure_re, pressure_im, bin_freq_grid};
  Scripted_Modals modals_;
  std::vector<Diaphragm_Point> points_;
  Diffraction_Sweep sweep_;
};

TEST_P(Diffraction_Sweep_Test, MatchesTheKernelAtTheEdgeAndBlockBins) {
  ASSERT_TRUE(Run_Diffraction_Sweep(sweep_, 0));
  // The bins crowd around both ends of the grid and around 256, 512 and 130817, where a restart of
  // the rotation or an off-by-one would show; the others are spread between.
  const int bins[] = {0, 1, 2, 3, 255, 256, 257, 258, 511, 512, 1000, 4097, 40000, 65536,
                      100001, 130817, 130818, FFT_BINS - 2, FFT_BINS - 1};
  // The kernel runs its sample points in order from bin 0 (where it takes their data).
  for (int d = 0; d < GetParam().drivers; ++d) {
    Kernel_Mean(d, 0);
    for (int k : bins) {
      const std::complex<double> want = Kernel_Mean(d, k);
      const std::complex<double> got(sweep_.re[d][k], sweep_.im[d][k]);
      // The relative part allows for rounding to float, and the small absolute part keeps the
      // limit above zero where the waves nearly cancel.
      ASSERT_LE(std::abs(got - want), 1e-6 * std::abs(want) + 1e-12) << "driver " << d << " bin " << k;
    }
  }
}

// The second argument selects the threads: 1 keeps the sweep on a single one and 0 lets it use
// many.
TEST_P(Diffraction_Sweep_Test, IsTheSameOnOneThreadAndOnMany) {
  constexpr int kBins = 12345;  // enough blocks for every thread, a ragged last one
  // The length of freq sets how many bins are swept, so shortening it after preparation is enough.
  sweep_.freq.resize(kBins);
  ASSERT_TRUE(Run_Diffraction_Sweep(sweep_, 1));
  // A full copy is needed because the next run writes into the same sweep_ buffers.
  const Diffraction_Sweep one = sweep_;
  ASSERT_TRUE(Run_Diffraction_Sweep(sweep_, 0));
  for (int d = 0; d < GetParam().drivers; ++d) {
    // The comparison is bit for bit, so even 0.0 against -0.0 would fail. The result must
    // therefore not depend on which thread takes a block or in what order.
    ASSERT_EQ(std::memcmp(one.re[d].data(), sweep_.re[d].data(), sizeof(float) * kBins), 0) << d;
    ASSERT_EQ(std::memcmp(one.im[d].data(), sweep_.im[d].data(), sizeof(float) * kBins), 0) << d;
  }
}

// Between them the cases cover the three edge profiles, one and two drivers, dipole and
// directivity each switched on once, and a grid on which rotation cannot be used.
INSTANTIATE_TEST_SUITE_P(
    Profiles, Diffraction_Sweep_Test,
    ::testing::Values(Sweep_Case{"Square_One_Driver", EDGE_TYPE_SQUARE, 0, 0, 1, 2, false},
                      Sweep_Case{"Bevel_Two_Drivers_Dipole", EDGE_TYPE_BEVEL, 0, 1, 2, 1, false},
                      Sweep_Case{"Round_Directivity", EDGE_TYPE_ROUND, 1, 0, 2, 3, false},
                      Sweep_Case{"Square_Uneven_Grid", EDGE_TYPE_SQUARE, 0, 0, 1, 0, true}),
    [](const ::testing::TestParamInfo<Sweep_Case>& info) { return std::string(info.param.name); });

// The sweep is put together by hand with one driver and one point, so no baffle or global record
// is involved.
TEST(Diffraction_Sweep_Control, ACancelledSweepStopsAndCountsOnlyWhatItDid) {
  Diffraction_Sweep sweep;
  sweep.freq.assign(1000, 1.0f);
  sweep.drivers.resize(1);
  sweep.drivers[0].points.resize(1);
  // The outputs start at 7 so that any bin written despite the cancel would be noticed.
  sweep.re[0].assign(1000, 7.0f);
  sweep.im[0].assign(1000, 7.0f);
  // The flag is already set when the run starts, so the run has to return false with no bin done
  // and none counted.
  const std::atomic<bool> cancel{true};
  Diffraction_Sweep_Progress progress;
  EXPECT_FALSE(Run_Diffraction_Sweep(sweep, 0, &cancel, &progress));
  EXPECT_EQ(progress.bins.load(), 0);
  for (float v : sweep.re[0]) ASSERT_EQ(v, 7.0f);
}

}  // namespace
