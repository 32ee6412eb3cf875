// The driver-response tools a user opens from the "Driver Files" menu: the diffraction
// calculator, where the user draws a baffle outline with the mouse and plots its response,
// and the HBT editor, where the user runs the transform.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "journey_steps.h"
#include "records/diffraction_record.h"
#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/shared_buffers.h"
#include "resources/baffle_editor_ids.h"
#include "platform/dialogs.h"
#include "tools/hbt_editor_dialog.h"

namespace journey {
namespace {

using namespace std::chrono_literals;

// Where the calculator itself puts the pointer for a raster point (dialog client pixels).
QPoint Raster_Pixel(int x, int y) { return QPoint(4 * x + 6, 470 - 4 * y); }

TEST(ToolWindowsJourney, DrawABaffleOutlineAndPlotItsDiffraction) {
  Journey j;
  j.Run([&](Journey& j) {
    ASSERT_NE(Start_First_Run(j), nullptr);
    j.Choose_Menu("Driver Files", "Diffraction Model");
    Window dialog = j.Wait_For_Window("Enclosure Diffraction Calculator");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(j.Wait_For_Class("Diffraction_Child"), nullptr);
    j.Screenshot(dialog, Journey::Shots_Dir() / "diffraction_calculator.png");

    j.Click_Control(dialog, IDC_BAFFLE_EXAMPLE_2);  // an empty outline
    j.Click_Control(dialog, IDC_BAFFLE_ADD);
    ASSERT_TRUE(j.Wait_Until("Add mode", [] { return diffraction_record->Edit_Mode == 1; }));
    for (auto [x, y] : {std::pair{10, 10}, {70, 10}, {70, 90}, {10, 90}})
      j.Click_Window(dialog, Raster_Pixel(x, y));
    ASSERT_TRUE(j.Wait_Until("four nodes", [] { return diffraction_record->Baffle_Node_Count == 4; }));
    j.Click_Window(dialog, Raster_Pixel(10, 10));  // back on the first node closes it
    ASSERT_TRUE(j.Wait_For_Modal(TQ_MESSAGE_CAPTION));
    EXPECT_EQ(j.Modal_Text(), "SLPG Closed");
    j.Click_Modal_Button("OK");
    EXPECT_EQ(j.On_UI([] { return diffraction_record->Closed_State; }), CLOSED_STATE_CLOSED);
    EXPECT_EQ(j.On_UI([] { return diffraction_record->Nodes[2].Y; }), 90);

    j.Click_Control(dialog, IDC_BAFFLE_PLOT);
    ASSERT_TRUE(j.Wait_Until("the level curve", [] { return diffraction_curves[0]->Visible == 1.0f; },
                             120s));
    EXPECT_TRUE(j.On_UI([] { return std::isfinite(diffraction_curves[0]->values[4000]); }));
    j.Screenshot(dialog, Journey::Shots_Dir() / "diffraction_outline.png");
    j.Screenshot(j.On_UI([] { return diffraction_window; }),
                 Journey::Shots_Dir() / "diffraction_plot.png");
    j.Click_Control(dialog, IDC_BAFFLE_DONE);
    j.Wait_Until("the calculator to close", [] { return diffraction_dialog == nullptr; });
    Exit_Through_Menu(j);
  });
}

TEST(ToolWindowsJourney, RunTheLogTransformInTheHBTEditor) {
  Journey j;
  j.Run([&](Journey& j) {
    ASSERT_NE(Start_First_Run(j), nullptr);
    j.Choose_Menu("Driver Files", "File Editor");
    Window dialog = j.Wait_For_Window("HBT Editor Dialogue");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(j.Wait_For_Class("Editor_Child"), nullptr);
    const int before = j.On_UI([] { return TQ_Driver_Data->dr.Include_Distance_Amplitude(); });
    j.Click_Control(dialog, ID_HBT_DISTANCE_AMPLITUDE);
    EXPECT_TRUE(j.Wait_Until("the amplitude flag", [before] {
      return TQ_Driver_Data->dr.Include_Distance_Amplitude() != before;
    }));
    j.On_UI([] {
      TQ_Driver_Data->Log_HBT_Re[1500] = 0;
      return 0;
    });
    j.Click_Control(dialog, ID_HBT_LOG);
    EXPECT_TRUE(j.Wait_Until("the transform", [] { return TQ_Driver_Data->Log_HBT_Re[1500] != 0; },
                             60s));
    j.Screenshot(dialog, Journey::Shots_Dir() / "hbt_editor_dialog.png");
    j.Screenshot(j.On_UI([] { return editor_window; }), Journey::Shots_Dir() / "hbt_editor_plot.png");
    j.Press_Keys("Escape");  // the dialog has no close button of its own
    j.Wait_Until("the editor dialog to close", [] { return transfer_function_dialog == nullptr; });
    Exit_Through_Menu(j);
  });
}

// The linear transform runs behind the dialog: its run text counts up through the message
// loop and ends at the last bin, and the result lands in the record.
TEST(ToolWindowsJourney, RunTheLinearTransformInTheHBTEditor) {
  Journey j;
  j.Run([&](Journey& j) {
    ASSERT_NE(Start_First_Run(j), nullptr);
    j.Choose_Menu("Driver Files", "File Editor");
    Window dialog = j.Wait_For_Window("HBT Editor Dialogue");
    ASSERT_NE(dialog, nullptr);
    const int n = j.On_UI([] {
      TQ_Driver_Data->dr.HBT_Done = 0;
      return 32 * block_size;
    });
    j.Click_Control(dialog, ID_HBT_LINEAR);
    const std::string last = "Run: " + std::to_string(n) + " of " + std::to_string(n);
    EXPECT_TRUE(j.Wait_Until("the transform", [&] {
      return TQ_Driver_Data->dr.HBT_Done == 1 && Get_Dialog_Item_Text(dialog, ID_HBT_RUN_TEXT) == last;
    }, 60s));
    j.Screenshot(dialog, Journey::Shots_Dir() / "hbt_editor_linear.png");
    j.Press_Keys("Escape");
    j.Wait_Until("the editor dialog to close", [] { return transfer_function_dialog == nullptr; });
    Exit_Through_Menu(j);
  });
}

}  // namespace
}  // namespace journey
