/*
 * Checks how the shared playlist record is saved to its fixed-size file and read back. A save
 * writes the record as it lies in memory, while a load that can open its file starts from a reset
 * list, lays the file's bytes over it and then repairs counts and unterminated texts. A path that
 * cannot be opened leaves the current list alone, and a failed save leaves the older file alone.
 * Both calls work on the one global record, so the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "records/records_test_support.h"
#include "platform/scripted_modals.h"
#include "players/playlist_file.h"

using namespace records_test;

namespace {

class Playlist_File_Test : public ::testing::Test {
 protected:
  void SetUp() override { Reset_Playlist(playlist); }
  void TearDown() override { Reset_Playlist(playlist); }

  // Fills the texts and a file size that differs by slot, so that mixed-up slots would show. It
  // leaves both counts alone, so the caller sets Song_Count and Next_Song_Slot.
  static void Add_Song(int slot, const std::string& title) {
    Playlist_Entry& song = playlist.Songs[slot];
    std::strcpy(song.Song_Title, title.c_str());
    std::strcpy(song.Song_Length, "00:03:21");
    std::strcpy(song.Song_Size, "35.40Mb");
    std::strcpy(song.Song_Type, "2CH 24/96 WAV");
    std::strcpy(song.Song_Bit_Rate, "4608.0kbps");
    std::strcpy(song.Song_Location, ("/music/" + title).c_str());
    song.Song_File_Size = 35400000 + slot;
  }

  Temp_Folder dir_;
  Scripted_Modals modals_;
};

}  // namespace

TEST_F(Playlist_File_Test, File_Written_After_A_Reset_Is_An_Empty_List) {
  const std::string path = dir_.File("empty.ply");
  ASSERT_EQ(Save_Playlist_File(nullptr, path.c_str()), 1);
  const auto bytes = Read_Bytes(path);
  // This check has to come first, because the bytes are then read as a Playlist_File and a shorter
  // buffer would be overrun.
  ASSERT_EQ(bytes.size(), PLAYLIST_FILE_SIZE);
  const auto* file = reinterpret_cast<const Playlist_File*>(bytes.data());
  for (const Playlist_Entry& song : file->Songs) {
    EXPECT_STREQ(song.Song_Title, " ");
    EXPECT_STREQ(song.Song_Location, " ");
    EXPECT_EQ(song.Song_File_Size, 0);
  }
  EXPECT_EQ(file->Next_Song_Slot, 0);
  EXPECT_EQ(file->Song_Count, 0);
}

// Compares every byte, not just the visible texts. The type text has 13 characters and its
// terminator at offset 13, so the "old" written at offset 14 can survive only if fields are saved
// whole.
TEST_F(Playlist_File_Test, Save_Clear_And_Load_Gives_The_Same_Record) {
  for (int i = 0; i < 3; ++i) Add_Song(i, "song" + std::to_string(i) + ".wav");
  playlist.Song_Count = playlist.Next_Song_Slot = 3;
  playlist.Songs[1].Song_Reserved[4] = 99;  // reserved words travel as they are
  // Remains of a longer earlier text behind a terminator are kept too.
  std::memcpy(playlist.Songs[0].Song_Type + 14, "old", 4);
  // Kept on the heap because the record is large: 128 slots with at least 256 + 2048 bytes of text
  // each come to about 295 kB.
  auto before = std::make_unique<Playlist_File>(playlist);
  const std::string path = dir_.File("three.ply");
  ASSERT_EQ(Save_Playlist_File(nullptr, path.c_str()), 1);
  Reset_Playlist(playlist);
  ASSERT_EQ(Load_Playlist_File(nullptr, path.c_str()), 1);
  EXPECT_EQ(std::memcmp(&playlist, before.get(), sizeof playlist), 0);
}

TEST_F(Playlist_File_Test, Short_Or_Empty_Files_Leave_The_Rest_Reset) {
  Add_Song(0, "a.wav");
  playlist.Song_Count = playlist.Next_Song_Slot = 1;
  const std::string empty = dir_.File("empty.ply");
  Write_Bytes(empty, "", 0);
  // An empty file is a successful load of an empty list, not an error, so the song listed before
  // must be gone.
  ASSERT_EQ(Load_Playlist_File(nullptr, empty.c_str()), 1);
  EXPECT_EQ(playlist.Song_Count, 0);
  EXPECT_STREQ(playlist.Songs[0].Song_Title, " ");

  Add_Song(0, "a.wav");
  auto image = std::make_unique<Playlist_File>(playlist);
  // The load above set the count to 0, so the image is given a 1. That makes the 0 found after the
  // short load meaningful.
  image->Song_Count = 1;
  const std::string half = dir_.File("half.ply");
  Write_Bytes(half, image.get(), 3000);  // the first slot and a little of the second
  ASSERT_EQ(Load_Playlist_File(nullptr, half.c_str()), 1);
  EXPECT_STREQ(playlist.Songs[0].Song_Title, "a.wav");
  EXPECT_EQ(playlist.Song_Count, 0) << "the count lies beyond the end of the file";
}

TEST_F(Playlist_File_Test, Malformed_Counts_And_Texts_Are_Repaired) {
  struct Case {
    std::int32_t count, next;
    std::int32_t expected;
  };
  // The count is held between 0 and 127, and the next slot is taken from the repaired count rather
  // than from its own field. So 5 with 200 gives 5 and 5, and -3 with 7 gives 0 and 0.
  for (const Case& c : {Case{500, 500, 127}, Case{-3, 7, 0}, Case{5, 200, 5}, Case{127, 127, 127}}) {
    auto image = std::make_unique<Playlist_File>();
    Reset_Playlist(*image);
    image->Song_Count = c.count;
    image->Next_Song_Slot = c.next;
    // Fills the whole field and leaves no terminator. The load must put one in the last byte,
    // which leaves 255 characters here and 2047 in the location below.
    std::memset(image->Songs[2].Song_Title, 'x', sizeof image->Songs[2].Song_Title);
    std::memset(image->Songs[127].Song_Location, 'y', sizeof image->Songs[127].Song_Location);
    const std::string path = dir_.File("bad.ply");
    Write_Bytes(path, image.get(), sizeof *image);
    ASSERT_EQ(Load_Playlist_File(nullptr, path.c_str()), 1);
    EXPECT_EQ(playlist.Song_Count, c.expected) << c.count;
    EXPECT_EQ(playlist.Next_Song_Slot, c.expected) << c.next;
    EXPECT_EQ(std::strlen(playlist.Songs[2].Song_Title), 255u);
    EXPECT_EQ(std::strlen(playlist.Songs[127].Song_Location), 2047u);
  }
}

TEST_F(Playlist_File_Test, Unopenable_Paths_Show_The_Path_And_Keep_The_List) {
  Add_Song(0, "keep.wav");
  playlist.Song_Count = playlist.Next_Song_Slot = 1;
  const std::string missing = dir_.File("missing.ply");
  EXPECT_EQ(Load_Playlist_File(nullptr, missing.c_str()), 0);
  ASSERT_EQ(modals_.boxes.size(), 1u);
  EXPECT_EQ(modals_.boxes[0].text, missing);
  EXPECT_EQ(modals_.boxes[0].caption, "TQ Message");
  EXPECT_EQ(playlist.Song_Count, 1);

  const std::string path = dir_.File("keep.ply");
  ASSERT_EQ(Save_Playlist_File(nullptr, path.c_str()), 1);
  const auto before = Read_Bytes(path);
  // The record must differ from the saved file, or an overwritten file would look the same as an
  // untouched one.
  playlist.Song_Count = 0;
  int result = 1;
  {
    // The file needs far more than 10000 bytes, so the save fails partway. The inner block ends
    // the limit before the file is read back.
    File_Size_Limit limit(10000);
    result = Save_Playlist_File(nullptr, path.c_str());
  }
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Read_Bytes(path), before);
  // Searched for rather than compared whole, because only the path within the message matters
  // here.
  EXPECT_NE(modals_.boxes.back().text.find(path), std::string::npos);
}
