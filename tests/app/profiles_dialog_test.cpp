// The profile list dialog: edits write through at once, Browse keeps its own file per
// profile, and Cancel undoes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "records/preferences_record.h"
#include "app/profile_list_dialog.h"
#include "platform/dialogs.h"
#include "platform/scripted_modals.h"
#include "platform/windows.h"
#include "records/shared_buffers.h"
#include "resources/dialog_templates.h"
#include "support/scoped_global.h"

namespace {

// Runs the profile dialog through scripted modals on a zeroed preferences record, then compares
// the record's paths with what the script typed or browsed. Run queues a script and opens the
// dialog, which blocks until the script presses OK or Cancel. The stored paths are the shared
// state: edits land there while the dialog is open, so how it closes affects only the result.
class Profile_Dialog : public ::testing::Test {
 protected:
  void SetUp() override {
    pref_data = static_cast<Preferences_Record*>(std::calloc(1, sizeof(Preferences_Record)));
  }
  void TearDown() override {
    std::free(pref_data);
  }
  // Profiles count from 1 and the array from 0, so profile 10 is entry 9.
  char* Path(int profile) { return pref_data->Profile_Paths[profile - 1]; }
  LResult Run(std::function<void(Window)> script) {
    modals_.dialog_scripts.push_back(std::move(script));
    return Dialog_Box(profile_file_template, nullptr, ProjectFile_Dialog_Proc, 0);
  }
  static void Press(Window dialog, int id) {
    // Sends the command straight to the dialog procedure, as a button would.
    Send_Message(dialog, MSG_COMMAND, Make_WParam(id, 0),
                 reinterpret_cast<LParam>(Get_Dialog_Item(dialog, id)));
  }
  Scripted_Modals modals_;
  Scoped_Global<Preferences_Record*> saved_{pref_data};
};

TEST_F(Profile_Dialog, ShowsThePathsAndKeepsTypedTextAfterCancel) {
  std::strcpy(Path(1), "/music/one.hif");
  // Fills the whole field, so reading it must stop by size, not at a terminator. The dialog shows
  // two characters fewer than the field holds and writes that shortened, terminated text back,
  // which makes the strlen below valid.
  std::memset(Path(10), 'x', PREFERENCES_PATH_SIZE);  // no terminator
  const LResult result = Run([](Window d) {
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_PROFILE_PATH + 0), "/music/one.hif");
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_PROFILE_PATH + 9).size(), PREFERENCES_PATH_SIZE - 2);
    Set_Dialog_Item_Text(d, ID_PROFILE_PATH + 2, "/typed/three.hif");
    Set_Dialog_Item_Text(d, ID_PROFILE_PATH + 3, "");
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(result, 0);
  EXPECT_STREQ(Path(3), "/typed/three.hif");
  EXPECT_STREQ(Path(4), "");
  EXPECT_EQ(std::strlen(Path(10)), PREFERENCES_PATH_SIZE - 2);
}

TEST_F(Profile_Dialog, BrowseFillsItsOwnProfileAndRemembersTheFile) {
  // Answers are used in order, one per Browse; the empty one stands for a cancelled file dialog.
  modals_.open_answers.push_back(std::string("/p/five.hif"));
  modals_.open_answers.push_back(std::nullopt);
  modals_.open_answers.push_back(std::string("/p/ten.hif"));
  const LResult result = Run([](Window d) {
    Press(d, ID_PROFILE_BROWSE + 4);  // profile 5
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_PROFILE_PATH + 4), "/p/five.hif");
    // Typing changes the stored path but not the file Browse remembers, so the next request still
    // starts from the chosen one.
    Set_Dialog_Item_Text(d, ID_PROFILE_PATH + 4, "/edited.hif");
    Press(d, ID_PROFILE_BROWSE + 4);  // cancelled: nothing changes
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_PROFILE_PATH + 4), "/edited.hif");
    Press(d, ID_PROFILE_BROWSE + 9);  // profile 10
    Press(d, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_STREQ(Path(5), "/edited.hif");
  EXPECT_STREQ(Path(10), "/p/ten.hif");
  // Guards against an index that is off by one, which would put profile 10's file here.
  EXPECT_STREQ(Path(9), "");
  ASSERT_EQ(modals_.open_requests.size(), 3u);
  EXPECT_EQ(modals_.open_requests[1].initial_path, "/p/five.hif")
      << "the second Browse opens on the file chosen the first time";
  EXPECT_EQ(modals_.open_requests[0].filter.at(0).second, "*.hif");
  EXPECT_TRUE(modals_.open_requests[0].prompt_create);
}

}  // namespace
