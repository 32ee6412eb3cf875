#pragma once
// The WAV player's playlist: one fixed-size record whose little-endian memory image is a
// playlist file (.ply). UI thread only.
#include <cstddef>
#include <cstdint>

#include "platform/window_types.h"

inline constexpr int PLAYLIST_SLOTS = 128;
inline constexpr int PLAYLIST_MAX_SONGS = 127;
inline constexpr std::size_t PLAYLIST_FILE_SIZE = 334896;

struct Playlist_Entry {
  char Song_Title[256];      // file name with extension
  char Song_Length[48];      // "%02d:%02d:%02d"
  char Song_Size[48];        // "%.2fMb"
  char Song_Type[128];       // "2CH 16/44.1 WAV", "2CH 24/96 WAV" or "6CH 24/96 WAV"
  char Song_Bit_Rate[48];    // "%.1fkbps"
  char Song_Location[2048];  // full path the WAV player opens
  std::int32_t Song_File_Size;  // bytes when added; not used for playing
  std::int32_t Song_Reserved[9];
};
static_assert(sizeof(Playlist_Entry) == 2616);
static_assert(offsetof(Playlist_Entry, Song_Length) == 256);
static_assert(offsetof(Playlist_Entry, Song_Size) == 304);
static_assert(offsetof(Playlist_Entry, Song_Type) == 352);
static_assert(offsetof(Playlist_Entry, Song_Bit_Rate) == 480);
static_assert(offsetof(Playlist_Entry, Song_Location) == 528);
static_assert(offsetof(Playlist_Entry, Song_File_Size) == 2576);
static_assert(offsetof(Playlist_Entry, Song_Reserved) == 2580);

struct Playlist_File {
  Playlist_Entry Songs[PLAYLIST_SLOTS];
  std::int32_t Next_Song_Slot;  // slot Add Song fills next; equals Song_Count after an edit
  std::int32_t Song_Count;      // 0..127; the songs are slots 0 .. Song_Count - 1
  std::int32_t Playlist_Reserved[10];
};
static_assert(sizeof(Playlist_File) == PLAYLIST_FILE_SIZE);
static_assert(offsetof(Playlist_File, Next_Song_Slot) == 334848);
static_assert(offsetof(Playlist_File, Song_Count) == 334852);
static_assert(offsetof(Playlist_File, Playlist_Reserved) == 334856);

extern Playlist_File playlist;

// Every slot blank (" " in each text, 0 in its integers), both counts 0, reserved words 0.
// Bytes behind each blank's terminator keep what they held.
void Reset_Playlist(Playlist_File& list);

// Reads a playlist file into `playlist`: the list is reset, then filled from the file as far
// as it reaches (a shorter file leaves the rest reset, a longer one gives its first
// 334,896 bytes); counts are brought into 0..127 and texts cut within their fields. Returns 1
// on success; 0 when the file cannot be opened or read (the path is shown and the list in
// memory is unchanged).
int Load_Playlist_File(Window owner, const char* path);

// Writes `playlist` atomically. 1 on success; 0 on failure (the path is shown and the
// previous file is intact).
int Save_Playlist_File(Window owner, const char* path);

// Brings a record read from a file to the editor's invariants that indexing relies on:
// counts inside 0..127, Next_Song_Slot = Song_Count, every text ended within its field.
void Sanitise_Playlist(Playlist_File& list);
