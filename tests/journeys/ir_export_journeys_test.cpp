// The impulse-response export dialog opened from the menu: the user ticks an inspection
// option, runs the optimisation sweep, picks a candidate and leaves with Done, which closes
// the two impulse-response windows with it.
#include <gtest/gtest.h>

#include "fir/export_ir_dialog.h"
#include "fir/ir_spl_plot.h"
#include "journey_steps.h"
#include "records/frame_handles.h"
#include "records/ir_export_settings.h"
#include "records/shared_buffers.h"

namespace journey {
namespace {

constexpr char kDialogTitle[] = "Optimize / Export Impulse Response";

TEST(IRExportJourney, SweepFromTheMenuThenDoneClosesTheIRWindows) {
  Journey j;
  j.Run([&](Journey& j) {
    ASSERT_NE(Start_First_Run(j), nullptr);
    j.Choose_Menu("Import/Export Data", kDialogTitle);
    Window dialog = j.Wait_For_Window(kDialogTitle);
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(j.On_UI([] { return ir_window; }), nullptr);
    EXPECT_NE(j.On_UI([] { return ir_spl_window; }), nullptr);
    j.Screenshot(dialog, Journey::Shots_Dir() / "ir_export.png");

    j.Click_Control(dialog, ID_IR_LOG_SCALE);
    j.Wait_Until("the log scale to be on", [] { return ir_log_scale == 1; });

    j.Click_Control(dialog, ID_IR_OPTIMIZE);
    j.Wait_Until("the sweep's first curve", [] { return ir_spl_curves[0][IR_SPL_VISIBLE] == 1.0f; });
    EXPECT_EQ(j.On_UI([] { return ir_log_scale; }), 0) << "the sweep turns the inspection options off";
    j.Screenshot(j.On_UI([] { return ir_window; }), Journey::Shots_Dir() / "ir_window.png");
    j.Screenshot(j.On_UI([] { return ir_spl_window; }), Journey::Shots_Dir() / "ir_spl_window.png");

    j.Click_Control(dialog, ID_IR_DONE);
    j.Wait_Until("the dialog to close", [] { return Journey::Find_Window(kDialogTitle) == nullptr; });
    j.Wait_Until("the IR windows to close",
                 [] { return ir_window == nullptr && ir_spl_window == nullptr; });
    Exit_Through_Menu(j);
  });
}

}  // namespace
}  // namespace journey
