// The frame's commands that reach the driver-response tools: the diffraction pair, the HBT
// editor pair, the measurement imports and the SPL/phase export.
#include "app/frame_commands.h"
#include "frame_fixture.h"
#include "platform/dialogs.h"
#include "records/window_placement.h"
#include "tools/diffraction_plot.h"
#include "tools/hbt_editor_plot.h"

namespace frame_test {
namespace {

class Tool_Commands_Test : public Frame_Fixture {
 protected:
  void SetUp() override {
    Frame_Fixture::SetUp();
    Stand_In_Class("SPL_Plotting");
    Stand_In_Class("Splitter1");
    ASSERT_NO_FATAL_FAILURE(Start_On_Defaults());
  }
};

TEST_F(Tool_Commands_Test, Diffraction_Model_Opens_The_Plot_And_The_Calculator_Once) {
  Command(CMD_DIFFRACTION_MODEL);
  EXPECT_EQ(spl_plot_window, nullptr);  // the design windows were closed
  ASSERT_NE(diffraction_window, nullptr);
  ASSERT_NE(diffraction_dialog, nullptr);
  EXPECT_EQ(Get_Window_Text(diffraction_dialog), "Enclosure Diffraction Calculator");
  const Rect r = Get_Window_Rect(diffraction_dialog);
  EXPECT_EQ(r.Width(), 615);
  EXPECT_EQ(r.Height(), 510);
  Command(CMD_DIFFRACTION_MODEL);  // closes the tools and opens them anew
  EXPECT_NE(diffraction_dialog, nullptr);
  Command(CMD_FILE_EDITOR);
  EXPECT_EQ(diffraction_dialog, nullptr);
  EXPECT_EQ(diffraction_window, nullptr);
}

TEST_F(Tool_Commands_Test, File_Editor_Opens_The_HBT_Pair) {
  Command(CMD_FILE_EDITOR);
  ASSERT_NE(editor_window, nullptr);
  ASSERT_NE(transfer_function_dialog, nullptr);
  EXPECT_EQ(Get_Window_Text(transfer_function_dialog), "HBT Editor Dialogue");
  const Rect r = Get_Window_Rect(transfer_function_dialog);
  EXPECT_EQ(r.Width(), 600);
  EXPECT_EQ(r.Height(), 242);
  Send_Message(transfer_function_dialog, MSG_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(transfer_function_dialog, nullptr);
  EXPECT_NE(editor_window, nullptr);  // the plot stays
}

TEST_F(Tool_Commands_Test, Plot_Windows_Know_Their_Size_And_Forget_Themselves) {
  Command(CMD_FILE_EDITOR);
  Command(CMD_DIFFRACTION_MODEL);  // closes the HBT pair
  ASSERT_NE(diffraction_window, nullptr);
  EXPECT_EQ(diffraction_client_width, Get_Client_Rect(diffraction_window).Width());
  EXPECT_EQ(Get_Window_Text(diffraction_window), "Enclosure Diffraction Modeling");
  Send_Message(diffraction_window, MSG_LBUTTONDOWN, 0, 0);  // the pen colours, as 310
  EXPECT_NE(pen_colour_window, nullptr);
  Mdi_Destroy(&diffraction_window);
  EXPECT_EQ(diffraction_window, nullptr);
  Command(CMD_FILE_EDITOR);
  ASSERT_NE(editor_window, nullptr);
  EXPECT_EQ(editor_client_height, Get_Client_Rect(editor_window).Height());
  Destroy_Window(editor_window);
  EXPECT_EQ(editor_window, nullptr);
}

TEST_F(Tool_Commands_Test, Cancelled_Imports_And_Export_Change_No_Window) {
  for (int id : {CMD_IMPORT_IMP, CMD_IMPORT_LMS, CMD_IMPORT_CLIO, CMD_IMPORT_MLSSA,
                 CMD_IMPORT_LMS_KEY}) {
    const std::size_t asked = modals.open_requests.size();
    Command(id);
    EXPECT_EQ(modals.open_requests.size(), asked + 1) << id;
    EXPECT_EQ(modal_dialog_open, 0) << id;
    EXPECT_EQ(editor_window, nullptr) << id;
  }
  EXPECT_EQ(modals.open_requests[1].filter, modals.open_requests[4].filter);  // 406 is 402
  EXPECT_EQ(modals.open_requests[2].filter, modals.open_requests[3].filter);  // 404 is 403
  Command(CMD_EXPORT_SPL_PHASE);
  EXPECT_EQ(modals.save_requests.size(), 1u);
  EXPECT_EQ(modal_dialog_open, 0);
}

}  // namespace
}  // namespace frame_test
