#pragma once
// The test tone that replaces the processed block: a sine at the master volume on one output
// port or on all of them. Its phase runs on across blocks and from one run to the next.
#include <cstdint>

inline constexpr int TONE_PORT_NONE = 0;
inline constexpr int TONE_PORT_ALL = 17;
// Largest tone word: the 24-in-32 full scale, so the tone never wraps a container.
inline constexpr std::int32_t TONE_WORD_LIMIT = 8388607 * 256;

// Peak value of the tone at volume position V (0 dB at 51): 4,560,000 * 100 * 10^((V-51)/20),
// the factor rounded to single precision as the players compute it.
double Tone_Amplitude(int volume_position);

// One tone sample: amplitude * sin(phase) truncated toward zero and saturated to
// +-TONE_WORD_LIMIT.
std::int32_t Tone_Sample(double amplitude, double phase);

// The running phase in radians; 0 at program start.
extern double tone_phase;

// Silences the N frames of `frames` (S slots each) and writes the tone into slot port - 1,
// or into every slot for TONE_PORT_ALL; a port the layout does not have, or a frequency
// outside 0 < f < fs / 2, stays silent. The
// phase advances by 2 pi f / fs per frame and is kept in [0, 2 pi) by a true modulo.
void Write_Test_Tone_Block(std::int32_t* frames, int block_frames, int frame_slots, int tone_port,
                           float frequency_hz, int sample_rate, int volume_position,
                           double& phase);

