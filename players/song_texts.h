#pragma once
// The four texts the playlist shows for a song, from its header: length from the real
// data size and byte rate, size of the whole file, type named after the real format, and
// the bit rate.
#include <string>

#include "players/wav_song_reader.h"

struct Song_Texts {
  std::string length;    // "%02d:%02d:%02d", whole seconds
  std::string size;      // "%.2fMb" of the file size
  std::string type;      // "2CH 16/44.1 WAV", "2CH 24/48 WAV", "6CH 24/96 WAV" ...
  std::string bit_rate;  // "%.1fkbps"
};

Song_Texts Describe_Song(const Wav_Song_Header& header);
