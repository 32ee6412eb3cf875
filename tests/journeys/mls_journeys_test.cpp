// A user opens the MLS measurement from the menu and runs one measurement through the
// simulated card, whose loopback plays the part of the loudspeaker and microphone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "journey_steps.h"
#include "design/frequency_grids.h"
#include "measure/mls_acquire_page.h"
#include "measure/mls_frequency_plot.h"
#include "measure/mls_windows.h"
#include "measure/mls_run_state.h"
#include "measure/mls_spl_pages.h"
#include "measure/raw_capture_file.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "resources/dialog_templates.h"
#include "measure/mls_spl_calculation.h"
#include "measure/mls_view_state.h"
#include "platform/sim_audio.h"
#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/record_settings.h"
#include "platform/windows.h"
#include "records/shared_buffers.h"

namespace journey {
namespace {

TEST(MlsJourney, RunMlsFromTheMenuMeasuresTheLoopback) {
  Sim_Audio_Reset();
  Sim_Audio_Set_Hardware_Listed(false);
  Sim_Audio_Add_Loopback(0, 0, 40);
  Sim_Audio_Add_Loopback(1, 1, 52, {0.5});
  Journey j;
  j.Run([&](Journey& j) {
    ASSERT_NE(Start_First_Run(j), nullptr);
    j.Choose_Menu("Measurements", "Digital - MLS");
    Window control = j.Wait_For_Window("MLS Measurements Control");
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(j.Wait_Until("the acquisition page", [] { return mls_page_dialog != nullptr; }));
    Window page = j.On_UI([] { return mls_page_dialog; });
    j.Screenshot(control, Journey::Shots_Dir() / "mls_acquisition.png");

    j.Click_Control(page, ID_MLS_RUN);
    // The run holds the UI thread for the length of the capture (about 7 s at 48 kHz).
    ASSERT_TRUE(j.Wait_Until("the measured impulse responses",
                             [] { return ref_peak_index != 0 && playing_flag.load() == 0; }, 60s));
    EXPECT_EQ(j.On_UI([] { return in_peak_index - ref_peak_index; }), 12);
    EXPECT_GT(j.On_UI([] { return ref_channel[60]; }), 1000.0f);
    EXPECT_GT(j.On_UI([] { return in_channel[72]; }), 500.0f);

    // A click into the impulse-response plot moves the cursor there.
    Window ir = j.Wait_For_Class("MLS_IMP_Child");
    ASSERT_NE(ir, nullptr);
    const int before = j.On_UI([] { return ir_cursor_bin; });
    j.Click_Window(ir, QPoint(300, 100));
    ASSERT_TRUE(j.Wait_Until("the cursor to move", [before] { return ir_cursor_bin != before; }));
    j.Screenshot(ir, Journey::Shots_Dir() / "mls_impulse_response.png");

    // Calculate SPL turns the two responses into the driver's response and the first
    // measured curve.
    j.Click_Control(page, ID_MLS_CALCULATE_SPL);
    ASSERT_TRUE(j.Wait_Until("the first measured curve", [] { return measured_slot == 1; }));
    EXPECT_EQ(j.On_UI([] { return mls_curves[0]->Visible; }), 1.0f);
    EXPECT_GT(j.On_UI([] { return TQ_Driver_Data->Log_SPL[1500]; }), -160.0f);

    // The frequency window plots the measured curve; its paint lays the plot grid out
    // one step above the low end of the range, as only this plot does.
    Window spl = j.Wait_For_Class("MLS_SPL_Child");
    ASSERT_NE(spl, nullptr);
    j.On_UI([spl] { Invalidate_Window(spl, nullptr, true); return 0; });
    ASSERT_TRUE(j.Wait_Until("the frequency plot", [] {
      const double fmin = PLOT_FMIN_CHOICES[plot_fmin_index];
      const double fmax = PLOT_FMAX_CHOICES[plot_fmax_index];
      return std::abs(plot_freq_grid[0] - fmin * std::pow(fmax / fmin, 1.0 / 2000)) < 1e-3 * fmin;
    }));
    j.Screenshot(spl, Journey::Shots_Dir() / "mls_frequency_plot.png");

    // "Pen Colours" on the page opens the pen colour window.
    j.Click_Control(page, ID_MLS_PEN_COLOURS);
    ASSERT_TRUE(j.Wait_Until("the pen colour window", [] { return pen_colour_window != nullptr; }));
    Exit_Through_Menu(j);
  });
  Sim_Audio_Set_Hardware_Listed(true);
  Sim_Audio_Reset();
}

// The frequency window's tabs by real clicks on the tab strip.
void Click_Tab(Journey& j, Window tabs, int index) {
  const Rect r = j.On_UI([tabs, index] { return Tab_Get_Item_Rect(tabs, index); });
  j.Click_Window(tabs, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
}

// A page point on measured curve s, well inside the plot, found as the page finds the bin
// under the mouse. UI thread, after a paint of the page laid the grid out.
QPoint Point_On_Measured_Curve(int s) {
  const MLS_Plot_Geometry g = Current_MLS_Plot_Geometry();
  for (int x = g.W / 3; x < g.W - 40; x += 7) {
    const int l = (x - 60) * 2000 / (g.W - 80);
    int k = 0;
    while (k <= 8 * block_size && bin_freq_grid[k] < plot_freq_grid[l]) ++k;
    const int y = static_cast<int>(g.Level_Y(mls_curves[s]->values[k]));
    if (y > 40 && y < g.H - 40) return QPoint(x, y);
  }
  return QPoint(-1, -1);
}

TEST(MlsJourney, FrequencyPagesCompareACurveAndATabRoundTripKeepsTheCapture) {
  Sim_Audio_Reset();
  Sim_Audio_Set_Hardware_Listed(false);
  Sim_Audio_Add_Loopback(0, 0, 40);
  Sim_Audio_Add_Loopback(1, 1, 52, {0.5});
  Journey j;
  const std::filesystem::path saved = j.Start_Dir() / "round_trip.res";
  j.Run([&](Journey& j) {
    ASSERT_NE(Start_First_Run(j), nullptr);
    j.Choose_Menu("Measurements", "Digital - MLS");
    ASSERT_NE(j.Wait_For_Window("MLS Measurements Control"), nullptr);
    ASSERT_TRUE(j.Wait_Until("the acquisition page", [] { return mls_page_dialog != nullptr; }));
    Window page = j.On_UI([] { return mls_page_dialog; });
    j.Click_Control(page, ID_MLS_RUN);
    ASSERT_TRUE(j.Wait_Until("the measured impulse responses",
                             [] { return ref_peak_index != 0 && playing_flag.load() == 0; }, 60s));
    const std::vector<std::uint8_t> capture = j.On_UI([] {
      return std::vector<std::uint8_t>(mls_saved_capture, mls_saved_capture + RAW_CAPTURE_BYTES_24);
    });
    ASSERT_TRUE(std::any_of(capture.begin(), capture.end(), [](std::uint8_t b) { return b != 0; }));
    // The SPL window starts at the impulse-response cursor: put it on the lead-in's end,
    // as a user would, whatever an earlier measurement left there.
    Window ir = j.Wait_For_Class("MLS_IMP_Child");
    ASSERT_NE(ir, nullptr);
    const int cursor_x = j.On_UI([] {
      return 60 + static_cast<int>((50.0 - ir_scroll_start) * (mls_ir_plot_width - 80) / 2000 + 0.5);
    });
    j.Click_Window(ir, QPoint(cursor_x, 100));
    ASSERT_TRUE(j.Wait_Until("the cursor at the lead-in's end",
                             [] { return ir_cursor_bin >= 48 && ir_cursor_bin <= 52; }));
    const int slot = j.On_UI([] { return measured_slot; });
    j.Click_Control(page, ID_MLS_CALCULATE_SPL);
    ASSERT_TRUE(j.Wait_Until("a measured curve", [slot] { return measured_slot == slot + 1; }))
        << j.Modal_Text();

    // Every tab shows its own page below the strip.
    Window spl = j.Wait_For_Class("MLS_SPL_Child");
    ASSERT_NE(spl, nullptr);
    Window tabs = j.On_UI([] { return mls_spl_tab; });
    const char* shots[] = {"mls_page_measured.png", "mls_page_calibration.png",
                           "mls_page_processing.png", "mls_page_compare.png"};
    for (int tab : {1, 2, 3, 0}) {
      Click_Tab(j, tabs, tab);
      ASSERT_TRUE(j.Wait_Until("the page of tab " + std::to_string(tab), [&] {
        return Tab_Get_Selection(tabs) == tab && mls_spl_page_dialog != nullptr &&
               (compare_clear_button != nullptr) == (tab == 3);
      }));
      j.Screenshot(spl, Journey::Shots_Dir() / shots[tab]);
    }

    // A click on the measured curve copies it into the first compare pair.
    Window measured = j.On_UI([] { return mls_spl_page_dialog; });
    j.On_UI([measured] {
      Invalidate_Window(measured, nullptr, true);
      return Update_Window(measured);
    });
    const QPoint on_curve = j.On_UI([slot] { return Point_On_Measured_Curve(slot); });
    ASSERT_GE(on_curve.x(), 0) << "no point of the curve inside the plot " << j.On_UI([slot] {
      const MLS_Plot_Geometry g = Current_MLS_Plot_Geometry();
      return std::to_string(g.W) + "x" + std::to_string(g.H) + " v=" +
             std::to_string(mls_curves[slot]->values[300]) + " vis=" + std::to_string(mls_curves[slot]->Visible) +
             " bs=" + std::to_string(block_size) + " g0=" + std::to_string(plot_freq_grid[0]);
    });
    j.Click_Window(measured, on_curve);
    ASSERT_TRUE(j.Wait_Until("the copied pair", [] { return compare_count == 2; }));
    EXPECT_EQ(j.On_UI([] { return picked_measured_slot; }), slot);
    EXPECT_EQ(j.On_UI([slot] { return mls_curves[30]->values[200] == mls_curves[slot]->values[200]; }), true);

    // The compare page shows the copy; Clear takes it away.
    Click_Tab(j, tabs, 3);
    ASSERT_TRUE(j.Wait_Until("the compare page", [] { return compare_clear_button != nullptr; }));
    EXPECT_EQ(j.On_UI([] { return mls_curves[30]->Visible == 1.0f && mls_curves[30]->Has_Data == 1.0f; }), true);
    j.Screenshot(spl, Journey::Shots_Dir() / "mls_page_compare_copy.png");
    Window compare = j.On_UI([] { return mls_spl_page_dialog; });
    j.Click_Control(compare, ID_MLS_COMPARE_CLEAR);
    ASSERT_TRUE(j.Wait_Until("the cleared compare slots",
                             [] { return compare_count == 0 && mls_curves[30]->Visible == 0.0f; }));

    // Processing and back: Save IR still writes the run's capture.
    Window control_tabs = j.On_UI([] { return mls_control_tab; });
    auto acquisition_shown = [] {
      return mls_page_dialog != nullptr && Get_Dialog_Item(mls_page_dialog, ID_MLS_SAVE_IR) != nullptr;
    };
    Click_Tab(j, control_tabs, 1);
    ASSERT_TRUE(j.Wait_Until("the processing tab", [&] { return mls_page_dialog != nullptr && !acquisition_shown(); }));
    Click_Tab(j, control_tabs, 0);
    ASSERT_TRUE(j.Wait_Until("the acquisition page again", acquisition_shown));
    page = j.On_UI([] { return mls_page_dialog; });
    j.Click_Control(page, ID_MLS_SAVE_IR);
    j.Enter_File_Name(saved);
    ASSERT_TRUE(j.Wait_Until("the saved capture", [&] {
      std::error_code e;
      return std::filesystem::file_size(saved, e) == RAW_CAPTURE_FILE_BYTES;
    }));
    std::vector<std::uint8_t> file(RAW_CAPTURE_FILE_BYTES);
    {
      std::FILE* f = std::fopen(saved.c_str(), "rb");
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(std::fread(file.data(), 1, file.size(), f), file.size());
      std::fclose(f);
    }
    EXPECT_TRUE(std::equal(capture.begin(), capture.end(), file.begin())) << "the run's capture, not zeros";
    Exit_Through_Menu(j);
  });
  Sim_Audio_Set_Hardware_Listed(true);
  Sim_Audio_Reset();
}

}  // namespace
}  // namespace journey
