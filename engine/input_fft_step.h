#pragma once
// The stage-1 work of one block for a list of input ports: each port's block of N samples,
// extended with N zeros, is transformed forward (2N points, unscaled) and pushed into the
// port's line. The block is real, so its spectrum is conjugate-symmetric and the line keeps
// bins 0..N only (Spectrum_Floats); a real transform computes just those.
#include <cstdint>

#include "engine/input_lines.h"

// Ports of each stage-1 worker, in processing order.
inline constexpr int INPUT_FFT_PORTS_A[5] = {1, 2, 3, 5, 9};
inline constexpr int INPUT_FFT_PORTS_B[4] = {4, 6, 7, 8};

// ports: input port numbers 1..9; blocks and lines indexed by port - 1. Each block holds
// its N samples as complex points with zero imaginary parts (floats 0..2N-1); it is read,
// not changed. The spectrum goes straight into the line's newest slot.
// With a routing table, a port that is the routed input (Routed_Input_Port) of no output
// is left alone: nobody reads its line.
void Run_Input_FFT_Step(const int* ports, int port_count, float* const blocks[9],
                        Spectrum_Line lines[9], int block_frames,
                        const std::int32_t (*route)[16] = nullptr);
