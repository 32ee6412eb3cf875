// The MLS frequency plot: its scales, frame and the curves of each mode, drawn on a
// recording context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "measure/mls_frequency_plot.h"
#include "measure/mls_spl_commands.h"
#include "measure/mls_windows.h"
#include "mls_test_buffer.h"
#include "platform/recording_drawing.h"
#include "records/engine_globals.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "support/scoped_global.h"

namespace {

// A 1000 x 400 plot over 10 Hz .. 50 kHz at 44.1 kHz with a 4096 block.
class MLS_Frequency_Plot : public ::testing::Test {
 protected:
  void SetUp() override {
    mls_spl_plot_width = 1000;
    mls_spl_plot_height = 400;  // c = 20 px per division, 4 px per dB
    plot_fmin_index = 3;        // 10 Hz
    plot_fmax_index = 6;        // 50 kHz
    block_size = 4096;
    mls_sampling_index = 0;
    // The bins are 44100 / 32768 = 1.346 Hz apart, which is the bass resolution of 1.35 Hz printed
    // in the frame.
    for (int k = 0; k < FFT_BINS; ++k) bin_freq_grid[k] = k * 44100.0f / (8 * 4096);
    // Keeps the first frequency above zero, where a logarithm still exists.
    bin_freq_grid[0] = 0.01f;
  }
  // Puts a constant curve into the given slot and makes it drawable. The buffer belongs to
  // buffers_, so the returned pointer holds until the fixture is destroyed.
  Curve_Buffer* Curve(Curve_Buffer*& slot, float value, float visible = 1.0f) {
    buffers_.push_back(std::make_unique<Test_Buffer<Curve_Buffer>>(slot, 1));
    Curve_Buffer* c = slot;
    std::fill(c->values, c->values + CURVE_BINS, value);
    c->Visible = visible;
    c->Red = 255;
    c->Thickness = 1;
    c->Type = 1;
    return c;
  }
  // The y of the points of the one curve drawn (its first move is the curve's start).
  static std::vector<int> Curve_Ys(const Recording_Drawing_Context& dc) {
    std::vector<int> ys;
    for (const std::string& call : dc.calls) {
      int x = 0, y = 0;
      // Collects line ends and ignores moves. The bound on x leaves out the legend at the right,
      // along with the last stretch of the curve, which runs on to 980.
      if (std::sscanf(call.c_str(), "line %d %d", &x, &y) == 2 && x < 900) ys.push_back(y);
    }
    return ys;
  }
  bool Has(const Recording_Drawing_Context& dc, const std::string& call) {
    return std::find(dc.calls.begin(), dc.calls.end(), call) != dc.calls.end();
  }
  std::vector<std::unique_ptr<Test_Buffer<Curve_Buffer>>> buffers_;
  Scoped_Globals saved_{mls_spl_plot_width, mls_spl_plot_height, plot_fmin_index,
                        plot_fmax_index,    block_size,          mls_sampling_index,
                        show_window,        show_measured_phase, show_template};
  // SetUp rewrites the bin grid and painting rewrites the plot grid, so both arrays are saved
  // whole.
  Scoped_Global<float[FFT_BINS]> bins_{bin_freq_grid};
  Scoped_Global<float[PLOT_GRID_POINTS]> grid_{plot_freq_grid};
};

TEST_F(MLS_Frequency_Plot, ScalesPutTheReferenceAndPhaseOnTheirLines) {
  // The levels passed in are relative to 90 dB. At 4 px per dB, +35 dB lies 140 px above y = 160,
  // at 20, and -55 dB lies 220 px below it, at 380. Both phase scales use 1 px per degree, with 0
  // at y = 200 for phase and at 380 for the difference.
  const MLS_Plot_Geometry g(1000, 400, 10, 50000);
  EXPECT_FLOAT_EQ(g.Level_Y(0), 20 + 7 * 20) << "90 dB SPL on the 7th line";
  EXPECT_FLOAT_EQ(g.Level_Y(35), 20) << "125 dB at the top";
  EXPECT_FLOAT_EQ(g.Level_Y(-55), 380) << "35 dB at the bottom";
  EXPECT_FLOAT_EQ(g.Phase_Y(180), 20);
  EXPECT_FLOAT_EQ(g.Phase_Y(0), 200);
  EXPECT_FLOAT_EQ(g.Phase_Y(-180), 380);
  EXPECT_FLOAT_EQ(g.Phase_Difference_Y(360), 20);
  EXPECT_FLOAT_EQ(g.Phase_Difference_Y(0), 380);
  // A difference of -10 would fall at y = 390 and is held at 379; at the top the clamp stops at
  // 19.
  EXPECT_EQ(g.Clamp(g.Phase_Difference_Y(-10)), 379) << "negative values on the clamp";
  EXPECT_EQ(g.Clamp(5), 19);
  EXPECT_NEAR(g.X(10), 60, 1e-9);
  EXPECT_NEAR(g.X(50000), 980, 1e-9);
}

TEST_F(MLS_Frequency_Plot, FrameRebuildsTheGridOneStepAboveTheLowEnd) {
  Recording_Drawing_Context dc({1005, 433});
  // Painting fills plot_freq_grid, so it has to come before the grid is read. Point 0 lies at
  // about 10.04 Hz and point 1999 at 50 kHz.
  EXPECT_EQ(Paint_MLS_Spl_Frame(dc, 0), 0);
  // Point i is fmin (fmax/fmin)^((i + 1)/2000).
  for (int i : {0, 999, 1999})
    EXPECT_NEAR(plot_freq_grid[i], 10 * std::pow(5000.0, (i + 1) / 2000.0),
                plot_freq_grid[i] * 1e-3)  // summed in single precision
        << i;
  EXPECT_TRUE(Has(dc, "rect 59 18 981 380"));
  EXPECT_TRUE(Has(dc, "round-rect 380 1 635 21 15 15"));
  EXPECT_TRUE(Has(dc, "text 420 2 Measured SPL / Phase"));
  EXPECT_TRUE(Has(dc, "text 3 10 125"));
  EXPECT_TRUE(Has(dc, "text 3 370 35"));
  EXPECT_TRUE(Has(dc, "text 30 10 180"));
  EXPECT_TRUE(Has(dc, "text 30 370 -180"));
  EXPECT_TRUE(Has(dc, "text 65 25 Bass Resolution = 1.35 Hz"));
}

TEST_F(MLS_Frequency_Plot, FrequencyLabelsSkipTheUnlabelledSteps) {
  Recording_Drawing_Context dc({1005, 433});
  Paint_MLS_Spl_Frame(dc, 0);
  std::vector<std::string> labels;
  for (const std::string& call : dc.Calls_Starting("text ")) {
    int x = 0, y = 0;
    char word[32] = "";
    // Keeps the texts on the row below the plot. The bound on x drops the level and phase scales,
    // which are written at 3 and 30, and the unit is left out by its text.
    if (std::sscanf(call.c_str(), "text %d %d %31s", &x, &y, word) == 3 && y == 385 && x >= 59 &&
        std::string(word) != "Hz")
      labels.push_back(word);
  }
  const std::vector<std::string> expected = {"10", "20", "30", "40", "60", "80", "100",
                                             "200", "300", "400", "600", "1k", "2k", "3k",
                                             "4k", "6k", "8k", "10k", "20k", "30k", "40k"};
  EXPECT_EQ(labels, expected);
}

TEST_F(MLS_Frequency_Plot, WindowShadingFollowsShowWindowOnlyInModeZero) {
  Scoped_Global<char[MLS_TEXT_SIZE]> width(window_width_text);
  // The lowest resolved frequency is the sampling rate over the window width, here 44100 / 441 =
  // 100 Hz, inside the plotted range, so there is an area to shade.
  std::snprintf(window_width_text, MLS_TEXT_SIZE, "441");  // resolves 100 Hz at 44.1 kHz
  show_window = 0;
  const auto grey_pixels = [](int mode) {
    Recording_Drawing_Context dc({1005, 433});
    Paint_MLS_Spl_Frame(dc, mode);
    int n = 0;
    // A recorded pixel call ends in its colour, so the shading is counted by that grey.
    for (const std::string& call : dc.Calls_Starting("pixel "))
      if (call.ends_with(" 808080")) ++n;
    return n;
  };
  EXPECT_EQ(grey_pixels(0), 0);
  // Modes 1 to 3 shade the unresolved range even while show_window is 0; mode 0 waits for the
  // switch.
  for (int mode : {1, 2, 3}) EXPECT_GT(grey_pixels(mode), 0) << mode;
  show_window = 1;
  EXPECT_GT(grey_pixels(0), 0);
  // 44100 / 30000 gives 1.47 Hz, below the 10 Hz left edge, so nothing is left to shade.
  std::snprintf(window_width_text, MLS_TEXT_SIZE, "30000");  // resolves below the range
  EXPECT_EQ(grey_pixels(1), 0);
}

TEST_F(MLS_Frequency_Plot, LevelAndPhaseCurvesLieOnTheirScales) {
  show_measured_phase = 1;
  Curve(mls_curves[0], 0.0f);      // 90 dB SPL
  Curve(mls_curves[10], 180.0f);   // top line
  Recording_Drawing_Context dc({1005, 433});
  Paint_MLS_Spl_Frame(dc, 0);
  EXPECT_TRUE(Has(dc, "text 925 25 SPL"));
  EXPECT_TRUE(Has(dc, "text 925 45 PH"));
  const std::vector<int> ys = Curve_Ys(dc);
  ASSERT_FALSE(ys.empty());
  // Both curves are constant, so each collected point must be at 160 for 90 dB or at 20 for +180
  // degrees. The two counts after this make sure that neither curve is missing.
  EXPECT_EQ(std::count(ys.begin(), ys.end(), 160) + std::count(ys.begin(), ys.end(), 20),
            static_cast<long>(ys.size()));
  EXPECT_GT(std::count(ys.begin(), ys.end(), 160), 0);
  EXPECT_GT(std::count(ys.begin(), ys.end(), 20), 0);
}

TEST_F(MLS_Frequency_Plot, HiddenCurvesAndPhasesWithoutTheSwitchAreNotDrawn) {
  show_measured_phase = 0;
  Curve(mls_curves[3], 0.0f, 2.0f);  // Visible must be exactly 1
  // This phase curve is visible, so the switched-off show_measured_phase is what keeps it away.
  Curve(mls_curves[12], 0.0f);
  Recording_Drawing_Context dc({1005, 433});
  Paint_MLS_Spl_Frame(dc, 0);
  EXPECT_TRUE(Curve_Ys(dc).empty());
}

TEST_F(MLS_Frequency_Plot, TemplateLevelIsDrawnWithTheSignTurned) {
  show_template = 1;
  Curve(mls_curves[51], 6.0f);
  Recording_Drawing_Context dc({1005, 433});
  Paint_MLS_Spl_Frame(dc, 1);
  const std::vector<int> ys = Curve_Ys(dc);
  ASSERT_FALSE(ys.empty());
  // The last point drawn belongs to the template. Its +6 dB appears 24 px below the line at 160
  // instead of above it.
  EXPECT_EQ(ys.back(), 160 + 24) << "6 dB below the 90 dB line";
}

TEST_F(MLS_Frequency_Plot, ProcessingBuffersDrawMagnitudePhaseAndDifference) {
  show_measured_phase = 1;
  // Slots 0 and 1 hold the real and imaginary parts of one response. Their magnitude of 1 is 0 dB,
  // drawn at y = 160, and the phase of 90 degrees lies at 200 - 90 = 110.
  Curve(mls_process_curves[0], 0.0f);   // re 0, im 1: 90 dB, +90 degrees
  Curve(mls_process_curves[1], 1.0f);
  Curve(mls_process_curves[12], 0.0f);
  Curve(mls_process_curves[13], 360.0f);
  Recording_Drawing_Context dc({1005, 433});
  Paint_MLS_Spl_Frame(dc, 2);
  EXPECT_TRUE(Has(dc, "text 925 75 PH"));
  EXPECT_TRUE(Has(dc, "text 910 111 PH-DIF"));
  const std::vector<int> ys = Curve_Ys(dc);
  EXPECT_GT(std::count(ys.begin(), ys.end(), 160), 0) << "magnitude 1";
  EXPECT_GT(std::count(ys.begin(), ys.end(), 110), 0) << "atan2(1, 1e-9) = 90 degrees";
  EXPECT_GT(std::count(ys.begin(), ys.end(), 20), 0) << "difference of 360 on the top line";
}

TEST_F(MLS_Frequency_Plot, CompareCopiesNeedTheirOwnDataMark) {
  show_measured_phase = 1;
  // The same mark of 1 is enough for the level copy in slot 30 but not for the phase copy in slot
  // 31, so one legend entry appears and the other does not.
  Curve(mls_curves[30], 0.0f)->Has_Data = 1.0f;
  Curve(mls_curves[31], 0.0f)->Has_Data = 1.0f;  // a phase copy needs 2
  Recording_Drawing_Context dc({1005, 433});
  Paint_MLS_Spl_Frame(dc, 3);
  EXPECT_TRUE(Has(dc, "text 925 25 SPL"));
  EXPECT_FALSE(Has(dc, "text 925 85 PH"));
  // For slot 30 the legend line comes to 12 * 30 - 330 = 30.
  EXPECT_TRUE(Has(dc, "move 65 30"));  // second legend line at 12 i - 330
}

}  // namespace
