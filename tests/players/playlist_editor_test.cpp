/*
 * Drives the playlist editor with the commands and list clicks a user would cause, then compares
 * the playlist record, the visible rows, the window title and the recorded message boxes. Answers
 * for the file dialogs are queued in modals before the command that needs them, and a dialog that
 * finds no answer counts as cancelled. The selection lives in song_index, counted from 0, while
 * the title shows it counted from 1. The song text test stands apart and needs no dialog.
 */
#include "wav_player_fixture.h"
#include "players/song_texts.h"

namespace {

using Editor = Wav_Player_Test;

// Reads the visible row rather than the record, so a check through it also proves that the view
// was refreshed. A blank slot reads as a single space.
std::string Cell(int row, int column) { return List_View_Get_Text(playlist_view, row, column); }

void Editor_Command(int id) {
  Send_Message(play_list_dialog, MSG_COMMAND, Make_WParam(id, BUTTON_CLICKED), 0);
}

// Clears the selection first so that the given row is the only one selected, then sends the click
// notification itself. A row of -1 leaves nothing selected. The notification may live on the stack
// because the send returns only after it has been handled.
void Click_Row(int row) {
  List_View_Select(playlist_view, -1);
  if (row >= 0) List_View_Select(playlist_view, row);
  List_View_Activate click{{playlist_view, ID_PLAYLIST_VIEW, NOTIFY_CLICK}, row, 0};
  Send_Message(play_list_dialog, MSG_NOTIFY, ID_PLAYLIST_VIEW, reinterpret_cast<LParam>(&click));
}

// Length comes from the data bytes and size from the file size, which is why the second row can
// pair a file of 1.00Mb with over an hour of sound. In the first row 10584000 / (44100 * 4) = 60
// seconds, and 44100 * 16 * 2 / 1000 = 1411.2kbps. In the second, 288000 bytes a second for 3700
// seconds gives 01:01:40.
TEST(Song_Texts, Texts_Name_The_Real_Format_And_Length) {
  struct Case {
    int rate, bits, channels;
    std::uint64_t file_size, data_bytes;
    const char* length;
    const char* size;
    const char* type;
    const char* bit_rate;
  };
  const Case cases[] = {
      {44100, 16, 2, 10584044, 10584000, "00:01:00", "10.58Mb", "2CH 16/44.1 WAV", "1411.2kbps"},
      {48000, 24, 2, 1000044, 288000 * 3700, "01:01:40", "1.00Mb", "2CH 24/48 WAV", "2304.0kbps"},
      {96000, 24, 6, 1728044, 1728000, "00:00:01", "1.73Mb", "6CH 24/96 WAV", "13824.0kbps"},
      {96000, 16, 2, 44, 0, "00:00:00", "0.00Mb", "2CH 16/96 WAV", "3072.0kbps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Wav_Song_Header h;
    h.format.sample_rate = c.rate;
    h.format.bits_per_sample = c.bits;
    h.format.channels = c.channels;
    // Bytes per frame over all channels: 2 * 16 / 8 = 4 for CD format, 6 * 24 / 8 = 18 for the
    // six-channel row.
    h.format.block_align = c.channels * c.bits / 8;
    h.file_size = c.file_size;
    h.data_bytes = c.data_bytes;
    const Song_Texts t = Describe_Song(h);
    EXPECT_EQ(t.length, c.length);
    EXPECT_EQ(t.size, c.size);
    EXPECT_EQ(t.type, c.type);
    EXPECT_EQ(t.bit_rate, c.bit_rate);
  }
}

TEST_F(Editor, Opens_On_The_Whole_List_With_Six_Columns) {
  EXPECT_EQ(List_View_Get_Count(playlist_view), PLAYLIST_SLOTS);
  // With no songs listed the title still says 1, because song_index 0 is shown counted from 1.
  EXPECT_EQ(Get_Window_Text(play_list_dialog), "Playlist Editor: Songs Total = 0, Selected = 1");
  EXPECT_EQ(Cell(0, 0), " ");
  EXPECT_EQ(List_View_Get_Next_Selected(playlist_view), 0);
}

TEST_F(Editor, Add_Song_Lists_The_File_From_Its_Header_And_Changes_No_Engine_State) {
  // The mixed-case ending shows that the extension check ignores case. 2 * 44100 frames at 44100 a
  // second make the two seconds expected below.
  const std::string path = Sox_Song("Song One.WaV", 44100, 16, 2, 2 * 44100);
  modals.open_answers.push_back(path);
  Editor_Command(ID_PLAYLIST_ADD);
  ASSERT_EQ(modals.open_requests.size(), 1u);
  EXPECT_EQ(modals.open_requests[0].filter.at(0).second, "*.wav");
  // The hot keys are held off while this flag is set, so it has to be back at 0 once the file
  // dialog closes.
  EXPECT_EQ(modal_dialog_open, 0);
  ASSERT_TRUE(modals.boxes.empty()) << modals.boxes[0].text;
  EXPECT_EQ(playlist.Song_Count, 1);
  EXPECT_EQ(playlist.Next_Song_Slot, 1);
  EXPECT_EQ(Cell(0, 0), "Song One.WaV");
  EXPECT_EQ(Cell(0, 1), "00:00:02");
  EXPECT_EQ(Cell(0, 3), "2CH 16/44.1 WAV");
  EXPECT_EQ(Cell(0, 4), "1411.2kbps");
  EXPECT_EQ(Cell(0, 5), path);
  // 88200 frames of 4 bytes plus the 44-byte header make 352844.
  EXPECT_EQ(playlist.Songs[0].Song_File_Size, 2 * 44100 * 4 + 44);
  EXPECT_EQ(Get_Window_Text(play_list_dialog), "Playlist Editor: Songs Total = 1, Selected = 1");
  // Listing a song only describes it. The sampling, layout and sample width settings must not
  // follow its format yet.
  EXPECT_EQ(pr_file->TQ_Sampling, 1);
  EXPECT_EQ(input_layout, 0);
  EXPECT_EQ(song_24_bit, 0);
}

// Each refusal must show exactly one box and write nothing into slot 0, so the count, the stored
// size and the visible cell are all checked.
TEST_F(Editor, Add_Song_Refusals_Leave_The_List_As_It_Was) {
  struct Case {
    const char* name;
    std::string path;
    const char* text;
  };
  // This file exists and can be opened, so only its name can be the reason for the refusal.
  const std::string wave = dir.File("song.wave");
  records_test::Write_Bytes(wave, "x", 1);
  const Case cases[] = {
      {"name", wave, nullptr},
      {"missing", dir.File("gone.wav"), "Failed to open file"},
      {"32 kHz", Sox_Song("slow.wav", 32000, 16, 2, 100), "Sampling = 32000"},
      {"three channels", Sox_Song("three.wav", 48000, 24, 3, 100), "Channels = 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    modals.boxes.clear();
    modals.open_answers.push_back(c.path);
    Editor_Command(ID_PLAYLIST_ADD);
    ASSERT_EQ(modals.boxes.size(), 1u);
    EXPECT_EQ(modals.boxes[0].text, c.text ? std::string(c.text) : c.path + " file is not a WAV file");
    EXPECT_EQ(playlist.Song_Count, 0);
    EXPECT_EQ(playlist.Songs[0].Song_File_Size, 0);
    EXPECT_EQ(Cell(0, 0), " ");
  }
  // No answer is queued this time, and a cancelled dialog must stay silent.
  modals.boxes.clear();
  Editor_Command(ID_PLAYLIST_ADD);  // cancelled
  EXPECT_TRUE(modals.boxes.empty());
  EXPECT_EQ(playlist.Song_Count, 0);
}

TEST_F(Editor, Edits_Are_Refused_While_Playing_And_Add_At_127_Songs) {
  const std::string path = Sox_Song("a.wav", 48000, 16, 2, 100);
  // The same path is listed every time, because only the number of songs matters here and
  // duplicates are allowed.
  for (int i = 0; i < PLAYLIST_MAX_SONGS; ++i) List_Song(path);
  Editor_Command(ID_PLAYLIST_ADD);
  EXPECT_TRUE(modals.open_requests.empty()) << "no dialog, no message";
  EXPECT_EQ(playlist.Song_Count, PLAYLIST_MAX_SONGS);

  playing_flag.store(1);
  // Add is left out of this loop because the full list would refuse it anyway, which would prove
  // nothing about playing.
  for (int id : {ID_PLAYLIST_DELETE, ID_PLAYLIST_SAVE, ID_PLAYLIST_LOAD, ID_PLAYLIST_CLEAR,
                 ID_PLAYLIST_DONE, ID_PLAYLIST_CANCEL}) {
    Editor_Command(id);
  }
  // Closing the window by its frame takes a different path from the Done and Cancel buttons, so it
  // is tried separately.
  Send_Message(play_list_dialog, MSG_CLOSE, 0, 0);
  EXPECT_EQ(playlist.Song_Count, PLAYLIST_MAX_SONGS);
  EXPECT_TRUE(modals.save_requests.empty());
  EXPECT_TRUE(modals.open_requests.empty());
  EXPECT_NE(play_list_dialog, nullptr) << "the editor stays open while playing";
  playing_flag.store(0);
  Editor_Command(ID_PLAYLIST_DONE);
  EXPECT_EQ(play_list_dialog, nullptr);
}

TEST_F(Editor, Clicks_Choose_The_Next_Song_And_A_Blank_Row_Is_Refused) {
  for (const char* name : {"a.wav", "b.wav"}) List_Song(dir.File(name));
  Click_Row(1);
  EXPECT_EQ(song_index, 1);
  EXPECT_EQ(new_song_request.load(), 1);
  EXPECT_EQ(Get_Window_Text(play_list_dialog), "Playlist Editor: Songs Total = 2, Selected = 2");

  // Lowered by hand so that the check after the refused click does not see the request from the
  // first one.
  new_song_request.store(0);
  Click_Row(5);
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, "Unable To Select a Song");
  EXPECT_EQ(modals.boxes[0].style, WARNING_BOX);
  // A refused click does not keep the earlier choice of 1. Both song_index and the highlighted row
  // go back to the first song.
  EXPECT_EQ(song_index, 0);
  EXPECT_EQ(new_song_request.load(), 0);
  EXPECT_EQ(List_View_Get_Next_Selected(playlist_view), 0);
}

// Deleting at index 0 moves the texts of b and c up one slot and blanks slot 2. The reserved words
// are not moved, so slot 0 keeps its 7 although the song now in it came from the slot holding 8.
TEST_F(Editor, Delete_Moves_The_Later_Songs_Up_And_Needs_A_Song_At_The_Selection) {
  for (const char* name : {"a.wav", "b.wav", "c.wav"}) List_Song(dir.File(name));
  playlist.Songs[0].Song_Reserved[0] = 7;
  playlist.Songs[1].Song_Reserved[0] = 8;
  Editor_Command(ID_PLAYLIST_DELETE);
  EXPECT_EQ(playlist.Song_Count, 2);
  EXPECT_EQ(playlist.Next_Song_Slot, 2);
  EXPECT_STREQ(playlist.Songs[0].Song_Title, "b.wav");
  EXPECT_STREQ(playlist.Songs[1].Song_Title, "c.wav");
  EXPECT_STREQ(playlist.Songs[2].Song_Title, " ");
  EXPECT_EQ(playlist.Songs[0].Song_Reserved[0], 7) << "reserved words stay with their slot";
  EXPECT_EQ(Cell(0, 0), "b.wav");
  EXPECT_EQ(Cell(2, 0), " ");
  EXPECT_EQ(song_index, 0);
  EXPECT_EQ(Get_Window_Text(play_list_dialog), "Playlist Editor: Songs Total = 2, Selected = 1");

  // Index 2 equals the song count, so it points at the first blank slot and there is nothing to
  // delete.
  song_index = 2;  // behind the list
  Editor_Command(ID_PLAYLIST_DELETE);
  EXPECT_EQ(playlist.Song_Count, 2);
  EXPECT_STREQ(playlist.Songs[1].Song_Title, "c.wav");
}

TEST_F(Editor, Clear_Empties_Every_Slot) {
  for (const char* name : {"a.wav", "b.wav"}) List_Song(dir.File(name));
  song_index = 1;
  Editor_Command(ID_PLAYLIST_CLEAR);
  EXPECT_EQ(playlist.Song_Count, 0);
  EXPECT_EQ(playlist.Next_Song_Slot, 0);
  EXPECT_EQ(song_index, 0);
  EXPECT_STREQ(playlist.Songs[0].Song_Location, " ");
  EXPECT_EQ(Cell(1, 0), " ");
  // After a clear the title says 0 selected even though song_index is 0, unlike the empty list at
  // opening, which says 1.
  EXPECT_EQ(Get_Window_Text(play_list_dialog), "Playlist Editor: Songs Total = 0, Selected = 0");
}

// The answer "list" has no extension, so the default one must turn it into list.ply. The file has
// its full fixed size even with a single song in it.
TEST_F(Editor, Save_Asks_Before_Overwriting_And_Names_The_File_Ply) {
  List_Song(Sox_Song("a.wav", 48000, 16, 2, 100));
  modals.save_answers.push_back(dir.File("list"));
  Editor_Command(ID_PLAYLIST_SAVE);
  ASSERT_EQ(modals.save_requests.size(), 1u);
  EXPECT_TRUE(modals.save_requests[0].prompt_overwrite);
  EXPECT_EQ(modals.save_requests[0].default_extension, "ply");
  EXPECT_EQ(records_test::Read_Bytes(dir.File("list.ply")).size(), PLAYLIST_FILE_SIZE);
  EXPECT_EQ(modal_dialog_open, 0);
}

// The songs have to be real files, since loading opens each one and checks it.
TEST_F(Editor, Load_Checks_Every_Song_And_Stops_At_The_First_That_Fails) {
  const std::string a = Sox_Song("a.wav", 48000, 16, 2, 100);
  const std::string b = Sox_Song("b.wav", 44100, 24, 2, 100);
  const std::string c = Sox_Song("c.wav", 48000, 16, 2, 100);
  for (const std::string& p : {a, b, c}) List_Song(p);
  modals.save_answers.push_back(dir.File("three.ply"));
  Editor_Command(ID_PLAYLIST_SAVE);
  Editor_Command(ID_PLAYLIST_CLEAR);

  modals.open_answers.push_back(dir.File("three.ply"));
  // Set away from 0 so that its return to 0 can be traced to the successful load.
  song_index = 2;
  Editor_Command(ID_PLAYLIST_LOAD);
  EXPECT_TRUE(modals.boxes.empty());
  EXPECT_EQ(playlist.Song_Count, 3);
  EXPECT_EQ(song_index, 0);
  // Opening, by contrast, shows a row for each of the PLAYLIST_SLOTS slots, blank ones included.
  EXPECT_EQ(List_View_Get_Count(playlist_view), 3) << "only the songs after a checked load";
  EXPECT_EQ(Cell(1, 0), "b.wav");
  EXPECT_EQ(Get_Window_Text(play_list_dialog), "Playlist Editor: Songs Total = 3, Selected = 1");

  std::remove(c.c_str());  // the third song moved away
  song_index = 1;
  Editor_Command(ID_PLAYLIST_LOAD);  // cancelled: the current list is checked
  ASSERT_EQ(modals.boxes.size(), 1u);
  // The box counts songs from 0, so 2 is the third song, whose file was removed above.
  EXPECT_EQ(modals.boxes[0].text, "Failed to open WAV file 2");
  EXPECT_EQ(song_index, 1) << "a failed check leaves the selection";
}

}  // namespace
