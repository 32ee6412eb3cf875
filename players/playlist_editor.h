#pragma once
// The playlist editor "Play_List": the in-memory playlist as a report-style list view of
// callback rows, with Add, Delete, Save, Load and Clear. A click on a row chooses the song
// the WAV player plays next (song_index) and asks a playing player to jump to it
// (new_song_request). Every edit, and closing the editor, is refused while audio runs.
// UI thread only.
#include <string>

#include "players/playlist_file.h"
#include "platform/messages.h"
#include "platform/window_types.h"

// Display copy of one playlist entry; the list view asks for these texts.
struct Playlist_View_Row {
  char title[256];
  char length[16];
  char size[16];
  char type[16];
  char bit_rate[16];
  char location[2048];
};
static_assert(sizeof(Playlist_View_Row) == 2368);

extern Playlist_View_Row playlist_view_rows[PLAYLIST_SLOTS];
extern Window playlist_view;  // the list view (id 2000) while the editor is open

LResult Play_List_Dialog_Proc(Window dialog, Message_Id message, WParam wparam, LParam lparam);

// Empties the list view and inserts `count` callback rows. Returns 1.
int Refill_Playlist_View(Window view, int count);

// "Playlist Editor: Songs Total = %d, Selected = %d"
std::string Playlist_Caption(int total, int selected);

// The WAV player's step at each load and at the end of the list: every row's selection
// cleared, row song_index selected, and the caption with Song_Count and song_index + 1.
// Nothing when the editor is closed.
void Show_Playlist_Position();
