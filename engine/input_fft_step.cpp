#include "engine/input_fft_step.h"

#include <cstring>

#include "fir/complex_fft.h"

void Transform_Input_Block(float* block, int block_frames) {
  const int n = 4 * block_frames;
  std::memset(block + 2 * block_frames, 0, static_cast<std::size_t>(2 * block_frames) * sizeof(float));
  Compute_Complex_FFT(block, n, -1);
}

void Run_Input_FFT_Step(const int* ports, int port_count, float* const blocks[9],
                        Spectrum_Line lines[9], int block_frames) {
  for (int i = 0; i < port_count; ++i) Transform_Input_Block(blocks[ports[i] - 1], block_frames);
  for (int i = 0; i < port_count; ++i) {
    const int k = ports[i] - 1;
    Push_Spectrum(lines[k], blocks[k], 4 * block_frames);
  }
}
