// The settings windows a user opens from the frame's menu, each photographed where it is
// shown, so that a look at the pictures shows whether every text sits in its place.
#include <gtest/gtest.h>

#include "app/profile_list_dialog.h"
#include "app/text_fit.h"
#include "journey_steps.h"
#include "platform/modal_dialogs.h"
#include "records/frame_handles.h"
#include "records/print_window.h"

namespace journey {
namespace {

using Misfits = std::vector<std::string>;

// The controls' texts fit as shown on the display (the painted texts are measured by the
// window tests, where the painter's calls are recorded).
Misfits Shown_Misfits(Journey& j, Window window) {
  return j.On_UI([window] { return text_fit::Control_Misfits(window); });
}

TEST(SettingsWindowsJourney, PenColoursThenPreferencesOpenFromTheMenu) {
  Journey j;
  j.Run([&](Journey& j) {
    ASSERT_NE(Start_First_Run(j), nullptr);

    j.Choose_Menu("Driver Files", "Pen Colours");
    Window pens = j.Wait_For_Class("PenColour_Child");
    ASSERT_NE(pens, nullptr);
    EXPECT_EQ(j.On_UI([] { return pen_colour_window; }), pens);
    EXPECT_EQ(Shown_Misfits(j, pens), Misfits{});
    j.Screenshot(pens, Journey::Shots_Dir() / "pen_colours.png");

    j.Choose_Menu("File", "Preferences");
    Window preferences = j.Wait_For_Class("Preferences_Child");
    ASSERT_NE(preferences, nullptr);
    EXPECT_EQ(j.On_UI([] { return preferences_window; }), preferences);
    EXPECT_EQ(Shown_Misfits(j, preferences), Misfits{});
    j.Screenshot(preferences, Journey::Shots_Dir() / "preferences.png");

    Exit_Through_Menu(j);
  });
}

TEST(SettingsWindowsJourney, ProfileListOpensFromTheMenuAndCancelCloses) {
  Journey j;
  j.Run([&](Journey& j) {
    ASSERT_NE(Start_First_Run(j), nullptr);
    j.Choose_Menu("System Design", "Assign Profiles Remote");
    Window profiles = j.Wait_For_Window("Enter Driver FileNames");
    ASSERT_NE(profiles, nullptr);
    EXPECT_EQ(Shown_Misfits(j, profiles), Misfits{});
    j.Screenshot(profiles, Journey::Shots_Dir() / "profile_list.png");
    j.Click_Control(profiles, IDCANCEL);
    j.Wait_Until("the profile list to close",
                 [] { return Journey::Find_Window("Enter Driver FileNames") == nullptr; });
    Exit_Through_Menu(j);
  });
}

// No menu item reaches the print service yet (the frame's Print has no action; its
// callers are the converters and the measurement pages), so the journey calls it as those
// buttons do and then uses the dialog by hand.
TEST(SettingsWindowsJourney, PrintoutControlCancelPrintsNothing) {
  Journey j;
  int print_result = -1;
  j.Run([&](Journey& j) {
    ASSERT_NE(Start_First_Run(j), nullptr);
    j.Post_To_UI([&print_result] { print_result = Print_Window(frame_window, nullptr); });
    Window print = j.Wait_For_Window("Printout Control");
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(Shown_Misfits(j, print), Misfits{});
    j.Screenshot(print, Journey::Shots_Dir() / "print.png");
    j.Click_Control(print, IDCANCEL);
    j.Wait_Until("the print service to return", [&print_result] { return print_result != -1; });
    Exit_Through_Menu(j);
  });
  EXPECT_EQ(print_result, 1);
}

}  // namespace
}  // namespace journey
