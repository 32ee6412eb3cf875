// The frame's "Wave Player Mode": the playlist editor and the WAV player, each at its slot
// and size, and the frame kept on screen beside them.
#include <gtest/gtest.h>

#include "app/frame_commands.h"
#include "frame_fixture.h"
#include "players/playlist_editor.h"
#include "platform/windows.h"
#include "records/frame_handles.h"

namespace frame_test {
namespace {

class Wave_Player_Mode_Test : public Frame_Fixture {
 protected:
  void SetUp() override {
    Frame_Fixture::SetUp();
    Stand_In_Class("SPL_Plotting");
    Stand_In_Class("Splitter1");
    ASSERT_NO_FATAL_FAILURE(Start_On_Defaults());
  }
};

TEST_F(Wave_Player_Mode_Test, Opens_The_Editor_And_The_Player_At_Their_Sizes) {
  Command(CMD_WAVE_PLAYER_MODE);
  ASSERT_NE(play_list_dialog, nullptr);
  ASSERT_NE(wave_player_dialog, nullptr);
  EXPECT_EQ(Get_Window_Rect(play_list_dialog).Width(), 960);
  EXPECT_EQ(Get_Window_Rect(play_list_dialog).Height(), 459);
  EXPECT_EQ(Get_Window_Rect(wave_player_dialog).Width(), 280);
  EXPECT_EQ(Get_Window_Rect(wave_player_dialog).Height(), 460);
  EXPECT_EQ(Get_Window_Text(play_list_dialog), "Playlist Editor: Songs Total = 0, Selected = 1");
  EXPECT_NE(playlist_view, nullptr);

  Command(CMD_WAVE_PLAYER_MODE);  // again: the two are not opened twice
  EXPECT_TRUE(Is_Window(wave_player_dialog));
}

TEST_F(Wave_Player_Mode_Test, The_Frame_Stays_Inside_The_Work_Area) {
  const Rect before = Get_Window_Rect(frame_window);
  Move_Window(frame_window, -1000, -55, before.Width(), before.Height(), true);
  ASSERT_LT(Get_Window_Rect(frame_window).left, 0) << "the frame is off screen to begin with";
  Command(CMD_WAVE_PLAYER_MODE);
  ASSERT_NE(wave_player_dialog, nullptr);
  const Rect frame = Get_Window_Rect(frame_window);
  const Rect area = Get_Work_Area();
  EXPECT_GE(frame.left, area.left);
  EXPECT_GE(frame.top, area.top);
}

TEST_F(Wave_Player_Mode_Test, Refused_While_Playing) {
  playing_flag = 1;
  EXPECT_EQ(Command(CMD_WAVE_PLAYER_MODE), 1);
  EXPECT_EQ(wave_player_dialog, nullptr);
  EXPECT_EQ(play_list_dialog, nullptr);
  playing_flag = 0;
}

}  // namespace
}  // namespace frame_test
