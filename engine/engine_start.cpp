/*
 * Rebuilds both filter banks in two passes over one builder, after joining a stopped run, and
 * leaves the project's own setting as it found it.
 */
#include "engine/engine_start.h"

#include "records/engine_globals.h"
#include "records/project_record.h"
#include "records/shared_buffers.h"
#include "engine/engine_run.h"
#include "fir/fir_bank_builder.h"

int Build_Both_FIR_Banks() {
  if (!pr_file) return 1;
  if (Engine_Threads_Exist()) {
    if (playing_flag.load() != 0) return 1;
    Stop_Engine_Threads();
  }
  const std::int32_t saved = pr_file->SPL_Only_EQ;
  pr_file->SPL_Only_EQ = 1;
  Build_FIR_Banks();
  pr_file->SPL_Only_EQ = saved;
  Build_FIR_Banks();
  return 0;
}
