/*
 * Edits the in-memory playlist through a dialog whose list view asks for its texts instead of
 * storing them. Play_List_Dialog_Proc hands each such request to Fill_Display_Text, which answers
 * from playlist_view_rows, a display copy of playlist.Songs. A change to a song's texts therefore
 * needs Copy_To_View_Row and then a refill or refresh of the view. The button handlers keep
 * Song_Count and Next_Song_Slot equal and do nothing while playing_flag is 1; a click on a row is
 * still accepted then and is passed on through song_index and new_song_request.
 */
#include "players/playlist_editor.h"

#include <cstring>

#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/message_boxes.h"
#include "records/record_text.h"
#include "records/window_placement.h"
#include "engine/wav_run.h"
#include "players/song_state.h"
#include "players/song_texts.h"
#include "players/wav_song_reader.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/modal_dialogs.h"
#include "platform/windows.h"
#include "resources/wav_player_templates.h"

Playlist_View_Row playlist_view_rows[PLAYLIST_SLOTS];
Window playlist_view = nullptr;

namespace {

struct Column {
  const char* title;
  int width;
};
// The order here is the column number, and Fill_Display_Text lists its texts in the same order.
// Change both together.
constexpr Column kColumns[6] = {{"Title", 250},   {"Length", 70},   {"Size", 70},
                                {"Type", 100},    {"Bit Rate", 80}, {"Location", 600}};

bool Playing() { return playing_flag.load() == 1; }

void Copy_To_View_Row(int slot) {
  const Playlist_Entry& e = playlist.Songs[slot];
  Playlist_View_Row& row = playlist_view_rows[slot];
  Copy_Field_To_Field(row.title, e.Song_Title);
  Copy_Field_To_Field(row.length, e.Song_Length);
  Copy_Field_To_Field(row.size, e.Song_Size);
  // The display field has 16 characters, just enough for "2CH 16/44.1 WAV" and its terminator,
  // while the record's field has 128.
  Copy_Field_To_Field(row.type, e.Song_Type);
  Copy_Field_To_Field(row.bit_rate, e.Song_Bit_Rate);
  Copy_Field_To_Field(row.location, e.Song_Location);
}

void Copy_All_View_Rows() {
  for (int s = 0; s < PLAYLIST_SLOTS; ++s) Copy_To_View_Row(s);
}

void Blank_Entry_Texts(Playlist_Entry& e) {
  // The arrays decay to pointers, so fields of different sizes share one loop. Only the first two
  // characters change, which the smallest field can hold as well.
  for (char* field : {e.Song_Title, e.Song_Length, e.Song_Size, e.Song_Type, e.Song_Bit_Rate,
                      e.Song_Location}) {
    field[0] = ' ';
    field[1] = '\0';
  }
  e.Song_File_Size = 0;
}

void Set_Caption(Window dialog, int total, int selected) {
  Set_Window_Text(dialog, Playlist_Caption(total, selected).c_str());
}

// song_index counts from 0 and the caption from 1, so slot 0 is shown as song 1.
void Set_Edit_Caption(Window dialog) { Set_Caption(dialog, playlist.Song_Count, song_index + 1); }

File_Dialog_Request Request(Window owner, const char* name, const char* pattern, const char* extension) {
  File_Dialog_Request r;
  r.owner = owner;
  r.filter = {{name, pattern}};
  r.default_extension = extension;
  return r;
}

// A file dialog with modal_dialog_open raised, so the hot keys rest meanwhile.
template <typename Show>
std::optional<std::string> Ask_For_File(Show show, const File_Dialog_Request& request) {
  modal_dialog_open = 1;
  std::optional<std::string> path = show(request);
  modal_dialog_open = 0;
  return path;
}

std::string File_Name_Part(const std::string& path) {
  // Both kinds of separator count. "music/a.wav" gives "a.wav", a name without a separator is
  // returned whole, and a path that ends in one gives an empty string.
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void Add_Song(Window dialog) {
  // At most 127 songs go into the 128 slots, so the slot behind the last song is still a valid
  // index.
  if (Playing() || playlist.Song_Count >= PLAYLIST_MAX_SONGS) return;
  const std::optional<std::string> path = Ask_For_File(
      Show_Open_File_Dialog, Request(dialog, "Wave Files (*.wav)", "*.wav", ""));
  if (!path) return;
  Wav_Song_Header header;
  // The header is read before any slot is touched, so a cancelled dialog or an unreadable file
  // leaves the list as it was.
  const Checked_Result checked = Read_Wav_Song_Header(*path, "Failed to open file", &header);
  if (!checked.ok()) {
    Show_Box_Message(frame_window, checked.message);
    return;
  }
  const int s = playlist.Next_Song_Slot;
  Playlist_Entry& e = playlist.Songs[s];
  const Song_Texts texts = Describe_Song(header);
  Copy_Text_Field(e.Song_Title, File_Name_Part(*path).c_str());
  Copy_Text_Field(e.Song_Length, texts.length.c_str());
  Copy_Text_Field(e.Song_Size, texts.size.c_str());
  Copy_Text_Field(e.Song_Type, texts.type.c_str());
  Copy_Text_Field(e.Song_Bit_Rate, texts.bit_rate.c_str());
  Copy_Text_Field(e.Song_Location, path->c_str());
  // The record keeps a signed 32-bit size, so larger files are stored as the maximum:
  // 3,000,000,000 bytes becomes 2,147,483,647 instead of a negative number.
  e.Song_File_Size = header.file_size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(header.file_size);
  Copy_To_View_Row(s);
  // All 128 rows are inserted, so blank rows follow the songs. Emptying the view drops its
  // selection, which is why the new row is selected afterwards.
  Refill_Playlist_View(playlist_view, PLAYLIST_SLOTS);
  List_View_Select(playlist_view, s);
  playlist.Next_Song_Slot = playlist.Song_Count = playlist.Song_Count + 1;
  Set_Edit_Caption(dialog);
}

void Delete_Song(Window dialog) {
  // Only a song the selection names: after the last song was deleted song_index may name
  // the slot behind the list.
  if (Playing() || song_index < 0 || song_index >= playlist.Song_Count) return;
  // With 5 songs and song_index 1, slots 2 to 4 move down to 1 to 3, slot 4 is blanked and the
  // count becomes 4. song_index stays 1 and now names the song that followed the deleted one.
  // Deleting the last song skips the loop and just blanks its slot.
  const int last = playlist.Song_Count - 1;
  for (int s = song_index; s < last; ++s) {
    Playlist_Entry& to = playlist.Songs[s];
    const Playlist_Entry& from = playlist.Songs[s + 1];
    // The copy ends where Song_Reserved begins, so Song_File_Size, which lies before it, moves
    // along with the texts.
    std::memcpy(&to, &from, offsetof(Playlist_Entry, Song_Reserved));  // Song_Reserved stays
    Copy_To_View_Row(s);
  }
  Blank_Entry_Texts(playlist.Songs[last]);
  Copy_To_View_Row(last);
  playlist.Song_Count = playlist.Next_Song_Slot = last;
  Refill_Playlist_View(playlist_view, PLAYLIST_SLOTS);
  Set_Edit_Caption(dialog);
}

void Save_Playlist(Window dialog) {
  if (Playing()) return;
  File_Dialog_Request request = Request(dialog, "Playlist Files (*.ply)", "*.ply", "ply");
  request.prompt_overwrite = true;
  std::optional<std::string> path = Ask_For_File(Show_Save_File_Dialog, request);
  if (!path) return;
  // Only the file name is searched for a dot, so a dot in a folder name does not count:
  // "old.lists/mix" gets ".ply", while "mix.v2" is left alone.
  if (File_Name_Part(*path).find('.') == std::string::npos) *path += ".ply";
  Save_Playlist_File(frame_window, path->c_str());
}

void Load_Playlist(Window dialog) {
  if (Playing()) return;
  const std::optional<std::string> path = Ask_For_File(
      Show_Open_File_Dialog, Request(dialog, "Playlist Files (*.ply)", "*.ply", ""));
  if (path && Load_Playlist_File(frame_window, path->c_str()) == 1) {
    Copy_All_View_Rows();
    List_View_Refresh(playlist_view);
    Set_Edit_Caption(dialog);
  }
  // Every song is checked, whether or not a list was loaded.
  for (int j = 0; j < playlist.Song_Count; ++j) {
    // The first song whose header cannot be read ends the handler with a message that counts songs
    // from 0. The list itself is kept, and the reset of song_index and the selection below is not
    // reached.
    Wav_Song_Header header;
    const std::string location = Field_Text(playlist.Songs[j].Song_Location, sizeof playlist.Songs[j].Song_Location);
    const Checked_Result checked =
        Read_Wav_Song_Header(location, "Failed to open WAV file " + std::to_string(j), &header);
    if (!checked.ok()) {
      Show_Box_Message(frame_window, checked.message);
      return;
    }
    Copy_To_View_Row(j);
  }
  song_index = 0;
  // Here the view gets just as many rows as there are songs. The blank rows return with the next
  // Add, Delete or Clear, which refill all slots.
  Refill_Playlist_View(playlist_view, playlist.Song_Count);
  List_View_Select(playlist_view, 0);
  Set_Edit_Caption(dialog);
}

void Clear_Playlist(Window dialog) {
  if (Playing() || playlist.Song_Count == 0) return;
  for (int s = 0; s < PLAYLIST_SLOTS; ++s) {
    Blank_Entry_Texts(playlist.Songs[s]);
    Copy_To_View_Row(s);
  }
  song_index = playlist.Song_Count = playlist.Next_Song_Slot = 0;
  Refill_Playlist_View(playlist_view, PLAYLIST_SLOTS);
  // The zeros are passed directly because Set_Edit_Caption would add 1 to song_index and show song
  // 1 as selected in an empty list.
  Set_Caption(dialog, 0, 0);
}

void Close_Editor(Window dialog) {
  if (Playing()) return;
  // Both handles are cleared before the window is destroyed, so Show_Playlist_Position and
  // Refill_Playlist_View see a closed editor and return early instead of using dead handles.
  playlist_view = nullptr;
  play_list_dialog = nullptr;
  Destroy_Window(dialog);
}

void On_Click(Window dialog) {
  song_index = List_View_Get_Next_Selected(playlist_view, -1);
  if (song_index >= 0) Set_Focus(playlist_view);
  // Blank rows can be clicked too. With 3 songs, a click on row 3 or below it brings the warning,
  // falls back to slot 0 and sends no request to the player.
  if (song_index < 0 || song_index > playlist.Song_Count - 1) {
    Show_Warning(frame_window, "Unable To Select a Song");
    song_index = 0;
  } else {
    // song_index is written before this release store, so a thread that reads the request with
    // acquire also sees the new index.
    new_song_request.store(1, std::memory_order_release);
  }
  List_View_Select(playlist_view, song_index);
  Set_Edit_Caption(dialog);
}

void Fill_Display_Text(List_View_Display_Info& info) {
  // The capacity is checked while it is still signed; a negative one would become a huge size in
  // the cast further down.
  if (info.item < 0 || info.item >= PLAYLIST_SLOTS || !info.text || info.text_capacity <= 0) return;
  const Playlist_View_Row& row = playlist_view_rows[info.item];
  const char* texts[6] = {row.title, row.length, row.size, row.type, row.bit_rate, row.location};
  if (info.sub_item < 0 || info.sub_item >= 6) return;
  Copy_Text_Field(info.text, static_cast<std::size_t>(info.text_capacity), texts[info.sub_item]);
}

LResult Init_Dialog(Window dialog) {
  song_index = 0;
  playlist_view = Create_Control(Control_Kind::List_View, "",
                                 std::uint32_t{STYLE_VISIBLE} | LISTVIEW_SHOW_SELECTION_ALWAYS | LISTVIEW_FULL_ROW_SELECT |
                                     LISTVIEW_GRID_LINES | CONTROL_CLIENT_EDGE,
                                 2, 2, 820, 430, dialog, ID_PLAYLIST_VIEW);
  for (int c = 0; c < 6; ++c) List_View_Insert_Column(playlist_view, c, kColumns[c].title, kColumns[c].width);
  // The display rows are filled before the view gets its items, so the first request for a text
  // already finds the playlist's content.
  Copy_All_View_Rows();
  Refill_Playlist_View(playlist_view, PLAYLIST_SLOTS);
  List_View_Select(playlist_view, song_index);
  Set_Focus(playlist_view);
  Set_Edit_Caption(dialog);
  return 1;
}

}  // namespace

std::string Playlist_Caption(int total, int selected) {
  return "Playlist Editor: Songs Total = " + std::to_string(total) +
         ", Selected = " + std::to_string(selected);
}

int Refill_Playlist_View(Window view, int count) {
  if (!view) return 1;
  List_View_Delete_All(view);
  for (int i = 0; i < count; ++i) List_View_Insert_Item(view, -1);
  return 1;
}

void Show_Playlist_Position() {
  if (!play_list_dialog || !playlist_view) return;
  List_View_Select(playlist_view, -1);
  List_View_Select(playlist_view, song_index);
  Set_Caption(play_list_dialog, playlist.Song_Count, song_index + 1);
}

LResult Play_List_Dialog_Proc(Window dialog, Message_Id message, WParam wparam, LParam lparam) {
  switch (message) {
    case MSG_INITDIALOG:
      return Init_Dialog(dialog);
    case MSG_MOVE:
      if (!Playing()) Store_Dialog_Move(SLOT_PLAY_LIST, lparam);
      return 1;
    case MSG_NOTIFY: {
      const auto* header = reinterpret_cast<const Notify_Header*>(lparam);
      if (!header || header->id != ID_PLAYLIST_VIEW) return 0;
      // lparam may be read as the larger display structure only once the id and this code have
      // confirmed what was sent.
      if (header->code == NOTIFY_LISTVIEW_GETDISPINFO) {
        Fill_Display_Text(*reinterpret_cast<List_View_Display_Info*>(lparam));
        return 1;
      }
      if (header->code == NOTIFY_CLICK) {
        On_Click(dialog);
        return 1;
      }
      return 0;
    }
    case MSG_COMMAND:
      switch (Low_Word(wparam)) {
        case ID_PLAYLIST_ADD: Add_Song(dialog); return 1;
        case ID_PLAYLIST_DELETE: Delete_Song(dialog); return 1;
        case ID_PLAYLIST_SAVE: Save_Playlist(dialog); return 1;
        case ID_PLAYLIST_LOAD: Load_Playlist(dialog); return 1;
        case ID_PLAYLIST_CLEAR: Clear_Playlist(dialog); return 1;
        case ID_PLAYLIST_DONE:
        case ID_PLAYLIST_CANCEL: Close_Editor(dialog); return 1;
        default: return 0;
      }
    default:
      return 0;
  }
}
