#pragma once
// The stage-1 work of one block for a list of input ports: extend each port's block of N
// complex samples with N zero points, transform the 2N points forward in place (unscaled)
// and push the spectrum into the port's line.
#include "engine/input_lines.h"

// Ports of each stage-1 worker, in processing order.
inline constexpr int INPUT_FFT_PORTS_A[5] = {1, 2, 3, 5, 9};
inline constexpr int INPUT_FFT_PORTS_B[4] = {4, 6, 7, 8};

// block: 4N floats, floats 0..2N-1 the samples on entry, the spectrum on return.
void Transform_Input_Block(float* block, int block_frames);

// ports: input port numbers 1..9; blocks and lines indexed by port - 1. Each block's
// samples (floats 0..2N-1) are read, not changed; the spectrum goes straight into the line.
void Run_Input_FFT_Step(const int* ports, int port_count, float* const blocks[9],
                        Spectrum_Line lines[9], int block_frames);
