// A user places a room equaliser in the front-left pane, opens it with a right click, bypasses
// it and closes it with Done.
#include <gtest/gtest.h>

#include <QApplication>

#include "design/pane_state.h"
#include "platform/dialogs.h"
#include "records/frame_handles.h"
#include "journey_steps.h"
#include "records/channel_record.h"
#include "records/engine_globals.h"
#include "records/shared_buffers.h"
#include "resources/room_eq_template.h"

namespace journey {
namespace {

constexpr QPoint kRoomEQ(250, 210);       // its terminals are (250, 210) and (290, 210)
constexpr QPoint kOnRoomEQ(270, 210);
constexpr QPoint kRoomEQPaletteRow(20, 220);

TEST(RoomEQJourney, PlaceARoomEqualiserOpenItWithARightClickAndBypassIt) {
  Journey j;
  j.Run([&](Journey& j) {
    Window toolbox = nullptr, pane = nullptr;
    ASSERT_TRUE(Open_Stereo_Layout(j, toolbox, pane));
    const int elements = j.On_UI([] { return channel_records[0]->Element_Count; });

    // The design plot opens over the layout; a right click on the pane's uncovered lower
    // part (empty grid) brings the layout forward and makes front-left the active channel.
    j.Click_Window(pane, QPoint(450, 700), 3);
    ASSERT_TRUE(j.Wait_Until("front left active", [] { return active_channel == CHANNEL_FL; }));
    j.Click_Window(toolbox, kRoomEQPaletteRow);
    ASSERT_TRUE(j.Wait_Until("a room EQ armed", [] { return drag_state.Armed == 1 && drag_state.Armed_Kind == 6; }));
    j.Click_Window(pane, kRoomEQ);
    ASSERT_TRUE(j.Wait_Until("the room EQ placed", [=] { return channel_records[0]->Element_Count == elements + 1; }));

    j.Click_Window(pane, kOnRoomEQ, 3);
    Window room_eq = j.Wait_For_Window("Minimum-Phase Room Equalizer");
    ASSERT_NE(room_eq, nullptr);
    j.Screenshot(room_eq, Journey::Shots_Dir() / "room_equalizer.png");
    j.Click_Control(room_eq, ID_RQ_BYPASS);
    ASSERT_TRUE(j.Wait_Until("bypass checked", [=] { return Is_Dialog_Button_Checked(room_eq, ID_RQ_BYPASS) == 1; }));
    j.Click_Control(room_eq, IDOK);
    ASSERT_TRUE(j.Wait_Until("the room equaliser closed",
                             [] { return Journey::Find_Window("Minimum-Phase Room Equalizer") == nullptr; }));
    j.On_UI([=] {
      const Channel_Record& r = *channel_records[0];
      EXPECT_EQ(r.Geometry[elements].Element_Kind, ELEMENT_ROOM_EQ);
      EXPECT_EQ(r.Params[elements][P_BYPASS], 1.0f);  // the pane stored the working copy
      return 0;
    });
    Exit_Through_Menu(j);
  });
}

}  // namespace
}  // namespace journey
