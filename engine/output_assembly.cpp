#include "engine/output_assembly.h"

#include "fir/complex_fft.h"

namespace {

inline bool In_Range(const Assembly_Instance& in, int port) {
  return port >= in.first_port && port <= in.last_port;
}

}  // namespace

Assembly_Instance Worker_A_Instance(int output_layout) {
  if (output_layout == 2) return {1, 10, 10};
  return {1, 8, output_layout == 1 ? 16 : 8};
}

Assembly_Instance Worker_B_Instance() { return {9, 16, 16}; }

void Mix_BBM_Output(const Assembly_Instance& instance, const Assembly_Settings& settings,
                    float* const* y, int block_frames) {
  if (settings.bass_mode != 3) return;
  const int s1 = settings.bbm_output_ports[0], s2 = settings.bbm_output_ports[1];
  const int u1 = settings.sub_ports[0], u2 = settings.sub_ports[1];
  const bool src1 = In_Range(instance, s1), src2 = In_Range(instance, s2);
  const bool dst1 = In_Range(instance, u1), dst2 = In_Range(instance, u2);
  if (!(src1 && dst1) && !(src2 && dst2)) return;
  const double g2 = 2.0 * static_cast<double>(settings.bbm_gain);
  const int floats = 4 * block_frames;
  for (int i = 0; i < floats; ++i) {
    const float t1 = src1 ? static_cast<float>(g2 * y[s1 - 1][i]) : 0.0f;
    if (dst1) y[u1 - 1][i] += t1;
    const float t2 = src2 ? static_cast<float>(g2 * y[s2 - 1][i]) : 0.0f;
    if (dst2) y[u2 - 1][i] += t2;
  }
}

void Assemble_Output_Block(const Assembly_Instance& instance, const Assembly_Settings& settings,
                           const Assembly_Buffers& b, int block_frames) {
  const int n = block_frames;
  const int first = instance.first_port, last = instance.last_port;
  constexpr int mask = DELAY_RING_SAMPLES - 1;

  for (int o = first; o <= last; ++o) Compute_Complex_FFT(b.spectra[o - 1], 4 * n, +1);
  Mix_BBM_Output(instance, settings, b.spectra, n);

  // Overlap-add, gain and conversion, port by port (each port's arithmetic is independent
  // of the others, so the loop order is free).
  const double master = settings.master_gain;
  for (int o = first; o <= last; ++o) {
    const float* y = b.spectra[o - 1];
    float* tail = b.tails[o - 1];
    std::int32_t* ring = b.rings[o - 1];
    const double gain = master * static_cast<double>(settings.output_gains[o - 1]);
    const int write_at = b.ring_positions[o - 1] + settings.delay_samples[o - 1];
    for (int j = 0; j < n; ++j) {
      const double v = (static_cast<double>(y[2 * j]) + tail[j]) * gain;
      tail[j] = y[2 * (n + j)];
      ring[(write_at + j) & mask] = Output_Sample_Word(v);
    }
  }

  // Interleave the samples due now and free their ring places for later blocks.
  const int stride = instance.frame_slots;
  for (int o = first; o <= last; ++o) {
    std::int32_t* ring = b.rings[o - 1];
    const int read_at = b.ring_positions[o - 1];
    std::int32_t* slot = b.frames + (o - 1);
    for (int j = 0; j < n; ++j) {
      std::int32_t& cell = ring[(read_at + j) & mask];
      slot[static_cast<std::size_t>(j) * stride] = cell;
      cell = 0;
    }
    b.ring_positions[o - 1] = (read_at + n) & mask;
  }
}
