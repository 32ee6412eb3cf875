/*
 * Allocates the engine's buffers first, then writes identical filter banks, routes and gain into
 * them, and resets the state last.
 */
#include "support/soak_engine.h"

#include <cstdio>

#include "engine/engine_buffers.h"
#include "engine/engine_controls.h"
#include "records/engine_globals.h"
#include "records/shared_buffers.h"

bool Prepare_Soak_Engine(int n, bool with_output_queue) {
  if (Allocate_Engine_Buffers() != 0 || Allocate_Player_Engine_Buffers(with_output_queue) != 0) {
    std::fprintf(stderr, "no memory\n");
    return false;
  }
  for (int o = 0; o < 16; ++o) {
    // Only even slots are written, 2n per partition; odd slots keep their earlier contents.
    for (int p = 0; p < 8; ++p)
      for (int i = 0; i < 4 * n; i += 2) fir_bank_lin[o][p][i] = fir_bank_min[o][p][i] = p == 0 ? 0.5f : 0.0f;
    // Outputs 9 to 15 wrap round to inputs 0 to 6.
    route_matrix[o % 9][o] = 1;
  }
  engine_controls.master_gain.store(1.0f);
  Reset_Engine_State(n);
  return true;
}
