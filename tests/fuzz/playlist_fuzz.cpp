// The playlist file through the program's loader. The input patches the image of a saved
// list of two songs (its counts and first entries mostly), which is then written out and
// loaded as the playlist editor's Load does.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

#include "fuzz_support.h"
#include "players/playlist_file.h"

namespace {
std::unique_ptr<Playlist_File> saved_list;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Start_Headless(argc, argv);
  saved_list.reset(new Playlist_File);
  Reset_Playlist(*saved_list);
  for (int k = 0; k < 2; ++k) {
    Playlist_Entry& song = saved_list->Songs[k];
    std::snprintf(song.Song_Title, sizeof song.Song_Title, "song%d.wav", k);
    std::snprintf(song.Song_Length, sizeof song.Song_Length, "00:03:%02d", 10 + k);
    std::snprintf(song.Song_Type, sizeof song.Song_Type, "2CH 16/44.1 WAV");
    std::snprintf(song.Song_Location, sizeof song.Song_Location, "/music/song%d.wav", k);
    song.Song_File_Size = 1000000 + k;
  }
  saved_list->Song_Count = saved_list->Next_Song_Slot = 2;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto* image = reinterpret_cast<std::uint8_t*>(saved_list.get());
  const std::size_t counts = offsetof(Playlist_File, Next_Song_Slot);
  // The first byte sends the patches to the two songs or to the counts behind the table.
  const bool on_counts = size > 0 && data[0] % 4 == 0;
  fuzz::Patched_Image patched(image, PLAYLIST_FILE_SIZE, on_counts ? counts : 0,
                              on_counts ? PLAYLIST_FILE_SIZE - counts : 2 * sizeof(Playlist_Entry));
  if (size > 0) patched.Apply(data + 1, size - 1);
  Load_Playlist_File(nullptr, fuzz::As_File(image, PLAYLIST_FILE_SIZE, "tqp").c_str());
  patched.Undo();
  return 0;
}
