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
  // The transform runs in the slot that becomes the newest, so the spectrum is written once
  // instead of being transformed in the block and then copied.
  const std::size_t sample_bytes = static_cast<std::size_t>(2 * block_frames) * sizeof(float);
  for (int i = 0; i < port_count; ++i) {
    const int k = ports[i] - 1;
    Spectrum_Line& line = lines[k];
    line.oldest = (line.oldest + 1) & (SPECTRUM_LINE_SLOTS - 1);
    float* newest = line.Slot(SPECTRUM_LINE_SLOTS - 1);
    std::memcpy(newest, blocks[k], sample_bytes);
    Transform_Input_Block(newest, block_frames);
  }
}
