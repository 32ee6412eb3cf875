// Profile recall from the digit keys: missing and foreign files change nothing but the
// volume, a good file becomes the project with its own volume and phase shown, the player
// restarts through the Play checks, the WAV player stays stopped, a recording is offered.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "player_fixture.h"
#include "players/player_volume.h"
#include "players/profile_recall.h"
#include "players/record_save.h"
#include "records/frame_title.h"

namespace {

using K = Player_Dialog_Kind;

// Adds guards for further globals, such as the output layout and the devices, and a folder for
// profile files. The process id in the folder name keeps test runs going on at the same time
// apart.
class Profile_Recall : public Player_Test {
 protected:
  Scoped_Global<int> keep_output_layout{output_layout};
  Scoped_Global<int> keep_wide{wide_window};
  Scoped_Global<int> keep_capture_width{capture_24_bit};
  Scoped_Global<int> keep_capture_device{capture_device_index};
  Scoped_Global<int> keep_render_device{render_device_index};
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("tq_profile_recall_" + std::to_string(::getpid()));

  void SetUp() override {
    Player_Test::SetUp();
    std::filesystem::create_directories(folder);
    // A recognisable old path, so that a test can tell whether a recall replaced it.
    std::strcpy(preferences->Last_Project_File, "/projects/old.HIF");
  }
  void TearDown() override {
    // The dialog and the engine threads go first, so nothing is still running when the folder is
    // removed.
    Player_Test::TearDown();
    std::filesystem::remove_all(folder);
  }

  // A project file of the exact size: a sparse image with only the settings tail written.
  std::string Write_Profile(const char* name, void (*fill)(Project_Record&)) {
    std::unique_ptr<Project_Record, Free_Deleter> image(
        static_cast<Project_Record*>(std::calloc(1, sizeof(Project_Record))));
    // Only fields from PROJECT_TAIL onwards reach the file. Anything set before that offset would
    // be lost and read back as zero.
    fill(*image);
    const std::string path = (folder / name).string();
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    EXPECT_GE(fd, 0);
    // Gives the file its full length without writing it, and the skipped part reads as zeros.
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(PROJECT_FILE_SIZE)), 0);
    const auto* tail = reinterpret_cast<const char*>(image.get()) + PROJECT_TAIL;
    EXPECT_EQ(::pwrite(fd, tail, PROJECT_TAIL_SIZE, static_cast<off_t>(PROJECT_TAIL)),
              static_cast<ssize_t>(PROJECT_TAIL_SIZE));
    ::close(fd);
    return path;
  }

  // The key only arms the recall timer. Moving the clock on by 200 lets it run out, so the recall
  // is done when this returns.
  void Press_Digit(char digit) {
    Message key{dialog, MSG_KEYDOWN, static_cast<WParam>(digit), 0};
    Run_Message_Filters(&key);
    Advance_Virtual_Clock(200);
  }
};

TEST_F(Profile_Recall, SlotsOfTheDigits) {
  // Digits 1 to 9 use slots 0 to 8, and 0 stands for the tenth profile in slot 9.
  const std::pair<int, int> cases[] = {{1, 0}, {5, 4}, {9, 8}, {0, 9}};
  for (const auto& [key, slot] : cases) EXPECT_EQ(Profile_Slot_For_Key(key), slot) << key;
}

TEST_F(Profile_Recall, AMissingOrForeignFileChangesNothingButTheVolume) {
  const std::string foreign = (folder / "short.HIF").string();
  std::FILE* f = std::fopen(foreign.c_str(), "wb");
  std::fputs("not a project", f);
  std::fclose(f);
  // Index 1 belongs to digit 2. Slot 0 stays empty for the first case.
  std::strcpy(preferences->Profile_Paths[1], foreign.c_str());
  const struct { char digit; const char* text; } cases[] = {
      {'1', "Requested Profile Not Found"},  // an empty slot
      {'2', "This Project File Is Not recognized"},
  };
  Open(K::player);
  for (const auto& c : cases) {
    modals.boxes.clear();
    // Set again for each case, because the one before leaves the volume at 9.
    project->Master_Volume = 51;
    Press_Digit(c.digit);
    ASSERT_EQ(modals.boxes.size(), 1u) << c.text;
    EXPECT_EQ(modals.boxes[0].text, c.text);
    EXPECT_EQ(modals.boxes[0].caption, "TQ Message");
    EXPECT_EQ(project->Configuration_Type, 4);
    EXPECT_EQ(std::string(preferences->Last_Project_File), "/projects/old.HIF");
    // A failed recall does not bring back the 51. The volume stays at the lowered value.
    EXPECT_EQ(project->Master_Volume, 9);
    EXPECT_FALSE(Timer_Exists(dialog, PLAYER_TIMER_START));
  }
}

TEST_F(Profile_Recall, APlayerRecallLoadsShowsAndRestartsThroughTheChecks) {
  const std::string path = Write_Profile("Evening.HIF", [](Project_Record& r) {
    r.Master_Volume = 40;
    r.Phase_Mode = 1;
    r.TQ_Sampling = 2;         // 96 kHz with 512-frame blocks: the checks refuse it
    r.Buffer_Size_Index = 0;
    r.Configuration_Type = 4;
    r.BBM_Gain = 0.5f;
    r.Output_Layout = 1;
    std::strcpy(r.Port_Texts[0], "7");
  });
  // Slot 9 is the one that digit 0 recalls.
  std::strcpy(preferences->Profile_Paths[9], path.c_str());
  Open(K::player);
  // This trim and the "CC OK" label below are leftovers of the old project. A good recall must
  // return them to 1.0 and to plain "CC".
  engine_controls.output_gains[3].store(0.5f);
  Set_Dialog_Item_Text(dialog, PLAYER_FIRST_CHANNEL_LABEL + 1, "CC OK");
  Press_Digit('0');
  EXPECT_TRUE(modals.boxes.empty());
  EXPECT_EQ(std::string(preferences->Last_Project_File), path);
  EXPECT_EQ(std::string(loaded_profile_name), "Evening.HIF");
  EXPECT_EQ(Text(PLAYER_PROFILE_NAME), "Evening.HIF");
  EXPECT_EQ(Text(PLAYER_FIRST_CHANNEL_LABEL + 1), "CC");
  // The loaded volume and phase are what is shown and heard.
  EXPECT_EQ(project->Master_Volume, 40);
  EXPECT_EQ(Volume_Thumb(), 40);
  EXPECT_FLOAT_EQ(engine_controls.master_gain.load(), Master_Gain_For(40));
  EXPECT_EQ(Is_Dialog_Button_Checked(dialog, PLAYER_MIN_PH), 1);
  EXPECT_FLOAT_EQ(engine_controls.output_gains[3].load(), 1.0f);
  // The loaded port text "7" has been turned into a number, so the port tables were rebuilt and
  // not just the record replaced.
  EXPECT_EQ(rear_ports[0], 7);
  EXPECT_EQ(block_size, 512);
  // 96000 / 4096 = 23.4375 Hz, which shows that the grid was recalculated for the new sampling
  // rate and block size.
  EXPECT_FLOAT_EQ(bin_freq_grid[1], 96000.0f / (8 * 512));
  EXPECT_EQ(Title(), "BBM -6.0dB ");
  // The recall does not start playback directly. It arms this timer, and the checks run when the
  // timer fires.
  ASSERT_TRUE(Timer_Exists(dialog, PLAYER_TIMER_START));
  // The restart runs the checks, which refuse the loaded settings: nothing starts.
  Advance_Virtual_Clock(1000);
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text,
            "For 96kHz Sampling Rate, Please select 1024 OR 2048 OR 4096 buffer Size\n");
  // This timer would carry the start further, so its absence shows that the refusal ended the
  // restart.
  EXPECT_FALSE(Timer_Exists(dialog, PLAYER_TIMER_SECOND_START));
  EXPECT_EQ(playing_flag.load(), 0);
}

TEST_F(Profile_Recall, TheWavPlayerStaysStopped) {
  Open(K::wav_player);
  Press_Digit('4');
  EXPECT_FALSE(Timer_Exists(dialog, PLAYER_TIMER_START));
  // The recall timer must be gone too, which shows that the recall has run and is not merely still
  // waiting.
  EXPECT_FALSE(Timer_Exists(dialog, PLAYER_TIMER_WAV_RECALL));
}

// The save request comes up once and, with no answer queued, counts as cancelled. The recording is
// released all the same, and the recall then carries on to the empty slot and its usual box.
TEST_F(Profile_Recall, TheToolboxOffersAHeldRecordingFirst) {
  Open(K::toolbox);
  ASSERT_TRUE(Prepare_Recording_Table(48000));
  Press_Digit('6');
  EXPECT_EQ(modals.save_requests.size(), 1u);
  EXPECT_EQ(record_chunks, nullptr);
  ASSERT_EQ(modals.boxes.size(), 1u);
  EXPECT_EQ(modals.boxes[0].text, "Requested Profile Not Found");
}

}  // namespace
