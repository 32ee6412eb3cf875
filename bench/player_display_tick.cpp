// The player dialogs' display timer (every 40 ms while a dialog is open): one tick takes the
// published meter levels, draws both meters into their controls and refreshes the engine
// texts, on the real "Player_TQ" dialog (offscreen). The aim is well under 1 ms per tick.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

#include "engine/engine_controls.h"
#include "engine/engine_status.h"
#include "engine/level_meters.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "players/player_dialog.h"
#include "players/player_display.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "records/preferences_record.h"
#include "records/project_record.h"
#include "records/shared_buffers.h"

namespace {

void BM_Display_Tick(benchmark::State& state) {
  pr_file = static_cast<Project_Record*>(std::calloc(1, sizeof(Project_Record)));
  pref_data = static_cast<Preferences_Record*>(std::calloc(1, sizeof(Preferences_Record)));
  pr_file->Master_Volume = 51;
  pr_file->BBM_Gain = 0.5f;
  pr_file->TQ_Sampling = 1;
  Create_Frame_GDI_Objects();
  player_dialog = Create_Dialog(player_tq_template, nullptr, &Player_TQ_Dialog_Proc, 0);
  Show_Window(player_dialog, SHOW_SHOW);
  Pump_Messages();
  Note_Run_Started(player_dialog);
  playing_flag.store(1);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> input_level(0.0f, INPUT_METER_CLIP);
  std::uniform_real_distribution<float> output_level(0.0f, OUTPUT_METER_CLIP);
  for (auto _ : state) {
    state.PauseTiming();
    // What the capture cycle publishes between two ticks: new peaks and timing values.
    float inputs[8], outputs[16];
    for (float& v : inputs) v = input_level(random);
    for (float& v : outputs) v = output_level(random);
    Draw_Input_Meters(inputs);
    Draw_Output_Meters(outputs);
    engine_status.frame.fetch_add(1);
    engine_status.pt_ms.store(input_level(random) * 1e-6f);
    engine_status.updates.fetch_add(1);
    state.ResumeTiming();
    Player_Display_Tick(Player_Dialog_Kind::player, player_dialog);
  }
  playing_flag.store(0);
  Note_Run_Finished(player_dialog);
  Destroy_Window(player_dialog);
  player_dialog = nullptr;
  std::free(pr_file);
  std::free(pref_data);
  pr_file = nullptr;
  pref_data = nullptr;
}
BENCHMARK(BM_Display_Tick)->Unit(benchmark::kMicrosecond);

}  // namespace
