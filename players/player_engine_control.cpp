/*
 * Drives the toolbox, player and WAV player dialogs through one message dispatcher that picks its
 * behaviour by the dialog's kind. A live Play checks the settings and arms a timer; the toolbox's
 * timer starts the threads, while the player's first timer solves the channels and its second
 * starts them. Stopping is split too: the stop signal goes out at once, and Finish_Stop joins the
 * threads from a timer. A start step is dropped while playing_flag is nonzero. Opening allocates
 * the buffers and installs the key filter, and closing takes both back, once per opening.
 */
#include "players/player_engine_control.h"

#include <algorithm>
#include <string>

#include "design/frequency_grids.h"
#include "engine/engine_buffers.h"
#include "engine/engine_controls.h"
#include "engine/engine_run.h"
#include "engine/engine_start.h"
#include "engine/engine_status.h"
#include "engine/re_record.h"
#include "engine/wav_run.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/drawing.h"
#include "platform/threads.h"
#include "platform/timers.h"
#include "platform/windows.h"
#include "players/play_checks.h"
#include "players/player_display.h"
#include "players/player_hot_keys.h"
#include "players/player_volume.h"
#include "players/playlist_editor.h"
#include "players/profile_recall.h"
#include "players/record_save.h"
#include "players/test_tones_dialog.h"
#include "records/configuration_layouts.h"
#include "records/audio_endpoints.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/frame_names.h"
#include "records/frame_title.h"
#include "records/gdi_objects.h"
#include "records/message_boxes.h"
#include "records/preferences_record.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "records/window_placement.h"

namespace {

// The initialisers are positional and must follow the field order of Player_Dialog_Traits. The
// toolbox and the player can share a recall timer id because a timer belongs to the dialog it was
// set on.
const Player_Dialog_Traits kToolbox{&cad_dialog, SLOT_CAD_DIALOG, PLAYER_TIMER_RECALL,
                                    PLAYER_TIMER_TOOLBOX_CLEANUP, VOLUME_MAX_POSITION, "REA ",
                                    0.00001, 0.000001, 47, false, true};
const Player_Dialog_Traits kPlayer{&player_dialog, SLOT_PLAYER, PLAYER_TIMER_RECALL,
                                   PLAYER_TIMER_PLAYER_CLEANUP, 63, "REAR ", 0.0001, 0.0001, 67,
                                   true, true};
// The clean-up timer here has the same id as the player's second start timer, so that id means
// "join the run" in this dialog and "start the engine" in the player. Code that tests it must look
// at the kind as well.
const Player_Dialog_Traits kWavePlayer{&wave_player_dialog, SLOT_WAVE_PLAYER,
                                       PLAYER_TIMER_WAV_RECALL, PLAYER_TIMER_SECOND_START, 63,
                                       "REAR ", 0.0001, 0.0001, 67, true, false};

// The dialog of each kind whose opening set-up ran and whose close has not: WM_CLOSE and the
// WM_DESTROY that follows it both reach the close, which must run once, and a late one must
// never take the buffers or the hook of the dialog opened next.
Window open_dialogs[3] = {};

// Returns a reference, so callers test and overwrite the slot through it. The enum value is the
// index (toolbox 0, player 1, wav_player 2), so a new kind needs a wider array.
Window& Open_Dialog(Player_Dialog_Kind kind) { return open_dialogs[static_cast<int>(kind)]; }

bool Is_Live(Player_Dialog_Kind kind) { return kind != Player_Dialog_Kind::wav_player; }

int Current_Sample_Rate() {
  return pr_file ? Sample_Rate_For_Index(pr_file->TQ_Sampling) : 0;
}

// There is no default label, so a compiler can warn when a new result has no text. The return
// after the switch serves values outside the enum.
const char* Start_Failure_Text(Engine_Start_Result result) {
  switch (result) {
    case Engine_Start_Result::Ok: return "";
    case Engine_Start_Result::Already_Running: return "The Audio Engine Is Still Running";
    case Engine_Start_Result::Bad_Settings:
      return "The Audio Settings Cannot Be Played\n(Block Size, Layouts, Sampling Rate Or Output Queue)";
    case Engine_Start_Result::Missing_Buffers: return "Not Enough Memory For The Audio Buffers";
    case Engine_Start_Result::Thread_Failed: return "Unable To Start The Audio Threads";
    case Engine_Start_Result::Not_Playing: return "Playback Was Stopped Before The Audio Started";
  }
  return "Unable To Start The Audio Threads";
}

// The copy of the project's file name the players show in control 35.
void Show_Profile_Name(Window dialog) {
  Set_Dialog_Item_Text(dialog, PLAYER_PROFILE_NAME, loaded_profile_name);
}

// Places the frame up and to the left of the dialog's stored position. With a work area of 1920 x
// 1040 at the origin, a player stored at (400, 600) gives (395, 525), and y is then pulled up to
// 1040 - 525 = 515.
void Move_Frame_Beside(Player_Dialog_Kind kind) {
  if (!frame_window) return;
  const Window_Rect& slot = window_placement[Player_Traits(kind).placement_slot];
  const bool player = kind == Player_Dialog_Kind::player;
  int x = slot.X - (player ? 5 : 1000);
  int y = slot.Y - (player ? 75 : 55);
  const int w = player ? 290 : 1300;
  const int h = 525;
  // Keep the frame inside the work area: a dialog near the left edge would push it off.
  const Rect work = Get_Work_Area();
  // std::clamp needs its upper bound not to lie below the lower one, which the inner max ensures.
  // On a work area 1280 wide from 0, 1280 - 1300 = -20 becomes 0, so the frame starts at the left
  // edge and overhangs on the right.
  x = std::clamp(x, work.left, std::max(work.left, work.right - w));
  y = std::clamp(y, work.top, std::max(work.top, work.bottom - h));
  Move_Window(frame_window, x, y, w, h, true);
  Show_Window(frame_window, SHOW_SHOW);
}

// ---- Play, start, stop ----------------------------------------------------------------

bool Start_Pending(Player_Dialog_Kind kind, Window dialog) {
  // The player's start passes through two timers in turn, so a start can be waiting on either. The
  // toolbox has just the first.
  if (Timer_Exists(dialog, PLAYER_TIMER_START)) return true;
  return kind == Player_Dialog_Kind::player && Timer_Exists(dialog, PLAYER_TIMER_SECOND_START);
}

// The flag is tested first so that a running engine's state and filter banks are not rebuilt under
// it. An index of -1 stands for "no project" in the checks. Every early return leaves the start
// timer unset, so nothing starts later.
void Toolbox_Play(Window dialog) {
  if (playing_flag.load() != 0) return;
  if (Check_Play_Settings(Player_Dialog_Kind::toolbox, pr_file ? pr_file->TQ_Sampling : -1) != 0)
    return;
  Reset_Engine_State(block_size);
  Build_Both_FIR_Banks();
  // The recording table is needed only with re-record ticked, and a failure to prepare it gives up
  // the whole start.
  if (engine_controls.re_record.load() == 1 && !Prepare_Recording_Table(Current_Sample_Rate())) return;
  Set_Timer(dialog, PLAYER_TIMER_START, 2000);
}

// Checks early so that a bad setting is reported on the click, then arms the first of two waits.
// The engine starts about 2 s after Play plus the solving time: 1000 ms here and 1000 ms after the
// build.
void Player_Play(Window dialog) {
  if (playing_flag.load() != 0) return;
  if (Check_Play_Settings(Player_Dialog_Kind::player, pr_file ? pr_file->TQ_Sampling : -1) != 0)
    return;
  Set_Timer(dialog, PLAYER_TIMER_START, 1000);
}

// Player timer 5040 (Play, a recall or the auto-start): the checks again, since a recall
// or an auto-start reaches here without Play; then solve and build.
void Player_Solve_And_Build(Window dialog) {
  // A timer repeats until it is killed, so this comes before the checks: they can show a box, and
  // a timer still running could enter here again while the box is open.
  Kill_Timer(dialog, PLAYER_TIMER_START);
  if (playing_flag.load() != 0) return;
  if (Check_Play_Settings(Player_Dialog_Kind::player, pr_file ? pr_file->TQ_Sampling : -1) != 0)
    return;
  // The banks are built only after all channels have been solved. A channel that fails ends the
  // start here, with the second timer never set.
  if (!Solve_Configured_Channels(dialog)) return;
  Build_Both_FIR_Banks();
  Reset_Engine_State(block_size);
  Set_Timer(dialog, PLAYER_TIMER_SECOND_START, 1000);
}

// The last step of a start for both live dialogs; `timer` is the id that fired and is killed first
// so that it cannot fire again. The flag and the settings are tested once more because the user
// could change them during the wait since Play.
void Start_Live_Engine(Player_Dialog_Kind kind, Window dialog, int timer) {
  Kill_Timer(dialog, static_cast<std::uintptr_t>(timer));
  if (playing_flag.load() != 0) return;
  if (Check_Play_Settings(kind, pr_file ? pr_file->TQ_Sampling : -1) != 0) return;
  Set_Dialog_Item_Text(dialog, PLAYER_DEL_TEXT, "Del=0");
  if (kind == Player_Dialog_Kind::player) record_chunk_count = 0;
  Engine_Start_Settings settings = Engine_Settings_From_Globals();
  // The run reports its end to the dialog that started it, where Player_Engine_Message turns the
  // notice into Finish_Run_Ended_By_Itself. It is part of the settings, so even a run that ends at
  // once has its destination.
  settings.end_notice = {dialog, MSG_ENGINE_RUN_ENDED, 0};
  const Engine_Start_Result started = Start_Engine_Threads(settings);
  if (started != Engine_Start_Result::Ok) {
    // Without this a failed start could leave the flag set, and every later Play would return at
    // its first line.
    playing_flag.store(0);
    Show_Warning(frame_window, Start_Failure_Text(started));
    return;
  }
  // Reached only after a successful start, so a failed one leaves no run on record for this
  // dialog.
  Note_Run_Started(dialog);
}

// With no run playing, STOP can still cancel a start that waits on a timer; otherwise it does
// nothing. With a run playing, it arms the clean-up 200 ms ahead and returns to the message loop
// instead of waiting for the threads in the button's handler.
void Stop_Playback(Player_Dialog_Kind kind, Window dialog) {
  if (playing_flag.load() == 0) {
    // STOP while Play is still on its way: nothing is to start any more.
    if (Is_Live(kind) && Start_Pending(kind, dialog)) {
      Kill_Timer(dialog, PLAYER_TIMER_START);
      if (kind == Player_Dialog_Kind::player) Kill_Timer(dialog, PLAYER_TIMER_SECOND_START);
      // Solving may already have written "FL OK" and the like into the labels, and these would
      // otherwise stay for a run that never came.
      if (kind == Player_Dialog_Kind::player) Reset_Channel_Labels(dialog);
    }
    return;
  }
  Set_Timer(dialog, static_cast<std::uintptr_t>(Player_Traits(kind).cleanup_timer), 200);
  // The run is cancelled at once (its device threads wake from their waits); the clean-up
  // joins it.
  Signal_Engine_Stop();
}

void Close_Player_Dialog(Player_Dialog_Kind kind, Window dialog) {
  if (!dialog || Open_Dialog(kind) != dialog) return;  // closed already
  // Cleared before the rest of the work: destroying a window sends further messages, and a close
  // entered again through them must find the slot empty.
  Open_Dialog(kind) = nullptr;
  if (kind == Player_Dialog_Kind::wav_player && play_list_dialog) {
    // The playlist editor goes with the WAV player. Its globals are cleared before the window is
    // destroyed, so code that runs during the destruction no longer finds an editor.
    const Window editor = play_list_dialog;
    play_list_dialog = nullptr;
    playlist_view = nullptr;
    Destroy_Window(editor);
  }
  // The display tick ends before the buffers are freed.
  Kill_Timer(dialog, PLAYER_TIMER_DISPLAY);
  if (player_hook) Remove_Message_Filter(player_hook);
  player_hook = nullptr;
  // Ends and joins a run before the buffers it uses go.
  Free_Player_Engine_Buffers();
  // Comes after the join above, because a run started with re-record on was given this table.
  if (kind == Player_Dialog_Kind::toolbox) Release_Recording_Table();
  Note_Run_Finished(dialog);
  End_Dialog(dialog, 1);
  // The handle is cleared only if it still names this dialog; a dialog opened since then may have
  // put its own there.
  Window* handle = Player_Traits(kind).handle;
  if (*handle == dialog) *handle = nullptr;
}

// Setting modal_dialog_open makes Run_Hook ignore the keys, so digits typed into the tone fields
// do not recall profiles. It must go back to 0 on the way out or the hot keys stay dead.
void Open_Test_Tones(Window dialog) {
  if (playing_flag.load() != 0) return;
  modal_dialog_open = 1;
  const LResult done = Dialog_Box(test_tones_template, dialog, &Test_Tones_Dialog_Proc, 0);
  // Other results leave the plot alone. The handle is tested again below because opening the plot
  // may have left it null.
  if (done > 0) {
    if (spl_plot_window) Invalidate_Window(spl_plot_window, nullptr, true);
    else Open_SPL_Plotting();
    if (spl_plot_window) Bring_Window_To_Top(spl_plot_window);
  }
  modal_dialog_open = 0;
}

// Draws a button in its pressed or released state, with a black line just inside the bottom and
// right edges. For a face 47 wide the line runs from (2, 36) to (45, 36) and up to (45, 1).
void Draw_Button_Face(Player_Dialog_Kind kind, const Draw_Item_Info& item) {
  const bool play = item.control_id == PLAYER_PLAY;
  const bool pressed = (item.state & DRAW_SELECTED) != 0;
  const bool toolbox = kind == Player_Dialog_Kind::toolbox;
  const int w = Player_Traits(kind).face_width;
  Drawing_Context* dc = item.dc;
  dc->Set_Background_Mode(Background_Mode::Transparent);
  dc->Set_Text_Colour(Make_Colour(0, 0, 0));
  const Brush old_brush = dc->Select_Brush(pressed ? meter_brushes[4] : (play ? brush_yellow : brush_cyan));
  dc->Rectangle(0, 0, w, 38);
  const Pen old_pen = dc->Select_Pen(pen_black);
  dc->Move_To(2, 36);
  dc->Line_To(w - 2, 36);
  dc->Line_To(w - 2, 1);
  // The text is not measured: these offsets belong to the face widths 47 and 67 and need changing
  // along with the widths or the words.
  struct Face { const char* text; int toolbox_x, player_x; };
  const Face face = play ? (pressed ? Face{"Starting", 2, 10} : Face{"PLAY", 8, 17})
                         : (pressed ? Face{"Will Do", 2, 12} : Face{"STOP", 8, 18});
  dc->Text_Out(toolbox ? face.toolbox_x : face.player_x, 10, face.text);
  // The context is not ours, so its own pen and brush go back before it is returned.
  dc->Select_Pen(old_pen);
  dc->Select_Brush(old_brush);
}

// Draws the value itself while the control asks for its colours, so repainting the control is
// enough to refresh the number. Without a project the reset position 9 is shown.
LResult Gain_Readout_Colour(Player_Dialog_Kind kind, Drawing_Context* dc) {
  dc->Set_Text_Colour(Make_Colour(0, 0, 0));
  dc->Set_Background_Colour(Make_Colour(255, 255, 0));
  dc->Select_Font(Player_Traits(kind).big_readout_font ? big_font : system_font);
  const int position = pr_file ? Load_Shared(pr_file->Master_Volume) : VOLUME_RESET_POSITION;
  dc->Text_Out(0, 0, Gain_Readout_Text(position, engine_controls.master_gain.load(std::memory_order_relaxed)));
  return reinterpret_cast<LResult>(&brush_cyan);
}

// Works from the thumb's position, not from Master_Volume. The low word is the scroll action and
// the high word the drag position, for which 16 bits are ample in a range of 0..66.
void Volume_Scroll(Window dialog, WParam wparam) {
  Window bar = Get_Dialog_Item(dialog, PLAYER_VOLUME);
  const int position = Volume_After_Scroll(Scroll_Get_Position(bar), Low_Word(wparam),
                                           static_cast<int>(High_Word(wparam)));
  Set_Master_Volume(dialog, position);
}

// Returning false hands the command back to the dialog's own procedure. Re-record and test tones
// are taken for the toolbox alone.
bool Handle_Command(Player_Dialog_Kind kind, Window dialog, int id) {
  switch (id) {
    case PLAYER_PLAY:
      if (kind == Player_Dialog_Kind::toolbox) Toolbox_Play(dialog);
      else if (kind == Player_Dialog_Kind::player) Player_Play(dialog);
      else return false;  // the WAV player's Play is its own
      return true;
    case PLAYER_STOP:
      Stop_Playback(kind, dialog);
      return true;
    case PLAYER_LIN_PH:
    case PLAYER_MIN_PH:
      Set_Phase_Buttons(dialog, id == PLAYER_MIN_PH ? 1 : 0);
      Set_Window_Text(dialog, id == PLAYER_MIN_PH ? "Minimum Phase" : "Linear Phase");
      return true;
    case PLAYER_RE_RECORD: {
      if (kind != Player_Dialog_Kind::toolbox) return false;
      // The capture thread reads the tick on every block, so it takes it at once.
      const int on = engine_controls.re_record.load() == 1 ? 0 : 1;
      engine_controls.re_record.store(on);
      Check_Dialog_Button(dialog, PLAYER_RE_RECORD, on);
      return true;
    }
    case PLAYER_TEST_TONES:
      if (kind != Player_Dialog_Kind::toolbox) return false;
      Open_Test_Tones(dialog);
      return true;
    default:
      return false;
  }
}

// The kind's own clean-up id is compared before the start ids. For the WAV player the second start
// id therefore ends in Finish_Stop, and the start branches also name their kind.
bool Handle_Timer(Player_Dialog_Kind kind, Window dialog, int id) {
  const Player_Dialog_Traits& traits = Player_Traits(kind);
  if (id == PLAYER_TIMER_DISPLAY) {
    Player_Display_Tick(kind, dialog);
    return true;
  }
  if (id == traits.cleanup_timer) {
    Finish_Stop(kind, dialog);
    return true;
  }
  if (id == traits.recall_timer) {
    Recall_Profile(kind, dialog);
    return true;
  }
  if (kind == Player_Dialog_Kind::toolbox && id == PLAYER_TIMER_START) {
    Start_Live_Engine(kind, dialog, id);
    return true;
  }
  if (kind == Player_Dialog_Kind::player && id == PLAYER_TIMER_START) {
    Player_Solve_And_Build(dialog);
    return true;
  }
  if (kind == Player_Dialog_Kind::player && id == PLAYER_TIMER_SECOND_START) {
    Start_Live_Engine(kind, dialog, id);
    return true;
  }
  return false;
}

}  // namespace

const Player_Dialog_Traits& Player_Traits(Player_Dialog_Kind kind) {
  switch (kind) {
    case Player_Dialog_Kind::toolbox: return kToolbox;
    case Player_Dialog_Kind::player: return kPlayer;
    case Player_Dialog_Kind::wav_player: return kWavePlayer;
  }
  return kToolbox;
}

// Registers the dialog first, since Close_Player_Dialog ignores one that is not in its slot. The
// block geometry and the bin grid are set before the buffers are allocated.
void Prepare_Player_Engine(Player_Dialog_Kind kind, Window dialog) {
  const Player_Dialog_Traits& traits = Player_Traits(kind);
  const bool wav = kind == Player_Dialog_Kind::wav_player;
  Open_Dialog(kind) = dialog;
  // Milliseconds per counter tick: a counter of 10,000,000 Hz gives 0.0001.
  ms_per_tick = 1000.0f / static_cast<float>(Performance_Counter_Frequency());
  std::fill(std::begin(input_peaks), std::end(input_peaks), 0.0f);
  std::fill(std::begin(output_peaks), std::end(output_peaks), 0.0f);
  Build_Plot_Grids(plot_fmin_index, plot_fmax_index, wav);
  if (kind == Player_Dialog_Kind::toolbox)
    Check_Dialog_Button(dialog, PLAYER_RE_RECORD, engine_controls.re_record.load() == 1 ? 1 : 0);
  Set_Phase_Buttons(dialog, pr_file ? Load_Shared(pr_file->Phase_Mode) : 0);
  Scroll_Set_Range(Get_Dialog_Item(dialog, PLAYER_VOLUME), 0, VOLUME_MAX_POSITION, true);
  // A stored position outside the bar's range is brought into it.
  Set_Master_Volume(dialog, pr_file ? Load_Shared(pr_file->Master_Volume) : VOLUME_RESET_POSITION);
  if (!wav) List_Capture_Endpoints();
  List_Render_Endpoints();
  playing_flag.store(0);
  Set_Block_Geometry(TQ_Buffer_Size);
  Build_Bin_Grid(Current_Sample_Rate());
  // A shortage is reported but the dialog stays open and the set-up goes on.
  if (Allocate_Player_Engine_Buffers(traits.with_queue) != 0)
    Show_Warning(frame_window, "Not Enough Memory For The Audio Buffers");
  Show_BBM_Title(dialog, traits.title_epsilon);
  if (!wav) Set_Dialog_Item_Text(dialog, PLAYER_DEL_TEXT, "Del=0");
  if (kind != Player_Dialog_Kind::toolbox) Reset_Channel_Labels(dialog);
  // player_hook holds a single filter. Overwriting it without removing the old one would lose the
  // handle needed to remove it.
  if (player_hook) Remove_Message_Filter(player_hook);
  player_hook = Install_Message_Filter(Player_Hook_Proc(kind));
  // Trims made with the hot keys do not carry over: each opening starts at unity gain, 0 dB.
  for (auto& g : engine_controls.output_gains) g.store(1.0f, std::memory_order_relaxed);
  Parse_Port_Groups();
  if (kind != Player_Dialog_Kind::toolbox) {
    if (pref_data)
      File_Name_After_Last_Separator(Path_Field_Text(pref_data->Last_Project_File).c_str(),
                                     loaded_profile_name, sizeof loaded_profile_name);
    Show_Profile_Name(dialog);
    Move_Frame_Beside(kind);
  }
  // Armed last: the memory warning above can run a message loop, and an earlier timer could tick
  // in the middle of the set-up.
  Set_Timer(dialog, PLAYER_TIMER_DISPLAY, PLAYER_DISPLAY_PERIOD_MS);
}

// False lets the dialog go on with its own handling. Painting and destruction do their share here
// and still return false.
bool Player_Engine_Message(Player_Dialog_Kind kind, Window dialog, Message_Id message,
                           WParam wparam, LParam lparam, LResult& result) {
  result = 0;
  switch (message) {
    case MSG_COMMAND:
      if (!Handle_Command(kind, dialog, static_cast<int>(Low_Word(wparam)))) return false;
      result = 1;
      return true;
    case MSG_TIMER:
      if (!Handle_Timer(kind, dialog, static_cast<int>(wparam))) return false;
      result = 1;
      return true;
    case MSG_HSCROLL: {
      const Window bar = reinterpret_cast<Window>(lparam);
      // The null test matters: a scroll bar that is not a control sends no handle, which would
      // match a volume control that was not found.
      if (!bar || bar != Get_Dialog_Item(dialog, PLAYER_VOLUME)) return false;
      Volume_Scroll(dialog, wparam);
      result = 1;
      return true;
    }
    case MSG_CTLCOLORSTATIC: {
      const Window control = reinterpret_cast<Window>(lparam);
      if (!control || control != Get_Dialog_Item(dialog, PLAYER_GAIN_READOUT)) return false;
      result = Gain_Readout_Colour(kind, reinterpret_cast<Drawing_Context*>(wparam));
      return true;
    }
    case MSG_DRAWITEM: {
      const auto* item = reinterpret_cast<const Draw_Item_Info*>(lparam);
      if (!item || (item->control_id != PLAYER_PLAY && item->control_id != PLAYER_STOP)) return false;
      Draw_Button_Face(kind, *item);
      result = 1;
      return true;
    }
    case MSG_ENGINE_RUN_ENDED:
      // A run that ended by itself is finished now rather than at the next display tick.
      Finish_Run_Ended_By_Itself(kind, dialog);
      result = 1;
      return true;
    case MSG_MOVE:
      // Only an open dialog stores its place: the move of its own creation comes before the
      // frame has set its handle and placed it.
      if (*Player_Traits(kind).handle == dialog) Store_Dialog_Move(Player_Traits(kind).placement_slot, lparam);
      result = 1;
      return true;
    case MSG_PAINT:
      // The dialog paints the rest itself; the meters are drawn again from nothing.
      Clear_Player_Meters();
      if (kind != Player_Dialog_Kind::toolbox) Show_Profile_Name(dialog);
      return false;
    case MSG_CLOSE:
      Close_Player_Dialog(kind, dialog);
      Destroy_Window(dialog);
      result = 1;
      return true;
    // After WM_CLOSE this finds the slot already empty. A dialog destroyed without WM_CLOSE, for
    // instance along with its owner, is cleaned up here.
    case MSG_DESTROY:
      Close_Player_Dialog(kind, dialog);
      return false;
    default:
      return false;
  }
}

// Clean-up shared by STOP and by a run that ended by itself. The join must stay ahead of the save,
// and the timer is killed first so that the clean-up runs once.
void Finish_Stop(Player_Dialog_Kind kind, Window dialog) {
  Kill_Timer(dialog, static_cast<std::uintptr_t>(Player_Traits(kind).cleanup_timer));
  // The run has been told to end; wait for its threads before its recording is read.
  Stop_Engine_Threads();
  // Position 9 is 42 dB below the 0 dB position 51, a gain of about 0.008, so the next run starts
  // quietly whatever the last volume was.
  Set_Master_Volume(dialog, VOLUME_RESET_POSITION);
  if (kind == Player_Dialog_Kind::toolbox) {
    for (Window* layout : Layout_Window_Handles())
      if (*layout) Invalidate_Window(*layout, nullptr, true);
  } else {
    Reset_Channel_Labels(dialog);
  }
  Clear_Player_Meters();
  Note_Run_Finished(dialog);
  // Last, so that a tick or late end message arriving while the recording is saved finds the run
  // already marked as finished. The tick box counts as it stands now, not as it stood at Play.
  if (kind == Player_Dialog_Kind::toolbox && engine_controls.re_record.load() == 1) Save_Recording();
}
