// The values the player dialogs set and the engine reads, with their start-up values.
#include "engine/engine_controls.h"

#include "records/engine_globals.h"
#include "records/project_record.h"
#include "records/shared_buffers.h"

Engine_Controls engine_controls;

int rear_ports[4] = {1, 1, 1, 1};
int tweeter_ports[3] = {1, 1, 1};
int bbm_output_ports[2] = {1, 1};
int sub_ports[2] = {1, 1};
int sub_cabs_ports[2] = {1, 1};

// Writes two copies: the plain one, from which the next start is taken, and the atomic one that a
// playing run reads.
void Set_Bass_Mode(int mode) {
  bass_mode = mode;
  engine_controls.bass_mode.store(mode, std::memory_order_relaxed);
}

void Set_Center_To_LR(int on) {
  center_to_lr = on;
  engine_controls.center_to_lr.store(on, std::memory_order_relaxed);
}

void Take_Engine_Controls_From_Project(Engine_Controls& c) {
  // These two do not come from the project record, so they are taken even when none is loaded.
  c.bass_mode.store(bass_mode, std::memory_order_relaxed);
  c.center_to_lr.store(center_to_lr, std::memory_order_relaxed);
  // Without a project, volume, BBM level and phase mode keep the values the controls already held.
  if (!pr_file) return;
  c.master_volume.store(Load_Shared(pr_file->Master_Volume), std::memory_order_relaxed);
  c.bbm_gain.store(Load_Shared(pr_file->BBM_Gain), std::memory_order_relaxed);
  c.phase_mode.store(Load_Shared(pr_file->Phase_Mode), std::memory_order_relaxed);
}
