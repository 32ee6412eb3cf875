// A new user's first run, and leaving through the menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>

#include "journey_steps.h"
#include "records/frame_handles.h"
#include "records/frame_names.h"
#include "records/preferences_record.h"

namespace journey {
namespace {

// Checks the order of a first start: message box, then frame, then a preferences file written on
// exit. The second test runs twice in one Journey, so the later run finds that file and must show
// no box.
TEST(StartupJourney, NoPreferencesFileShowsTheBoxThenTheFrameAndExitWritesTheFile) {
  Journey j;
  const auto preferences = j.Start_Dir() / PREFERENCES_FILE_NAME;
  const int exit_code = j.Run([&](Journey& j) {
    ASSERT_TRUE(j.Wait_For_Modal(TQ_MESSAGE_CAPTION));
    EXPECT_EQ(j.On_UI([] { return Journey::Find_Window(FRAME_CAPTION); }), nullptr)
        << "the frame is shown only after the box";
    Pass_Missing_Preferences_Box(j);
    ASSERT_NE(j.Wait_For_Window(FRAME_CAPTION), nullptr);
    EXPECT_TRUE(j.On_UI([] { return frame_window != nullptr; }));
    // Absent here and present after the run, the file can only come from the exit.
    EXPECT_FALSE(std::filesystem::exists(preferences));
    Exit_Through_Menu(j);
  });
  EXPECT_EQ(exit_code, 0);
  ASSERT_TRUE(std::filesystem::exists(preferences));
  EXPECT_EQ(std::filesystem::file_size(preferences), sizeof(Preferences_Record));
}

TEST(StartupJourney, SecondRunReadsThePreferencesWithoutABox) {
  Journey j;
  j.Run([](Journey& j) {
    ASSERT_NE(Start_First_Run(j), nullptr);
    Exit_Through_Menu(j);
  });
  // Starts true, so a second run cut short before the check also fails the test.
  bool box_seen = true;
  const int exit_code = j.Run([&](Journey& j) {
    ASSERT_NE(j.Wait_For_Window(FRAME_CAPTION), nullptr);
    box_seen = j.On_UI([] { return QApplication::activeModalWidget() != nullptr; });
    Exit_Through_Menu(j);
  });
  EXPECT_FALSE(box_seen);
  EXPECT_EQ(exit_code, 0);
}

}  // namespace
}  // namespace journey
