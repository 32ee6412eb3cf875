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
// window tests, where the painter's calls are recorded); then the picture.
void Check_And_Photograph(Journey& j, Window window, const char* shot) {
  EXPECT_EQ(j.On_UI([window] { return text_fit::Control_Misfits(window); }), Misfits{}) << shot;
  j.Screenshot(window, Journey::Shots_Dir() / shot);
}

struct Child_Case {
  const char* popup;
  const char* item;
  const char* window_class;
  Window* handle;
  const char* shot;
};

TEST(SettingsWindowsJourney, PenColoursThenPreferencesOpenFromTheMenu) {
  // In this order: the pen colours refuse to open beside the preferences.
  const Child_Case cases[] = {
      {"Driver Files", "Pen Colours", "PenColour_Child", &pen_colour_window, "pen_colours.png"},
      {"File", "Preferences", "Preferences_Child", &preferences_window, "preferences.png"},
  };
  Journey j;
  j.Run([&](Journey& j) {
    ASSERT_NE(Start_First_Run(j), nullptr);
    for (const Child_Case& c : cases) {
      j.Choose_Menu(c.popup, c.item);
      Window window = j.Wait_For_Class(c.window_class);
      ASSERT_NE(window, nullptr) << c.item;
      EXPECT_EQ(j.On_UI([&c] { return *c.handle; }), window);
      Check_And_Photograph(j, window, c.shot);
    }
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
    Check_And_Photograph(j, profiles, "profile_list.png");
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
    Check_And_Photograph(j, print, "print.png");
    j.Click_Control(print, IDCANCEL);
    j.Wait_Until("the print service to return", [&print_result] { return print_result != -1; });
    Exit_Through_Menu(j);
  });
  EXPECT_EQ(print_result, 1);
}

}  // namespace
}  // namespace journey
