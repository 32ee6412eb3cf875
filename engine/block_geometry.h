#pragma once
// Block geometry of the live engine: how many channels a capture frame and a render frame
// carry for each layout, how many bytes one block of them takes, and the stream's buffer
// duration. Pure functions of the settings, shared by the threads, the set-up and the tests.
#include <cstdint>

inline constexpr int ENGINE_MAX_BLOCK = 4096;     // largest N
inline constexpr int ENGINE_INPUT_PORTS = 9;      // ports 1..9; 9 is the second bass input
inline constexpr int ENGINE_METERED_INPUTS = 8;   // input ports 1..8 have a peak
inline constexpr int ENGINE_OUTPUT_PORTS = 16;
inline constexpr int ENGINE_MAX_SLOTS = 16;
inline constexpr int ENGINE_MAX_CAPTURE_CHANNELS = 12;

// Captured channels per frame for input_layout 0..3 ("Inputs 1-2", "1-12", "1-8", "1-6").
// An out-of-range layout yields 0 so that callers refuse it instead of indexing with it.
inline constexpr int Capture_Channels(int input_layout) {
  constexpr int table[4] = {2, 12, 8, 12};
  return (input_layout >= 0 && input_layout < 4) ? table[input_layout] : 0;
}

// Slots per output frame for output_layout 0..2 ("8 Outputs", "16 Outputs", "8 + SPDIF").
inline constexpr int Output_Frame_Slots(int output_layout) {
  constexpr int table[3] = {8, 16, 10};
  return (output_layout >= 0 && output_layout < 3) ? table[output_layout] : 0;
}

// Bytes of one block of output frames: N frames of S int32 slots.
inline constexpr int Output_Block_Bytes(int block_frames, int output_layout) {
  return block_frames * Output_Frame_Slots(output_layout) * 4;
}

// Bytes of one captured frame: 4 per channel for 24-in-32 samples, 2 for 16-bit samples.
inline constexpr int Capture_Frame_Bytes(int input_layout, bool samples_24_bit) {
  return Capture_Channels(input_layout) * (samples_24_bit ? 4 : 2);
}

// Channel mask announced for the stream formats.
inline constexpr std::uint32_t Capture_Channel_Mask(int input_layout, bool samples_24_bit) {
  constexpr std::uint32_t masks[4] = {0x3u, 0xFFFFFFFFu, 0x63Fu, 0xFFFFFFFFu};
  if (!samples_24_bit) return 0x3u;
  return (input_layout >= 0 && input_layout < 4) ? masks[input_layout] : 0u;
}
inline constexpr std::uint32_t Render_Channel_Mask(int output_layout) {
  constexpr std::uint32_t masks[3] = {0x63Fu, 0xFFFFu, 0xFFFFFFFFu};
  return (output_layout >= 0 && output_layout < 3) ? masks[output_layout] : 0u;
}

// Block size N for TQ_Buffer_Size 0..3; 0 for any other index.
inline constexpr int Block_Size_For_Index(int buffer_size_index) {
  return (buffer_size_index >= 0 && buffer_size_index < 4) ? (512 << buffer_size_index) : 0;
}

// Stream buffer duration in 100-ns units: one block rounded up, ceil(N * 10^7 / fs).
// The three combinations the players refuse (96 kHz with 512, 44.1 and 48 kHz with 4096)
// keep the device's minimum period, which the caller passes.
inline constexpr std::int64_t Stream_Buffer_Duration(int sample_rate, int block_frames,
                                                     std::int64_t device_min_period) {
  const bool refused = (sample_rate == 96000 && block_frames == 512) ||
                       (sample_rate != 96000 && block_frames == 4096);
  if (refused || sample_rate <= 0 || block_frames <= 0) return device_min_period;
  const std::int64_t num = static_cast<std::int64_t>(block_frames) * 10000000;
  return (num + sample_rate - 1) / sample_rate;
}
