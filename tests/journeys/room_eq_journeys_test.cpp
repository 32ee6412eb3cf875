// A user places a room equaliser in the front-left pane and opens it with a right click; then
// bypasses it and closes it with Done, or re-calculates the correction and presses Done while
// it is still being calculated.
#include <gtest/gtest.h>

#include <QApplication>

#include "design/pane_state.h"
#include "platform/dialogs.h"
#include "records/frame_handles.h"
#include "journey_steps.h"
#include "records/channel_record.h"
#include "records/engine_globals.h"
#include "records/shared_buffers.h"
#include "measure/room_eq_state.h"
#include "resources/room_eq_template.h"

namespace journey {
namespace {

constexpr QPoint kRoomEQ(250, 210);       // its terminals are (250, 210) and (290, 210)
constexpr QPoint kOnRoomEQ(270, 210);
constexpr QPoint kRoomEQPaletteRow(20, 220);

constexpr const char* kCaption = "Minimum-Phase Room Equalizer";

// Places a room equaliser after the front-left channel's elements and opens it; returns its
// dialog (nullptr after a failure) and the element's index in `element`.
Window Open_Placed_Room_EQ(Journey& j, int& element) {
  Window toolbox = nullptr, pane = nullptr;
  if (!Open_Stereo_Layout(j, toolbox, pane)) return nullptr;
  element = j.On_UI([] { return channel_records[0]->Element_Count; });

  // The design plot opens over the layout; a right click on the pane's uncovered lower
  // part (empty grid) brings the layout forward and makes front-left the active channel.
  j.Click_Window(pane, QPoint(450, 700), 3);
  if (!j.Wait_Until("front left active", [] { return active_channel == CHANNEL_FL; })) return nullptr;
  j.Click_Window(toolbox, kRoomEQPaletteRow);
  if (!j.Wait_Until("a room EQ armed", [] { return drag_state.Armed == 1 && drag_state.Armed_Kind == 6; }))
    return nullptr;
  j.Click_Window(pane, kRoomEQ);
  const int elements = element;
  if (!j.Wait_Until("the room EQ placed", [=] { return channel_records[0]->Element_Count == elements + 1; }))
    return nullptr;
  j.Click_Window(pane, kOnRoomEQ, 3);
  return j.Wait_For_Window(kCaption);
}

bool Closed(Journey& j) {
  return j.Wait_Until("the room equaliser closed", [] { return Journey::Find_Window(kCaption) == nullptr; });
}

TEST(RoomEQJourney, PlaceARoomEqualiserOpenItWithARightClickAndBypassIt) {
  Journey j;
  j.Run([&](Journey& j) {
    int elements = 0;
    Window room_eq = Open_Placed_Room_EQ(j, elements);
    ASSERT_NE(room_eq, nullptr);
    j.Screenshot(room_eq, Journey::Shots_Dir() / "room_equalizer.png");
    j.Click_Control(room_eq, ID_RQ_BYPASS);
    ASSERT_TRUE(j.Wait_Until("bypass checked", [=] { return Is_Dialog_Button_Checked(room_eq, ID_RQ_BYPASS) == 1; }));
    j.Click_Control(room_eq, IDOK);
    ASSERT_TRUE(Closed(j));
    j.On_UI([=] {
      const Channel_Record& r = *channel_records[0];
      EXPECT_EQ(r.Geometry[elements].Element_Kind, ELEMENT_ROOM_EQ);
      EXPECT_EQ(r.Params[elements][P_BYPASS], 1.0f);  // the pane stored the working copy
      return 0;
    });
    Exit_Through_Menu(j);
  });
}

// The correction is calculated on a worker: the dialog takes Done while it runs and closes
// once the result is in, with the curves drawn and the correction written.
TEST(RoomEQJourney, ReCalculateThenDoneWhileItIsCalculated) {
  Journey j;
  j.Run([&](Journey& j) {
    int element = 0;
    Window room_eq = Open_Placed_Room_EQ(j, element);
    ASSERT_NE(room_eq, nullptr);
    j.On_UI([=] {
      // Opening cleared the curves: a stored result shows by its pens.
      EXPECT_EQ(room_eq_curves[RQ_AVERAGE_LEVEL]->Visible, 0.0f);
      channel_records[0]->Correction_Spectra[element][0] = 0.0f;
      return 0;
    });
    j.Click_Control(room_eq, ID_RQ_RECALCULATE);
    j.Click_Control(room_eq, IDOK);
    ASSERT_TRUE(Closed(j));
    j.On_UI([=] {
      EXPECT_EQ(room_eq_curves[RQ_AVERAGE_LEVEL]->Visible, 1.0f);
      EXPECT_EQ(room_eq_curves[RQ_GROUP_DELAY]->Visible, 1.0f);
      // No location measured: the correction is flat, 1 + 0j in every bin.
      const float* correction = channel_records[0]->Correction_Spectra[element];
      EXPECT_EQ(correction[0], 1.0f);
      EXPECT_EQ(correction[2 * 1000], 1.0f);
      EXPECT_EQ(correction[2 * 1000 + 1], 0.0f);
      return 0;
    });
    Exit_Through_Menu(j);
  });
}

}  // namespace
}  // namespace journey
