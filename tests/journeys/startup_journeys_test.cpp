// A new user's first run, and leaving through the menu.
#include <gtest/gtest.h>

#include <filesystem>

#include "journey_steps.h"
#include "records/frame_handles.h"
#include "records/frame_names.h"
#include "records/preferences_record.h"

namespace journey {
namespace {

TEST(StartupJourney, NoPreferencesFileShowsTheBoxThenTheFrameAndExitWritesTheFile) {
  Journey j;
  const auto preferences = j.Start_Dir() / PREFERENCES_FILE_NAME;
  const int exit_code = j.Run([&](Journey& j) {
    ASSERT_NE(Start_First_Run(j), nullptr);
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
