// The pages of the MLS frequency window: the read-out under the mouse, picking a curve and
// copying it into the compare slots, and clearing them.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "measure/mls_frequency_plot.h"
#include "measure/mls_spl_pages.h"
#include "measure/mls_view_readouts.h"
#include "measure/mls_windows.h"
#include "mls_test_buffer.h"
#include "platform/recording_drawing.h"
#include "records/engine_globals.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "support/scoped_global.h"

namespace {

// A 1000 x 400 plot over 10 Hz .. 50 kHz (4 px per dB, 90 dB SPL at y = 160) at 44.1 kHz
// with a 4096 block; the grid is built by a paint, as the pages do.
class MLS_SPL_Pages : public ::testing::Test {
 protected:
  static constexpr int kX = 500;         // about 590 Hz
  // The plot keeps 20 px above and below, leaving 360 px for 18 rows of 20 px. The 90 dB line is
  // the seventh row down: 20 + 7 * 20 = 160.
  static constexpr int kLevelZeroY = 160;

  void SetUp() override {
    mls_spl_plot_width = 1000;
    mls_spl_plot_height = 400;
    plot_fmin_index = 3;
    plot_fmax_index = 6;
    block_size = 4096;
    for (int k = 0; k < FFT_BINS; ++k) bin_freq_grid[k] = k * 44100.0f / (8 * 4096);
    // Bin 0 gets a small positive frequency, since 0 Hz has no place on a logarithmic axis.
    bin_freq_grid[0] = 0.01f;
    compare_count = 0;
    picked_measured_slot = picked_calibration_slot = picked_process_curve = 0;
    // A pick writes its copy through these pointers, so all the compare slots need memory before a
    // test clicks.
    for (int i = COMPARE_FIRST_SLOT; i < COMPARE_FIRST_SLOT + COMPARE_SLOTS; ++i)
      Allocate(mls_curves[i]);
    // The paint comes last because it lays out plot_freq_grid from the size and range set above;
    // the mouse functions then look frequencies up in that grid.
    Recording_Drawing_Context dc({1005, 433});
    Paint_MLS_Spl_Frame(dc, 3);
  }
  // Takes the global pointer by reference, so the guard can swap it and put it back when the
  // fixture dies. A test allocates a given slot only once, so the order in which the guards
  // restore does not matter.
  Curve_Buffer* Allocate(Curve_Buffer*& slot) {
    buffers_.push_back(std::make_unique<Test_Buffer<Curve_Buffer>>(slot, 1));
    return slot;
  }
  Curve_Buffer* Curve(Curve_Buffer*& slot, float value) {
    Curve_Buffer* c = Allocate(slot);
    std::fill(c->values, c->values + CURVE_BINS, value);
    c->Visible = 1.0f;
    c->Red = 10;
    c->Green = 20;
    c->Blue = 30;
    c->Thickness = 2;
    c->Type = 3;
    return c;
  }
  // A measured pair (page 0), a calibration pair (page 1, candidate 0 or 2) or a buffer
  // (page 2, candidate 0, 2, ..) whose level is `db` relative to 90 dB SPL and phase `deg`.
  void Candidate(int page, int c, float db, float deg = 45.0f) {
    if (page == 0) {
      Curve(mls_curves[c], db);
      // A measured phase sits ten slots above its level, while calibration and processing pairs
      // are neighbours.
      Curve(mls_curves[10 + c], deg);
    } else if (page == 1) {
      Curve(mls_curves[25 + c], db);
      Curve(mls_curves[26 + c], deg);
    } else {
      // Processing buffers hold real and imaginary parts, so 0 dB at 45 degrees becomes about
      // 0.707 in each. The divisor has to match the factor that turns the phase back into degrees:
      // with 57.2958 there, 45 would return as 45.006, outside the 1e-3 the pick test allows.
      const double magnitude = std::pow(10.0, db / 20.0), rad = deg / 57.288;
      Curve(mls_process_curves[c], static_cast<float>(magnitude * std::cos(rad)));
      Curve(mls_process_curves[c + 1], static_cast<float>(magnitude * std::sin(rad)));
    }
  }
  std::vector<std::unique_ptr<Test_Buffer<Curve_Buffer>>> buffers_;
  // Member initialisers run before SetUp, so these guards hold the values from before the fixture
  // changed them.
  Scoped_Globals saved_{mls_spl_plot_width,     mls_spl_plot_height,    plot_fmin_index,
                        plot_fmax_index,        block_size,             compare_count,
                        picked_measured_slot,   picked_calibration_slot, picked_process_curve};
  Scoped_Global<float[FFT_BINS]> bins_{bin_freq_grid};
  Scoped_Global<float[PLOT_GRID_POINTS]> grid_{plot_freq_grid};
};

struct Pick_Case {
  const char* name;
  int page;
  std::vector<std::pair<int, float>> candidates;  // candidate, level in dB
  // Positive is downwards, towards lower levels, at 4 px per dB.
  int click_dy;      // from the 90 dB row
  int picked;        // -1: a miss
  const char* copied_text;
};
// Makes a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const Pick_Case& c, std::ostream* out) { *out << c.name; }

class MLS_SPL_Pick : public MLS_SPL_Pages, public ::testing::WithParamInterface<Pick_Case> {};

TEST_P(MLS_SPL_Pick, CopiesThePairUnderTheClick) {
  const Pick_Case& p = GetParam();
  for (const auto& [c, db] : p.candidates) Candidate(p.page, c, db);
  int* picked[3] = {&picked_measured_slot, &picked_calibration_slot, &picked_process_curve};
  const int before = p.page == 0 ? 6 : 0;  // a previous pick that a miss must keep
  *picked[p.page] = before;

  // The curves are flat, so the row alone decides whether the click hits.
  const MLS_Curve_Pick pick = Pick_MLS_Curve(p.page, kX, kLevelZeroY + p.click_dy);

  if (p.picked < 0) {
    EXPECT_TRUE(pick.title.empty()) << "a miss leaves the title";
    EXPECT_EQ(pick.copied_slot, -1);
    EXPECT_EQ(compare_count, 0);
    EXPECT_EQ(*picked[p.page], before);
    return;
  }
  EXPECT_EQ(pick.copied_slot, COMPARE_FIRST_SLOT);
  EXPECT_EQ(*picked[p.page], p.picked);
  EXPECT_EQ(compare_count, 2);
  EXPECT_EQ(pick.title, std::string("MLS Frequency Domain  ") + p.copied_text + ", 18 Buffer(s) Left");
  const Curve_Buffer& level = *mls_curves[30];
  const Curve_Buffer& phase = *mls_curves[31];
  // In a compare slot, 1 marks a level curve and 2 marks the phase curve that belongs to it.
  EXPECT_EQ(level.Has_Data, 1.0f);
  EXPECT_EQ(phase.Has_Data, 2.0f);
  // A case that expects a hit must list the picked candidate, because the search result is
  // dereferenced without a check.
  const float db = std::find_if(p.candidates.begin(), p.candidates.end(),
                                [&](const auto& e) { return e.first == p.picked; })->second;
  // The first, an inner and the last bin show that the whole curve was copied, not just the point
  // under the mouse.
  for (int k : {0, 1000, CURVE_BINS - 1}) {
    EXPECT_NEAR(level.values[k], db, 1e-4) << k;
    EXPECT_NEAR(phase.values[k], 45.0f, 1e-3) << k;
  }
  EXPECT_EQ(level.Red, 10.0f);
  EXPECT_EQ(phase.Thickness, 2.0f);
}

// A curve is hit within 2 px, or 0.5 dB, and missed at 3. In LowerIndexWins curve 4 lies 1 px
// above the click and curve 7 exactly on it, yet 4 is taken: the first curve within reach wins,
// not the nearest. PreampCalibration clicks 20 px up, which is +5 dB, and ProcessingBuffer 4 px
// down, which is -1 dB. The title shows the candidate index plus one.
INSTANTIATE_TEST_SUITE_P(
    Pages, MLS_SPL_Pick,
    ::testing::Values(
        Pick_Case{"MeasuredTwoPixelsAbove", 0, {{3, 0.0f}}, -2, 3, "Copied Curve 4"},
        Pick_Case{"MeasuredTwoPixelsBelow", 0, {{3, 0.0f}}, 2, 3, "Copied Curve 4"},
        Pick_Case{"ThreePixelsAboveMisses", 0, {{3, 0.0f}}, -3, -1, ""},
        Pick_Case{"ThreePixelsBelowMisses", 0, {{3, 0.0f}}, 3, -1, ""},
        Pick_Case{"LowerIndexWins", 0, {{7, 0.0f}, {4, 0.25f}}, 0, 4, "Copied Curve 5"},
        Pick_Case{"PreampCalibration", 1, {{0, -20.0f}, {2, 5.0f}}, -20, 2, "Copied Curve 3"},
        Pick_Case{"CalibrationMiss", 1, {{0, -20.0f}}, 0, -1, ""},
        Pick_Case{"ProcessingBuffer", 2, {{0, -30.0f}, {4, -1.0f}}, 4, 4, "Copied Curve 5"},
        Pick_Case{"MasterBuffer", 2, {{10, 0.0f}}, 0, 10, "Copied Curve 11"}),
    [](const ::testing::TestParamInfo<Pick_Case>& info) { return std::string(info.param.name); });

TEST_F(MLS_SPL_Pages, OutsideThePlotOnlyTheRestingTitle) {
  // The curve runs along y = 160, so the first two points lie on its row and are refused only for
  // being outside the plot.
  Candidate(0, 0, 0.0f);
  // Columns 59 and 981 and row 19 lie one pixel beyond the margins; row 380, the bottom edge
  // itself, already counts as outside.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{59, 160}, {981, 160}, {500, 19}, {500, 380}}) {
    const MLS_Curve_Pick pick = Pick_MLS_Curve(0, x, y);
    EXPECT_EQ(pick.title, MLS_SPL_Resting_Title()) << x << "," << y;
    EXPECT_EQ(MLS_SPL_Readout_Title(0, x, y), MLS_SPL_Resting_Title());
  }
  EXPECT_EQ(compare_count, 0);
}

TEST_F(MLS_SPL_Pages, TheEleventhPairIsRefusedUntilClear) {
  Candidate(0, 0, 0.0f);
  std::string tenth;
  for (int n = 1; n <= 10; ++n) {
    const MLS_Curve_Pick pick = Pick_MLS_Curve(0, kX, kLevelZeroY);
    // A pair takes two slots, so the copies start at 30, 32 and so on up to 48.
    EXPECT_EQ(pick.copied_slot, 30 + 2 * (n - 1)) << n;
    tenth = pick.title;
  }
  EXPECT_EQ(compare_count, 20);
  EXPECT_EQ(tenth, "MLS Frequency Domain  Copied Curve 1, 0 Buffer(s) Left");
  const MLS_Curve_Pick eleventh = Pick_MLS_Curve(0, kX, kLevelZeroY);
  EXPECT_EQ(eleventh.title, MLS_SPL_Resting_Title());
  EXPECT_EQ(eleventh.copied_slot, -1);
  EXPECT_EQ(compare_count, 20);

  Clear_Compare_Curves();
  EXPECT_EQ(compare_count, 0);
  // Clearing hides the curves and resets the count without erasing anything, so the next pick
  // starts again at slot 30.
  for (int i = 30; i < 50; ++i) EXPECT_EQ(mls_curves[i]->Visible, 0.0f) << i;
  EXPECT_EQ(mls_curves[48]->values[5], 0.0f) << "the copied values stay";
  EXPECT_EQ(Pick_MLS_Curve(0, kX, kLevelZeroY).copied_slot, 30);
  EXPECT_EQ(mls_curves[31]->Has_Data, 2.0f);
}

TEST_F(MLS_SPL_Pages, NineteenSlotsFilledRefuseAPair) {
  Candidate(0, 0, 0.0f);
  // Picks add two at a time and never reach 19; the value is set by hand to leave one free slot,
  // which is too few for a level and its phase.
  compare_count = 19;
  EXPECT_EQ(Pick_MLS_Curve(0, kX, kLevelZeroY).title, MLS_SPL_Resting_Title());
  EXPECT_EQ(compare_count, 19);
}

TEST_F(MLS_SPL_Pages, MeasuredCopiesKeepTheirPenAndBufferCopiesAreShown) {
  Candidate(0, 1, 0.0f);
  mls_curves[1]->Visible = 0.0f;  // hidden, still picked by its row
  ASSERT_EQ(Pick_MLS_Curve(0, kX, kLevelZeroY).copied_slot, 30);
  // A measured copy takes over visibility and type from its source, so a hidden curve gives a
  // hidden copy.
  EXPECT_EQ(mls_curves[30]->Visible, 0.0f);
  EXPECT_EQ(mls_curves[30]->Type, 3.0f);

  Candidate(2, 0, 0.0f, 0.0f);  // 1 + 0j
  mls_process_curves[0]->Visible = 0.0f;
  // The source has type 3, so a 2 that survives the pick shows that the type was not copied.
  mls_curves[32]->Type = 2.0f;
  ASSERT_EQ(Pick_MLS_Curve(2, kX, kLevelZeroY).copied_slot, 32);
  EXPECT_EQ(mls_curves[32]->Visible, 1.0f) << "a buffer copy is always shown";
  EXPECT_EQ(mls_curves[32]->Type, 2.0f) << "keeps the slot's own type";
  EXPECT_NEAR(mls_curves[32]->values[777], 0.0f, 1e-6) << "10 log10(1 + 1e-13)";
  EXPECT_EQ(mls_curves[33]->values[777], 0.0f);
}

TEST_F(MLS_SPL_Pages, ReadOutShowsThePickedCurveAndAMissKeepsIt) {
  Candidate(0, 0, 0.0f, 10.0f);
  Candidate(0, 2, 3.0f, -20.0f);
  picked_measured_slot = 2;
  // Row 100 is 15 dB above the 90 dB line and near neither curve. The read-out follows the picked
  // curve at the mouse column and ignores the row, giving 90 + 3 = 93 dB.
  const std::string title = MLS_SPL_Readout_Title(0, kX, 100);
  EXPECT_EQ(title.rfind("MLS Frequency Domain, Ampl = 93.00 dB, Phase = -20.00 deg, Freq = ", 0), 0u)
      << title;
  EXPECT_NE(title.find(" Hz"), std::string::npos);
  // The frequency is the first bin at or above the grid point under the mouse.
  const int l = (kX - 60) * 2000 / 920;
  // The column maps to grid point 440 * 2000 / 920 = 956 after integer division.
  int k = 0;
  while (bin_freq_grid[k] < plot_freq_grid[l]) ++k;
  char freq[32];
  std::snprintf(freq, sizeof freq, "Freq = %.1f Hz", bin_freq_grid[k]);
  EXPECT_NE(title.find(freq), std::string::npos) << title;

  // Row 300 stands for 55 dB, far below both curves, so this click must leave picked_measured_slot
  // at 2.
  EXPECT_EQ(Pick_MLS_Curve(0, kX, 300).copied_slot, -1);  // misses both
  EXPECT_EQ(MLS_SPL_Readout_Title(0, kX, 100), title) << "still the curve picked before";

  Candidate(2, 4, 0.0f, 90.0f);
  picked_process_curve = 4;
  EXPECT_NE(MLS_SPL_Readout_Title(2, kX, 100).find("Ampl = 90.00 dB, Phase = 90.00 deg"),
            std::string::npos);
}

}  // namespace
