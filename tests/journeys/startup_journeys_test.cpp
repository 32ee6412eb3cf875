// A new user's first run, and leaving through the menu.
#include <gtest/gtest.h>

#include <filesystem>

#include "journey.h"
#include "records/frame_handles.h"
#include "records/frame_names.h"
#include "records/preferences_record.h"

namespace journey {
namespace {

// Start-up without a preferences file warns first, then shows the frame; the file is
// written at exit, before the last question.
void Pass_Missing_Preferences_Box(Journey& j) {
  ASSERT_TRUE(j.Wait_For_Modal("TQ Message"));
  EXPECT_EQ(j.Modal_Text(), "Unable To OPEN Preferences File");
  j.Click_Modal_Button("OK");
}

void Exit_Through_Menu(Journey& j) {
  j.Choose_Menu("File", "Exit");
  ASSERT_TRUE(j.Wait_For_Modal("TQ Message"));
  EXPECT_EQ(j.Modal_Text(), "Last chance to save data !\n\nDO YOU WISH TO EXIT ?");
  j.Click_Modal_Button("Yes");
}

TEST(StartupJourney, NoPreferencesFileShowsTheBoxThenTheFrameAndExitWritesTheFile) {
  Journey j;
  const auto preferences = j.Start_Dir() / PREFERENCES_FILE_NAME;
  const int exit_code = j.Run([&](Journey& j) {
    Pass_Missing_Preferences_Box(j);
    ASSERT_NE(j.Wait_For_Window(FRAME_CAPTION), nullptr);
    EXPECT_TRUE(j.On_UI([] { return frame_window != nullptr; }));
    EXPECT_FALSE(std::filesystem::exists(preferences));
    Exit_Through_Menu(j);
  });
  EXPECT_EQ(exit_code, 0);
  ASSERT_TRUE(std::filesystem::exists(preferences));
  EXPECT_EQ(std::filesystem::file_size(preferences), sizeof(Preferences_Record));
}

}  // namespace
}  // namespace journey
