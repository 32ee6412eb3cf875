// The MLS dialog's tabs and the MLS windows they drive, inside a small MDI frame of the
// test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>
#include <unistd.h>

#include "records/driver_record.h"
#include "records/frame_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "measure/mls_view_readouts.h"
#include "measure/mls_windows.h"
#include "measure/mls_acquire_page.h"
#include "measure/mls_order.h"
#include "measure/mls_run_state.h"
#include "measure/mls_spl_pages.h"
#include "measure/raw_capture_file.h"
#include "mls_test_buffer.h"
#include "platform/scripted_modals.h"
#include "records/engine_globals.h"
#include "records/record_settings.h"
#include "resources/mls_process_template.h"
#include "records/shared_buffers.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/drawing.h"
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
  // The same struct is used again, so the second class also gets window_words = 2.
  window_class.name = "MLS_IMP_Child";
  window_class.procedure = MLS_IMP_Child_Proc;
  ASSERT_TRUE(Register_Window_Class(window_class));
}

// Hands every message to the default MDI frame handling. It reads mdi_client at each call because
// the client window is created only after the frame.
LResult Test_Frame_Proc(Window w, Message_Id m, WParam wp, LParam lp) {
  return Def_Frame_Proc(w, mdi_client, m, wp, lp);
}

// Builds a zeroed driver record, the window classes, a frame and its MDI client for each test. The
// tests create the dialog or a single MLS window inside that frame and drive it with messages sent
// directly, so the effects can be checked as soon as the call returns.
class MLS_Control : public ::testing::Test {
 protected:
  void SetUp() override {
    usable_width = 1600;
    usable_height = 1000;
    TQ_Driver_Data = static_cast<Driver_Record*>(std::calloc(1, sizeof(Driver_Record)));
    // A failed ASSERT inside this helper leaves only the helper; SetUp would go on and fail at a
    // later step.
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
    // The dialog goes first, while the frame and the driver record still exist: closing it can
    // write the impedance flag into TQ_Driver_Data, so the record is freed only after all windows
    // are gone.
    if (mls_control_dialog) Destroy_Window(mls_control_dialog);
    Destroy_Window(frame_window);
    // Destroying the frame takes the MDI children with it, and each must have cleared its global
    // handle on the way out.
    EXPECT_EQ(mls_spl_window, nullptr);
    EXPECT_EQ(mls_imp_window, nullptr);
    std::free(TQ_Driver_Data);
    // The flag is not among the saved globals, so it is reset by hand to keep a later test from
    // starting with a fresh capture.
    fresh_capture = 0;
  }
  void Choose_Tab(int tab) {
    // Setting the selection from code does not notify the parent, so the change message a user's
    // click would cause is sent separately.
    Tab_Set_Selection(mls_control_tab, tab);
    Notify_Header header{mls_control_tab, 0, NOTIFY_TAB_SELCHANGE};
    Send_Message(mls_control_dialog, MSG_NOTIFY, 0, reinterpret_cast<LParam>(&header));
  }
  Scoped_Globals saved_{frame_window, mdi_client, TQ_Driver_Data, usable_width, usable_height};
};

// A line step is 50 and a page step 2000, with the start held to 0..50000. From 49000 a page right
// would reach 51000 and stops at 50000; from 30 a line left would reach -20 and stops at 0.
// Dragging takes the thumb position, also clamped, and the end-of-scroll code ignores its position
// and keeps the start.
TEST(MLS_Scroll, StepsAndClamping) {
  EXPECT_EQ(MLS_Scroll_Start(49000, SCROLL_PAGERIGHT, 0), 50000);
  EXPECT_EQ(MLS_Scroll_Start(30, SCROLL_LINELEFT, 0), 0);
  EXPECT_EQ(MLS_Scroll_Start(100, SCROLL_LINERIGHT, 0), 150);
  EXPECT_EQ(MLS_Scroll_Start(3000, SCROLL_PAGELEFT, 0), 1000);
  EXPECT_EQ(MLS_Scroll_Start(3000, SCROLL_THUMBTRACK, 60000), 50000);
  EXPECT_EQ(MLS_Scroll_Start(3000, SCROLL_ENDSCROLL, 7), 3000);
}

TEST_F(MLS_Control, ImpulseViewScrollsOnlyWhenTheStartChanges) {
  // Set before the window opens, because the new scroll bar takes its position from this global.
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
  // The title gives the visible range, which is 2000 wide from the new start.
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
  // The font has to exist before the dialog, which hands it to the tab control while being
  // created.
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
  // Both windows are closed behind the dialog's back, so the tab change has to open them again
  // before it can switch the frequency window's page.
  Send_Message(mdi_client, MSG_MDIDESTROY, reinterpret_cast<WParam>(mls_spl_window), 0);
  Send_Message(mdi_client, MSG_MDIDESTROY, reinterpret_cast<WParam>(mls_imp_window), 0);
  ASSERT_EQ(mls_spl_window, nullptr);
  Choose_Tab(1);
  ASSERT_NE(mls_spl_window, nullptr);
  ASSERT_NE(mls_imp_window, nullptr);
  EXPECT_EQ(Tab_Get_Selection(mls_spl_tab), 2);  // "Post Processing"
  ASSERT_NE(mls_page_dialog, nullptr);
  // The pages share one handle variable, so a control that only one page owns tells which page is
  // showing.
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

  // Stands in for a finished measurement; it is the only difference from the first round, where
  // the impedance flag survived.
  fresh_capture = 1;
  mls_control_dialog = Create_Dialog(mls_control_template, frame_window,
                                     TAB_MLS_Control_Dialog_Proc, 0);
  Send_Message(mls_control_dialog, MSG_SYSCOMMAND, SYSCOMMAND_CLOSE, 0);  // the close box
  EXPECT_EQ(mls_control_dialog, nullptr);
  EXPECT_EQ(TQ_Driver_Data->dr.Impedance_Data(), 0);
}

// The frequency window shows one page per tab; each page paints the plot below the tab
// strip and the compare page carries "Clear".
TEST_F(MLS_Control, EachFrequencyTabShowsItsPage) {
  // Slots 0 and 10 are the measured pair to be picked, and 30 and 31 are the first compare slots,
  // which receive the copy.
  Test_Buffer<Curve_Buffer> level{mls_curves[0], 1};
  Test_Buffer<Curve_Buffer> phase{mls_curves[10], 1};
  Test_Buffer<Curve_Buffer> copy{mls_curves[30], 1};
  Test_Buffer<Curve_Buffer> phase_copy{mls_curves[31], 1};
  Scoped_Globals keep{compare_count, picked_measured_slot, plot_fmin_index, plot_fmax_index,
                      block_size};
  Scoped_Global<float[PLOT_GRID_POINTS]> grid(plot_freq_grid);
  Scoped_Global<float[FFT_BINS]> bins(bin_freq_grid);
  plot_fmin_index = 3;
  plot_fmax_index = 6;
  block_size = 512;
  for (int k = 0; k < FFT_BINS; ++k) bin_freq_grid[k] = k * 48000.0f / (8 * 512);
  Scoped_Global placement(window_placement);
  Open_MLS_SPL_Child();
  ASSERT_NE(mls_spl_window, nullptr);
  // Sending the size directly fixes the plot dimensions, whatever size the MDI client gave the
  // window.
  Send_Message(mls_spl_window, MSG_SIZE, 0, Make_LParam(900, 500));  // client size
  const auto choose = [](int page) {
    Tab_Set_Selection(mls_spl_tab, page);
    Notify_Header header{mls_spl_tab, 0, NOTIFY_TAB_SELCHANGE};
    Send_Message(mls_spl_window, MSG_NOTIFY, 0, reinterpret_cast<LParam>(&header));
  };
  // Page 0 comes last because the mouse steps below need it, and starting with 1 makes each choice
  // a real change of page.
  for (int page : {1, 2, 3, 0}) {
    choose(page);
    ASSERT_NE(mls_spl_page_dialog, nullptr) << page;
    EXPECT_EQ(Get_Parent(mls_spl_page_dialog), mls_spl_window);
    EXPECT_EQ(Get_Dialog_Item(mls_spl_page_dialog, ID_MLS_COMPARE_CLEAR) != nullptr, page == 3);
    // The button handle must return to null when page 3 is left, or it would point to a destroyed
    // window.
    EXPECT_EQ(compare_clear_button != nullptr, page == 3) << page;
  }
  // Page 0 reads the curve under the mouse once its paint has laid the grid out.
  ASSERT_GT(mls_spl_plot_width, 200);
  std::fill(mls_curves[0]->values, mls_curves[0]->values + CURVE_BINS, 0.0f);
  Send_Message(mls_spl_page_dialog, MSG_PAINT, 0, 0);
  // The row of 90 dB, where the zero-filled level curve runs: seven of the 18 rows below the 20 px
  // top margin.
  const int x = mls_spl_plot_width / 2, y = 20 + 7 * (mls_spl_plot_height - 40) / 18;
  Send_Message(mls_spl_page_dialog, MSG_MOUSEMOVE, 0, Make_LParam(x, y));
  EXPECT_EQ(Get_Window_Text(mls_spl_window).rfind("MLS Frequency Domain, Ampl = 90.00 dB", 0), 0u)
      << Get_Window_Text(mls_spl_window);
  // While the button is down the copy is drawn again in magenta; the release repaints.
  const auto magenta_pixels = [] {
    const std::optional<Bitmap> shot = Capture_Client_Area(mls_spl_page_dialog);
    // A failed capture returns -1, so the checks for 0 pixels fail instead of passing without a
    // picture. The mask below drops the top byte and compares the colour alone.
    if (!shot) return -1;
    return static_cast<int>(std::count_if(shot->pixels.begin(), shot->pixels.end(), [](std::uint32_t p) {
      return (p & 0xFFFFFFu) == 0xFF00FFu;
    }));
  };
  Scoped_Global<Pen> magenta(pen_magenta_2, Create_Pen(Line_Style::Solid, 2, Make_Colour(255, 0, 255)));
  // The count before the click shows that nothing else on the page is magenta, so later pixels
  // must come from the highlighted copy.
  EXPECT_EQ(magenta_pixels(), 0);
  Send_Message(mls_spl_page_dialog, MSG_LBUTTONDOWN, 0, Make_LParam(x, y));
  EXPECT_EQ(Get_Window_Text(mls_spl_window), "MLS Frequency Domain  Copied Curve 1, 18 Buffer(s) Left");
  EXPECT_EQ(compare_count, 2);
  EXPECT_GT(magenta_pixels(), 100);
  Send_Message(mls_spl_page_dialog, MSG_LBUTTONUP, 0, Make_LParam(x, y));
  // The release only asks for a repaint; these calls carry it out now, before the next capture.
  Update_Window(mls_spl_window);
  Update_Window(mls_spl_page_dialog);
  EXPECT_EQ(magenta_pixels(), 0);
  // This point lies in the margin, outside the plot, so the read-out gives way to the resting
  // title.
  Send_Message(mls_spl_page_dialog, MSG_MOUSEMOVE, 0, Make_LParam(5, 5));
  EXPECT_EQ(Get_Window_Text(mls_spl_window), MLS_SPL_Resting_Title());

  choose(3);
  // The source curve was zeroed and therefore hidden, and its copy is hidden too. Showing it here
  // lets the check after the click see a change.
  mls_curves[30]->Visible = 1.0f;
  Click_Button(compare_clear_button);
  EXPECT_EQ(compare_count, 0);
  EXPECT_EQ(mls_curves[30]->Visible, 0.0f);
  // The window has to go before the test ends: the curve buffers are locals and are freed before
  // TearDown destroys the frame.
  Send_Message(mdi_client, MSG_MDIDESTROY, reinterpret_cast<WParam>(mls_spl_window), 0);
  EXPECT_EQ(mls_spl_page_dialog, nullptr);
  EXPECT_EQ(compare_clear_button, nullptr);
}

// Another tab destroys the acquisition page but keeps the capture: Save IR after the round
// trip writes what was captured, and closing the dialog frees the buffers.
TEST_F(MLS_Control, TabRoundTripKeepsTheCaptureForSaveIr) {
  Scoped_Globals keep{mls_sampling_index, mls_length_index, mls_order};
  mls_control_dialog = Create_Dialog(mls_control_template, frame_window,
                                     TAB_MLS_Control_Dialog_Proc, 0);
  ASSERT_NE(mls_control_dialog, nullptr);
  ASSERT_NE(mls_saved_capture, nullptr);
  // Marks every 997th byte with a value that depends on its position, such as 1 at byte 0 and 68
  // at byte 997, so lost or shifted data would show.
  for (std::size_t i = 0; i < RAW_CAPTURE_BYTES_24; i += 997) mls_saved_capture[i] = std::uint8_t(i * 7 + 1);
  fresh_capture = 1;
  ASSERT_NE(mls_page_dialog, nullptr);
  ASSERT_NE(Get_Dialog_Item(mls_page_dialog, ID_MLS_SAVE_IR), nullptr);
  Choose_Tab(1);
  ASSERT_NE(mls_page_dialog, nullptr);
  EXPECT_EQ(Get_Dialog_Item(mls_page_dialog, ID_MLS_SAVE_IR), nullptr)
      << "the acquisition page is gone, the processing page stands in its place";
  ASSERT_NE(mls_saved_capture, nullptr);
  Choose_Tab(0);
  ASSERT_NE(mls_page_dialog, nullptr);

  // The process id keeps test runs going on at the same time from sharing a file.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("tq_round_trip_" + std::to_string(::getpid()) + ".res")).string();
  Scripted_Modals modals;
  // Queues the answer for the save dialog, which must be in place before the button is clicked.
  modals.save_answers.push_back(path);
  Click_Button(Get_Dialog_Item(mls_page_dialog, ID_MLS_SAVE_IR));
  std::vector<std::uint8_t> saved(MLS_CAPTURE_BYTES);
  const Raw_Capture_Load load = Load_Raw_Capture_File(path, 1, saved.data());
  // Removed before the result is checked, so a failed load leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(load.ok) << load.message.text;
  for (std::size_t i = 0; i < RAW_CAPTURE_BYTES_24; i += 997)
    ASSERT_EQ(saved[i], std::uint8_t(i * 7 + 1)) << i;

  // Only closing the dialog releases the capture; both pointers must be null afterwards, so that
  // nothing uses the freed memory.
  Destroy_Window(mls_control_dialog);
  EXPECT_EQ(mls_capture_buffer, nullptr);
  EXPECT_EQ(mls_saved_capture, nullptr);
}

}  // namespace
