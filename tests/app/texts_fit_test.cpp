// The texts of the settings windows fit where they are put, in the fonts they are shown in.
// Where one cannot, the case names it and says why.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/frame_window.h"
#include "app/pen_colours_window.h"
#include "app/preferences_window.h"
#include "app/profile_list_dialog.h"
#include "platform/dialogs.h"
#include "platform/recording_drawing.h"
#include "platform/windows.h"
#include "prefs_test_support.h"
#include "records/frame_handles.h"
#include "records/print_window.h"
#include "resources/dialog_templates.h"
#include "resources/mls_process_template.h"
#include "support/scoped_global.h"
#include "text_fit.h"

namespace {

using Misfits = std::vector<std::string>;

class Texts_Fit : public windows_test::Records_Fixture {
 protected:
  void TearDown() override {
    if (window_) Destroy_Window(window_);
    Pump_Messages();
    windows_test::Records_Fixture::TearDown();
  }
  Window window_ = nullptr;
};

TEST_F(Texts_Fit, PreferencesWindow) {
  ASSERT_GT(Register_Window_Classes(), 0);
  window_ = Create_Window(PREFERENCES_CLASS, "", STYLE_OVERLAPPED_WINDOW, 0, 0, 1016, 720, nullptr);
  ASSERT_NE(window_, nullptr);
  Recording_Drawing_Context dc({1016, 720});
  Paint_Preferences(dc);
  EXPECT_EQ(text_fit::Control_Misfits(window_), Misfits{});
  EXPECT_EQ(text_fit::Painted_Misfits(dc, window_), Misfits{});
}

TEST_F(Texts_Fit, PenColourWindow) {
  ASSERT_GT(Register_Window_Classes(), 0);
  window_ = Create_Window(PEN_COLOUR_CLASS, "", STYLE_OVERLAPPED_WINDOW, 0, 0, 900, 500, nullptr);
  ASSERT_NE(window_, nullptr);
  Scoped_Global pens(pen_colour_window, window_);
  Create_Pen_Colour_Controls();
  Recording_Drawing_Context dc({900, 500});
  Paint_Pen_Colours(dc);
  EXPECT_EQ(text_fit::Control_Misfits(window_), Misfits{});
  // At its default size (900 x 500, frame included) the window ends above the thickness
  // and type numbers of its last two pen rows; the user enlarges it to reach them.
  Misfits places;  // the numbers shown depend on the pens: compare where they are
  for (const std::string& m : text_fit::Painted_Misfits(dc, window_)) places.push_back(m.substr(m.find(" at (")));
  EXPECT_EQ(places, (Misfits{" at (330, 470): runs out of the window", " at (370, 470): runs out of the window",
                             " at (330, 490): runs out of the window", " at (370, 490): runs out of the window"}));
  Select_Only_Pen(1);
}

LResult Quiet_Proc(Window, Message_Id m, WParam, LParam) { return m == MSG_INITDIALOG; }

TEST_F(Texts_Fit, ProfileListDialog) {
  window_ = Create_Dialog(profile_file_template, nullptr, Quiet_Proc, 0);
  ASSERT_NE(window_, nullptr);
  EXPECT_EQ(text_fit::Control_Misfits(window_), Misfits{});
}

TEST_F(Texts_Fit, PrintoutControlDialog) {
  window_ = Create_Dialog(enter_scales_template, nullptr, Quiet_Proc, 0);
  ASSERT_NE(window_, nullptr);
  EXPECT_EQ(text_fit::Control_Misfits(window_), Misfits{});
}

TEST_F(Texts_Fit, MlsProcessingPage) {
  // A page lives inside the control dialog; a bare host stands in for it.
  static const Dialog_Template host{"Host", "Host", "MS Sans Serif", 8, 0, 0, 200, 400,
                                    STYLE_POPUP | STYLE_CAPTION, {}};
  window_ = Create_Dialog(host, nullptr, Quiet_Proc, 0);
  ASSERT_NE(window_, nullptr);
  Window page = Create_Dialog(mls_process_template, window_, Quiet_Proc, 0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(text_fit::Control_Misfits(page), Misfits{});
}

}  // namespace
