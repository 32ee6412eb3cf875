#include "engine/input_fft_step.h"

#include <cstring>

#include "engine/convolution_mac.h"
#include "fir/real_fft.h"

void Run_Input_FFT_Step(const int* ports, int port_count, float* const blocks[9],
                        Spectrum_Line lines[9], int block_frames, const std::int32_t (*route)[16]) {
  // The transform runs in the slot that becomes the newest, so the spectrum is written once
  // instead of being transformed in the block and then copied.
  const int n = block_frames;
  bool read[10] = {false, true, true, true, true, true, true, true, true, true};
  if (route) {
    for (int r = 1; r <= 9; ++r) read[r] = false;
    for (int o = 1; o <= 16; ++o) read[Routed_Input_Port(route, o)] = true;
  }
  for (int i = 0; i < port_count; ++i) {
    if (!read[ports[i]]) continue;
    const int k = ports[i] - 1;
    Spectrum_Line& line = lines[k];
    line.oldest = (line.oldest + 1) & (SPECTRUM_LINE_SLOTS - 1);
    float* newest = line.Slot(SPECTRUM_LINE_SLOTS - 1);
    const float* samples = blocks[k];
    for (int j = 0; j < n; ++j) newest[j] = samples[2 * j];
    std::memset(newest + n, 0, static_cast<std::size_t>(n) * sizeof(float));
    Compute_Real_FFT(newest, 2 * n, -1);
  }
}
