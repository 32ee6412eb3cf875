// A user opens the MLS measurement from the menu and runs one measurement through the
// simulated card, whose loopback plays the part of the loudspeaker and microphone.
#include <gtest/gtest.h>

#include <cmath>

#include "journey_steps.h"
#include "design/frequency_grids.h"
#include "measure/mls_acquire_page.h"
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

}  // namespace
}  // namespace journey
