/*
 * Runs the WAV player through whole playlists by pressing its buttons, moving the virtual clock
 * and stepping the simulated card. Play does not load at once: a timer loads the song, a later
 * step starts the engine threads, and the end of a run leads either to the next load or to the
 * stop clean-up. In these tests the load is done 2000 ms after Play and the threads run by 3000
 * ms; after a song has ended, the next load comes within 1000 ms. song_index moves on when a song
 * loads, so during play it names the following song, and STOP has to step it back.
 */
#include "wav_player_fixture.h"

#include "players/player_hot_keys.h"

namespace {

using Chain = Wav_Player_Test;

constexpr int kSongFrames = 3 * 512 + 100;  // three blocks and a part block

// The two songs differ in sample size, so the 24-bit flag shows that the second load really
// replaced the state of the first.
TEST_F(Chain, Songs_Play_In_Turn_And_The_End_Of_The_List_Stops_At_The_First) {
  List_Song(Sox_Song("one.wav", 48000, 16, 2, kSongFrames));
  List_Song(Sox_Song("two.wav", 48000, 24, 2, kSongFrames));
  Command(PLAYER_PLAY);
  EXPECT_EQ(playing_flag.load(), 1);
  // Play has only armed the load timer at this point; the title and song data follow when the
  // clock moves.
  EXPECT_TRUE(Timer_Exists(player, PLAYER_TIMER_WAV_SONG_LOAD));

  Advance_Virtual_Clock(2000);  // the first song loads
  EXPECT_EQ(Text(ID_WAV_SONG_TITLE), "one.wav");
  // Two channels of 16 bits make 4 bytes a frame, so 1636 frames give "6544 Bytes".
  EXPECT_EQ(Text(PLAYER_D2_TEXT), std::to_string(kSongFrames * 4) + " Bytes");
  // The index already points at the second song, while the editor's title and the selected row
  // still show the one just loaded.
  EXPECT_EQ(song_index, 1);
  EXPECT_EQ(Get_Window_Text(play_list_dialog), "Playlist Editor: Songs Total = 2, Selected = 1");
  EXPECT_EQ(List_View_Get_Next_Selected(playlist_view), 0);
  Advance_Virtual_Clock(1000);  // and starts
  Play_Current_Song_Out();
  EXPECT_EQ(Run_End(), Wav_Run_End::Song_End);
  EXPECT_EQ(playing_flag.load(), 1) << "between songs the player stays in play";
  EXPECT_FALSE(Engine_Threads_Exist()) << "the ended run is joined before the next load";
  EXPECT_EQ(song_data.data, nullptr) << "the song is freed once its run is joined";
  // Half of the 1000 ms gap between songs, so the progress text is read before the next load can
  // replace it.
  Advance_Virtual_Clock(500);
  Pump_Messages();
  EXPECT_EQ(Text(PLAYER_D1_TEXT), "Played=100.0%");

  Advance_Virtual_Clock(500);  // the second song loads
  EXPECT_EQ(Text(ID_WAV_SONG_TITLE), "two.wav");
  EXPECT_EQ(song_24_bit, 1);
  EXPECT_EQ(List_View_Get_Next_Selected(playlist_view), 1);
  Advance_Virtual_Clock(1000);
  Play_Current_Song_Out();

  Advance_Virtual_Clock(1000);  // the end of the list
  // With no third song the index wraps to 0 and the first title is shown again, but playback stops
  // instead of starting over.
  EXPECT_EQ(song_index, 0);
  EXPECT_EQ(Text(ID_WAV_SONG_TITLE), "one.wav");
  EXPECT_EQ(List_View_Get_Next_Selected(playlist_view), 0);
  EXPECT_EQ(Get_Window_Text(play_list_dialog), "Playlist Editor: Songs Total = 2, Selected = 1");
  EXPECT_EQ(playing_flag.load(), 0);
  Advance_Virtual_Clock(200);  // the stop clean-up
  EXPECT_FALSE(Timer_Exists(player, PLAYER_TIMER_WAV_CLEANUP));
  EXPECT_EQ(song_index, 0) << "Play starts from the first song again";

  // Each song was written between one block of silence ahead and one behind, as whole
  // blocks.
  const auto written = Sim_Audio_Sink_Written();
  // A song of 1636 frames fills three blocks and part of a fourth, which is padded to a whole one.
  // With a silent block on each side that makes 6 blocks, or 6144 frames for the two songs.
  EXPECT_EQ(written.Frames(), 2 * 6 * 512);
}

TEST_F(Chain, A_Song_Picked_In_The_Playlist_Ends_The_Playing_One_And_Plays_Next) {
  // Forty blocks keep the first song far from its end, so the run can only end early because of
  // the pick.
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) List_Song(Sox_Song(name, 48000, 16, 2, 40 * 512));
  Command(PLAYER_PLAY);
  Advance_Virtual_Clock(3000);
  ASSERT_TRUE(Engine_Threads_Exist());
  ASSERT_TRUE(Eventually([] { return Sim_Audio_Stats(Audio_Direction::Render).running; }));
  Sim_Audio_Step(1);
  Sim_Audio_Wait_Render_Filled(2000);
  // The render thread has answered that period and made its next block: the pick below is
  // seen at the next period.
  ASSERT_TRUE(Eventually([] { return wav_run_status.frame.load() >= 2; }));

  // Both steps are needed to imitate a user: the row is selected first and then the click
  // notification is sent, as the list view would send it to its parent.
  List_View_Select(playlist_view, 2);
  List_View_Activate click{{playlist_view, ID_PLAYLIST_VIEW, NOTIFY_CLICK}, 2, 0};
  // The notification travels as a pointer to a local variable, which works because Send_Message
  // returns only after the dialog has handled it.
  Send_Message(play_list_dialog, MSG_NOTIFY, ID_PLAYLIST_VIEW, reinterpret_cast<LParam>(&click));
  EXPECT_EQ(song_index, 2);
  EXPECT_EQ(new_song_request.load(), 1);

  // A limit of 5 periods is far below the song's 40 blocks, so a run that missed the request would
  // fail here and not play on to a normal end.
  Play_Current_Song_Out(5);
  EXPECT_EQ(Run_End(), Wav_Run_End::Song_Picked);
  Advance_Virtual_Clock(1000);
  EXPECT_EQ(Text(ID_WAV_SONG_TITLE), "c.wav");
  EXPECT_EQ(new_song_request.load(), 0) << "the load takes the request";
  // Row 2 was loaded, so the index is now 3, one past the last song; the wrap to 0 is left to the
  // next load.
  EXPECT_EQ(song_index, 3);
}

// The card is never stepped here, so the render thread is waiting on it when STOP arrives. The run
// must still end without another period.
TEST_F(Chain, Stop_While_A_Song_Plays_Returns_To_That_Song) {
  List_Song(Sox_Song("a.wav", 48000, 16, 2, 40 * 512));
  List_Song(Sox_Song("b.wav", 48000, 16, 2, 40 * 512));
  Command(PLAYER_PLAY);
  Advance_Virtual_Clock(3000);
  ASSERT_TRUE(Engine_Threads_Exist());
  EXPECT_EQ(song_index, 1);
  Command(PLAYER_STOP);
  EXPECT_EQ(playing_flag.load(), 0);
  ASSERT_TRUE(Eventually([] { return Run_End() == Wav_Run_End::Stopped; }))
      << "STOP wakes the render thread's wait on the card";
  // STOP clears playing_flag at once, but joining the threads and freeing the song are left to the
  // clean-up timer, which this advance lets fire.
  Advance_Virtual_Clock(200);
  EXPECT_FALSE(Engine_Threads_Exist());
  EXPECT_EQ(song_data.data, nullptr);
  EXPECT_EQ(song_index, 0);
  Pump_Messages();  // the run's end message changes nothing after STOP
  EXPECT_FALSE(Timer_Exists(player, PLAYER_TIMER_WAV_SONG_LOAD));
}

// STOP steps back to the song that was playing once: the shared clean-up takes no second
// step, so a STOP during the second song returns to the second, not the first.
TEST_F(Chain, Stop_During_The_Second_Song_Returns_To_The_Second) {
  List_Song(Sox_Song("a.wav", 48000, 16, 2, kSongFrames));
  List_Song(Sox_Song("b.wav", 48000, 16, 2, 40 * 512));
  // The third song tells the possible mistakes apart: with no step back Play would load c.wav,
  // with two steps a.wav, and b.wav appears only after exactly one.
  List_Song(Sox_Song("c.wav", 48000, 16, 2, kSongFrames));
  Command(PLAYER_PLAY);
  Advance_Virtual_Clock(3000);
  Play_Current_Song_Out();
  Advance_Virtual_Clock(2000);  // the second song loads and starts
  ASSERT_TRUE(Engine_Threads_Exist());
  EXPECT_EQ(Text(ID_WAV_SONG_TITLE), "b.wav");
  // The index is 2 while the second song, at slot 1, is playing; STOP takes it back to 1.
  EXPECT_EQ(song_index, 2);
  Command(PLAYER_STOP);
  Advance_Virtual_Clock(200);
  EXPECT_FALSE(Timer_Exists(player, PLAYER_TIMER_WAV_CLEANUP));
  EXPECT_EQ(song_index, 1);
  EXPECT_EQ(pr_file->Master_Volume, 9) << "the shared clean-up ran";
  EXPECT_EQ(Text(PLAYER_FIRST_CHANNEL_LABEL), "FL");

  Command(PLAYER_PLAY);  // and Play takes it up again
  Advance_Virtual_Clock(2000);
  EXPECT_EQ(Text(ID_WAV_SONG_TITLE), "b.wav");
  EXPECT_EQ(song_index, 2);
}

// STOP before the first load: nothing was loaded, so nothing is stepped back.
TEST_F(Chain, Stop_Before_The_First_Load_Keeps_The_Chosen_Song) {
  List_Song(Sox_Song("a.wav", 48000, 16, 2, kSongFrames));
  List_Song(Sox_Song("b.wav", 48000, 16, 2, kSongFrames));
  // The second song is chosen so that a wrong step back would show as 0.
  song_index = 1;
  Command(PLAYER_PLAY);
  Advance_Virtual_Clock(500);
  Command(PLAYER_STOP);
  // Runs well past the time at which the load would have come, so a timer left alive would be
  // noticed.
  Advance_Virtual_Clock(3000);
  EXPECT_EQ(song_index, 1);
  EXPECT_EQ(song_data.data, nullptr);
}

TEST_F(Chain, Stop_During_A_Pending_Load_Loads_Nothing) {
  List_Song(Sox_Song("a.wav", 48000, 16, 2, kSongFrames));
  Command(PLAYER_PLAY);
  Advance_Virtual_Clock(1000);
  Command(PLAYER_STOP);
  Advance_Virtual_Clock(3000);
  EXPECT_EQ(song_data.data, nullptr);
  EXPECT_FALSE(Engine_Threads_Exist());
  EXPECT_EQ(song_index, 0);
  EXPECT_EQ(playing_flag.load(), 0);
  // Null song data alone would prove little, since STOP also frees a loaded song. The empty title
  // shows that the load never ran.
  EXPECT_EQ(Text(ID_WAV_SONG_TITLE), "");
}

TEST_F(Chain, A_Song_That_Fails_To_Load_Says_Why_And_Stops) {
  struct Case {
    const char* name;
    std::string path;
    const char* text;
    std::uint32_t style;
  };
  const std::string not_wav = dir.File("text.wav");
  // Twelve bytes with WAVE in its usual place; only the first tag differs from RIFF, so the
  // refusal must come from that tag.
  records_test::Write_Bytes(not_wav, "RIFX1234WAVE", 12);
  const Case cases[] = {
      {"moved away", dir.File("gone.wav"), "Failed to open WAV file 2", WARNING_BOX},
      {"not RIFF", not_wav, "Not a WAV-audio file", MB_OK},
      {"8 bits", Sox_Song("eight.wav", 48000, 8, 2, 512), "Bits Per Channel = 8", MB_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list and the recorded boxes are emptied for each case, so one song and one message
    // belong to it alone.
    Reset_Playlist(playlist);
    List_Song(c.path);
    modals.boxes.clear();
    Command(PLAYER_PLAY);
    Advance_Virtual_Clock(2000);
    // A fatal check, because the lines below read the first box and there may be none.
    ASSERT_EQ(modals.boxes.size(), 1u);
    EXPECT_EQ(modals.boxes[0].text, c.text);
    EXPECT_EQ(modals.boxes[0].style, c.style);
    EXPECT_EQ(playing_flag.load(), 0) << "the player does not stay in play with nothing playing";
    // Lets the clean-up finish, so that the next case can press Play on a stopped player. It also
    // passes the moment when the engine would have started.
    Advance_Virtual_Clock(1200);
    EXPECT_FALSE(Engine_Threads_Exist());
    EXPECT_EQ(pr_file->TQ_Sampling, 1) << "nothing of a refused song is applied";
  }
}

TEST_F(Chain, A_Song_At_Another_Rate_Plays_With_Banks_Built_For_Its_Rate) {
  List_Song(Sox_Song("cd.wav", 44100, 16, 2, kSongFrames));
  Command(PLAYER_PLAY);
  // Play itself still works with the 48000 Hz grid from SetUp; the rate changes when the song
  // loads and its format is known.
  EXPECT_EQ(grid_sampling_rate, 48000);
  Advance_Virtual_Clock(2000);
  EXPECT_EQ(pr_file->TQ_Sampling, 0);
  EXPECT_EQ(grid_sampling_rate, 44100);
  // The grid step is the rate divided by eight blocks: 44100 / 4096 is about 10.77 Hz, against
  // 11.72 Hz at 48000.
  EXPECT_FLOAT_EQ(bin_freq_grid[1], 44100.0f / (8 * 512));
  Advance_Virtual_Clock(1000);
  ASSERT_TRUE(Engine_Threads_Exist());
  ASSERT_TRUE(Eventually([] { return Sim_Audio_Stats(Audio_Direction::Render).running; }));
  EXPECT_EQ(Sim_Audio_Stats(Audio_Direction::Render).sample_rate, 44100);
}

// The layout starts at 0 and the sampling setting at the value for another rate, so both final
// values must come from the load.
TEST_F(Chain, A_Six_Channel_Song_Sets_The_Six_Input_Layout) {
  pr_file->TQ_Sampling = 0;  // another rate than the song's that Play accepts with 512-frame blocks
  List_Song(Sox_Song("six.wav", 48000, 24, 6, kSongFrames));
  Command(PLAYER_PLAY);
  Advance_Virtual_Clock(2000);
  EXPECT_EQ(input_layout, 3);
  EXPECT_EQ(song_24_bit, 1);
  EXPECT_EQ(pr_file->TQ_Sampling, 1);
  Advance_Virtual_Clock(1000);
  Play_Current_Song_Out();
  EXPECT_EQ(Run_End(), Wav_Run_End::Song_End);
}

TEST_F(Chain, A_Card_That_Cannot_Be_Opened_Ends_Playback_With_The_Error_Title) {
  List_Song(Sox_Song("a.wav", 48000, 16, 2, kSongFrames));
  List_Song(Sox_Song("b.wav", 48000, 16, 2, kSongFrames));
  // The fault is set before Play but bites only when the run opens the card, after the song has
  // loaded normally.
  Sim_Audio_Fault_Device_In_Use(Audio_Direction::Render);
  Command(PLAYER_PLAY);
  Advance_Virtual_Clock(3000);
  ASSERT_TRUE(Eventually([] { return Run_End() != Wav_Run_End::Running; }));
  // The run ends on its own thread; the title changes when the player takes the message about it.
  Take_End_Message();
  EXPECT_EQ(Get_Window_Text(player), "RENDERING ERROR - RESTART");
  EXPECT_EQ(playing_flag.load(), 0);
  // Twice the usual gap between songs, so a second song that was still going to be tried would
  // have armed its timer or started threads.
  Advance_Virtual_Clock(2000);
  EXPECT_FALSE(Timer_Exists(player, PLAYER_TIMER_WAV_SONG_LOAD)) << "the next song is not tried";
  EXPECT_FALSE(Engine_Threads_Exist());
}

// Play is accepted with nothing listed; the first load finds no song and stops the player, leaving
// the index at 0.
TEST_F(Chain, An_Empty_Playlist_Stops_At_Once_On_The_First_Load) {
  Command(PLAYER_PLAY);
  Advance_Virtual_Clock(2000);
  EXPECT_EQ(playing_flag.load(), 0);
  EXPECT_EQ(song_index, 0);
  EXPECT_EQ(Get_Window_Text(play_list_dialog), "Playlist Editor: Songs Total = 0, Selected = 1");
  Advance_Virtual_Clock(200);
  EXPECT_FALSE(Engine_Threads_Exist());
}

// The clock does not move between the close and the checks, so closing must join the threads and
// free the song itself, without relying on the clean-up timer.
TEST_F(Chain, Closing_The_Player_While_It_Plays_Ends_The_Run_And_Frees_The_Song) {
  List_Song(Sox_Song("a.wav", 48000, 16, 2, 40 * 512));
  Command(PLAYER_PLAY);
  Advance_Virtual_Clock(3000);
  ASSERT_TRUE(Engine_Threads_Exist());
  Send_Message(player, MSG_CLOSE, 0, 0);
  EXPECT_FALSE(Engine_Threads_Exist());
  EXPECT_EQ(song_data.data, nullptr);
  EXPECT_EQ(play_list_dialog, nullptr) << "the editor goes with the player";
  EXPECT_EQ(playlist_view, nullptr);
  EXPECT_EQ(wave_player_dialog, nullptr);
  EXPECT_EQ(capture_buffer, nullptr);
  EXPECT_EQ(output_frames, nullptr);
  EXPECT_EQ(player_hook, nullptr);
  EXPECT_FALSE(Is_Window(player));
  // The window is gone, so the fixture's copy of its handle is dropped. TearDown tests
  // wave_player_dialog, already null here, and sends no second close.
  player = nullptr;
}

}  // namespace
