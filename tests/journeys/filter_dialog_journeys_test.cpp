// A user opens the front-left low-pass filter with a right click, types a new corner
// frequency and closes the dialog with Done.
#include <gtest/gtest.h>

#include <QApplication>

#include "design/pane_state.h"
#include "journey_steps.h"
#include "platform/dialogs.h"
#include "records/channel_record.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/shared_buffers.h"
#include "resources/element_dialog_ids.h"

namespace journey {
namespace {

constexpr QPoint kOnLowPass(270, 130);  // the filter between (250, 130) and (290, 130)
constexpr char kFilterCaption[] = "Filter And Voicing Element Data";

TEST(FilterDialogJourney, RightClickTheLowPassTypeAFrequencyAndDone) {
  Journey j;
  j.Run([&](Journey& j) {
    Window toolbox = nullptr, pane = nullptr;
    ASSERT_TRUE(Open_Stereo_Layout(j, toolbox, pane));
    // The design plot opens over the layout; a right click on the pane's uncovered lower
    // part brings the layout forward and makes front-left the active channel.
    j.Click_Window(pane, QPoint(450, 700), 3);
    ASSERT_TRUE(j.Wait_Until("front left active", [] { return active_channel == CHANNEL_FL; }));

    j.Click_Window(pane, kOnLowPass, 3);
    Window dialog = j.Wait_For_Window(kFilterCaption);
    ASSERT_NE(dialog, nullptr);
    const int element = j.On_UI([] { return selected_element; });
    j.Screenshot(dialog, Journey::Shots_Dir() / "filter_dialog.png");
    j.Click_Control(dialog, ID_FILTER_FREQUENCY);
    j.Press_Keys("ctrl+a");
    j.Type_Text("1234.5");
    j.Click_Control(dialog, IDOK);
    ASSERT_TRUE(j.Wait_Until("the filter dialog closed",
                             [] { return Journey::Find_Window(kFilterCaption) == nullptr; }));
    j.On_UI([=] {
      const Channel_Record& r = *channel_records[0];
      EXPECT_EQ(r.Geometry[element].Element_Kind, ELEMENT_FILTER);
      EXPECT_FLOAT_EQ(r.Params[element][P_FILTER_FREQUENCY], 1234.5f);  // stored by the pane
      return 0;
    });
    Exit_Through_Menu(j);
  });
}

}  // namespace
}  // namespace journey
