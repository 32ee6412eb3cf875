/*
 * Solves small hand-wired channels and compares the results with values worked out on paper or
 * multiplied together from single filter responses. A test typically draws elements and wires into
 * the global work_channel, rebuilds the nets, sets parameters, runs Solve_Channel_Network and then
 * reads the global spectra, curves and per-port arrays. Those globals are overwritten by the next
 * solve, so a test that compares two solves copies what it needs in between. Ports are numbered
 * from 1 in the parameters and from 0 in the result arrays. The last test leaves the network out
 * and feeds small matrices straight to the inversion kernels.
 */
#include <cstdlib>
#include <memory>
// The network solver on small channels whose answers are known in closed form.
#include <cmath>
#include <complex>

#include <limits>
#include <utility>

#include "records/pen_table.h"
#include "records/project_record.h"
#include "support/scoped_global.h"
#include "design/filter_blocks.h"
#include "design/nets.h"
#include "design/solver.h"
#include "design/solver_kernels.h"
#include "design/templates.h"
#include "design_fixture.h"

namespace {

using cf = std::complex<float>;
using cd = std::complex<double>;

// Spectra are interleaved, so bin k has its real part at float 2k and its imaginary part at 2k +
// 1.
cf At(const float* spectrum, int k) { return {spectrum[2 * k], spectrum[2 * k + 1]}; }

// Divides by the expected magnitude, so it suits only answers that are not zero.
double Relative_Error(cd got, cd expected) { return std::abs(got - expected) / std::abs(expected); }

// input (20,30) -- [optional filter 1 (30,30)-(70,30)] -- driver (100,30)/(100,70) -- ground (100,90);
// returns the driver's element index.
constexpr int CHAIN_FILTER = 1;
// The order of the Add_Element calls fixes the indexes the tests rely on: input 0, then the filter
// at CHAIN_FILTER if there is one, then the driver. The driver is therefore element 2 with a
// filter and 1 without, which is why callers use the returned index. Each call starts from a reset
// channel, so parameters set by an earlier chain do not carry over.
int Build_Chain(bool with_filter, float port) {
  Reset_Work_Channel();
  const int in = Add_Element(ELEMENT_INPUT, 20, 30);
  work_channel->Params[in][P_INPUT_PORT] = 1;
  if (with_filter) {
    Add_Element(ELEMENT_FILTER, 30, 30);
    // Parts connect where their terminals and wire ends share coordinates. The filter spans x = 30
    // to 70, so these two wires leave it as the only path from the input to the driver.
    Add_Wire(20, 30, 30, 30);
    Add_Wire(70, 30, 100, 30);
  } else {
    Add_Wire(20, 30, 100, 30);
  }
  const int drv = Add_Element(ELEMENT_DRIVER, 100, 30);
  work_channel->Params[drv][P_OUTPUT_PORT] = port;
  Add_Element(ELEMENT_GROUND, 100, 90);
  Add_Wire(100, 70, 100, 90);
  // Nets come from the finished drawing, so this has to follow the last wire.
  Shown(Rebuild_Nets());
  return drv;
}

}  // namespace

class Solver : public Design_Test {
 protected:
  void SetUp() override {
    Design_Test::SetUp();
    Allocate_Solver_Storage();
  }
  // The last valid bin, not a count: the grid has 8 * block_size + 1 bins, and loops up to this
  // value use <=.
  int Last_Bin() const { return 8 * block_size; }

  // Two grounded drivers straight on the input node, on ports 1 and 2; their element indexes.
  static std::pair<int, int> Two_Drivers_On_The_Input() {
    Reset_Work_Channel();
    Add_Element(ELEMENT_INPUT, 20, 30);
    const int a = Add_Element(ELEMENT_DRIVER, 100, 30);
    const int b = Add_Element(ELEMENT_DRIVER, 200, 30);
    Add_Element(ELEMENT_GROUND, 100, 90);
    Add_Element(ELEMENT_GROUND, 200, 90);
    Add_Wire(20, 30, 100, 30);
    // The second driver hangs on the first one's upper terminal, which puts both on the input net
    // with no filter between them.
    Add_Wire(100, 30, 200, 30);
    Add_Wire(100, 70, 100, 90);
    Add_Wire(200, 70, 200, 90);
    Shown(Rebuild_Nets());
    work_channel->Params[a][P_OUTPUT_PORT] = 1;
    work_channel->Params[b][P_OUTPUT_PORT] = 2;
    return {a, b};
  }
};

TEST_F(Solver, DirectWireDeliversTheInputTimesGainAndCorrection) {
  const int drv = Build_Chain(false, 1);
  work_channel->Params[drv][P_CHANNEL_GAIN_DB] = 6.0f;
  // Fills the whole array rather than the bins in use, so the result does not depend on the block
  // size.
  for (int k = 0; k < SPECTRUM_BINS; ++k) {
    work_channel->Correction_Spectra[drv][2 * k] = 0.5f;
    work_channel->Correction_Spectra[drv][2 * k + 1] = -0.25f;
  }
  work_channel->Params[drv][P_OUTPUT_NODE] = 99.0f;  // stale: the solver derives it itself
  ASSERT_EQ(Shown(Solve_Channel_Network()), 0);
  // 6 dB as a voltage ratio is 10^(6/20) = 10^0.3, about 1.995.
  const float g = std::pow(10.0f, 0.3f);
  for (int k : {0, 1, 100, Last_Bin()}) {
    EXPECT_NEAR(std::abs(At(output_filter_spectra[0], k) - g * cf(0.5f, -0.25f)), 0.0f, 2e-6f) << k;
    // The filter curve shows the 6 dB gain alone, although the spectrum checked above also
    // contains the correction.
    EXPECT_NEAR(spl_curves[CURVE_FILTER_SPL]->values[k], 6.0f, 1e-4f) << k;
    EXPECT_NEAR(spl_curves[CURVE_FILTER_PHASE]->values[k], 0.0f, 1e-4f) << k;
    // The correction has the squared magnitude 0.5² + 0.25² = 0.3125, about -5.05 dB. The channel
    // gain does not enter this curve.
    EXPECT_NEAR(spl_curves[CURVE_HBT_SPL]->values[k], 10 * std::log10(0.3125f), 1e-4f);
  }
  EXPECT_TRUE(modals.boxes.empty());
}

TEST_F(Solver, ByPassedFilterIsTransparent) {
  Build_Chain(true, 2);
  const int filter = CHAIN_FILTER;
  work_channel->Params[filter][P_FILTER_CONFIGURATION] = 1;
  work_channel->Params[filter][P_FILTER_TYPE] = 4;
  work_channel->Params[filter][P_BYPASS] = 1.0f;
  ASSERT_EQ(Shown(Solve_Channel_Network()), 0);
  for (int k = 0; k <= Last_Bin(); k += 97) EXPECT_NEAR(spl_curves[CURVE_FILTER_SPL + 1]->values[k], 0.0f, 0.001f) << k;
  // Not by-passed: the block's response.
  work_channel->Params[filter][P_BYPASS] = 0.0f;
  ASSERT_EQ(Shown(Solve_Channel_Network()), 0);
  for (int k : {10, 85, 400}) {
    float h[2];
    Filter_Block_Response(h, bin_freq_grid[k], filter);
    // The match is close but not exact because the blocks load each other slightly. The reference
    // formulation in solver_reference_test.cpp has 0.1 in a block's output branch against a driver
    // load of 10000, a relative drop of about 1e-5, which fits inside the 2e-5 allowed here.
    EXPECT_LT(Relative_Error(At(output_filter_spectra[1], k), cd(h[0], h[1])), 2e-5) << k;
  }
}

TEST_F(Solver, TwoWayDriverNodesAreTheProductOfTheirFilters) {
  Build_2_Way_Template();
  Apply_2_Way_Preset_1();
  // Give the series blocks a real shape so that the whole chain counts.
  Element_Params* p = work_channel->Params;
  p[1][P_Q_R] = 2.0f;
  p[1][P_FILTER_GAIN_DB] = 4.0f;
  p[2][P_FILTER_CONFIGURATION] = 0;
  p[2][P_FILTER_TYPE] = 5;
  p[2][P_FILTER_FREQUENCY] = 40;
  ASSERT_EQ(Shown(Solve_Channel_Network()), 0);
  // Element indexes along each path: blocks 1 and 2 are shared, then the path splits into 4, 6
  // towards driver 8 and 5, 7 towards driver 9.
  const int upper_chain[] = {1, 2, 4, 6}, lower_chain[] = {1, 2, 5, 7};
  for (int k = 0; k <= Last_Bin(); k += 7) {
    cd upper = 1, lower = 1;
    for (int e : upper_chain) {
      float h[2];
      Filter_Block_Response(h, bin_freq_grid[k], e);
      upper *= cd(h[0], h[1]);
    }
    for (int e : lower_chain) {
      float h[2];
      Filter_Block_Response(h, bin_freq_grid[k], e);
      lower *= cd(h[0], h[1]);
    }
    ASSERT_LT(Relative_Error(At(output_filter_spectra[0], k), upper), 2e-5) << k;
    ASSERT_LT(Relative_Error(At(output_filter_spectra[1], k), lower), 2e-5) << k;
  }
  EXPECT_EQ(output_element_index[0], 8);
  EXPECT_EQ(output_element_index[1], 9);
  // A port that no driver uses reads 0.
  EXPECT_EQ(output_element_index[2], 0);
}

TEST_F(Solver, PhaseSignTurnsOnlyTheFinalAndSystemCurves) {
  const int drv = Build_Chain(true, 1);
  work_channel->Params[1][P_FILTER_CONFIGURATION] = 1;
  work_channel->Params[1][P_FILTER_TYPE] = 1;
  // Gives the driver a phase of its own, so that the final curves differ from the filter curves
  // before the sign is turned.
  for (int k = 0; k < SPECTRUM_BINS; ++k) work_channel->Responses[drv].im[k] = 0.5f;
  ASSERT_EQ(Shown(Solve_Channel_Network()), 0);
  const int k = 120;
  // Taken by value, since the second solve writes into the same curve buffers.
  const float filter_phase = spl_curves[CURVE_FILTER_PHASE]->values[k];
  const float final_phase = spl_curves[CURVE_FINAL_PHASE]->values[k];
  const float system_phase = spl_curves[CURVE_SYSTEM_PHASE]->values[k];
  const cf target = At(fir_target_spectra[0], k);
  EXPECT_EQ(output_polarity[0], 1);

  work_channel->Params[drv][P_PHASE_SIGN] = -1.0f;
  ASSERT_EQ(Shown(Solve_Channel_Network()), 0);
  EXPECT_EQ(output_polarity[0], -1);
  // Compares modulo 360 because drawn phases may wrap: 170 and -10 degrees count as half a turn
  // apart, and so do -170 and 10.
  auto half_turn_apart = [](float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::fabs(d - 180.0f) < 0.05f;
  };
  EXPECT_TRUE(half_turn_apart(spl_curves[CURVE_FINAL_PHASE]->values[k], final_phase));
  EXPECT_TRUE(half_turn_apart(spl_curves[CURVE_SYSTEM_PHASE]->values[k], system_phase));
  // Exact equality is intended here and for the target below: the polarity is reported through
  // output_polarity and must not leak into either value.
  EXPECT_EQ(spl_curves[CURVE_FILTER_PHASE]->values[k], filter_phase);
  EXPECT_EQ(At(fir_target_spectra[0], k), target);
}

TEST_F(Solver, ChannelDelayTurnsTheFinalPhase) {
  Build_Bin_Grid(40960);  // 10 Hz bins: 250 Hz and 1 kHz fall on bins 25 and 100
  const int drv = Build_Chain(false, 1);
  ASSERT_EQ(Shown(Solve_Channel_Network()), 0);
  EXPECT_NEAR(spl_curves[CURVE_FINAL_PHASE]->values[100], 0.0f, 1e-4f);
  work_channel->Params[drv][P_CHANNEL_DELAY_MS] = 1.0f;
  ASSERT_EQ(Shown(Solve_Channel_Network()), 0);
  EXPECT_EQ(output_delay_ms[0], 1.0f);
  EXPECT_NEAR(spl_curves[CURVE_FINAL_PHASE]->values[100], 0.0f, 0.01f);   // a full turn
  // 1 ms at 250 Hz is a quarter turn. The expected value carries the solver's radian-to-degree
  // factor of 57.288, giving about -89.988; a plain -90 would miss it by 0.012 and fail the 0.01
  // tolerance.
  EXPECT_NEAR(spl_curves[CURVE_FINAL_PHASE]->values[25], -90.0f * 57.288f / 57.29578f, 0.01f);
}

TEST_F(Solver, CabsDelayInWholeMillisecondsAtTheRateInUse) {
  struct Case {
    int rate;
    float ms;
    int enable, samples;
  };
  // The delay is cut to whole milliseconds before it becomes samples: 2.7 ms counts as 2 ms, which
  // is 96 samples at 48000 and 88.2, cut to 88, at 44100. Enabling looks at the uncut value, so
  // 0.5 ms is enabled with 0 samples, while zero and negative delays are disabled.
  const Case cases[] = {{48000, 2.7f, 1, 96}, {44100, 2.7f, 1, 88}, {96000, 3.0f, 1, 288},
                        {48000, 0.0f, 0, 0},  {48000, -1.0f, 0, 0}, {48000, 0.5f, 1, 0}};
  for (const Case& c : cases) {
    Build_Bin_Grid(c.rate);
    const int drv = Build_Chain(false, 5);
    work_channel->Params[drv][P_CABS_DELAY_MS] = c.ms;
    ASSERT_EQ(Shown(Solve_Channel_Network()), 0);
    EXPECT_EQ(cabs_enable[4], c.enable) << c.rate << " " << c.ms;
    EXPECT_EQ(cabs_delay_samples[4], c.samples) << c.rate << " " << c.ms;
  }
}

TEST_F(Solver, SystemSumAddsPlottedDrivers) {
  // Two identical drivers on one node.
  const auto [a, b] = Two_Drivers_On_The_Input();
  ASSERT_EQ(Shown(Solve_Channel_Network()), 0);
  const int k = 300;
  // Two equal, in-phase drivers double the amplitude, and 20 log10(2) = 6.0206 dB. The final curve
  // read here is that of port 1 alone.
  EXPECT_NEAR(spl_curves[CURVE_SYSTEM_SPL]->values[k] - spl_curves[CURVE_FINAL_SPL]->values[k], 6.0206f, 0.001f);
  // Clearing the plot flag takes the second driver out of the sum, so the system curve falls back
  // onto port 1's.
  work_channel->Params[b][P_PLOT_FLAG] = 0.0f;
  ASSERT_EQ(Shown(Solve_Channel_Network()), 0);
  EXPECT_NEAR(spl_curves[CURVE_SYSTEM_SPL]->values[k] - spl_curves[CURVE_FINAL_SPL]->values[k], 0.0f, 0.001f);
  for (int i = 0; i < 2 * SPECTRUM_BINS; ++i) ASSERT_EQ(work_spectrum[i], 0.0f);  // scratch left clear
}

TEST_F(Solver, SplOnlyEqSumsTheDriversWithTheirPhases) {
  // Drivers of phase 0 and 53.13 degrees: with their phases removed they add to twice one
  // of them (6.02 dB), as they are to |1 + 0.6 + 0.8i| (5.05 dB).
  const auto [a, b] = Two_Drivers_On_The_Input();
  for (int k = 0; k < SPECTRUM_BINS; ++k) {
    work_channel->Responses[b].re[k] = 0.6f;
    work_channel->Responses[b].im[k] = 0.8f;
  }
  // Zero pages: only the settings tail is touched.
  std::unique_ptr<Project_Record, decltype(&std::free)> project(
      static_cast<Project_Record*>(std::calloc(1, sizeof(Project_Record))), &std::free);
  // Declared after the record it points to, so it is destroyed first and pr_file is let go before
  // the memory is freed.
  Scoped_Global project_guard(pr_file, project.get());
  const int k = 50;
  for (int flag : {0, 1}) {
    project->SPL_Only_EQ = flag;
    ASSERT_EQ(Shown(Solve_Channel_Network()), 0);
    const float gain = spl_curves[CURVE_SYSTEM_SPL]->values[k] - spl_curves[CURVE_FINAL_SPL]->values[k];
    // With the flag at 0 the phases are removed before summing; at 1 they are kept, and |1.6 +
    // 0.8i|² = 3.2 gives 5.0515 dB. Both drivers have magnitude 1, so only the phase handling can
    // change the gain.
    EXPECT_NEAR(gain, flag ? 5.0515f : 6.0206f, 0.001f) << flag;
  }
}

TEST_F(Solver, WritesOnlyItsOwnPortsAndTheTargetBand) {
  // Markers planted before the solve. Those on port 1 show what a channel using only port 3 leaves
  // alone, and the one at bin 60000 of port 3 lies beyond the target band and has to be cleared.
  fir_target_spectra[0][0] = 7.0f;
  output_polarity[0] = -1;
  output_filter_spectra[0][10] = 3.0f;
  fir_target_spectra[2][2 * 60000] = 5.0f;
  const int drv = Build_Chain(false, 3);
  work_channel->Responses[drv].re[5] = 0.0f;
  work_channel->Responses[drv].im[5] = 1.0f;
  ASSERT_EQ(Shown(Solve_Channel_Network()), 0);
  EXPECT_EQ(fir_target_spectra[0][0], 7.0f);
  EXPECT_EQ(output_polarity[0], -1);
  EXPECT_EQ(output_filter_spectra[0][10], 0.0f);  // every port's working spectra are cleared
  // The target band includes bin 4 * block_size and ends there; the next bin is already zero.
  const int n4 = 4 * block_size;
  EXPECT_NEAR(fir_target_spectra[2][2 * n4], 1.0f, 1e-6f);
  EXPECT_EQ(fir_target_spectra[2][2 * (n4 + 1)], 0.0f);
  EXPECT_EQ(fir_target_spectra[2][2 * 60000], 0.0f);
  EXPECT_NEAR(final_reference_spectra[2][2 * n4], 1.0f, 1e-6f);
  // A value whose real part is exactly zero is drawn with phase 0, not 90 degrees.
  EXPECT_EQ(spl_curves[CURVE_DRIVER_PHASE + 2]->values[5], 0.0f);
  EXPECT_NEAR(spl_curves[CURVE_DRIVER_SPL + 2]->values[5], 0.0f, 1e-6f);
}

TEST_F(Solver, PensAreCopiedIntoTheCurves) {
  // The fields run red, green, blue, thickness, type. The pen number is not the port number: port
  // 4's filter curve takes pen 1 and the system curve pen 9.
  Scoped_Global pen_1(pen_table[1], Pen_Style{196, 0, 0, 2, 3});
  Scoped_Global pen_9(pen_table[9], Pen_Style{0, 128, 128, 1, 1});
  Build_Chain(false, 4);
  ASSERT_EQ(Shown(Solve_Channel_Network()), 0);
  EXPECT_EQ(spl_curves[CURVE_FILTER_SPL + 3]->Red, 196.0f);
  EXPECT_EQ(spl_curves[CURVE_FILTER_SPL + 3]->Thickness, 2.0f);
  EXPECT_EQ(spl_curves[CURVE_FILTER_SPL + 3]->Type, 3.0f);
  EXPECT_EQ(spl_curves[CURVE_SYSTEM_SPL]->Green, 128.0f);
  // Solving fills in the pen but does not switch the curve on.
  EXPECT_EQ(spl_curves[CURVE_FILTER_SPL + 3]->Visible, 0.0f);
}

TEST_F(Solver, UnsolvableNetworksFailWithAMessage) {
  // A driver floating between two junctions: its nodes have no path to the reference.
  Build_Chain(false, 1);
  const int floating = Add_Element(ELEMENT_DRIVER, 300, 30);
  work_channel->Params[floating][P_OUTPUT_PORT] = 2;
  Add_Element(ELEMENT_JUNCTION, 300, 30);
  Add_Element(ELEMENT_JUNCTION, 300, 70);
  Shown(Rebuild_Nets());
  Add_Wire(300, 30, 300, 30);
  Shown(Rebuild_Nets());
  // A marker on the healthy port 1 chain: one unsolvable part fails the whole solve, and no target
  // may be written, not even for the part that could be solved.
  fir_target_spectra[0][0] = 7.0f;
  EXPECT_EQ(Shown(Solve_Channel_Network()), 1);
  ASSERT_FALSE(modals.boxes.empty());
  EXPECT_EQ(modals.boxes.back().caption, "TQ Message");
  EXPECT_EQ(fir_target_spectra[0][0], 7.0f);  // targets are not written

  // A room correction holding a non-finite value.
  modals.boxes.clear();
  // Rebuilding the chain resets the channel and so removes the floating driver; what fails next is
  // due to the infinite value alone.
  Build_Chain(true, 1);
  const int eq = CHAIN_FILTER;
  // Turning the filter into a room correction in place keeps its terminals, so the nets built by
  // Build_Chain still hold.
  work_channel->Geometry[eq].Element_Kind = ELEMENT_ROOM_EQ;
  work_channel->Correction_Spectra[eq][2 * 40] = std::numeric_limits<float>::infinity();
  EXPECT_EQ(Shown(Solve_Channel_Network()), 1);
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, "Network Solution Is Not Finite - Please Check The Element Values");
  EXPECT_EQ(fir_target_spectra[0][0], 7.0f);
  // By-passed, the same block is transparent.
  work_channel->Params[eq][P_BYPASS] = 1.0f;
  // By-passing replaces the stored spectrum with unity, so the infinity at bin 40 is never used.
  EXPECT_EQ(Shown(Solve_Channel_Network()), 0);
}

TEST_F(Solver, GaussJordanInvertsWithoutPivotSearch) {
  const cf a[3][3] = {{{4, 1}, {1, 0}, {0, 2}}, {{1, -1}, {3, 0}, {1, 1}}, {{0, 0}, {2, 1}, {5, -2}}};
  for (bool skip : {false, true}) {
    // The inversion overwrites node_matrix, so it is loaded again for each setting of the third
    // argument; a stays intact for the product check.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) reinterpret_cast<cf*>(node_matrix[i])[j] = a[i][j];
    ASSERT_EQ(Invert_Complex_In_Place(node_matrix, 3, skip), 0);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        cf sum = 0;
        for (int k = 0; k < 3; ++k) sum += a[i][k] * reinterpret_cast<cf*>(node_matrix[k])[j];
        EXPECT_NEAR(std::abs(sum - cf(i == j ? 1.0f : 0.0f, 0)), 0.0f, 1e-6f) << i << j;
      }
    }
  }
  // A zero on the diagonal is a zero pivot: there is no row exchange.
  const cf b[2][2] = {{{0, 0}, {1, 0}}, {{1, 0}, {0, 0}}};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) reinterpret_cast<cf*>(node_matrix[i])[j] = b[i][j];
  // This matrix is its own inverse, yet the kernel reports failure: callers must supply a matrix
  // whose pivots stay non-zero in the given order.
  EXPECT_EQ(Invert_Node_Matrix(2), 1);
}
