/*
 * Moves the playlist between memory and disk as one fixed-size image, with no parsing of single
 * fields. Loading fills a separate copy, repairs its counts and texts and only then overwrites the
 * live list; saving writes the live list as it stands.
 */
#include "players/playlist_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "records/record_text.h"
#include "records/record_transfer.h"
#include "records/safe_file_io.h"

Playlist_File playlist;

namespace {

template <std::size_t W>
void Blank(char (&text)[W]) {
  text[0] = ' ';
  text[1] = '\0';
}

}  // namespace

void Reset_Playlist(Playlist_File& list) {
  for (Playlist_Entry& song : list.Songs) {
    Blank(song.Song_Title);
    Blank(song.Song_Length);
    Blank(song.Song_Size);
    Blank(song.Song_Type);
    Blank(song.Song_Bit_Rate);
    Blank(song.Song_Location);
    song.Song_File_Size = 0;
    std::fill(std::begin(song.Song_Reserved), std::end(song.Song_Reserved), 0);
  }
  list.Next_Song_Slot = 0;
  list.Song_Count = 0;
  std::fill(std::begin(list.Playlist_Reserved), std::end(list.Playlist_Reserved), 0);
}

void Sanitise_Playlist(Playlist_File& list) {
  // A stored count of 500 becomes 127 and -1 becomes 0. The file's own Next_Song_Slot is dropped
  // and taken from the corrected count, because Add Song uses it as an index.
  list.Song_Count = std::clamp(list.Song_Count, 0, PLAYLIST_MAX_SONGS);
  list.Next_Song_Slot = list.Song_Count;
  for (Playlist_Entry& song : list.Songs) {
    // A file may fill a field with no zero byte in it, and later string reads would then run on
    // into the next field.
    Terminate_Field(song.Song_Title);
    Terminate_Field(song.Song_Length);
    Terminate_Field(song.Song_Size);
    Terminate_Field(song.Song_Type);
    Terminate_Field(song.Song_Bit_Rate);
    Terminate_Field(song.Song_Location);
  }
}

int Load_Playlist_File(Window owner, const char* path) {
  if (path == nullptr) return 0;
  // Reset and fill a copy; the live list changes only once the read has succeeded.
  std::unique_ptr<Playlist_File> scratch(new Playlist_File(playlist));
  Reset_Playlist(*scratch);
  std::size_t got = 0;
  const File_Result result =
      Read_File_Prefix(path, scratch.get(), PLAYLIST_FILE_SIZE, &got, PLAYLIST_FILE_SIZE);
  if (!Report_Record_Read(owner, path, result, nullptr, nullptr)) return 0;
  Sanitise_Playlist(*scratch);
  // This has to follow Sanitise_Playlist, so the editor never indexes with raw counts from a file.
  std::memcpy(&playlist, scratch.get(), sizeof playlist);
  return 1;
}

int Save_Playlist_File(Window owner, const char* path) {
  if (path == nullptr) return 0;
  return Report_Record_Save(owner, path,
                            Write_File_Atomically(path, &playlist, PLAYLIST_FILE_SIZE));
}
