// The MLS dialog's tabs and the MLS windows they drive, inside a small MDI frame of the
// test's own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "records/driver_record.h"
#include "records/frame_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "measure/mls_view_readouts.h"
#include "measure/mls_windows.h"
#include "resources/mls_process_template.h"
#include "records/shared_buffers.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/windows.h"
#include "resources/dialog_templates.h"
#include "records/window_placement.h"
#include "support/scoped_global.h"

namespace {

// The two MLS windows' classes, as the frame's class table registers them.
void Register_MLS_Classes() {
  Window_Class window_class{};
  window_class.name = "MLS_SPL_Child";
  window_class.procedure = MLS_SPL_Child_Proc;
  window_class.window_words = 2;
  ASSERT_TRUE(Register_Window_Class(window_class));
  window_class.name = "MLS_IMP_Child";
  window_class.procedure = MLS_IMP_Child_Proc;
  ASSERT_TRUE(Register_Window_Class(window_class));
}

LResult Test_Frame_Proc(Window w, Message_Id m, WParam wp, LParam lp) {
  return Def_Frame_Proc(w, mdi_client, m, wp, lp);
}

class MLS_Control : public ::testing::Test {
 protected:
  void SetUp() override {
    usable_width = 1600;
    usable_height = 1000;
    TQ_Driver_Data = static_cast<Driver_Record*>(std::calloc(1, sizeof(Driver_Record)));
    Register_MLS_Classes();
    Window_Class frame_class{};
    frame_class.name = "Plots_Test_Frame";
    frame_class.procedure = Test_Frame_Proc;
    ASSERT_TRUE(Register_Window_Class(frame_class));
    frame_window = Create_Window("Plots_Test_Frame", "frame", STYLE_OVERLAPPED_WINDOW, 0, 0,
                                 1200, 900, nullptr);
    ASSERT_NE(frame_window, nullptr);
    Mdi_Client_Params params{nullptr, 40};
    mdi_client = Create_Window(MDI_CLIENT_CLASS, "", STYLE_CHILD | STYLE_VISIBLE, 0, 0, 1200,
                               880, frame_window, nullptr, 0, reinterpret_cast<LParam>(&params));
    ASSERT_NE(mdi_client, nullptr);
  }
  void TearDown() override {
    if (mls_control_dialog) Destroy_Window(mls_control_dialog);
    Destroy_Window(frame_window);
    EXPECT_EQ(mls_spl_window, nullptr);
    EXPECT_EQ(mls_imp_window, nullptr);
    std::free(TQ_Driver_Data);
    fresh_capture = 0;
  }
  void Choose_Tab(int tab) {
    Tab_Set_Selection(mls_control_tab, tab);
    Notify_Header header{mls_control_tab, 0, NOTIFY_TAB_SELCHANGE};
    Send_Message(mls_control_dialog, MSG_NOTIFY, 0, reinterpret_cast<LParam>(&header));
  }
  Scoped_Globals saved_{frame_window, mdi_client, TQ_Driver_Data, usable_width, usable_height};
};

TEST(MLS_Scroll, StepsAndClamping) {
  EXPECT_EQ(MLS_Scroll_Start(49000, SCROLL_PAGERIGHT, 0), 50000);
  EXPECT_EQ(MLS_Scroll_Start(30, SCROLL_LINELEFT, 0), 0);
  EXPECT_EQ(MLS_Scroll_Start(100, SCROLL_LINERIGHT, 0), 150);
  EXPECT_EQ(MLS_Scroll_Start(3000, SCROLL_PAGELEFT, 0), 1000);
  EXPECT_EQ(MLS_Scroll_Start(3000, SCROLL_THUMBTRACK, 60000), 50000);
  EXPECT_EQ(MLS_Scroll_Start(3000, SCROLL_ENDSCROLL, 7), 3000);
}

TEST_F(MLS_Control, ImpulseViewScrollsOnlyWhenTheStartChanges) {
  Scoped_Global start(ir_scroll_start, 49000);
  Open_MLS_IMP_Child();
  Window w = mls_imp_window;
  ASSERT_NE(w, nullptr);
  Window bar = MLS_IMP_Scroll_Bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(Scroll_Get_Position(bar), 49000);
  Send_Message(w, MSG_HSCROLL, Make_WParam(SCROLL_PAGERIGHT, 0), reinterpret_cast<LParam>(bar));
  EXPECT_EQ(ir_scroll_start, 50000);
  EXPECT_EQ(Scroll_Get_Position(bar), 50000);
  const std::string title = Get_Window_Text(w);
  EXPECT_NE(title.find("Scroll [50000 - 52000]"), std::string::npos) << title;
  EXPECT_EQ(title.rfind("MLS Impulse Response  Ref=", 0), 0u) << title;
}

TEST_F(MLS_Control, OpeningShowsBothMeasurementWindows) {
  mls_control_dialog = Create_Dialog(mls_control_template, frame_window,
                                     TAB_MLS_Control_Dialog_Proc, 0);
  ASSERT_NE(mls_control_dialog, nullptr);
  ASSERT_NE(mls_spl_window, nullptr);
  ASSERT_NE(mls_imp_window, nullptr);
  EXPECT_EQ(Tab_Get_Count(mls_control_tab), 2);
  ASSERT_NE(mls_spl_tab, nullptr);
  EXPECT_EQ(Tab_Get_Count(mls_spl_tab), 4);
  EXPECT_EQ(Get_Window_Text(mls_spl_window).rfind("MLS Frequency Domain  ", 0), 0u);
}

TEST_F(MLS_Control, TabsAreDrawnInTheSmallFont) {
  Scoped_Global<Font> font(small_font, Create_Font("Helv", 6, 4, WEIGHT_THIN));
  mls_control_dialog = Create_Dialog(mls_control_template, frame_window,
                                     TAB_MLS_Control_Dialog_Proc, 0);
  ASSERT_NE(mls_control_tab, nullptr);
  EXPECT_EQ(Get_Control_Font(mls_control_tab), small_font);
}

TEST_F(MLS_Control, ProcessingReopensTheWindowsAndSwitchesThePage) {
  mls_control_dialog = Create_Dialog(mls_control_template, frame_window,
                                     TAB_MLS_Control_Dialog_Proc, 0);
  ASSERT_NE(mls_control_dialog, nullptr);
  Send_Message(mdi_client, MSG_MDIDESTROY, reinterpret_cast<WParam>(mls_spl_window), 0);
  Send_Message(mdi_client, MSG_MDIDESTROY, reinterpret_cast<WParam>(mls_imp_window), 0);
  ASSERT_EQ(mls_spl_window, nullptr);
  Choose_Tab(1);
  ASSERT_NE(mls_spl_window, nullptr);
  ASSERT_NE(mls_imp_window, nullptr);
  EXPECT_EQ(Tab_Get_Selection(mls_spl_tab), 2);  // "Post Processing"
  ASSERT_NE(mls_page_dialog, nullptr);
  EXPECT_NE(Get_Dialog_Item(mls_page_dialog, ID_PROCESS_EXECUTE), nullptr) << "the processing page";
  Choose_Tab(0);
  EXPECT_EQ(Get_Dialog_Item(mls_page_dialog, ID_PROCESS_EXECUTE), nullptr);
  EXPECT_EQ(Tab_Get_Selection(mls_spl_tab), 0);  // "SPL + Phase"
}

TEST_F(MLS_Control, ClosingAfterAMeasurementClearsTheImpedanceFlag) {
  TQ_Driver_Data->dr.Impedance_Data() = 1;
  mls_control_dialog = Create_Dialog(mls_control_template, frame_window,
                                     TAB_MLS_Control_Dialog_Proc, 0);
  ASSERT_NE(mls_control_dialog, nullptr);
  Destroy_Window(mls_control_dialog);
  EXPECT_EQ(mls_control_dialog, nullptr);
  EXPECT_EQ(TQ_Driver_Data->dr.Impedance_Data(), 1) << "no measurement since start-up";

  fresh_capture = 1;
  mls_control_dialog = Create_Dialog(mls_control_template, frame_window,
                                     TAB_MLS_Control_Dialog_Proc, 0);
  Send_Message(mls_control_dialog, MSG_SYSCOMMAND, SYSCOMMAND_CLOSE, 0);  // the close box
  EXPECT_EQ(mls_control_dialog, nullptr);
  EXPECT_EQ(TQ_Driver_Data->dr.Impedance_Data(), 0);
}

}  // namespace
