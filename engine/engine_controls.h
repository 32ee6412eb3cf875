#pragma once
// What may change while the engine plays. The engine owns these atomics: the player
// dialogs, their hot keys, the test tones dialog and the preferences write them on the UI
// thread, and the engine's threads read them on every block with relaxed loads (each value
// stands alone; no two need to change together). Everything else a run uses is taken when
// it starts and stays as it was for the run (engine/engine_run.h).
//
// Values that are also kept in the project or the preferences (volume, BBM level, phase
// mode, bass mode, centre-to-L/R) are written to both by their writers; a start takes them
// afresh from there (Take_Engine_Controls_From_Project), so a project loaded while idle is
// what the next run plays.
#include <atomic>
#include <cstdint>

#include "records/audio_endpoints.h"  // the chosen endpoints, which a start takes
#include "design/solver.h"  // cabs_enable, cabs_delay_samples: taken at a run's start

struct Engine_Controls {
  std::atomic<float> master_gain{0.0f};    // linear; 0 below -50 dB
  std::atomic<int> master_volume{51};      // scroll position, 0 dB at 51: the test tone's level
  std::atomic<float> output_gains[16] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                         1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  std::atomic<std::int32_t> phase_mode{0};  // 0 linear-phase bank, 1 minimum-phase bank
  std::atomic<int> re_record{0};            // 1 while "Re-Record" is ticked
  std::atomic<int> bass_mode{0};            // 0 Standard, 1 BBM Input, 2 Summed L+R, 3 BBM Output
  std::atomic<float> bbm_gain{0.5f};        // the BBM level (hot keys Page Up / Page Down)
  std::atomic<int> center_to_lr{0};         // 1: capture slot 2 feeds input ports 1, 2 and 3
  std::atomic<int> tone_port{0};            // 0 "NONE", 1..16 one port, 17 "ALL"
  std::atomic<float> tone_frequency{0.0f};  // Hz
};
extern Engine_Controls engine_controls;

// UI thread, the preferences' choices: the setting the project and the design side keep
// (bass_mode, center_to_lr) and the one a playing run reads, together.
void Set_Bass_Mode(int mode);
void Set_Center_To_LR(int on);

// UI thread, at a start: the values the project and the preferences keep (volume, BBM
// level, phase mode, bass mode, centre-to-L/R) into `controls`.
void Take_Engine_Controls_From_Project(Engine_Controls& controls);

// Output port groups parsed from the project's port texts (each 1..16); set when a player
// dialog opens or a profile is recalled, never while the engine runs. A run takes the
// BBM-output and sub ports at its start.
extern int rear_ports[4];
extern int tweeter_ports[3];
extern int bbm_output_ports[2];
extern int sub_ports[2];
extern int sub_cabs_ports[2];
