#pragma once
// Stage 2, second half: each owned output's spectrum becomes N interleaved 24-in-32 samples.
// Inverse transform (a real one: the spectrum is that of a real signal), the optional
// "BBM Output" bass mix, overlap-add with the previous block's tail, master and output gain,
// truncation and clamp to +-8388607, the per-output delay line (CABS), and the write into
// the worker's slots of the frame block.
#include <cstdint>

inline constexpr int DELAY_RING_SAMPLES = 32768;  // per output port, a power of two
inline constexpr int OUTPUT_SAMPLE_LIMIT = 8388607;

// The 32-bit word of one output value: truncated toward zero, limited to +-8388607 and
// shifted into the upper 24 bits. Anything that is not a number gives 0.
inline std::int32_t Output_Sample_Word(double v) {
  if (!(v == v)) return 0;
  if (v >= OUTPUT_SAMPLE_LIMIT) return OUTPUT_SAMPLE_LIMIT * 256;
  if (v <= -OUTPUT_SAMPLE_LIMIT) return -OUTPUT_SAMPLE_LIMIT * 256;
  return static_cast<std::int32_t>(v) * 256;
}

// The delay a port's samples get: its CABS delay when enabled, limited to what the ring
// holds beside one block (a stored delay of any length never writes outside the ring).
inline int Effective_Cabs_Delay(int enable, int delay_samples, int block_frames) {
  if (enable != 1 || delay_samples <= 0) return 0;
  const int limit = DELAY_RING_SAMPLES - block_frames;
  return delay_samples < limit ? delay_samples : limit;
}

// Which outputs a worker owns in a layout, and how its frames are laid out. Output port o
// goes to slot o - 1 of each frame of `frame_slots` slots. The "BBM Output" mix acts only
// on pairs whose both ports lie in [first_port, last_port].
struct Assembly_Instance {
  int first_port = 1;
  int last_port = 8;
  int frame_slots = 8;
};

// Convolution worker A: ports 1..8, or 1..10 in "8 + SPDIF"; worker B: ports 9..16.
Assembly_Instance Worker_A_Instance(int output_layout);
Assembly_Instance Worker_B_Instance();

struct Assembly_Settings {
  int bass_mode = 0;            // 3 "BBM Output" mixes source ports into sub ports
  float bbm_gain = 0.5f;
  int bbm_output_ports[2] = {1, 1};
  int sub_ports[2] = {1, 1};
  float master_gain = 1.0f;
  float output_gains[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  int delay_samples[16] = {};   // effective delay per output port - 1 (Effective_Cabs_Delay)
};

struct Assembly_Buffers {
  // [16]: bins 0..N on entry (Spectrum_Floats), after the inverse the 2N real samples
  float* const* spectra = nullptr;
  float* const* tails = nullptr;    // [16]: N floats, Re of points N..2N-1 of the last block
  std::int32_t (*rings)[DELAY_RING_SAMPLES] = nullptr;  // [16]
  int* ring_positions = nullptr;    // [16]: ring index of the current block's first sample
  std::int32_t* frames = nullptr;   // N frames of instance.frame_slots slots
};

// The "BBM Output" mix over all 2N samples of the time signals (step by step as the two
// pairs are read, so a sub port that is also the second source is read after the first add).
void Mix_BBM_Output(const Assembly_Instance& instance, const Assembly_Settings& settings,
                    float* const* time_signals, int block_frames);

// One whole block for the instance's outputs.
void Assemble_Output_Block(const Assembly_Instance& instance, const Assembly_Settings& settings,
                           const Assembly_Buffers& buffers, int block_frames);
