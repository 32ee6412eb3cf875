/*
 * Gives the WAV player tests a complete small player: a project record, a stereo design that
 * solves, engine buffers for 512-frame blocks, and both dialogs open. Time has two hands, which a
 * test moves separately: the virtual clock fires the player's timers, and steps of the card let
 * the render thread go on. A test usually lists songs, sends Play, advances the clock until the
 * threads exist and then plays the song out, which also hands the end message to the player.
 * Globals are saved by guard members before SetUp and restored after TearDown.
 */
#pragma once
// The WAV player and the playlist editor on the virtual clock, with the simulated card on
// its stepped clock. The engine and bank-building buffers point at test-sized arrays for
// N = 512; songs are made by sox in the test's folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "design/channel_store.h"
#include "design/design_fixture.h"
#include "design/frequency_grids.h"
#include "design/solver.h"
#include "engine/engine_buffers.h"
#include "engine/engine_controls.h"
#include "engine/engine_run.h"
#include "engine/engine_test_buffers.h"
#include "engine/input_lines.h"
#include "engine/wav_run.h"
#include "fir/fir_windows.h"
#include "platform/audio_endpoints.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/scripted_modals.h"
#include "platform/sim_audio.h"
#include "platform/timers.h"
#include "platform/windows.h"
#include "players/playlist_editor.h"
#include "players/playlist_file.h"
#include "players/song_state.h"
#include "players/wav_player_dialog.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/records_test_support.h"
#include "records/shared_buffers.h"
#include "resources/wav_player_templates.h"
#include "support/eventually.h"
#include "support/scoped_global.h"

// The order of the members matters. Members are destroyed in reverse, so the pointer guards at the
// end restore the globals before the arrays at the top are freed; moving an array below its guard
// would leave a global pointing at freed memory for a while.
class Wav_Player_Test : public ::testing::Test {
 protected:
  static constexpr int kN = 512;

  Float_Arrays blocks{11, 4 * kN};
  Float_Arrays lines{144, 4 * kN};
  Float_Arrays spectra{16, 4 * kN};
  Float_Arrays tails{16, kN};
  // One array for each of 16 outputs and 8 parts, laid out flat; Point_Buffers maps the pair to an
  // index.
  Float_Arrays lin{128, 4 * kN};
  Float_Arrays min{128, 4 * kN};
  Float_Arrays out_windows{16, OUTPUT_WINDOW_FLOATS};
  std::vector<float> common = std::vector<float>(COMMON_WINDOW_CLEAR_FLOATS, 0.0f);
  std::vector<float> long_buffer = std::vector<float>(268000, 0.0f);
  std::vector<float> work = std::vector<float>(32 * kN, 0.0f);

  records_test::Temp_Folder dir;
  Scripted_Modals modals;
  // A guard with a second argument also sets the global, before SetUp runs, so the block size is
  // already 512 when the buffers and dialogs are made.
  Scoped_Global<int> keep_block{block_size, kN};
  Scoped_Global<int> keep_buffer_size{TQ_Buffer_Size, 0};
  Scoped_Global<int> keep_layout{input_layout, 0};
  Scoped_Global<int> keep_output_layout{output_layout, 0};
  Scoped_Global<int> keep_bass{bass_mode, 0};
  Scoped_Global<int> keep_grid_rate{grid_sampling_rate};
  Scoped_Global<int> keep_song_index{song_index, 0};
  Scoped_Global<int> keep_song_24{song_24_bit, 0};
  Scoped_Global<int> keep_modal{modal_dialog_open, 0};
  Scoped_Global<std::string> keep_render{pwszID_Delta_Render, SIM_AUDIO_ENDPOINT_ID};
  Scoped_Global<Project_Record*> keep_project{pr_file};

  void SetUp() override {
    Use_Virtual_Clock(true);
    Sim_Audio_Reset();
    Sim_Audio_Set_Hardware_Listed(false);
    // In stepped mode the card moves on only when a test calls Sim_Audio_Step, so the number of
    // periods played is under the test's control.
    Sim_Audio_Set_Clock_Mode(Sim_Clock_Mode::Stepped);
    pr_file = static_cast<Project_Record*>(std::calloc(1, sizeof(Project_Record)));  // lazily zeroed
    ASSERT_NE(pr_file, nullptr);
    // This setting goes with the 48000 Hz grid built below; a song at 44100 Hz changes it to 0
    // when it loads.
    pr_file->TQ_Sampling = 1;
    pr_file->BBM_Gain = 0.5f;
    Build_Bin_Grid(48000);
    Point_Buffers();
    Make_Stereo_Design();
    ASSERT_EQ(Allocate_Player_Engine_Buffers(false), 0);
    playing_flag.store(0);
    new_song_request.store(0);
    Reset_Playlist(playlist);
    play_list_dialog = Create_Dialog(play_list_template, nullptr, &Play_List_Dialog_Proc, 0);
    wave_player_dialog = Create_Dialog(wave_player_template, nullptr, &WAVE_Player_TQ_Dialog_Proc, 0);
    ASSERT_NE(play_list_dialog, nullptr);
    ASSERT_NE(wave_player_dialog, nullptr);
    // Closing the player sets wave_player_dialog to null. This copy keeps the old handle, so a
    // test can still ask whether the window exists.
    player = wave_player_dialog;
  }

  // Also runs when a check in SetUp has failed halfway, so it must cope with dialogs that were
  // never opened.
  void TearDown() override {
    if (wave_player_dialog) Send_Message(wave_player_dialog, MSG_CLOSE, 0, 0);
    // Closing the player takes the editor with it and clears its handle, so this line matters when
    // no player was open to do that.
    if (play_list_dialog) Destroy_Window(play_list_dialog);
    play_list_dialog = wave_player_dialog = nullptr;
    playlist_view = nullptr;
    // The threads must have ended before the song and the engine buffers go, since they work on
    // both while they run.
    Stop_Engine_Threads();
    Release_Song();
    Free_Player_Engine_Buffers();
    playing_flag.store(0);
    new_song_request.store(0);
    Reset_Playlist(playlist);
    Free_Design();
    // pr_file keeps the freed address until its guard restores the old pointer, so nothing after
    // this line may use the record.
    std::free(pr_file);
    Sim_Audio_Reset();
    Use_Virtual_Clock(false);
  }

  // A song of `frames` frames of a sine, made by sox.
  std::string Sox_Song(const std::string& name, int rate, int bits, int channels, int frames) {
    const std::string path = dir.File(name);
    // The null input at the song's own rate, so the length in samples is exact.
    const std::string format = "-r " + std::to_string(rate) + " -c " + std::to_string(channels);
    // The format is given twice because sox applies options to the file that follows: first to the
    // null input, then to the output. The "s" after the length makes it a count of samples, not
    // seconds.
    const std::string command = "sox -q " + format + " -n " + format + " -b " + std::to_string(bits) +
                                " '" + path + "' synth " + std::to_string(frames) + "s sine 440 2>/dev/null";
    // A fatal check cannot be used here, because it returns without a value and this function
    // returns a string. After a failure the path is still returned.
    EXPECT_EQ(std::system(command.c_str()), 0) << "sox is needed (scripts/install-deps.sh)";
    return path;
  }

  // Puts a song into the next slot as Add Song would list it.
  void List_Song(const std::string& path) {
    Playlist_Entry& e = playlist.Songs[playlist.Song_Count];
    // Takes the part after the last slash, so "/x/one.wav" is listed as "one.wav". With no slash
    // the search gives npos, and adding 1 wraps to 0, which keeps the whole path.
    const std::string title = path.substr(path.find_last_of('/') + 1);
    std::snprintf(e.Song_Title, sizeof e.Song_Title, "%s", title.c_str());
    std::snprintf(e.Song_Location, sizeof e.Song_Location, "%s", path.c_str());
    // The count is raised first and then copied, so both name the next free slot: after the first
    // song both are 1.
    playlist.Next_Song_Slot = ++playlist.Song_Count;
  }

  void Command(int id) { Send_Message(player, MSG_COMMAND, Make_WParam(id, BUTTON_CLICKED), 0); }

  std::string Text(int id) const { return Get_Dialog_Item_Text(player, id); }

  template <typename Condition>
  static bool Eventually(Condition c, int limit_ms = 5000) {
    return Eventually_Holds(c, limit_ms);
  }

  static Wav_Run_End Run_End() { return static_cast<Wav_Run_End>(wav_run_status.end.load()); }

  // Steps the card until the running song's run has ended by itself, then lets the
  // player take the end message.
  void Play_Current_Song_Out(int period_limit = 200) {
    ASSERT_TRUE(Engine_Threads_Exist());
    ASSERT_TRUE(Eventually([] { return Sim_Audio_Stats(Audio_Direction::Render).running; }));
    for (int i = 0; i < period_limit && Run_End() == Wav_Run_End::Running; ++i) {
      Sim_Audio_Step(1);
      // Waiting for the refill after each step keeps the card from running ahead of the render
      // thread and playing a period that was not written yet.
      Sim_Audio_Wait_Render_Filled(2000);
    }
    // The last step may return just before the thread records its end, so the state is awaited and
    // not read once.
    ASSERT_TRUE(Eventually([] { return Run_End() != Wav_Run_End::Running; }));
    Take_End_Message();
  }

  // Handling the end message shows in the timer it arms: the load timer if another song may
  // follow, the clean-up timer if playback stops. Messages are pumped on every try, because the
  // message may arrive after the first one.
  void Take_End_Message() {
    ASSERT_TRUE(Eventually([this] {
      Pump_Messages();
      return Timer_Exists(player, PLAYER_TIMER_WAV_SONG_LOAD) || Timer_Exists(player, PLAYER_TIMER_WAV_CLEANUP);
    }));
  }

  Window player = nullptr;

 private:
  // The buffers point at the arrays above for the test's length; the guards put the
  // program's own pointers back.
  Scoped_Global<float* [11]> keep_blocks{input_blocks};
  Scoped_Global<float* [144]> keep_lines{input_spectra};
  Scoped_Global<float* [16]> keep_spectra{output_spectra};
  Scoped_Global<float* [16]> keep_tails{overlap_tails};
  Scoped_Global<float* [16][8]> keep_lin{fir_bank_lin};
  Scoped_Global<float* [16][8]> keep_min{fir_bank_min};
  Scoped_Global<float* [TARGET_SPECTRUM_COUNT]> keep_windows{fir_output_windows};
  Scoped_Global<std::int32_t[16]> keep_polarity{output_polarity};
  Scoped_Global<float*> keep_common{window_buffer};
  Scoped_Global<float*> keep_long{long_fft_buffer};
  Scoped_Global<float*> keep_work{fir_work_buffer};

  Scoped_Global<std::int32_t[ROUTE_INPUTS][ROUTE_OUTPUTS]> keep_routes{route_matrix};
  Scoped_Global<int> keep_active{active_channel};

  // Play solves the configuration's channels: a stereo design that validates, left input to
  // port 1 and right input to port 2.
  void Make_Stereo_Design() {
    ASSERT_EQ(Allocate_Work_Channel(), 0);
    Allocate_Test_Solver_Storage();
    // Records are made for the two front channels only, the ones this design uses.
    for (int c : {CHANNEL_FL, CHANNEL_FR}) {
      channel_records[c - 1] = static_cast<Channel_Record*>(std::calloc(1, sizeof(Channel_Record)));
      ASSERT_NE(channel_records[c - 1], nullptr);
      Reset_Channel(c);
    }
    Load_Channel(CHANNEL_FL);
    Build_Simple(1, 1);
    // Both channels are built in the one work channel, so the left design must be stored before
    // the right one is loaded over it.
    Store_Channel(CHANNEL_FL);
    Load_Channel(CHANNEL_FR);
    // The right channel is read from input 3, not 2, and goes to output port 2.
    Build_Simple(3, 2);
    Store_Channel(CHANNEL_FR);
  }
  void Free_Design() {
    Free_Work_Channel();
    for (Channel_Record*& r : channel_records) {
      std::free(r);
      // Cleared after freeing so that the next test does not find a stale pointer. Entries that
      // were never allocated are null, which free accepts.
      r = nullptr;
    }
    Free_Test_Solver_Storage();
  }

  void Point_Buffers() {
    for (int k = 0; k < 11; ++k) input_blocks[k] = blocks[k];
    for (int k = 0; k < 144; ++k) input_spectra[k] = lines[k];
    for (int o = 0; o < 16; ++o) {
      output_spectra[o] = spectra[o];
      overlap_tails[o] = tails[o];
      fir_output_windows[o] = out_windows[o];
      output_polarity[o] = 0;  // no driver on any port: the banks are silence
      engine_controls.output_gains[o].store(1.0f);
      for (int p = 0; p < 8; ++p) {
        // The flat index is eight times the output plus the part: output 2, part 3 uses array 19,
        // and the last pair, 15 and 7, uses 127, the end of the 128 arrays.
        fir_bank_lin[o][p] = lin[8 * o + p];
        fir_bank_min[o][p] = min[8 * o + p];
      }
    }
    // These raw pointers hold as long as the vectors are not resized, so a test must not grow
    // them.
    window_buffer = common.data();
    long_fft_buffer = long_buffer.data();
    fir_work_buffer = work.data();
    engine_controls.master_gain.store(1.0f);
  }
};
