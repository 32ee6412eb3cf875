// The auto-start chain on the virtual clock: the channel buttons reach the design dialog in
// the order of the configuration, 500 ms apart, then Play, then the title.
#include <cstring>

#include "app/auto_start_chain.h"
#include "auto_start_orders.h"
#include "frame_fixture.h"

namespace frame_test {
namespace {

class Auto_Start_Test : public Frame_Fixture {
 protected:
  void SetUp() override {
    Frame_Fixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(Start_On_Defaults());
    cad_dialog = Stand_In_Dialog();
    received_commands.clear();
  }
  // Arms the chain as a project open does and runs the clock well past its end.
  std::vector<Received_Command> Run_Chain(int type) {
    pr_file->Configuration_Type = type;
    received_commands.clear();
    // Only the first timer is armed here; the later steps have to come from the chain itself.
    Set_Timer(frame_window, TIMER_AUTO_START_FIRST_BUTTON, AUTO_START_STEP_MS);
    const std::uint64_t start = Virtual_Clock_Now_Ms();
    // The longest order has 10 buttons and ends at 5000 ms; 12 steps reach 6000 ms, so a surplus
    // press would still be caught.
    for (int step = 0; step < 12; ++step) Advance_Virtual_Clock(AUTO_START_STEP_MS);
    std::vector<Received_Command> got = received_commands;
    // The clock keeps running from one run to the next, so times are made relative to the arming
    // of the timer.
    for (auto& r : got) r.at_ms -= start;
    return got;
  }
};

TEST_F(Auto_Start_Test, PressesButtonsInOrderHalfASecondApartThenPlay) {
  const auto& expected = kAutoStartOrders;
  for (int type = 0; type < 7; ++type) {
    const std::vector<Received_Command> got = Run_Chain(type);
    std::vector<int> ids;
    for (std::size_t i = 0; i < got.size(); ++i) {
      ids.push_back(got[i].id);
      EXPECT_EQ(got[i].window, cad_dialog);
      // The first button comes one full step after arming: index 0 at 500 ms, index 9 at 5000 ms.
      EXPECT_EQ(got[i].at_ms, 500 * (i + 1)) << "type " << type << " step " << i;
    }
    // Comparing whole vectors also catches a missing or surplus button.
    EXPECT_EQ(ids, expected[type]) << "type " << type;
  }
}

TEST_F(Auto_Start_Test, PlaySetsTheTitleAndReachesAnOpenPlayer) {
  Set_Last_Project_File("/projects/Den.HIF");
  // With a player open, Play goes out twice, first to the design dialog and then to the player.
  player_dialog = Stand_In_Dialog();
  const std::vector<Received_Command> got = Run_Chain(0);
  ASSERT_EQ(got.size(), 4u);  // FL, FR, Play to the design dialog, Play to the player
  EXPECT_EQ(got[2].window, cad_dialog);
  EXPECT_EQ(got[3].window, player_dialog);
  EXPECT_EQ(got[3].id, 5000);
  EXPECT_EQ(Get_Window_Text(frame_window), "Tessaline V10.0 - Marlex - /projects/Den.HIF");
  // The loop relies on the timer ids from LOAD to PLAY being consecutive; none may still be
  // running once Play has been pressed.
  for (int timer = TIMER_AUTO_START_LOAD; timer <= TIMER_AUTO_START_PLAY; ++timer)
    EXPECT_FALSE(Timer_Exists(frame_window, timer)) << timer;
}

TEST_F(Auto_Start_Test, ClosedDesignDialogMakesTheChainPressNothing) {
  // The handle is kept aside because clearing cad_dialog, which is how the chain sees a closed
  // dialog, would otherwise lose the window to destroy at the end.
  Window dialog = cad_dialog;
  cad_dialog = nullptr;
  EXPECT_TRUE(Run_Chain(1).empty());
  Destroy_Window(dialog);
}

TEST_F(Auto_Start_Test, UnknownConfigurationEndsAfterTheFirstButton) {
  // Type 9 lies outside 0..6. The first button, 20001, is common to every configuration and is
  // still pressed; the chain then stops without reaching Play.
  const std::vector<Received_Command> got = Run_Chain(9);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, 20001);
}

TEST_F(Auto_Start_Test, LoadRefusesAFileOfTheWrongSize) {
  const std::string path = (dir / "Short.HIF").string();
  FILE* file = std::fopen(path.c_str(), "wb");
  std::fputs("short", file);
  std::fclose(file);
  Set_Last_Project_File(path.c_str());
  pr_file->Configuration_Type = 2;
  // Sending the timer message directly runs the load step at once and gives access to its result:
  // 1 after a refused file, 0 after a missing one.
  EXPECT_EQ(Send_Message(frame_window, MSG_TIMER, TIMER_AUTO_START_LOAD, 0), 1);
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, "This Project File Is Not recognized");
  EXPECT_EQ(pr_file->Configuration_Type, 2);  // nothing of the file was taken
  // A refused file must not start the chain, so the first button's timer stays unarmed.
  EXPECT_FALSE(Timer_Exists(frame_window, TIMER_AUTO_START_FIRST_BUTTON));
}

TEST_F(Auto_Start_Test, LoadOfAMissingFileReturnsZero) {
  Set_Last_Project_File("/no/such/Project.HIF");
  EXPECT_EQ(Send_Message(frame_window, MSG_TIMER, TIMER_AUTO_START_LOAD, 0), 0);
  ASSERT_EQ(modals.boxes.size(), 1u);
  // For a missing file the message is the bare path, unlike the sentence shown for a file of the
  // wrong size.
  EXPECT_EQ(modals.boxes[0].text, "/no/such/Project.HIF");
  EXPECT_EQ(Send_Message(frame_window, MSG_TIMER, 4242, 0), 1);  // other timers: 1
}

}  // namespace
}  // namespace frame_test
