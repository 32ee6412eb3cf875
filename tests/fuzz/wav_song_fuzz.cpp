// WAV songs as Add Song, the playlist check and the WAV player read them: the header, then
// the whole data chunk.
#include "fuzz_support.h"
#include "players/wav_song_reader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Start_Headless(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::As_File(data, size, "wav");
  Wav_Song_Header header;
  Read_Wav_Song_Header(path, "Failed to open file", &header);
  Wav_Song song;
  if (Load_Wav_Song(path, "Failed to open WAV file 2", &song).ok() && song.size > 0) {
    // The player reads every frame: touch the first and the last.
    volatile std::uint8_t first = song.data[0], last = song.data[song.size - 1];
    (void)first, (void)last;
  }
  return 0;
}
