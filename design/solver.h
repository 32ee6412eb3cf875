#pragma once
// The network solver: turns the working copy's diagram into complex responses at every
// analysis bin 0..8N (N = block_size, frequencies from bin_freq_grid) and writes, per output
// port of its drivers, the FIR target and the predicted final response, the port tables
// below and the design curves. UI thread only; allocates nothing.
#include <cstdint>

#include "records/message_boxes.h"

// Per output port (index port - 1); each call rewrites only its own channel's ports.
extern std::int32_t output_element_index[16];  // d-th driver of the last channel -> element
extern std::int32_t output_polarity[16];       // +1 / -1
extern float output_delay_ms[16];
extern std::int32_t cabs_enable[16];
extern std::int32_t cabs_delay_samples[16];    // whole ms x sampling rate / 1000

// Code 0 when every bin was solved and all outputs written; 1 with the box to show when the
// network cannot be solved (a zero pivot, or a result that is not finite). Callers stop on 1.
// The bins are shared out over `threads` threads (0: one per core); the results do not
// depend on the count. On a failure the bins already solved keep what they wrote.
Checked_Result Solve_Channel_Network(int threads = 0);
