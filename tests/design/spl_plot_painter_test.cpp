// The design plot painter through the recording drawing context: scales, grid, value
// mappings and clamps, pens, legends and traces.
#include "design/spl_plot_painter.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "design/solver.h"
#include "design/spl_plot_window.h"
#include "design/templates.h"
#include "design/validation.h"
#include "platform/recording_drawing.h"
#include "records/record_settings.h"
#include "support/scoped_global.h"
#include "support/shown.h"
#include "design_fixture.h"

namespace {

// With this canvas the plot area runs from x = 60 to 880 and from y = 20 to 540; the literal
// coordinates expected below follow from these two sizes.
constexpr int W = 900;
constexpr int H = 560;

// The guards below are members, so they are in place before SetUp runs and last until after
// TearDown. SetUp builds the plot grids for the same index pair, 3 and 6, which stands for 10 Hz
// to 50 kHz.
class SPL_Plot : public Design_Test {
 protected:
  void SetUp() override {
    Design_Test::SetUp();
    Allocate_Solver_Storage();
    Build_Plot_Grids(3, 6);
  }
  Scoped_Global<int> width_{spl_plot_width, W};
  Scoped_Global<int> height_{spl_plot_height, H};
  Scoped_Global<int> fmin_{plot_fmin_index, 3};
  Scoped_Global<int> fmax_{plot_fmax_index, 6};

  Recording_Drawing_Context Paint() {
    Recording_Drawing_Context dc({W, H});
    Paint_SPL_Plot(dc);
    return dc;
  }
  // Draws the curves without grid, scales or title, so that text, move and line calls can be
  // counted without the rest of the plot.
  Recording_Drawing_Context Curves() {
    Recording_Drawing_Context dc({W, H});
    Draw_SPL_Curves(dc);
    return dc;
  }
  Curve_Buffer& Curve(int index) { return *spl_curves[index]; }
  // Makes a flat curve that will be drawn. It resets visibility, thickness and type, so a test
  // that wants other values sets them after this call. The colours are left as they were.
  void Show(int index, float value = 0.0f) {
    Curve_Buffer& c = Curve(index);
    for (float& v : c.values) v = value;
    c.Visible = 1.0f;
    c.Thickness = 1;
    c.Type = 1;
  }
};

struct Call {
  std::string verb;
  int x = 0, y = 0;
  std::string rest;
};
// Splits a recorded call such as "text 67 515 Front-Left" into verb, position and remainder. It
// fits only calls whose verb is followed by two integers; a pen call does not have that form.
Call Parse(const std::string& line) {
  std::istringstream in(line);
  Call c;
  in >> c.verb >> c.x >> c.y;
  std::getline(in, c.rest);
  // getline keeps the separating blank, which would spoil comparisons with plain labels.
  if (!c.rest.empty() && c.rest[0] == ' ') c.rest.erase(0, 1);
  return c;
}

std::vector<std::string> Frequency_Labels(const Recording_Drawing_Context& dc) {
  std::vector<std::string> labels;
  for (const std::string& line : dc.Calls_Starting("text ")) {
    const Call c = Parse(line);
    // Frequency labels are recognised by their row, 15 pixels above the lower edge; the unit
    // caption is dropped.
    if (c.y == H - 15 && c.x > 50 && c.rest != "Hz") labels.push_back(c.rest);
  }
  return labels;
}

bool Has_Grid_Column(const Recording_Drawing_Context& dc, int x) {
  // A grid column starts at y = 19, one pixel above the top level line, so this pixel tells a
  // column from the dotted horizontal lines.
  return dc.Count("pixel " + std::to_string(x) + " 19 008000") == 1;
}

// Height of one of the 18 divisions, 520 / 18 or about 28.9 pixels. A division is 5 dB on the
// level scale (20 to -70) and 20 degrees on the phase scale (180 to -180).
double Division() { return (H - 40) / 18.0; }

TEST_F(SPL_Plot, FrequencyLabelsOfTheDefaultRange) {
  // 50, 70 and 90 and their multiples get no label, although the lines at 70 and 90 are drawn, as
  // the grid test below checks.
  const std::vector<std::string> expected = {"10",  "20",  "30",  "40",  "60",  "80",  "100",
                                             "200", "300", "400", "600", "1k",  "2k",  "3k",
                                             "4k",  "6k",  "8k",  "10k", "20k", "30k", "40k"};
  EXPECT_EQ(Frequency_Labels(Paint()), expected);
}

TEST_F(SPL_Plot, FrequencyLabelsFromOneHertz) {
  Scoped_Global<int> fmin(plot_fmin_index, 0);
  const auto labels = Frequency_Labels(Paint());
  ASSERT_GE(labels.size(), 7u);
  // Unlike the higher decades, the first one does label its 5.
  EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 7),
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "8"}));
}

TEST_F(SPL_Plot, GridLinesSitOnTheLogAxisIncludingUnlabelledOnes) {
  const auto dc = Paint();
  EXPECT_EQ(static_cast<int>(SPL_Plot_X(10, 10, 50000, W)), 60);
  EXPECT_NEAR(SPL_Plot_X(50000, 10, 50000, W), W - 20, 1e-9);
  for (double f : {10.0, 70.0, 90.0, 800.0, 1000.0, 50000.0})
    EXPECT_TRUE(Has_Grid_Column(dc, static_cast<int>(SPL_Plot_X(f, 10, 50000, W)))) << f;
  // 17 dotted level lines, every second pixel from x = 60.
  const int y4 = static_cast<int>(20 + 4 * Division());
  EXPECT_EQ(dc.Count("pixel 62 " + std::to_string(y4) + " 008000"), 1);
  EXPECT_EQ(dc.Count("pixel 63 " + std::to_string(y4) + " 008000"), 0);
}

TEST_F(SPL_Plot, ScalesAndTitleTexts) {
  const auto dc = Paint();
  // Scale texts sit 10 pixels above their line, so the top pair is at y = 10 for the line at y =
  // 20.
  EXPECT_EQ(dc.Count("text 3 10 20"), 1);
  EXPECT_EQ(dc.Count("text 30 10 180"), 1);
  EXPECT_EQ(dc.Count("text 3 " + std::to_string(static_cast<int>(10 + 18 * Division())) + " -70"), 1);
  EXPECT_EQ(dc.Count("text 30 " + std::to_string(static_cast<int>(10 + 18 * Division())) + " -180"), 1);
  EXPECT_EQ(dc.Count("text " + std::to_string(W / 2 - 80) + " 2 SPL / Phase vs. Frequency"), 1);
  EXPECT_EQ(dc.Count("text 67 " + std::to_string(H - 45) + " No Channel Selected"), 1);
}

TEST_F(SPL_Plot, LevelAndPhaseMappingsAreClampedToThePlotArea) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double d = Division();
  struct Case {
    bool phase;
    double v;
    int y;
  } cases[] = {
      {false, 20, 20},  {false, 0, static_cast<int>(20 + 4 * d)}, {false, 30, 19},
      {false, -100, H - 21}, {false, nan, H - 21}, {false, inf, 19}, {false, -inf, H - 21},
      {true, 0, static_cast<int>(20 + 9 * d)}, {true, 180, 20}, {true, -180, H - 21},
      {true, 1e30, 19},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.phase ? SPL_Plot_Phase_Y(c.v, H) : SPL_Plot_Level_Y(c.v, H), c.y) << c.v;
}

TEST_F(SPL_Plot, OnlyCurvesWhoseVisibleIsExactlyOneAreDrawn) {
  // The flag is a float compared with exactly 1, so 0.5 and 2 hide the curve just as 0 does.
  for (float visible : {1.0f, 0.5f, 2.0f, 0.0f}) {
    Show(CURVE_FILTER_SPL + 2);
    Curve(CURVE_FILTER_SPL + 2).Visible = visible;
    const auto dc = Curves();
    EXPECT_EQ(dc.Count("text " + std::to_string(W - 110) + " 43 Filter 3 SPL"), visible == 1.0f ? 1 : 0)
        << visible;
  }
}

TEST_F(SPL_Plot, LegendsKeepTheirRowsAndColumns) {
  Show(CURVE_FILTER_SPL + 3);      // row 3, column 1
  Show(CURVE_DRIVER_PHASE + 0);    // row 16, column 2
  Show(CURVE_SYSTEM_SPL);          // row 66
  Show(CURVE_HBT_FILTER_PHASE + 1);  // row 1, column 4
  const auto dc = Curves();
  // A legend's row gives y = 25 + 9 * row, so row 3 is at 52 and row 16 at 169. Row 66 comes out
  // at 619, below this 560 pixel canvas, and is still issued.
  EXPECT_EQ(dc.Count("text " + std::to_string(W - 110) + " 52 Filter 4 SPL"), 1);
  EXPECT_EQ(dc.Count("text " + std::to_string(W - 210) + " 169 Driver 1 Phase"), 1);
  EXPECT_EQ(dc.Count("text " + std::to_string(W - 110) + " 619 System SPL"), 1);
  EXPECT_EQ(dc.Count("text 180 34 HBT + Filter 2 Phase"), 1);
  EXPECT_EQ(dc.Count("text "), 4) << "hidden curves leave their rows empty";
  // The pen sample starts 90 pixels right of its text, is 25 long and lies 5 below the text's y.
  EXPECT_EQ(dc.Count("move 270 39"), 1);
  EXPECT_EQ(dc.Count("line 295 39"), 1);
  EXPECT_EQ(dc.background_mode, Background_Mode::Opaque);
}

TEST_F(SPL_Plot, PenAttributesAreKeptInsideWhatAPenCanBe) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float thickness, type, red, green, blue;
    // Thickness is held between 1 and 10 and type between 1 (solid) and 3 (dash), with NaN
    // thickness becoming 1. Colours wrap to their low byte instead of being clamped: 300 becomes
    // 2c and -1 becomes ff. NaN and 1e30 give 00.
    const char* pen;
  } cases[] = {
      {2, 1, 255, 0, 128, "pen solid 2 ff0080"},
      {50, 2, 300, -1, 0, "pen dot 10 2cff00"},
      {0, 3, nan, 0, 0, "pen dash 1 000000"},
      {nan, 7, 0, 0, 0, "pen dash 1 000000"},
      {3, -5, 0, 0, 1e30f, "pen solid 3 000000"},
  };
  for (const Case& c : cases) {
    Show(CURVE_FINAL_SPL);
    Curve_Buffer& curve = Curve(CURVE_FINAL_SPL);
    curve.Thickness = c.thickness;
    curve.Type = c.type;
    curve.Red = c.red;
    curve.Green = c.green;
    curve.Blue = c.blue;
    EXPECT_EQ(Curves().Count(c.pen), 1) << c.pen;
  }
}

// The trace against a plain search from column 0 for every slot.
TEST_F(SPL_Plot, TraceGoesToTheFirstPlotColumnAboveEachSlot) {
  // The bin grid depends on block_size, so it is rebuilt after each change; the two sizes cover a
  // coarse and a fine spacing.
  for (int n : {512, 4096}) {
    Scoped_Global<int> block(block_size, n);
    Build_Bin_Grid(48000);
    Show(CURVE_FILTER_PHASE);
    Curve_Buffer& curve = Curve(CURVE_FILTER_PHASE);
    // A sawtooth from -180 to 179 gives neighbouring bins different heights, so a trace point
    // taken from the wrong bin shows up.
    for (int j = 0; j < CURVE_BINS; ++j) curve.values[j] = static_cast<float>(j % 360) - 180.0f;
    std::vector<std::string> expected;
    for (int j = 0; j <= 8 * n; ++j) {
      int k = 0;
      while (k < 2000 && !(plot_freq_grid[k] > bin_freq_grid[j])) ++k;
      // A bin at or above the last plot column has no column to go to and draws nothing.
      if (k == 2000) continue;
      // A column is 0.0005 of the 820 pixel width, or 0.41 pixels, so neighbouring columns often
      // share an x.
      const std::string at = std::to_string(static_cast<int>(60 + k * 0.0005 * (W - 80))) + " " +
                             std::to_string(SPL_Plot_Phase_Y(curve.values[j], H));
      // Bins below the first plot frequency all land in column 0, and each of them restarts the
      // trace there with a move before its line.
      if (k == 0) expected.push_back("move " + at);
      expected.push_back("line " + at);
    }
    const auto dc = Curves();
    std::vector<std::string> trace;
    for (const std::string& line : dc.calls)
      if (line.rfind("move ", 0) == 0 || line.rfind("line ", 0) == 0) trace.push_back(line);
    ASSERT_GE(trace.size(), 2u);
    trace.erase(trace.begin(), trace.begin() + 2);  // the legend sample
    EXPECT_EQ(trace, expected) << n;
    // The highest column, 1999, falls at 60 + 0.9995 * 820 = 879.59, cut to 879, so the trace
    // stops just short of the right edge at 880.
    for (const std::string& line : trace) ASSERT_NE(Parse(line).x, W - 20) << n;
  }
}

TEST_F(SPL_Plot, SolvedTwoWayChannelShowsItsFilterCurves) {
  Scoped_Global<int> active(active_channel, CHANNEL_FL);
  Use_Channels({CHANNEL_FL});
  Build_2_Way_Template();
  float port = 1;
  for (int e = 0; e < work_channel->Element_Count; ++e) {
    if (work_channel->Geometry[e].Element_Kind == ELEMENT_DRIVER) {
      // Ports are handed out in element order, so the two drivers take 1 and 2 and their legends
      // appear in rows 0 and 1.
      work_channel->Params[e][P_OUTPUT_PORT] = port++;
      work_channel->Params[e][P_PLOT_FLAG] = 1;
    } else if (work_channel->Geometry[e].Element_Kind == ELEMENT_INPUT) {
      work_channel->Params[e][P_INPUT_PORT] = 1;
    }
  }
  Store_Channel(CHANNEL_FL);
  // Switches on the family of filter level curves, whose legends are checked below.
  plot_families[0] = 1;
  ASSERT_EQ(Shown(Validate_Network_And_Routing()), 0);
  ASSERT_EQ(Shown(Solve_Channel_Network()), 0);
  const auto dc = Paint();
  EXPECT_EQ(dc.Count("text 67 " + std::to_string(H - 45) + " Front-Left"), 1);
  EXPECT_EQ(dc.Count("text " + std::to_string(W - 110) + " 25 Filter 1 SPL"), 1);
  EXPECT_EQ(dc.Count("text " + std::to_string(W - 110) + " 34 Filter 2 SPL"), 1);
  int lines_in_area = 0;
  for (const std::string& line : dc.Calls_Starting("line ")) {
    const Call c = Parse(line);
    ASSERT_GE(c.y, 19);
    ASSERT_LE(c.y, H - 21);
    // Counts only lines ending inside the plot's width; the height limits above apply to all
    // lines, legend samples included.
    lines_in_area += c.x >= 60 && c.x < W - 20;
  }
  // Two curves with more than 4000 segments each on average, which a few stray lines could not
  // reach.
  EXPECT_GT(lines_in_area, 2 * 4000);
}

}  // namespace
