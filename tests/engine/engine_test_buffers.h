#pragma once
// Small, test-sized stand-ins for the engine's shared buffers: only what a test uses.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/input_lines.h"
#include "records/shared_buffers.h"

// n float arrays of `floats` floats each, zero-filled, with a pointer table.
struct Float_Arrays {
  std::vector<std::vector<float>> data;
  std::vector<float*> ptr;
  Float_Arrays(int n, int floats) : data(n, std::vector<float>(floats, 0.0f)), ptr(n) {
    for (int i = 0; i < n; ++i) ptr[i] = data[i].data();
  }
  float* const* get() const { return ptr.data(); }
  float* operator[](int i) const { return ptr[i]; }
};

// Little-endian bytes of interleaved 32-bit capture frames.
inline std::vector<std::uint8_t> Frames_32(const std::vector<std::int32_t>& samples) {
  std::vector<std::uint8_t> bytes(samples.size() * 4);
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}
inline std::vector<std::uint8_t> Frames_16(const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> bytes(samples.size() * 2);
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

// The engine's shared input blocks, spectrum lines, output spectra, tails and both banks
// pointed at arrays sized for blocks of n frames while it lives; nullptr again after.
struct Small_Engine_Buffers {
  Float_Arrays blocks, lines, spectra, tails, lin, min;
  explicit Small_Engine_Buffers(int n)
      : blocks(9, 4 * n), lines(72, 4 * n), spectra(16, 4 * n), tails(16, n), lin(128, 4 * n),
        min(128, 4 * n) {
    for (int k = 0; k < 9; ++k) input_blocks[k] = blocks[k];
    for (int port = 1; port <= 9; ++port)
      for (int s = 0; s < 8; ++s)
        input_spectra[SPECTRUM_LINE_POSITION[port - 1] * INPUT_SPECTRA_SLOTS_PER_LINE + s] =
            lines[8 * (port - 1) + s];
    for (int o = 0; o < 16; ++o) {
      output_spectra[o] = spectra[o];
      overlap_tails[o] = tails[o];
      for (int p = 0; p < 8; ++p) {
        fir_bank_lin[o][p] = lin[8 * o + p];
        fir_bank_min[o][p] = min[8 * o + p];
      }
    }
  }
  ~Small_Engine_Buffers() {
    for (auto& p : input_blocks) p = nullptr;
    for (auto& p : input_spectra) p = nullptr;
    for (int o = 0; o < 16; ++o) {
      output_spectra[o] = overlap_tails[o] = nullptr;
      for (int p = 0; p < 8; ++p) fir_bank_lin[o][p] = fir_bank_min[o][p] = nullptr;
    }
  }
  Small_Engine_Buffers(const Small_Engine_Buffers&) = delete;
  Small_Engine_Buffers& operator=(const Small_Engine_Buffers&) = delete;
};
