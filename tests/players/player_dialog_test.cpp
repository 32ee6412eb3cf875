// The player-only dialog's own template and opening: every control the shared engine
// control and the player's own texts need, the labels, and Play's first stage.
#include <gtest/gtest.h>

#include "player_fixture.h"
#include "players/player_dialog.h"

namespace {

class Player_Dialog : public Player_Test {
 protected:
  // Builds the dialog from player_tq_template with its own procedure, so a control left out of the
  // template shows up in these tests.
  void Open_Player() {
    player_dialog = Create_Dialog(player_tq_template, nullptr, &Player_TQ_Dialog_Proc, 0);
    dialog = player_dialog;
    ASSERT_NE(dialog, nullptr);
  }
};

TEST_F(Player_Dialog, TemplateCarriesEveryControlAndOpensIdle) {
  EXPECT_STREQ(player_tq_template.name, "Player_TQ");
  EXPECT_STREQ(player_tq_template.caption, "Player Control");
  EXPECT_EQ(player_tq_template.width, 201);
  EXPECT_EQ(player_tq_template.height, 237);
  // Set before opening, because the opening fills the profile text; of the full path only the last
  // part, "Loft.HIF", is shown.
  std::strcpy(preferences->Last_Project_File, "/home/me/Loft.HIF");
  Open_Player();
  const int ids[] = {PLAYER_INPUT_METER, PLAYER_OUTPUT_METER, PLAYER_PLAY, PLAYER_STOP, PLAYER_GAIN_READOUT,
                 PLAYER_VOLUME, PLAYER_LIN_PH, PLAYER_MIN_PH, PLAYER_PT_TEXT, PLAYER_LT_TEXT,
                 PLAYER_D1_TEXT, PLAYER_FR_TEXT, PLAYER_DEL_TEXT, PLAYER_D2_TEXT, PLAYER_PROFILE_CAPTION,
                 PLAYER_PROFILE_NAME};
  for (int id : ids) EXPECT_NE(Get_Dialog_Item(dialog, id), nullptr) << id;
  const char* labels[9] = {"FL", "CC", "FR", "RL", "SB", "SB2", "RR", "SL", "SR"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Text(PLAYER_FIRST_CHANNEL_LABEL + i), labels[i]);
  EXPECT_EQ(Text(PLAYER_PROFILE_CAPTION), "Profile Loaded:");
  EXPECT_EQ(Text(PLAYER_PROFILE_NAME), "Loft.HIF");
  EXPECT_EQ(Text(PLAYER_DEL_TEXT), "Del=0");
  EXPECT_EQ(Title(), "BBM -6.0dB ");
  EXPECT_EQ(playing_flag.load(), 0);
}

TEST_F(Player_Dialog, PlayChecksAndDefersTheSolveByOneSecond) {
  Open_Player();
  Command(PLAYER_PLAY);
  EXPECT_TRUE(modals.boxes.empty());
  // The clock is not advanced, so the timer stays pending and no start is tried.
  EXPECT_TRUE(Timer_Exists(dialog, PLAYER_TIMER_START));
  // The flag alone stands for running audio, so no engine is needed.
  playing_flag.store(1);
  // The first Play's timer has to go, or the check below could not tell it from one set by the
  // second Play.
  Kill_Timer(dialog, PLAYER_TIMER_START);
  Command(PLAYER_PLAY);  // Play while audio runs does nothing
  EXPECT_FALSE(Timer_Exists(dialog, PLAYER_TIMER_START));
  playing_flag.store(0);
}

}  // namespace
