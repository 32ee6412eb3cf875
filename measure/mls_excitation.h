#pragma once
// The stereo excitation that the measurement's render thread plays: the MLS as plain ±1
// samples, or circularly filtered by a first-order high-pass (pre-emphasis), written as
// interleaved frames into mls_render_buffer (16-bit samples, or 24 valid bits in 32-bit
// samples when capture_24_bit is 1). Runs on the UI thread while no audio runs.
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t MLS_RENDER_BYTES = 4288000;
// Amplitudes per percent of output level: full level is 2,134,681,600 (24-in-32) or 32,000.
inline constexpr std::int32_t MLS_LEVEL_STEP_24 = 21346816;
inline constexpr std::int32_t MLS_LEVEL_STEP_16 = 320;
// Sequence samples at the end of a plain 16-bit excitation that stay silent.
inline constexpr int MLS_SILENT_TAIL_16 = 1500;

struct MLS_Excitation_Settings {
  int order = 18;
  int output_offset = 200;   // element offset of frame 0 (two elements per frame)
  int output_level = 100;    // percent
  int capture_24_bit = 1;    // 1: 32-bit elements, 0: 16-bit elements
  int both_channels = 1;     // pre-emphasis on both channels (else right only)
};

// Start offset from the delay text: its integer value, limited to 0 .. the largest offset at
// which the whole sequence still fits the render buffer (a negative, huge or non-numeric
// text can never place a sample outside it).
int MLS_Output_Offset(const char* text, std::size_t width, int order, int capture_24_bit);

// Pre-emphasised sequence p[0..L-1]: the ±1 sequence circularly filtered by jx / (1 + jx),
// x = 2 pi f tau, built from a 40.0 impulse. h, x and y are complex scratch of 2^order points
// (2^(order+1) floats each), work has 2^order floats; p has L floats.
void Build_Pre_Emphasised_Sequence(int order, double tau_ms, double sampling_rate,
                                   const std::int32_t* p_in, const std::int32_t* p_out,
                                   float* h, float* x, float* y, float* work, float* p);

// Clears `render` (render_bytes bytes) and writes the excitation: frame c at elements
// 2c + offset (left) and 2c + offset + 1 (right). `pre_emphasised` is null for the plain
// excitation. Elements that would fall outside the buffer are never written.
void Write_MLS_Excitation(const MLS_Excitation_Settings& settings, const std::uint8_t* bits,
                          const float* pre_emphasised, std::uint8_t* render,
                          std::size_t render_bytes);

// Generate_MLS_Sequence (order), then the excitation from the MLS settings into
// mls_render_buffer. Pre-emphasis uses overlap_tails[0..2] and hadamard_work as scratch and
// leaves the pre-emphasised sequence in ref_channel.
void Generate_MLS_Excitation(int order);
