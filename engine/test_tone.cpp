/*
 * Fills a block of interleaved frames with a sine on one port or on all of them. The phase belongs
 * to the caller and is updated for each frame, so passing the same variable to the next block
 * continues the wave without a jump.
 */
#include "engine/test_tone.h"

#include <cmath>
#include <cstring>

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

double tone_phase = 0.0;

double Tone_Amplitude(int volume_position) {
  // Every 20 positions change the level tenfold: position 51 gives a gain of 100, position 11 a
  // gain of 1 and so an amplitude of 4,560,000.
  const float g = static_cast<float>(100.0 * std::pow(10.0, (volume_position - 51) * 0.05));
  return 4560000.0 * static_cast<double>(g);
}

std::int32_t Tone_Sample(double amplitude, double phase) {
  const double s = amplitude * std::sin(phase);
  if (!(s == s)) return 0;
  // Limited before the cast, since converting a double outside the int32 range is undefined.
  if (s >= TONE_WORD_LIMIT) return TONE_WORD_LIMIT;
  if (s <= -TONE_WORD_LIMIT) return -TONE_WORD_LIMIT;
  return static_cast<std::int32_t>(s);
}

void Write_Test_Tone_Block(std::int32_t* frames, int block_frames, int frame_slots, int tone_port,
                           float frequency_hz, int sample_rate, int volume_position,
                           double& phase) {
  // Cleared first, so the early return and the unselected slots leave silence.
  std::memset(frames, 0, static_cast<std::size_t>(block_frames) * frame_slots * sizeof(std::int32_t));
  // The dialog took the frequency at some earlier rate: outside the run's band, silence.
  if (!(frequency_hz > 0.0f) || sample_rate <= 0 ||
      !(static_cast<double>(frequency_hz) < 0.5 * sample_rate)) return;
  const double amplitude = Tone_Amplitude(volume_position);
  // 1000 Hz at 48,000 Hz advances 2 pi / 48 per frame, one cycle in 48 frames.
  const double step = sample_rate > 0 ? kTwoPi * static_cast<double>(frequency_hz) / sample_rate : 0.0;
  const bool all = tone_port == TONE_PORT_ALL;
  // A port outside the frame writes nothing, yet the phase still advances.
  const bool one = tone_port >= 1 && tone_port <= frame_slots;
  if (!(phase == phase) || std::isinf(phase)) phase = 0.0;
  for (int j = 0; j < block_frames; ++j) {
    const std::int32_t s = Tone_Sample(amplitude, phase);
    std::int32_t* frame = frames + static_cast<std::size_t>(j) * frame_slots;
    if (all) {
      for (int k = 0; k < frame_slots; ++k) frame[k] = s;
    } else if (one) {
      frame[tone_port - 1] = s;
    }
    phase = std::fmod(phase + step, kTwoPi);
    // fmod keeps the sign, so a negative phase from the caller is brought into range here.
    if (phase < 0.0) phase += kTwoPi;
    if (!(phase == phase)) phase = 0.0;  // an infinite step leaves no usable phase
  }
}
