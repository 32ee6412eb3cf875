#include "players/wav_player_dialog.h"

#include <algorithm>

#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/message_boxes.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/record_text.h"
#include "records/shared_buffers.h"
#include "design/frequency_grids.h"
#include "engine/engine_buffers.h"
#include "engine/engine_controls.h"
#include "engine/engine_start.h"
#include "engine/wav_run.h"
#include "players/engine_status_texts.h"
#include "players/player_engine_control.h"
#include "players/playlist_editor.h"
#include "players/playlist_file.h"
#include "players/song_state.h"
#include "platform/dialogs.h"
#include "platform/timers.h"
#include "platform/windows.h"
#include "resources/wav_player_templates.h"

namespace {

constexpr Player_Dialog_Kind kKind = Player_Dialog_Kind::wav_player;

// Sampling-rate index the banks were last built for, and the slot of the song loaded or
// playing (-1 for none): STOP returns song_index to it so that Play starts that song again.
int banks_sampling_index = -1;
int playing_slot = -1;
std::uint32_t shown_updates = 0;

bool Playing() { return playing_flag.load() == 1; }

std::string Song_Title(int slot) {
  const Playlist_Entry& e = playlist.Songs[slot];
  return Field_Text(e.Song_Title, sizeof e.Song_Title);
}

void Show_Title(Window dialog, const std::string& title) {
  Set_Dialog_Item_Text(dialog, ID_WAV_SONG_TITLE, title.c_str());
}

// STOP: the clean-up follows 200 ms later; every engine thread is woken now, so the render
// thread leaves its device wait at once.
void Stop_Wav_Playback(Window dialog) {
  if (!Playing()) return;
  Set_Timer(dialog, PLAYER_TIMER_WAV_CLEANUP, 200);
  Signal_Engine_Stop();
}

// The shared clean-up does not step song_index back: the slot that was loaded is the one
// Play starts again (STOP before any load leaves song_index where Play found it).
void Finish_Wav_Stop(Window dialog) {
  Kill_Timer(dialog, PLAYER_TIMER_WAV_CLEANUP);
  Stop_Engine_Threads();  // the song's bytes go only once its run is joined
  Release_Song();
  if (playing_slot >= 0) song_index = playing_slot;
  playing_slot = -1;
  Finish_Stop(kKind, dialog);
}

// The frame moved beside the player is kept inside the work area.
void Keep_Frame_In_Work_Area() {
  if (!frame_window) return;
  const Rect r = Get_Window_Rect(frame_window);
  const Rect area = Get_Work_Area();
  const int x = std::clamp(r.left, area.left, std::max(area.left, area.right - r.Width()));
  const int y = std::clamp(r.top, area.top, std::max(area.top, area.bottom - r.Height()));
  if (x != r.left || y != r.top) Move_Window(frame_window, x, y, r.Width(), r.Height(), true);
}

void Play(Window dialog) {
  if (Playing() || !pr_file) return;
  if (Check_Play_Settings(kKind, pr_file->TQ_Sampling) != 0) return;
  const int rate = Sample_Rate_For_Index(pr_file->TQ_Sampling);
  if (grid_sampling_rate != rate) Build_Bin_Grid(rate);
  if (!Solve_Configured_Channels(dialog)) return;
  Build_Both_FIR_Banks();
  banks_sampling_index = pr_file->TQ_Sampling;
  new_song_request.store(0);
  playing_flag.store(1);
  Set_Timer(dialog, PLAYER_TIMER_WAV_SONG_LOAD, 2000);
}

// The song's own format becomes the engine's, and the banks are rebuilt when its rate is
// not the one they were built for. False when a channel fails validation.
bool Adopt_Song_Format(Window dialog, const Wav_Song_Format& format) {
  pr_file->TQ_Sampling = format.sampling_index;
  input_layout = format.input_layout;
  song_24_bit = format.samples_24_bit ? 1 : 0;
  if (format.sampling_index == banks_sampling_index) return true;
  Build_Bin_Grid(format.sample_rate);
  if (!Solve_Configured_Channels(dialog)) return false;
  Build_Both_FIR_Banks();
  banks_sampling_index = format.sampling_index;
  return true;
}

void Load_Next_Song(Window dialog) {
  Kill_Timer(dialog, PLAYER_TIMER_WAV_SONG_LOAD);
  Join_Ended_Engine_Run();
  Release_Song();
  playing_slot = -1;
  new_song_request.store(0);
  if (!Playing() || !pr_file) return;  // STOP came while the load was pending
  Reset_Engine_State(block_size);

  if (song_index < 0 || song_index >= playlist.Song_Count) {
    Stop_Wav_Playback(dialog);
    song_index = 0;
    Show_Title(dialog, Song_Title(0));
    Show_Playlist_Position();
    return;
  }
  const Playlist_Entry& entry = playlist.Songs[song_index];
  Wav_Song song;
  const Checked_Result loaded =
      Load_Wav_Song(Field_Text(entry.Song_Location, sizeof entry.Song_Location), "Failed to open WAV file 2", &song);
  if (!loaded.ok()) {
    Show_Box_Message(frame_window, loaded.message);
    Stop_Wav_Playback(dialog);
    return;
  }
  // The song's rate and layout must pass Play's own checks.
  if (Check_Song_Play_Settings(song.format.sampling_index, song.format.input_layout) != 0 ||
      !Adopt_Song_Format(dialog, song.format)) {
    Stop_Wav_Playback(dialog);
    return;
  }
  Show_Title(dialog, Song_Title(song_index));
  Show_Playlist_Position();
  const std::string bytes = std::to_string(song.size) + " Bytes";
  Set_Dialog_Item_Text(dialog, PLAYER_D2_TEXT, bytes.c_str());
  song_data = std::move(song);
  playing_slot = song_index;
  ++song_index;
  Set_Timer(dialog, PLAYER_TIMER_START, 1000);
}

void Start_Song(Window dialog) {
  Kill_Timer(dialog, PLAYER_TIMER_START);
  if (!Playing() || !song_data.data) return;
  Wav_Run_Settings settings;
  settings.engine = Engine_Settings_From_Globals();
  settings.song = {song_data.data.get(), song_data.size, song_data.format.samples_24_bit,
                   song_data.format.input_layout};
  settings.notify_window = dialog;
  settings.notify_message = MSG_WAV_RUN_ENDED;
  if (Start_Wav_Engine_Threads(settings) != Engine_Start_Result::Ok) {
    Set_Window_Text(dialog, Wav_Run_Title(Wav_Run_End::Setup_Failed).c_str());
    Stop_Wav_Playback(dialog);
  }
}

void On_Run_Ended(Window dialog, Wav_Run_End end) {
  // A run STOP ended is cleaned up by STOP; an end whose run was joined already (the
  // player was closed or stopped meanwhile) has nothing left to do.
  if (end == Wav_Run_End::Stopped || !Engine_Threads_Exist()) return;
  const std::string title = Wav_Run_Title_With_Card(end, engine_status);
  if (!title.empty()) Set_Window_Text(dialog, title.c_str());
  if (end == Wav_Run_End::Setup_Failed || end == Wav_Run_End::Worker_Failed) {
    // The engine has ended playback; the clean-up runs as after STOP.
    Set_Timer(dialog, PLAYER_TIMER_WAV_CLEANUP, 200);
    return;
  }
  if (!Playing()) return;  // STOP: its clean-up is on its way
  Join_Ended_Engine_Run();
  Release_Song();
  Set_Timer(dialog, PLAYER_TIMER_WAV_SONG_LOAD, 1000);
}

void Show_Status(Window dialog) {
  const std::uint32_t updates = wav_run_status.updates.load(std::memory_order_acquire);
  if (updates == shown_updates) return;
  shown_updates = updates;
  for (const Control_Text& t : Wav_Status_Texts(wav_run_status)) {
    Set_Dialog_Item_Text(dialog, t.control, t.text.c_str());
  }
}

// Closing: the WAV player's own timers, run and song go first (the song only once its run
// is joined); the shared close then takes the editor, the hook and the engine buffers.
// WM_CLOSE and the WM_DESTROY that follows it both come here; the first one does it.
Window open_player = nullptr;

void Close_Own_Parts(Window dialog) {
  if (open_player != dialog) return;
  open_player = nullptr;
  for (unsigned id : {PLAYER_TIMER_WAV_SONG_LOAD, PLAYER_TIMER_START, PLAYER_TIMER_WAV_CLEANUP,
                      PLAYER_TIMER_WAV_STATUS}) {
    Kill_Timer(dialog, id);
  }
  Stop_Engine_Threads();
  Release_Song();
  playing_slot = -1;
}

}  // namespace

LResult WAVE_Player_TQ_Dialog_Proc(Window dialog, Message_Id message, WParam wparam, LParam lparam) {
  switch (message) {
    case MSG_INITDIALOG:
      Prepare_Player_Engine(kKind, dialog);
      open_player = dialog;
      Keep_Frame_In_Work_Area();
      shown_updates = wav_run_status.updates.load();
      Set_Timer(dialog, PLAYER_TIMER_WAV_STATUS, WAV_STATUS_PERIOD_MS);
      return 1;
    case MSG_COMMAND:
      if (Low_Word(wparam) == PLAYER_PLAY) {
        Play(dialog);
        return 1;
      }
      if (Low_Word(wparam) == PLAYER_STOP) {
        Stop_Wav_Playback(dialog);
        return 1;
      }
      break;
    case MSG_TIMER:
      switch (wparam) {
        case PLAYER_TIMER_WAV_SONG_LOAD: Load_Next_Song(dialog); return 1;
        case PLAYER_TIMER_START: Start_Song(dialog); return 1;
        case PLAYER_TIMER_WAV_CLEANUP: Finish_Wav_Stop(dialog); return 1;
        case PLAYER_TIMER_WAV_STATUS: Show_Status(dialog); return 1;
        default: break;
      }
      break;
    case MSG_WAV_RUN_ENDED:
      // The run's status says why: the message only tells that its render thread is done.
      On_Run_Ended(dialog, static_cast<Wav_Run_End>(wav_run_status.end.load(std::memory_order_acquire)));
      return 1;
    case MSG_CLOSE:
    case MSG_DESTROY:
      Close_Own_Parts(dialog);
      break;
    default:
      break;
  }
  LResult result = 0;
  if (Player_Engine_Message(kKind, dialog, message, wparam, lparam, result)) return result;
  return 0;
}
