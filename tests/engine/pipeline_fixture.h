#pragma once
// The block path of the engine without its threads, on test-sized buffers: input blocks ->
// stage-1 transforms and spectrum lines -> routed multiply-accumulate -> output assembly.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/convolution_block.h"
#include "engine/convolution_mac.h"
#include "engine/input_fft_step.h"
#include "engine/output_assembly.h"
#include "engine/input_lines.h"
#include "engine_test_buffers.h"
#include "fir/complex_fft.h"

struct Pipeline {
  int n;
  int output_layout;
  Float_Arrays blocks;                 // 9 input ports, 4N floats
  Float_Arrays line_storage;           // 9 x 8 slots, 4N floats
  Spectrum_Line lines[9];
  Float_Arrays lin_storage, min_storage;  // 16 x 8 partitions, 4N floats
  float* lin[16][8];
  float* min[16][8];
  std::int32_t route[10][16] = {};
  Float_Arrays spectra;                // 16 outputs, 4N floats
  Float_Arrays tails;                  // 16 outputs, N floats
  std::unique_ptr<std::int32_t[][DELAY_RING_SAMPLES]> rings;
  int positions[16] = {};
  std::vector<std::int32_t> frames;
  std::vector<std::uint8_t> bank_of_bin;
  std::int32_t phase_mode = 0;
  std::vector<std::uint8_t> forced_bank;  // when not empty, the banks of the 2N bins
  Assembly_Settings settings;

  Pipeline(int block_frames, int layout)
      : n(block_frames), output_layout(layout), blocks(9, 4 * n), line_storage(72, 4 * n),
        lin_storage(128, 4 * n), min_storage(128, 4 * n), spectra(16, 4 * n), tails(16, n),
        rings(new std::int32_t[16][DELAY_RING_SAMPLES]()), frames(static_cast<std::size_t>(n) * 16),
        bank_of_bin(2 * n) {
    for (int k = 0; k < 9; ++k)
      for (int s = 0; s < 8; ++s) lines[k].arrays[s] = line_storage[8 * k + s];
    for (int o = 0; o < 16; ++o)
      for (int p = 0; p < 8; ++p) {
        lin[o][p] = lin_storage[8 * o + p];
        min[o][p] = min_storage[8 * o + p];
      }
  }

  int Slots() const { return output_layout == 1 ? 16 : output_layout == 2 ? 10 : 8; }

  // Cuts 8N taps into the 8 partition spectra of one output in one bank.
  void Set_FIR(int output_port, const std::vector<double>& taps, bool minimum_bank = false) {
    for (int p = 0; p < 8; ++p) {
      float* part = (minimum_bank ? min : lin)[output_port - 1][p];
      for (int i = 0; i < 4 * n; ++i) part[i] = 0.0f;
      for (int j = 0; j < n; ++j) {
        const std::size_t t = static_cast<std::size_t>(p) * n + j;
        part[2 * j] = t < taps.size() ? static_cast<float>(taps[t]) : 0.0f;
      }
      Compute_Complex_FFT(part, 4 * n, -1);
    }
  }

  // One block: samples[port - 1] (N values each; missing ports silent) in, frames out.
  void Run_Block(const std::vector<std::vector<float>>& samples) {
    for (int k = 0; k < 9; ++k)
      for (int j = 0; j < n; ++j) {
        blocks[k][2 * j] = (k < static_cast<int>(samples.size()) && !samples[k].empty()) ? samples[k][j] : 0.0f;
        blocks[k][2 * j + 1] = 0.0f;
      }
    Run_Input_FFT_Step(INPUT_FFT_PORTS_A, 5, blocks.get(), lines, n, route);
    Run_Input_FFT_Step(INPUT_FFT_PORTS_B, 4, blocks.get(), lines, n, route);
    Sample_Phase_Mode_Per_Bin(&phase_mode, bank_of_bin.data(), 2 * n);
    if (!forced_bank.empty()) bank_of_bin = forced_bank;
    const Mac_Sources sources{lines, lin, min, route};
    const Assembly_Buffers buffers{spectra.get(), tails.get(), rings.get(), positions, frames.data()};
    auto run_instance = [&](const Assembly_Instance& in) {
      Run_Convolution_Block(sources, in, settings, buffers, bank_of_bin.data(), n);
    };
    run_instance(Worker_A_Instance(output_layout));
    if (output_layout == 1) run_instance(Worker_B_Instance());
  }

  std::int32_t Word(int frame, int output_port) const {
    return frames[static_cast<std::size_t>(frame) * Slots() + (output_port - 1)];
  }
};

// Linear convolution of x with h, evaluated at sample t.
inline double Direct_Convolution(const std::vector<double>& x, const std::vector<double>& h, int t) {
  double y = 0.0;
  for (std::size_t j = 0; j < h.size(); ++j) {
    const long i = static_cast<long>(t) - static_cast<long>(j);
    if (i >= 0 && i < static_cast<long>(x.size())) y += x[i] * h[j];
  }
  return y;
}
