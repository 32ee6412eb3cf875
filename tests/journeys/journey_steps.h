#pragma once
// Steps many journeys share: the first run's box, a simple channel, leaving through the menu.
#include <gtest/gtest.h>

#include "design/pane_state.h"
#include "design/channel_store.h"
#include "design/design_fixture.h"
#include "journey.h"
#include "records/frame_handles.h"
#include "records/frame_names.h"
#include "records/message_boxes.h"

namespace journey {

// Start-up without a preferences file warns before the frame is shown.
inline void Pass_Missing_Preferences_Box(Journey& j) {
  ASSERT_TRUE(j.Wait_For_Modal(TQ_MESSAGE_CAPTION));
  EXPECT_EQ(j.Modal_Text(), "Unable To OPEN Preferences File");
  j.Click_Modal_Button("OK");
}

// The first run up to the frame, ready for the menu.
inline Window Start_First_Run(Journey& j) {
  Pass_Missing_Preferences_Box(j);
  return j.Wait_For_Window(FRAME_CAPTION);
}

// The first run up to the stereo 2 x 2-way layout with its toolbox and front-left pane.
// False (after a reported failure) when one of them did not come up.
inline bool Open_Stereo_Layout(Journey& j, Window& toolbox, Window& front_left_pane) {
  if (!Start_First_Run(j)) return false;
  j.Choose_Menu("System Design", "Stereo 2 x 2 Way (Delta1010LT)");
  if (!j.Wait_For_Class("Splitter1")) return false;
  if (!j.Wait_Until("the toolbox", [] { return cad_dialog != nullptr && pane_windows[0] != nullptr; })) return false;
  toolbox = j.On_UI([] { return cad_dialog; });
  front_left_pane = j.On_UI([] { return pane_windows[0]; });
  return true;
}

// input -- driver -- ground on the given ports, as the panes would leave it. UI thread.
inline void Store_Simple_Channel(int channel, float input_port, float output_port) {
  Load_Channel(channel);
  Build_Simple(input_port, output_port);
  Store_Channel(channel);
}

inline void Exit_Through_Menu(Journey& j) {
  j.Choose_Menu("File", "Exit");
  ASSERT_TRUE(j.Wait_For_Modal(TQ_MESSAGE_CAPTION));
  EXPECT_EQ(j.Modal_Text(), "Last chance to save data !\n\nDO YOU WISH TO EXIT ?");
  j.Click_Modal_Button("Yes");
}

}  // namespace journey
