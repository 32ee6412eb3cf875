// The simulated measuring set-up: the simulated card with a loudspeaker in a room and an
// electrical reference loop wired to it, so a measurement without a card measures
// something. Capture channel 0 (the measurements' Ref) hears render channel 0 directly;
// capture channel 1 (their In) hears it through the loudspeaker-and-room model, with a
// little noise; every other capture channel stays silent.
#include <algorithm>
#include <cmath>

#include "platform/sim_card.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double DRIVER_LOW_HZ = 200.0;     // the driver's roll-off below
constexpr double DRIVER_HIGH_HZ = 10'000.0; // and above
constexpr double DRIVER_GAIN = 0.5;
constexpr double REFLECTION_MS = 3.0;       // a wall about half a metre behind the path
constexpr double REFLECTION_GAIN = -0.35;

// One second-order Butterworth section by the bilinear transform.
struct Biquad {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double Step(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

Biquad Butterworth(double corner_hz, int rate, bool high_pass) {
  const double k = std::tan(PI * corner_hz / rate);
  const double q = std::sqrt(0.5);
  const double norm = 1.0 / (1.0 + k / q + k * k);
  Biquad f{};
  if (high_pass) {
    f.b0 = norm;
    f.b1 = -2.0 * norm;
  } else {
    f.b0 = k * k * norm;
    f.b1 = 2.0 * k * k * norm;
  }
  f.b2 = f.b0;
  f.a1 = 2.0 * (k * k - 1.0) * norm;
  f.a2 = (1.0 - k / q + k * k) * norm;
  return f;
}

}  // namespace

std::vector<double> Sim_Measuring_Model_Response(int sample_rate) {
  if (sample_rate <= 0) return {};
  // The driver's impulse response, long enough for its low roll-off to die away.
  const std::size_t driver_taps = std::size_t(sample_rate / 50);
  Biquad high = Butterworth(DRIVER_LOW_HZ, sample_rate, true);
  Biquad low = Butterworth(DRIVER_HIGH_HZ, std::max(sample_rate, 2 * int(DRIVER_HIGH_HZ) + 1), false);
  std::vector<double> driver(driver_taps);
  for (std::size_t n = 0; n < driver_taps; ++n) {
    driver[n] = DRIVER_GAIN * low.Step(high.Step(n == 0 ? 1.0 : 0.0));
  }
  const std::size_t reflection = std::size_t(std::lround(REFLECTION_MS * sample_rate / 1000.0));
  std::vector<double> response(driver_taps + reflection, 0.0);
  for (std::size_t n = 0; n < driver_taps; ++n) {
    response[n] += driver[n];
    response[n + reflection] += REFLECTION_GAIN * driver[n];
  }
  return response;
}

void Sim_Install_Measuring_Model(Sim_Card& card, int sample_rate) {
  Sim_Remove_Measuring_Model(card);
  Sim_Loopback ref{0, 0, 0, {1.0}};
  ref.measuring_model = true;
  Sim_Loopback in{0, 1, SIM_MEASURE_LATENCY_FRAMES, Sim_Measuring_Model_Response(sample_rate)};
  in.measuring_model = true;
  card.loopbacks.push_back(ref);
  card.loopbacks.push_back(in);
  card.model_noise_channel = 1;
  Sim_Size_History(card);
}

void Sim_Remove_Measuring_Model(Sim_Card& card) {
  card.loopbacks.erase(std::remove_if(card.loopbacks.begin(), card.loopbacks.end(),
                                      [](const Sim_Loopback& l) { return l.measuring_model; }),
                       card.loopbacks.end());
  card.model_noise_channel = -1;
  Sim_Size_History(card);
}

double Sim_Model_Noise(Sim_Card& card, double full_scale) {
  // A small, deterministic white noise: a 32-bit linear congruential sequence.
  card.model_noise_state = card.model_noise_state * 1664525u + 1013904223u;
  const double unit = double(card.model_noise_state) / 4294967296.0 - 0.5;
  return unit * 2.0 * SIM_MEASURE_NOISE * full_scale;
}
