// Leaving the program: refused while audio runs, the preferences written before the
// question, No keeps the program running, Yes ends the loop and releases once.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/frame_commands.h"
#include "app/shutdown.h"
#include "records/window_placement.h"
#include "frame_fixture.h"

namespace frame_test {
namespace {

// Starts the frame on default preferences and then deletes the file, so a file found later must
// have been written on the way out.
class Shutdown_Test : public Frame_Fixture {
 protected:
  void SetUp() override {
    Frame_Fixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(Start_On_Defaults());
    std::filesystem::remove(Preferences_Path());
  }
};

TEST_F(Shutdown_Test, CloseWhilePlayingDoesNothing) {
  playing_flag = 1;
  // A result of 1 means the close was refused. Both ways out, the close message and the Exit
  // command, must give it without a box, a beep or a file.
  EXPECT_EQ(Send_Message(frame_window, MSG_CLOSE, 0, 0), 1);
  EXPECT_EQ(Command(CMD_EXIT), 1);
  EXPECT_TRUE(modals.boxes.empty());
  EXPECT_EQ(modals.beeps, 0);
  EXPECT_FALSE(std::filesystem::exists(Preferences_Path()));
  EXPECT_TRUE(Is_Window(frame_window));
  EXPECT_FALSE(Quit_Requested());
}

TEST_F(Shutdown_Test, TheCloseBoxAsksTheSameQuestion) {
  // The answer is queued before the message is sent, because the box takes it while the close is
  // being handled.
  modals.box_answers = {IDNO};
  Send_Message(frame_window, MSG_SYSCOMMAND, SYSCOMMAND_CLOSE, 0);
  Pump_Messages();
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, "Last chance to save data !\n\nDO YOU WISH TO EXIT ?");
  EXPECT_TRUE(Is_Window(frame_window));
}

TEST_F(Shutdown_Test, ExitAnsweredNoKeepsRunningWithPreferencesWritten) {
  // Four different numbers, so a swapped field or a wrong slot would show in the file.
  window_placement[SLOT_SPL_PLOTTING] = {12, 34, 400, 300};
  modals.box_answers = {IDNO};
  // Returns 0 although the answer was No; the refusal while playing is what gives 1.
  EXPECT_EQ(Send_Message(frame_window, MSG_CLOSE, 0, 0), 0);
  Pump_Messages();

  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, "Last chance to save data !\n\nDO YOU WISH TO EXIT ?");
  EXPECT_EQ(modals.boxes[0].caption, "TQ Message");
  EXPECT_EQ(modals.boxes[0].style, static_cast<std::uint32_t>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(modals.beeps, 1);
  EXPECT_TRUE(Is_Window(frame_window));
  EXPECT_FALSE(Quit_Requested());

  // The file already holds the current rectangles.
  std::ifstream file(Preferences_Path(), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(file), {}};
  // Checked before the copy below, so that the offset into the bytes stays within them.
  ASSERT_EQ(bytes.size(), kPreferencesFileSize);
  Window_Rect stored;
  // The rectangle sits at the start of the array plus the slot index times the size of one
  // rectangle. Copying it out avoids any alignment demand on the string's bytes.
  std::memcpy(&stored, bytes.data() + Window_Placements_Offset() +
                           SLOT_SPL_PLOTTING * sizeof(Window_Rect),
              sizeof stored);
  EXPECT_EQ(stored.X, 12);
  EXPECT_EQ(stored.Y, 34);
  EXPECT_EQ(stored.Width, 400);
  EXPECT_EQ(stored.Height, 300);
}

TEST_F(Shutdown_Test, ExitCommandAnsweredYesEndsTheLoopAndReleasesOnce) {
  modals.box_answers = {IDYES};
  EXPECT_EQ(Command(CMD_EXIT), 0);
  int exit_code = -1;
  // Asking also takes the request away, which lets the last check of this test detect a second
  // quit. The exit code starts at -1, so 0 shows that it was really set.
  EXPECT_TRUE(Quit_Requested(&exit_code));
  EXPECT_EQ(exit_code, 0);
  // The frame lives until the loop has ended; the release then runs once.
  EXPECT_TRUE(Is_Window(frame_window));
  Finish_Tessaline();
  EXPECT_EQ(frame_window, nullptr);
  EXPECT_EQ(main_menu, nullptr);
  Finish_Tessaline();  // harmless a second time
  Pump_Messages();
  EXPECT_FALSE(Quit_Requested());  // destroying the frame posted no second quit
}

TEST_F(Shutdown_Test, UnwritablePreferencesAreReportedAndTheQuestionStillAsked) {
  // With its directory gone the preferences file cannot be created, which forces the write to
  // fail.
  std::filesystem::remove_all(dir);  // the start directory is gone
  EXPECT_EQ(Send_Message(frame_window, MSG_CLOSE, 0, 0), 0);
  ASSERT_EQ(modals.boxes.size(), 2u);
  // rfind at position 0 tests how the text begins, leaving the rest of the message open.
  EXPECT_EQ(modals.boxes[0].text.rfind("Unable To SAVE Preferences File", 0), 0u);
  EXPECT_EQ(modals.boxes[0].owner, frame_window);
  EXPECT_EQ(modals.boxes[1].text, "Last chance to save data !\n\nDO YOU WISH TO EXIT ?");
}

TEST_F(Shutdown_Test, DestroyingTheFrameEndsTheLoop) {
  // Bypasses the close handling, so no question is asked. The frame clears its own handle and the
  // quit request follows, unlike in Finish_Tessaline, which leaves none behind.
  Destroy_Window(frame_window);
  EXPECT_EQ(frame_window, nullptr);
  Pump_Messages();
  EXPECT_TRUE(Quit_Requested());
}

}  // namespace
}  // namespace frame_test
