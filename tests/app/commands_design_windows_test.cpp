// The system-design commands open the layout window with its panes and the toolbox, and
// bring the toolbox's tool and display boxes in line.
#include "app/frame_fixture.h"
#include "design/edit_tool.h"
#include "design/pane_state.h"
#include "platform/dialogs.h"
#include "resources/main_menu.h"
#include "resources/toolbox_template.h"
#include "support/scoped_global.h"

namespace frame_test {
namespace {

class Design_Windows_Test : public Frame_Fixture {
 protected:
  void SetUp() override {
    Frame_Fixture::SetUp();
    Stand_In_Class("SPL_Plotting");
    ASSERT_NO_FATAL_FAILURE(Start_On_Defaults());
  }
  void TearDown() override {
    Frame_Fixture::TearDown();
    for (Window& pane : pane_windows) pane = nullptr;
  }
  Scoped_Global<int> keep_nodes{show_nodes, 1};
  Scoped_Global<int> keep_raster{show_raster, 1};
  Scoped_Global<int> keep_tool{edit_tool};
};

TEST_F(Design_Windows_Test, AStereoDesignOpensItsPanesAndTheToolboxWithDrawTicked) {
  edit_tool = TOOL_WIPE_WIRE;
  Command(CMD_STEREO_2X2_WAY);  // "Stereo 2 x 2 Way (Delta1010LT)"
  ASSERT_NE(splitter1_window, nullptr);
  ASSERT_NE(cad_dialog, nullptr);
  EXPECT_EQ(Get_Class_Name(cad_dialog), "ComponentCADSelection");
  EXPECT_NE(pane_windows[0], nullptr);
  EXPECT_NE(pane_windows[2], nullptr);
  EXPECT_EQ(pane_windows[1], nullptr);
  EXPECT_EQ(Get_Parent(pane_windows[0]), splitter1_window);
  EXPECT_EQ(edit_tool, TOOL_DRAW);
  EXPECT_EQ(Is_Dialog_Button_Checked(cad_dialog, ID_TOOL_DRAW), 1);
  EXPECT_EQ(Is_Dialog_Button_Checked(cad_dialog, ID_TOOL_WIPE_WIRE), 0);
  // The engine set-up titles the toolbox with its bass level (BBM_Gain 0.5 of a new project).
  EXPECT_EQ(Get_Window_Text(cad_dialog), "BBM -6.0dB ");
}

TEST_F(Design_Windows_Test, HomeTheatreSixTurnsNodesAndRasterOff) {
  Command(CMD_STEREO_2X2_WAY);
  ASSERT_NE(cad_dialog, nullptr);
  ASSERT_EQ(Is_Dialog_Button_Checked(cad_dialog, ID_SHOW_NODES), 1);
  Command(CMD_HOME_THEATRE_6X2_WAY);  // "Home Theatre 6: 6 x 2 Way"
  EXPECT_EQ(show_nodes, 0);
  EXPECT_EQ(show_raster, 0);
  EXPECT_EQ(Is_Dialog_Button_Checked(cad_dialog, ID_SHOW_NODES), 0);
  EXPECT_EQ(Is_Dialog_Button_Checked(cad_dialog, ID_SHOW_RASTER), 0);
  ASSERT_NE(splitter_window, nullptr);
  EXPECT_EQ(splitter1_window, nullptr);
  for (int channel = 1; channel <= 6; ++channel) EXPECT_NE(pane_windows[channel - 1], nullptr) << channel;
  EXPECT_EQ(pane_windows[6], nullptr);
}

TEST_F(Design_Windows_Test, ClosingTheToolboxClearsItsHandle) {
  Command(CMD_STEREO_2X2_WAY);
  ASSERT_NE(cad_dialog, nullptr);
  Send_Message(cad_dialog, MSG_CLOSE, 0, 0);
  Pump_Messages();
  EXPECT_EQ(cad_dialog, nullptr);
}

}  // namespace
}  // namespace frame_test
