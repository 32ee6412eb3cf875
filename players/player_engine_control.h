#pragma once
// The engine control the three player dialogs share: the toolbox ("ComponentCADSelection"),
// the player ("Player_TQ") and the WAV player ("WAVE_Player_TQ"). Each dialog procedure runs
// Prepare_Player_Engine when it opens and offers every message to Player_Engine_Message,
// which handles the parts the dialogs have in common (Play/STOP and their faces, volume and
// gain read-out, phase buttons, meters and engine texts, the start, stop and recall timers,
// recording, test tones, moves, close) for the kind of dialog it is told. UI thread only.
#include "platform/messages.h"
#include "platform/window_types.h"
#include "resources/player_control_ids.h"

enum class Player_Dialog_Kind { toolbox, player, wav_player };

inline constexpr int PLAYER_DISPLAY_PERIOD_MS = 40;

// Posted to the toolbox or the player by the live run it started once the run's capture and
// render threads have both returned, whatever ended it.
inline constexpr Message_Id MSG_ENGINE_RUN_ENDED = MSG_USER + 2006;

// Volume scroll positions: 0..66, 51 is 0 dB; a stop or recall brings it back to 9.
inline constexpr int VOLUME_MAX_POSITION = 66;
inline constexpr int VOLUME_0DB_POSITION = 51;
inline constexpr int VOLUME_RESET_POSITION = 9;

// What differs between the three dialogs.
struct Player_Dialog_Traits {
  Window* handle;        // cad_dialog, player_dialog, wave_player_dialog
  int placement_slot;    // 6, 14, 21
  int recall_timer;      // 10111, 10111, 5045
  int cleanup_timer;     // 10112, 10110, 5044
  int hot_key_volume_limit;  // 66, 63, 63
  const char* rear_prefix;   // "REA ", "REAR ", "REAR "
  double title_epsilon;      // added to BBM_Gain before the log of the opening title
  double hot_key_epsilon;    // ... of the hot keys' BBM title
  int face_width;            // Play/STOP faces: 47, 67, 67
  bool big_readout_font;     // gain read-out in big_font (else the system font)
  bool with_queue;           // owns output_queue
};
const Player_Dialog_Traits& Player_Traits(Player_Dialog_Kind kind);

// The opening set-up of a player dialog, on its WM_INITDIALOG.
void Prepare_Player_Engine(Player_Dialog_Kind kind, Window dialog);

// The shared half of a player dialog's procedure. Returns true when the message was handled
// here; `result` then holds what the procedure returns.
bool Player_Engine_Message(Player_Dialog_Kind kind, Window dialog, Message_Id message,
                           WParam wparam, LParam lparam, LResult& result);

// The Play checks in their order for the dialog's kind, at the sampling-rate index given
// (TQ_Sampling, or a song's rate). Shows the first failing check's box; returns 0 when every
// check passes, else the number of the failed check.
int Check_Play_Settings(Player_Dialog_Kind kind, int sampling_index);
// The WAV player's checks for a song it is about to play: the song's own rate and input
// layout stand in for the ones in force (which the song replaces only once it passes).
int Check_Song_Play_Settings(int sampling_index, int song_input_layout);

// Loads, validates and solves every channel of the project's configuration in order, writing
// "FL OK" .. into the dialog's labels. Returns false at the first channel that fails
// validation (its box has been shown).
bool Solve_Configured_Channels(Window dialog);

// The stop clean-up, on the dialog's clean-up timer.
void Finish_Stop(Player_Dialog_Kind kind, Window dialog);

// ---- Pieces the recall and the hot keys use as well ------------------------------------
// The engine's master gain := 10^((Master_Volume - 51) / 20), 0 below 0.003, and its test
// tone level := Master_Volume; the read-out is repainted.
void Apply_Master_Volume(Window dialog);
// Master_Volume := position (clamped 0..66), thumb and gain to match.
void Set_Master_Volume(Window dialog, int position);
// Phase_Mode and the engine's phase mode := mode (0 linear, 1 minimum), the radio buttons
// to match.
void Set_Phase_Buttons(Window dialog, int mode);
// BBM_Gain and the engine's BBM level := gain.
void Store_BBM_Gain(float gain);
// Output port groups from the project's port texts (each 1..16).
void Parse_Port_Groups();
// "BBM %.1fdB " with 20 log10(BBM_Gain + epsilon).
void Show_BBM_Title(Window dialog, double epsilon);
// The meters erased on the next display tick.
void Clear_Player_Meters();
// Channel labels 60..68 back to "FL" .. "SR".
void Reset_Channel_Labels(Window dialog);
