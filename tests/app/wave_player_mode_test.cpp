// The frame's "Wave Player Mode": the playlist editor and the WAV player, each at its slot
// and size, and the frame kept on screen beside them.
#include <gtest/gtest.h>

#include <tuple>

#include "app/frame_commands.h"
#include "frame_fixture.h"
#include "players/playlist_editor.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "records/frame_handles.h"
#include "records/window_placement.h"
#include "resources/wav_player_templates.h"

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
  // Both templates come out larger than their slots' 960 x 459 and 280 x 460 pixels in our
  // fonts; each dialog keeps its template's size, where the slot put it.
  const auto template_size = [](const Dialog_Template& t) {
    return Map_Dialog_Rect(t, {0, 0, t.width, t.height});
  };
  for (auto [dialog, t, slot] : {std::tuple{play_list_dialog, &play_list_template, SLOT_PLAY_LIST},
                                 std::tuple{wave_player_dialog, &wave_player_template, SLOT_WAVE_PLAYER}}) {
    const Rect client = Get_Client_Rect(dialog);
    EXPECT_EQ(client.Width(), template_size(*t).Width()) << t->name;
    EXPECT_EQ(client.Height(), template_size(*t).Height()) << t->name;
    EXPECT_EQ(Get_Window_Rect(dialog).left, window_placement[slot].X) << t->name;
    EXPECT_EQ(Get_Window_Rect(dialog).top, window_placement[slot].Y) << t->name;
  }
  EXPECT_GT(Get_Window_Rect(play_list_dialog).Width(), 960);
  EXPECT_GT(Get_Window_Rect(wave_player_dialog).Width(), 280);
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
