// The frame's commands that reach the driver-response tools: the diffraction pair, the HBT
// editor pair, the measurement imports and the SPL/phase export.
#include "app/frame_commands.h"
#include "frame_fixture.h"
#include <cstdio>

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "design/frequency_grids.h"
#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/record_settings.h"
#include "support/scoped_global.h"
#include "records/shared_buffers.h"
#include "tools/import_text_dialogs.h"
#include "records/window_placement.h"
#include "tools/diffraction_plot.h"
#include "tools/hbt_editor_dialog.h"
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
  // Its template (375 x 113 units) is wider than the slot's 600 pixels in our fonts: the
  // dialog keeps the template's width and takes the slot's taller 242 pixels.
  const Rect r = Get_Window_Rect(transfer_function_dialog);
  EXPECT_EQ(Get_Client_Rect(transfer_function_dialog).Width(),
            Map_Dialog_Rect(transfer_function_template, {0, 0, 375, 113}).Width());
  EXPECT_GT(r.Width(), 600);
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

TEST_F(Tool_Commands_Test, A_Converted_Import_Is_Repaired_And_Shown_In_The_HBT_Editor) {
  const std::string path = (dir / "woofer.frd").string();
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("1000 -1 10\r\n1100 -2 20\r\n1200 -1 30\r\n", file);
  std::fclose(file);
  // The grids the design dialog fills when it opens.
  Scoped_Global<int> keep_block(block_size), keep_floats(block_floats), keep_spectrum(spectrum_floats),
      keep_rate(grid_sampling_rate);
  Scoped_Global<float[LOG_GRID_POINTS]> keep_log(log_freq_grid);
  Scoped_Global<float[PLOT_GRID_POINTS]> keep_plot(plot_freq_grid);
  Scoped_Global<float[FFT_BINS]> keep_bins(bin_freq_grid);
  Set_Block_Geometry(3);
  Build_Plot_Grids(plot_fmin_index, plot_fmax_index);
  Build_Bin_Grid(48000);
  modals.open_answers = {path};
  modals.dialog_scripts.push_back(
      [](Window dialog) { Click_Button(Get_Dialog_Item(dialog, ID_IMPORT_AMPLITUDE)); });
  Command(CMD_IMPORT_IMP);
  EXPECT_TRUE(modals.boxes.empty()) << modals.boxes[0].text;
  EXPECT_EQ(modal_dialog_open, 0);
  EXPECT_NE(editor_window, nullptr);
  EXPECT_NE(transfer_function_dialog, nullptr);
  // The cells below the first row had no data (1 dB); the repair carries the first
  // measured level down to them.
  EXPECT_GT(TQ_Driver_Data->Log_SPL[0], 80.0f);
}

}  // namespace
}  // namespace frame_test
