#pragma once
// First step of every block of the WAV player: frames of a song become the complex input
// blocks of input ports 1..9 (floats in 24-bit units, the sample as real part, zero as
// imaginary), with the positive peaks the meters show. The bass sums follow with
// Apply_Bass_Sums (engine/input_conversion.h), as for a captured block. Pure functions over
// caller buffers; no allocation.
#include <cstddef>
#include <cstdint>

struct Wav_Block_Format {
  bool samples_24_bit = false;  // else 16-bit
  int input_layout = 0;         // 0 stereo, 3 six channels (24-bit only)
};

// Bytes of one song frame: 16-bit stereo 4, 24-bit stereo 6, 24-bit six channels 18;
// 0 for a format the player does not play.
int Wav_Frame_Bytes(const Wav_Block_Format& format);

// Converts the frames of `bytes` (at most `bytes_valid` bytes, whole frames only) into
// floats 0..2N-1 of port_blocks[0..8]. Frames the song no longer has are silence, so the
// last part block never repeats what an earlier block held.
//   stereo: left -> port 1, right -> port 3; every other port 0.
//   six channels (front left, front right, centre, LFE, back left, back right):
//     ports 1, 3, 2, 5, 4, 6; ports 7 and 8 are 0; port 9 is a copy of port 5.
// peaks[0..7]: stereo [0] port 1, [2] port 3; six channels [0..5] ports 1..6, [2] taken
// from the magnitude of port 3. Returns the frames taken, or -1 (nothing written) for a
// format without a frame size.
int Convert_Wav_Block(const std::uint8_t* bytes, std::size_t bytes_valid, int block_frames,
                      const Wav_Block_Format& format, float* const port_blocks[9], float peaks[8]);
