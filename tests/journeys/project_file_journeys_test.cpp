// Saving a project and opening it again, both through the file dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "journey_steps.h"
#include "records/preferences_record.h"
#include "records/project_record.h"
#include "records/shared_buffers.h"

namespace journey {
namespace {

// Saves the project under a new name, changes the sampling setting in memory, then opens the file
// and waits for the saved setting to return. The save must be complete before the setting changes,
// or the file could hold the changed value.
TEST(ProjectFileJourney, SaveAsThenOpenBringsTheSavedProjectBack) {
  Journey j;
  const auto project = j.Start_Dir() / "Journey Project.HIF";
  std::string remembered;
  j.Run([&](Journey& j) {
    Window frame = Start_First_Run(j);
    ASSERT_NE(frame, nullptr);
    const int saved_rate = j.On_UI([] { return pr_file->TQ_Sampling; });

    j.Choose_Menu("File", "Save Project As");
    j.Enter_File_Name(project);
    // While the file is missing, file_size with an error code returns the largest value instead of
    // throwing, so polling goes on until the full record is there.
    ASSERT_TRUE(j.Wait_Until("the project file", [&] {
      std::error_code e;
      return std::filesystem::file_size(project, e) == sizeof(Project_Record);
    }));

    // What the user changes after saving is what opening the file must undo.
    j.On_UI([saved_rate] { return pr_file->TQ_Sampling = saved_rate == 2 ? 0 : 2; });

    j.Choose_Menu("File", "Open Project File");
    ASSERT_TRUE(j.Wait_For_Modal(TQ_MESSAGE_CAPTION));
    EXPECT_EQ(j.Modal_Text(), "Last chance to save current data !\n\nDO YOU WISH TO LOAD NEW PROJECT ?");
    j.Click_Modal_Button("Yes");
    j.Enter_File_Name(project);
    // A saved 2 was changed to 0, other values to 2, so this cannot pass early.
    ASSERT_TRUE(j.Wait_Until("the project to be loaded", [&] {
      return pr_file->TQ_Sampling == saved_rate;
    }));
    remembered = j.On_UI([] { return std::string(pref_data->Last_Project_File); });
    Exit_Through_Menu(j);
  });
  EXPECT_EQ(remembered, project.string());
}

}  // namespace
}  // namespace journey
