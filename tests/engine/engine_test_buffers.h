#pragma once
// Small, test-sized stand-ins for the engine's shared buffers: only what a test uses.
#include <cstdint>
#include <cstring>
#include <vector>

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
