/*
 * Tests the calculation that multiplies a stored response by the diffraction of a loudspeaker
 * baffle. The fixture sets up a baffle, two drivers and a microphone, and Plan_Diffraction_Add
 * turns them into a plan or a refusal. The single-bin evaluation, the full sweep and the
 * background run all take such a plan. Accuracy is measured against Reference, which sums the
 * kernel one point at a time. Other tests cover thread counts, changes made after planning,
 * applying a result, cancelling and the refusal texts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "measure/mls_diffraction_add.h"
#include "measure/mls_diffraction_run.h"
#include "mls_process_fixture.h"
#include "records/diffraction_record.h"
#include "tools/baffle_grid.h"
#include "tools/baffle_model_settings.h"
#include "tools/edge_diffraction.h"

namespace {

using Complex = std::complex<double>;

class Diffraction_Add_Test : public Process_Test {
 protected:
  void SetUp() override {
    Process_Test::SetUp();
    Forget_Baffle_Sources();
    Default_Diffraction_Record();
    // A small closed triangle keeps the sweeps short (few edge elements).
    const int corners[4][2] = {{30, 30}, {50, 30}, {40, 50}, {30, 30}};
    // Four nodes are written for a triangle because the last repeats the first corner, while
    // Baffle_Node_Count counts the three distinct ones.
    for (int i = 0; i < 4; ++i) record_->Nodes[i] = {corners[i][0], corners[i][1], 0, 0};
    record_->Baffle_Node_Count = 3;
    record_->Closed_State = CLOSED_STATE_CLOSED;
    record_->Drivers[0] = {38, 36, 0, 1};
    record_->Drivers[1] = {42, 37, 0, 1};
    record_->Mike = {40, 38, 0, 0};
    // This diameter must stay equal to the 3.0 written into Reference, or the two lattices no
    // longer coincide.
    std::strcpy(driver_->Diameter, "3");
    std::strcpy(driver_->dr.Enclosure_Width, "80");
    std::strcpy(driver_->dr.Enclosure_Height, "80");
    driver_->dr.Mike_Distance = 50;
    piston_model = 1;
    edge_type = EDGE_TYPE_SQUARE;
    Set_Text(diffraction_target_text, "1");
  }
  void TearDown() override {
    // A failed assertion can leave a test while its run is still going, so the run is cancelled
    // before the sources and the saved globals are taken from under it.
    Cancel_Diffraction_Add();
    Forget_Baffle_Sources();
  }

  void Set_Raster(const char* text) {
    // Clearing the field first keeps the end of a longer text from staying behind the terminator,
    // as when "2" follows "1.0".
    std::memset(record_->Raster, 0, sizeof record_->Raster);
    std::strcpy(record_->Raster, text);
  }

  // D at `bin` straight from the kernel: the lattice laid out again here, each point's
  // pressure taken alone and summed in double precision.
  Complex Reference(int bin) {
    // The radius is 1.5 and the step s shrinks as piston_model grows. Model 1 gives s = 1 and the
    // coordinates -1.5, -0.5, 0.5 and 1.5; model 0 gives s = 1.5 and -1.5, 0 and 1.5.
    const double r = 0.5 * 3.0, s = 2 * r / (piston_model + 2);
    const auto mean = [&](const Baffle_Driver& d) {
      Complex sum = 0;
      int n = 0;
      // The bound of 1.1 r leaves room for rounding, so the last coordinate, nominally r itself,
      // is not lost.
      for (int i = 0; -r + i * s < 1.1 * r; ++i)
        for (int j = 0; -r + j * s < 1.1 * r; ++j) {
          const double u = -r + i * s, v = -r + j * s;
          // Drops lattice points outside the piston. For model 1 the limit is 1.6125: (1.5, 0.5)
          // lies at 1.58 and stays, while the four corners at 2.12 go, leaving 12 of 16 points.
          // Model 0 keeps 5 of 9 in the same way.
          if (std::sqrt(u * u + v * v + 1e-7) > 1.075 * r) continue;
          // The kernel leaves its result in these two globals, so they are cleared for each point
          // to read that point's pressure alone and add it up in double.
          pressure_re = pressure_im = 0.0f;
          Add_Baffle_Source_MLS(d.X + static_cast<float>(u), d.Y + static_cast<float>(v), bin);
          sum += Complex(pressure_re, pressure_im);
          ++n;
        }
      return sum / double(n);
    };
    // One driver counts with its plain mean. Two drivers are weighted 0.525 each, so the weights
    // add up to 1.05 and the result is not an ordinary average.
    if (driver_->dr.Driver_Configuration() == 0) return mean(record_->Drivers[0]);
    return 0.525 * mean(record_->Drivers[0]) + 0.525 * mean(record_->Drivers[1]);
  }

  std::string Refusal() { return Plan_Diffraction_Add().refusal.text; }

  records_test::Bound_Record<Diffraction_Record> record_{diffraction_record};
  Scoped_Globals saved_edges_{element_count, edge_point_count, baffle_points, baffle_sides,
                              edge_points,   edge_elements,    edge_build_generation,
                              piston_model,  edge_type};
};

class Diffraction_Configurations : public Diffraction_Add_Test,
                                   public ::testing::WithParamInterface<int> {};

TEST_P(Diffraction_Configurations, Match_A_Direct_Evaluation_Of_The_Lattice) {
  driver_->dr.Driver_Configuration() = GetParam();
  const Diffraction_Add_Plan plan = Plan_Diffraction_Add();
  ASSERT_TRUE(plan.refusal.empty()) << plan.refusal.text;
  EXPECT_EQ(plan.points_per_driver, 12u) << "piston model 1";
  EXPECT_EQ(plan.drivers, GetParam() == 0 ? 1 : 2);
  // Results are stored at the index of the bin itself, so the arrays need full length even when a
  // single bin is asked for.
  std::vector<float> re(CURVE_BINS), im(CURVE_BINS);
  for (int bin : {1, 90, 1000, 20000, CURVE_BINS - 1}) {
    Diffraction_Response_Bins(plan, bin, 1, re.data(), im.data());
    const Complex expected = Reference(bin);
    // The tolerance is relative to the size of the expected value, which lets one limit serve bins
    // of very different level.
    EXPECT_NEAR(std::abs(Complex(re[bin], im[bin]) - expected), 0.0, 1e-5 * std::abs(expected))
        << "bin " << bin << " expected " << expected;
  }
}

// Configuration 0 takes the one-driver branch of Reference and 2 the two-driver branch.
INSTANTIATE_TEST_SUITE_P(Drivers, Diffraction_Configurations, ::testing::Values(0, 2),
                         [](const auto& info) {
                           return info.param == 0 ? std::string("OneDriver")
                                                  : std::string("TwoDrivers");
                         });

// The whole sweep, carried from bin to bin by rotation, against each bin evaluated alone with
// its own sines and cosines, at the edges of the sweep's pieces; on an uneven grid every bin
// is evaluated alone.
struct Sweep_Case {
  const char* name;
  std::int32_t configuration, edge;
  int piston;
  bool uneven_grid;
};
// googletest finds this overload by argument lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const Sweep_Case& c, std::ostream* out) { *out << c.name; }

class Diffraction_Sweep_Cases : public Diffraction_Add_Test,
                                public ::testing::WithParamInterface<Sweep_Case> {};

TEST_P(Diffraction_Sweep_Cases, Match_Each_Bin_Evaluated_Alone) {
  const Sweep_Case c = GetParam();
  driver_->dr.Driver_Configuration() = c.configuration;
  edge_type = c.edge;
  piston_model = c.piston;
  // Bends the grid by up to 1 percent so that neighbouring bins are no longer equally spaced. It
  // has to happen before planning, because a plan keeps the grid it read.
  if (c.uneven_grid)
    for (int k = 1; k < CURVE_BINS; ++k)
      bin_freq_grid[k] *= static_cast<float>(1.0 + 0.01 * std::sin(k * 0.37));
  const Diffraction_Add_Plan plan = Plan_Diffraction_Add();
  ASSERT_TRUE(plan.refusal.empty()) << plan.refusal.text;
  std::vector<float> re(CURVE_BINS), im(CURVE_BINS), one_re(CURVE_BINS), one_im(CURVE_BINS);
  ASSERT_TRUE(Sweep_Diffraction_Response(plan, re.data(), im.data(), 0));
  // The bins on both sides of 256 and just past 512 sit where pieces of the sweep meet; the others
  // cover the two ends and the middle.
  for (int bin : {0, 1, 2, 255, 256, 257, 258, 513, 20000, 77777, CURVE_BINS - 2, CURVE_BINS - 1}) {
    Diffraction_Response_Bins(plan, bin, 1, one_re.data(), one_im.data());
    const Complex exact(one_re[bin], one_im[bin]), got(re[bin], im[bin]);
    EXPECT_LE(std::abs(got - exact), 1e-6 * std::abs(exact)) << "bin " << bin;
    // With no rotation carried between bins, the sweep does the same arithmetic as the single
    // evaluation, so exact equality is required instead of a tolerance.
    if (c.uneven_grid) {
      EXPECT_TRUE(got == exact) << "bin " << bin;
    }
    // Comparing with the independent sum as well catches an error that the sweep and the single
    // evaluation share.
    const Complex expected = Reference(bin);
    EXPECT_LE(std::abs(got - expected), 1e-5 * std::abs(expected)) << "bin " << bin;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sweeps, Diffraction_Sweep_Cases,
    ::testing::Values(Sweep_Case{"OneDriverSquare", 0, EDGE_TYPE_SQUARE, 1, false},
                      Sweep_Case{"TwoDriversRoundPiston4", 2, EDGE_TYPE_ROUND, 4, false},
                      Sweep_Case{"TwoDriversBevel", 2, EDGE_TYPE_BEVEL, 1, false},
                      Sweep_Case{"UnevenGrid", 2, EDGE_TYPE_ROUND, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Diffraction_Add_Test, Sweep_Is_The_Same_On_One_Thread_And_On_All) {
  piston_model = 0;  // five points per driver: whole sweeps stay short
  driver_->dr.Driver_Configuration() = 2;
  const Diffraction_Add_Plan plan = Plan_Diffraction_Add();
  std::vector<float> re1(CURVE_BINS), im1(CURVE_BINS), re(CURVE_BINS), im(CURVE_BINS);
  // The sweep reports its progress here, and a completed sweep must have counted each bin once.
  std::atomic<int> done{0};
  ASSERT_TRUE(Sweep_Diffraction_Response(plan, re1.data(), im1.data(), 1, nullptr, &done));
  EXPECT_EQ(done.load(), CURVE_BINS);
  ASSERT_TRUE(Sweep_Diffraction_Response(plan, re.data(), im.data(), 0));
  // The comparison is exact, so the way bins are shared among threads must not change even the
  // rounding. A rotation restarted at places that depend on the thread count would fail here.
  EXPECT_TRUE(re == re1 && im == im1);
  ASSERT_TRUE(Sweep_Diffraction_Response(plan, re.data(), im.data(), 3));
  EXPECT_TRUE(re == re1 && im == im1);
}

TEST_F(Diffraction_Add_Test, The_Plan_Keeps_What_It_Read_At_Its_Start) {
  const Diffraction_Add_Plan plan = Plan_Diffraction_Add();
  std::vector<float> re(CURVE_BINS), im(CURVE_BINS), re2(CURVE_BINS), im2(CURVE_BINS);
  // Fills bins 1000 to 1007. The others stay zero in both pairs of vectors, so comparing whole
  // vectors below is valid.
  Diffraction_Response_Bins(plan, 1000, 8, re.data(), im.data());
  // What the user may change while the sweep runs: the grid, the microphone, the baffle.
  for (float& f : bin_freq_grid) f *= 2;
  record_->Mike = {31, 31, 0, 0};
  driver_->dr.Mike_Distance = 10;
  record_->Closed_State = 0;
  Diffraction_Response_Bins(plan, 1000, 8, re2.data(), im2.data());
  EXPECT_TRUE(re == re2 && im == im2);
}

TEST_F(Diffraction_Add_Test, A_Finished_Run_Multiplies_The_Destination) {
  piston_model = 0;
  // Destination 1 matches the target text set by the fixture. The imaginary part drifts with the
  // bin, so the factors are not the same everywhere.
  Fill(1, [](int i) { return std::pair{0.5, -0.25 + i * 1e-7}; });
  const Diffraction_Add_Plan plan = Plan_Diffraction_Add();
  std::vector<float> re(CURVE_BINS), im(CURVE_BINS);
  ASSERT_TRUE(Sweep_Diffraction_Response(plan, re.data(), im.data(), 1));
  // The old values are copied before the run starts, since the run replaces them in place and the
  // expected product needs them.
  std::vector<Complex> before(CURVE_BINS);
  for (int i = 0; i < CURVE_BINS; ++i)
    before[i] = Complex(Process_Real(1).values[i], Process_Imaginary(1).values[i]);

  ASSERT_TRUE(Start_Diffraction_Add(plan));
  EXPECT_FALSE(Start_Diffraction_Add(plan)) << "one run at a time";
  Diffraction_Add_End end;
  // Finish_Diffraction_Add does not wait: it returns with ended false while the sweep is going, so
  // the owner has to keep calling it until the end is reported.
  while (!(end = Finish_Diffraction_Add()).ended)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(end.refusal.empty());
  EXPECT_FALSE(Diffraction_Add_Running());
  for (int i : {0, 47, 5000, CURVE_BINS - 1}) {
    const Complex z = before[i] * Complex(re[i], im[i]);
    EXPECT_NEAR(Process_Real(1).values[i], z.real(), 1e-6) << i;
    EXPECT_NEAR(Process_Imaginary(1).values[i], z.imag(), 1e-6) << i;
  }
}

TEST_F(Diffraction_Add_Test, Destination_0_Is_The_Driver_Record_Without_Offset) {
  std::vector<float> re(CURVE_BINS, 0.5f), im(CURVE_BINS, 0.5f);  // |D| = 0.707, +45 degrees
  ASSERT_TRUE(Apply_Diffraction_Response(0, re.data(), im.data()).empty());
  for (int i : {3, 3000}) {
    // The fixture's own level formula plus the gain of D: a magnitude of 0.707 lowers the level by
    // 3.01 dB.
    const double level = 84.0 + 6.0 * std::sin(i * 0.001);
    EXPECT_NEAR(TQ_Driver_Data->Lin_SPL[i], level + 20 * std::log10(std::sqrt(0.5)), 1e-3);
    const double phase = 120.0 * std::sin(i * 0.0007) + 57.288 * std::numbers::pi / 4;
    // The remainder takes off whole turns, so a phase that was wrapped into another turn still
    // matches. The turn uses the same 57.288 degrees per radian as the expected phase, about
    // 359.95, since a turn of exactly 360 would miss the tolerance.
    EXPECT_NEAR(std::remainder(TQ_Driver_Data->Lin_Phase[i] - phase, 57.288 * 2 * std::numbers::pi),
                0.0, 1e-3);
    // The displayed curve is stored relative to 90 dB and must follow the driver record after the
    // change.
    EXPECT_EQ(mls_curves[MEASURED_LEVEL]->values[i], TQ_Driver_Data->Lin_SPL[i] - 90.0f);
  }
}

TEST_F(Diffraction_Add_Test, A_Cancelled_Run_Changes_Nothing) {
  piston_model = 12;  // long enough to be caught running
  driver_->dr.Driver_Configuration() = 2;
  const auto before = State();
  ASSERT_TRUE(Start_Diffraction_Add(Plan_Diffraction_Add()));
  EXPECT_TRUE(Diffraction_Add_Running());
  Cancel_Diffraction_Add();
  EXPECT_FALSE(Diffraction_Add_Running());
  // A cancelled run never reports an end, so a caller that polls must not wait for one after
  // cancelling.
  EXPECT_FALSE(Finish_Diffraction_Add().ended);
  EXPECT_TRUE(State() == before);
}

TEST_F(Diffraction_Add_Test, A_Result_Out_Of_Range_Changes_Nothing) {
  // 3e38 still fits a float, but multiplied by 1.5 it gives 4.5e38, above the float maximum of
  // about 3.4e38. The refusal must come before anything is stored, which the state comparison
  // confirms.
  Fill(2, [](int) { return std::pair{3e38, 3e38}; });
  std::vector<float> re(CURVE_BINS, 1.5f), im(CURVE_BINS, 0.0f);
  const auto before = State();
  EXPECT_EQ(Apply_Diffraction_Response(2, re.data(), im.data()).text, "Result Out Of Range");
  EXPECT_TRUE(State() == before);
}

TEST_F(Diffraction_Add_Test, Refusals_Are_Checked_In_Order) {
  struct Case {
    const char* name;
    const char* destination;
    const char* raster;
    const char* width;
    std::int32_t configuration;
    const char* refusal;
  };
  // The drivers sit at raster 38..42: with a 2 cm raster that is 76..84 cm.
  const Case cases[] = {
      {"Accepted", "6", "1.0", "80", 2, ""},
      {"DestinationZeroAccepted", "0", "1.0", "80", 0, ""},
      {"DestinationSeven", "7", "1.0", "80", 0, "Incorrect ADD Destination"},
      {"DestinationNegative", "-1", "1.0", "80", 0, "Incorrect ADD Destination"},
      {"TwoCentimetreRasterOnAWideBaffle", "1", "2", "120", 2, ""},
      {"TwoCentimetreRasterOffTheBaffle", "1", "2", "70", 0, "Driver 1 Geometry Data Error"},
      {"FourDrivers", "1", "1.0", "80", 3, "Diffraction Add Needs One Or Two Drivers"},
      {"NarrowEnclosure", "1", "1.0", "4", 0, "Enclosure Geometry Data Error"},
  };
  // With this height the drivers, at 72 and 74 cm for a 2 cm raster, lie well inside vertically,
  // so the width decides the geometry cases.
  std::strcpy(driver_->dr.Enclosure_Height, "120");
  for (const Case& c : cases) {
    Set_Text(diffraction_target_text, c.destination);
    Set_Raster(c.raster);
    std::strcpy(driver_->dr.Enclosure_Width, c.width);
    driver_->dr.Driver_Configuration() = c.configuration;
    EXPECT_EQ(Refusal(), c.refusal) << c.name;
  }
  // The raster and width are put back to accepted values, so the zero diameter is the one fault
  // left.
  std::strcpy(driver_->Diameter, "0");
  Set_Raster("1.0");
  std::strcpy(driver_->dr.Enclosure_Width, "80");
  EXPECT_EQ(Refusal(), "Driver's Dia Data Error");
}

TEST_F(Diffraction_Add_Test, An_Open_Outline_Is_A_Baffle_Setup_Error) {
  record_->Closed_State = 0;
  const Diffraction_Add_Plan plan = Plan_Diffraction_Add();
  EXPECT_EQ(plan.refusal.text, "Front Baffle Setup Error");
  // A refused plan holds no sources, so callers have to look at the refusal before sweeping.
  EXPECT_FALSE(plan.sources);
}

}  // namespace
