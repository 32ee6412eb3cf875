// The special-file table of the players' loaders: whatever a user picks in place of a song or
// a playlist (a FIFO, a folder, a link to /dev/zero, a link loop, a missing file, a sparse file
// larger than memory, a file cut short while it is read) is refused with a message within a
// second, blocks nothing and changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "platform/scripted_modals.h"
#include "players/playlist_file.h"
#include "players/wav_song_reader.h"
#include "support/hostile_files.h"

namespace {

struct Loader {
  const char* name;
  const char* extension;
  // Loads `path`; true when it was refused with a message and nothing changed.
  std::function<bool(const std::string& path, Scripted_Modals& modals)> refuses;
};

const Loader kLoaders[] = {
    {"Playlist_Load", "tqp",
     [](const std::string& path, Scripted_Modals& modals) {
       Reset_Playlist(playlist);
       std::strcpy(playlist.Songs[0].Song_Title, "kept.wav");
       playlist.Song_Count = 1;
       const std::unique_ptr<Playlist_File> before(new Playlist_File(playlist));
       const bool refused = Load_Playlist_File(nullptr, path.c_str()) == 0;
       return refused && modals.boxes.size() == 1 &&
              std::memcmp(before.get(), &playlist, sizeof playlist) == 0;
     }},
    {"Song_Header", "wav",
     [](const std::string& path, Scripted_Modals&) {
       Wav_Song_Header header;
       const Checked_Result result = Read_Wav_Song_Header(path, "Failed to open file", &header);
       return !result.ok() && !result.message.empty();
     }},
    {"Song_Load", "wav",
     [](const std::string& path, Scripted_Modals&) {
       Wav_Song song;
       const Checked_Result result = Load_Wav_Song(path, "Failed to open WAV file 2", &song);
       return !result.ok() && !result.message.empty() && !song.data && song.size == 0;
     }},
};

void PrintTo(const Loader& loader, std::ostream* out) { *out << loader.name; }

class Players_Special_Files
    : public ::testing::TestWithParam<std::tuple<hostile::Special_Case, Loader>> {};

TEST_P(Players_Special_Files, AreRefusedWithAMessageWithinASecond) {
  const auto& [special, loader] = GetParam();
  Scripted_Modals modals;
  hostile::Expect_Refused_Within_A_Second(
      special, loader.name, loader.extension,
      [&](const std::string& picked) { return loader.refuses(picked, modals); });
}

INSTANTIATE_TEST_SUITE_P(
    Table, Players_Special_Files,
    ::testing::Combine(::testing::ValuesIn(hostile::SPECIAL_CASES), ::testing::ValuesIn(kLoaders)),
    [](const auto& info) {
      return std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
    });

}  // namespace
