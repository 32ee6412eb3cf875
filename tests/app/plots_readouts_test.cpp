// Read-out formulas of the plot windows and the title rules of their procedures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "design/spl_plot_readout.h"
#include "fir/ir_child_windows.h"
#include "app/frame_window.h"
#include "design/spl_plot_window.h"
#include "records/shared_buffers.h"
#include "records/ir_export_settings.h"
#include "platform/controls.h"
#include "platform/windows.h"
#include "support/scoped_global.h"

namespace {

// Checks the arithmetic that turns a mouse position into a plot index, a bin or a sample, then the
// windows that use it. The pure functions are called with plain numbers at and just past their
// limits. The window tests send size, mouse and key messages directly and read the title and the
// shared globals, so each test must set the sizes and grids its formula uses before it sends a
// mouse move.
TEST(SPL_Readout, PlotIndexFollowsTheMouseWithinThePlot) {
  EXPECT_EQ(SPL_Readout_Plot_Index(60, 100, 880, 500), 0);
  // The plot starts at x = 60, leaves 80 pixels of the width unused and has 2000 points: (460 -
  // 60) * 2000 / (880 - 80) = 1000.
  EXPECT_EQ(SPL_Readout_Plot_Index(460, 100, 880, 500), 1000);
  // 799 * 2000 / 800 = 1997.5, cut to 1997.
  EXPECT_EQ(SPL_Readout_Plot_Index(859, 100, 880, 500), 1997);
  EXPECT_EQ(SPL_Readout_Plot_Index(860, 100, 880, 500), -1);  // index 2000
  EXPECT_EQ(SPL_Readout_Plot_Index(59, 100, 880, 500), -1);
  EXPECT_EQ(SPL_Readout_Plot_Index(20, 100, 880, 500), -1);
  // With a height of 500, y counts from 20 to 479.
  EXPECT_EQ(SPL_Readout_Plot_Index(100, 19, 880, 500), -1);
  EXPECT_EQ(SPL_Readout_Plot_Index(100, 480, 880, 500), -1);
  EXPECT_EQ(SPL_Readout_Plot_Index(100, 479, 880, 500), 100);
  EXPECT_EQ(SPL_Readout_Plot_Index(100, 100, 80, 500), -2) << "no division by zero";
  EXPECT_EQ(SPL_Readout_Plot_Index(100, 100, 40, 500), -2);
}

TEST(SPL_Readout, BinIsTheFirstAboveTheFrequency) {
  std::vector<float> bins(20);
  for (int i = 0; i < 20; ++i) bins[i] = 10.0f * i;
  bins[0] = 0.01f;
  EXPECT_EQ(SPL_Readout_Bin(5.0f, bins.data(), 20, 2), 1);
  EXPECT_EQ(SPL_Readout_Bin(10.0f, bins.data(), 20, 2), 2) << "strictly above";
  EXPECT_EQ(SPL_Readout_Bin(155.0f, bins.data(), 20, 2), 16);  // last candidate 8N = 16
  EXPECT_EQ(SPL_Readout_Bin(165.0f, bins.data(), 20, 2), -1) << "above the last bin";
  // The fourth argument would allow bins up to 800, but the search stops at the 20 entries given.
  EXPECT_EQ(SPL_Readout_Bin(165.0f, bins.data(), 20, 100), 17) << "never past the grid";
}

TEST(SPL_Readout, TitleListsTheOutputsOfTheLayout) {
  EXPECT_EQ(SPL_Readout_Outputs(0), 8);
  EXPECT_EQ(SPL_Readout_Outputs(1), 16);
  EXPECT_EQ(SPL_Readout_Outputs(2), 10);
  float levels[16], phases[16];
  for (int k = 0; k < 16; ++k) {
    // The quarter is exact in binary and lies halfway between two tenths; it prints as -0.2, not
    // -0.3.
    levels[k] = -k - 0.25f;
    phases[k] = 10.0f * k;
  }
  EXPECT_EQ(Format_SPL_Readout(3, 14.651f, 2, levels, phases),
            "Freq[3] = 14.7Hz, 1: -0.2/0.0, 2: -1.2/10.0 ");
  const std::string ten = Format_SPL_Readout(1, 1.0f, 10, levels, phases);
  // Outputs are numbered from 1, so output 10 shows index 9: -9.25 and 90.
  EXPECT_NE(ten.find(", 10: -9.2/90.0 "), std::string::npos);
  EXPECT_EQ(ten.find(", 11:"), std::string::npos);
}

TEST(IR_Readout, SampleFormulaAndSteps) {
  EXPECT_EQ(IR_Readout_Sample(60, 1000, 380), 0);
  // x = 210 lies 150 pixels into the 380 - 80 = 300 of the plot, and half the width gives the full
  // 1000.
  EXPECT_EQ(IR_Readout_Sample(210, 1000, 380), 1000);
  EXPECT_EQ(IR_Readout_Sample(40, 1000, 380), -1) << "left of the plot";
  EXPECT_EQ(IR_Readout_Sample(100, 1000, 80), -1) << "no division by zero";
  EXPECT_EQ(IR_Step_Sample(0, KEY_LEFT, 1024), 0);
  EXPECT_EQ(IR_Step_Sample(5, KEY_LEFT, 1024), 4);
  // Already at the last sample for a block of 1024, 16 * 1024 + 30 = 16414, so the step right is
  // refused.
  EXPECT_EQ(IR_Step_Sample(16 * 1024 + 30, KEY_RIGHT, 1024), 16 * 1024 + 30);
  EXPECT_EQ(IR_Step_Sample(7, KEY_UP, 1024), 7);
}

// ---- the procedures -------------------------------------------------------------------

class Plot_Window : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(Register_Window_Classes(), 0);
  }
  void TearDown() override {
    for (Window w : windows_) Destroy_Window(w);
    playing_flag.store(0);
  }
  Window Open(const char* class_name, Window* handle, int width, int height) {
    Window w = Create_Window(class_name, "Setting Internal Fields....", STYLE_OVERLAPPED_WINDOW,
                             0, 0, width, height, nullptr);
    *handle = w;
    windows_.push_back(w);
    return w;
  }
  std::vector<Window> windows_;
  Scoped_Globals saved_{block_size, output_layout};
};

TEST_F(Plot_Window, SPLReadoutTitlesAndItsRestingTitle) {
  Window w = Open("SPL_Plotting", &spl_plot_window, 900, 500);
  ASSERT_NE(w, nullptr);
  // Sent directly so the procedure sees exactly 880 pixels, whatever the real borders are.
  Send_Message(w, MSG_SIZE, 0, Make_LParam(880, 480));
  EXPECT_EQ(spl_plot_width, 880);
  EXPECT_EQ(Get_Window_Text(w), "Tessaline Frequency Domain");

  block_size = 1024;
  output_layout = 2;
  for (int i = 0; i < PLOT_GRID_POINTS; ++i) plot_freq_grid[i] = 20.0f + i;
  for (int k = 0; k < FFT_BINS; ++k) bin_freq_grid[k] = k * 5.859375f;
  bin_freq_grid[0] = 0.01f;
  Send_Message(w, MSG_MOUSEMOVE, 0, Make_LParam(60, 100));  // 20 Hz: bin 4 (23.4 Hz)
  const std::string title = Get_Window_Text(w);
  EXPECT_EQ(title.rfind("Freq[4] = 23.4Hz, 1: 0.0/0.0", 0), 0u) << title;
  EXPECT_NE(title.find(", 10: 0.0/0.0 "), std::string::npos);

  playing_flag.store(1);
  // x = 20 is left of the plot and would bring back the resting title; the unchanged title shows
  // the move was ignored.
  Send_Message(w, MSG_MOUSEMOVE, 0, Make_LParam(20, 100));
  EXPECT_EQ(Get_Window_Text(w), title) << "no read-out while playing";
  playing_flag.store(0);
  Send_Message(w, MSG_MOUSEMOVE, 0, Make_LParam(20, 100));
  EXPECT_EQ(Get_Window_Text(w), "Tessaline Frequency Domain");

  // 70 - 80 is negative, the case the index function answers with -2.
  Send_Message(w, MSG_SIZE, 0, Make_LParam(70, 480));
  Send_Message(w, MSG_MOUSEMOVE, 0, Make_LParam(60, 100));
  EXPECT_EQ(Get_Window_Text(w), "Tessaline Frequency Domain") << "too narrow: skipped";

  Destroy_Window(w);
  // Destroyed here by the test, so TearDown must not destroy it again.
  windows_.clear();
  EXPECT_EQ(spl_plot_window, nullptr);
}

TEST_F(Plot_Window, IRReadoutPicksTheSampleAndStepsWithinItsRange) {
  Window w = Open("szChild_IR", &ir_window, 400, 300);
  ASSERT_NE(w, nullptr);
  Send_Message(w, MSG_SIZE, 0, Make_LParam(380, 250));
  block_size = 512;
  ir_time_scale = 1000;
  ir_export_bin = 7;
  Send_Message(w, MSG_MOUSEMOVE, 0, Make_LParam(40, 50));
  EXPECT_EQ(ir_export_bin, 7) << "a position below sample 0 changes nothing";
  EXPECT_EQ(Get_Window_Text(w), "Impulse Response Window");
  Send_Message(w, MSG_MOUSEMOVE, 0, Make_LParam(210, 50));
  EXPECT_EQ(ir_export_bin, 1000);
  EXPECT_EQ(Get_Window_Text(w), "Impulse Response Window, Window = 0.000000, Bin = 1000, X = 150");
  ir_export_bin = 0;
  // At sample 0 the key cannot step further, but it still refreshes the title, in the form that
  // ends with DR.
  Send_Message(w, MSG_KEYDOWN, KEY_LEFT, 0);
  EXPECT_EQ(ir_export_bin, 0);
  EXPECT_EQ(Get_Window_Text(w), "Impulse Response Window, Window = 0.000000, Bin = 0, DR = 0.000000");
}

TEST_F(Plot_Window, DiffractionLeftClickOpensNoPenWindowWhilePreferencesAreOpen) {
  Window w = Open("Diffraction_Child", &diffraction_window, 675, 455);
  ASSERT_NE(w, nullptr);
  {
    // Ends with the block, so the right click below runs without an open preferences window.
    Scoped_Global open(preferences_window, w);  // any open window stands for the preferences
    EXPECT_EQ(Send_Message(w, MSG_LBUTTONDOWN, 0, 0), 1);
    EXPECT_EQ(pen_colour_window, nullptr);
  }
  EXPECT_EQ(Send_Message(w, MSG_RBUTTONDOWN, 0, 0), 1);
}

}  // namespace
