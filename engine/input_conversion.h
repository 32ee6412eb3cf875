#pragma once
// First step of every block: captured frames become the complex input blocks of input ports
// 1..9 (floats in 24-bit units, the sample as real part, zero as imaginary), with the positive
// peaks of ports 1..8, then the bass-management sums. Pure functions over caller buffers.
#include <cstdint>

struct Capture_Conversion {
  int input_layout = 0;        // 0..3, see Capture_Channels
  bool samples_24_bit = true;  // 24-in-32 containers, else 16-bit samples
  bool center_to_lr = false;   // layouts 1..3: channel 2 feeds ports 1, 2 and 3
};

// One captured sample as a float in 24-bit units. 24-in-32: the container divided by 256,
// truncated toward zero (-1 gives 0, -256 gives -1). 16-bit: the value times 256.
inline float Capture_Sample_24(std::int32_t container) {
  return static_cast<float>((container < 0 ? container + 255 : container) >> 8);
}
inline float Capture_Sample_16(std::int16_t value) {
  return static_cast<float>(static_cast<std::int32_t>(value) * 256);
}

// Converts `block_frames` frames of `raw` (interleaved, Capture_Frame_Bytes per frame) into
// floats 0..2N-1 of port_blocks[0..8] (input ports 1..9) and sets peaks[0..7]. Frames at or
// beyond `frames_valid` are taken as silence: a short or silent packet is never read past
// what the device delivered. Both sample widths use the layout's channel stride and table.
// Ports without a channel are written as 0.0; in layouts 1..3 port 9 receives a copy of
// port 5, in layout 0 ports 5 and 9 are 0.0 until Apply_Bass_Sums sets them.
// Returns false (writing nothing) for a layout that has no channel table.
bool Convert_Capture_Block(const std::uint8_t* raw, int frames_valid, int block_frames,
                           const Capture_Conversion& format, float* const port_blocks[9],
                           float peaks[8]);

struct Bass_Management {
  int input_layout = 0;
  int configuration_type = 0;  // System_Configuration 0..6
  int bass_mode = 0;           // 0 Standard, 1 BBM Input, 2 Summed L+R, 3 BBM Output
  float bbm_gain = 0.5f;       // linear bass level
};

// Forms the bass sums on the real parts of ports 5 and 9, frame by frame; the terms on the
// right always use the values as converted (port 9's sum adds the captured port 5).
void Apply_Bass_Sums(const Bass_Management& bass, int block_frames,
                     float* const port_blocks[9]);
