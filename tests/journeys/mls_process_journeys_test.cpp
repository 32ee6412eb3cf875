// A user opens the MLS measurement, turns to the Processing tab and combines the driver's
// response through the buffers back into the driver record, then adds the baffle's
// diffraction to a buffer: once cancelled, once to its end.
#include <gtest/gtest.h>

#include <cmath>

#include "journey_steps.h"
#include "measure/mls_diffraction_run.h"
#include "measure/mls_process_commands.h"
#include "measure/mls_view_state.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "records/driver_record.h"
#include "records/shared_buffers.h"
#include "resources/mls_process_template.h"
#include "tools/baffle_model_settings.h"

namespace journey {
namespace {

// Clicks an edit of the page, replaces its text and leaves it.
void Retype(Journey& j, Window page, int id, const char* text) {
  j.Click_Control(page, id);
  j.Press_Keys("ctrl+a");
  j.Type_Text(text);
}

TEST(MlsProcessJourney, BuffersReachTheDriverAndTheDiffractionAddCanBeCancelled) {
  Journey j;
  j.Run([&](Journey& j) {
    ASSERT_NE(Start_First_Run(j), nullptr);
    j.Choose_Menu("Measurements", "Digital - MLS");
    Window control = j.Wait_For_Window("MLS Measurements Control");
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(j.Wait_Until("the acquisition page", [] { return mls_page_dialog != nullptr; }));

    // The Processing tab.
    const QRect tab_box = j.Screen_Box(j.On_UI([] { return mls_control_tab; }));
    const Rect tab = j.On_UI([] { return Tab_Get_Item_Rect(mls_control_tab, 1); });
    ASSERT_FALSE(tab.Empty());
    j.Click_At(tab_box.topLeft() + QPoint((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2));
    ASSERT_TRUE(j.Wait_Until("the processing page", [] {
      return mls_page_dialog && Get_Dialog_Item(mls_page_dialog, ID_PROCESS_EXECUTE);
    }));
    Window page = j.On_UI([] { return mls_page_dialog; });
    const float spl_before = j.On_UI([] { return TQ_Driver_Data->Lin_SPL[2000]; });

    // SPL -> Buffer 1, +6 dB to buffer 1.
    j.Click_Control(page, ID_PROCESS_LOAD_FIRST);
    Retype(j, page, ID_PROCESS_DB_VALUE, "6");
    Retype(j, page, ID_PROCESS_DB_DESTINATION, "1");
    const float re_before = j.On_UI([] { return Process_Real(1).values[2000]; });
    j.Click_Control(page, ID_PROCESS_ADD_DB);
    ASSERT_TRUE(j.Wait_Until("buffer 1 6 dB up", [re_before] {
      return std::abs(Process_Real(1).values[2000] - re_before * 1.9952623f) < 1e-4f * re_before;
    }));

    // + on buffer 1, Execute Above -> Master Buffer, Copy Master Buffer To 0.
    j.Click_Control(page, ID_PROCESS_SIGN_FIRST);
    ASSERT_TRUE(j.Wait_Until("buffer 1 added", [] { return buffer_sign_flags[0] == 1; }));
    j.Click_Control(page, ID_PROCESS_EXECUTE);
    ASSERT_TRUE(j.Wait_Until("the master buffer", [] {
      return Process_Real(PROCESS_MASTER).values[2000] == Process_Real(1).values[2000];
    }));
    Retype(j, page, ID_PROCESS_COPY_DESTINATION, "0");
    j.Click_Control(page, ID_PROCESS_COPY_MASTER);
    ASSERT_TRUE(j.Wait_Until("the driver 6 dB up", [spl_before] {
      return std::abs(TQ_Driver_Data->Lin_SPL[2000] - (spl_before + 6.0f)) < 0.01f;
    }));
    EXPECT_NEAR(j.On_UI([] { return TQ_Driver_Data->Lin_SPL[100000]; }), spl_before + 6.0f, 0.01f);
    j.Screenshot(control, Journey::Shots_Dir() / "mls_processing_page.png");

    // Add Diffraction To 1: a dense diaphragm lattice under a rounded edge (five sources per
    // edge element) at both drivers keeps the sweep long enough to cancel.
    Retype(j, page, ID_PROCESS_DIFFRACTION_DESTINATION, "1");
    j.On_UI([] {
      edge_type = EDGE_TYPE_ROUND;
      TQ_Driver_Data->dr.Driver_Configuration() = 2;
      return piston_model = 12;
    });
    const float buffer_before = j.On_UI([] { return Process_Real(1).values[3000]; });
    j.Click_Control(page, ID_PROCESS_ADD_DIFFRACTION);
    ASSERT_TRUE(j.Wait_Until("the sweep to run", [] { return Diffraction_Add_Running(); }));
    ASSERT_TRUE(j.Wait_Until("its progress", [page] {
      return Get_Dialog_Item_Text(page, ID_PROCESS_DIFFRACTION_PROGRESS).find("% done") !=
             std::string::npos;
    }));
    j.Screenshot(control, Journey::Shots_Dir() / "mls_processing_diffraction_running.png");
    j.Click_Control(page, ID_PROCESS_ADD_DIFFRACTION);  // now "Cancel Diffraction"
    ASSERT_TRUE(j.Wait_Until("the sweep to stop", [] { return !Diffraction_Add_Running(); }));
    EXPECT_EQ(j.On_UI([] { return Process_Real(1).values[3000]; }), buffer_before);

    // Again with the default lattice and one driver, to its end.
    j.On_UI([] {
      edge_type = EDGE_TYPE_SQUARE;
      TQ_Driver_Data->dr.Driver_Configuration() = 0;
      return piston_model = 0;
    });
    j.Click_Control(page, ID_PROCESS_ADD_DIFFRACTION);
    ASSERT_TRUE(j.Wait_Until("the sweep to end", [buffer_before] {
      return !Diffraction_Add_Running() && Process_Real(1).values[3000] != buffer_before;
    }, 60s));
    EXPECT_EQ(j.On_UI([page] {
      return Get_Dialog_Item_Text(page, ID_PROCESS_ADD_DIFFRACTION);
    }), "Add Diffraction To ");
    Exit_Through_Menu(j);
  });
}

}  // namespace
}  // namespace journey
