/*
 * Generates the MLS and writes it as interleaved stereo integers into the render buffer. With a
 * positive pre-emphasis time constant, the sequence is first filtered by a first-order high-pass
 * and the result goes to the right channel, or to both. The filter uses the permutation tables of
 * the sequence, so generating the sequence comes first. Shared measurement buffers, ref_channel
 * among them, serve as workspace and lose their contents.
 */
#include "measure/mls_excitation.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "records/engine_globals.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "fir/complex_fft.h"
#include "records/decimal_text.h"
#include "measure/mls_sequence.h"

namespace {

std::size_t Element_Bytes(int capture_24_bit) { return capture_24_bit ? 4 : 2; }

// Float to integer by truncation toward zero; NaN reads as 0 and values beyond the range
// stop at its ends instead of being undefined.
template <typename T>
T Truncate_Sample(float value) {
  if (!(value == value)) return 0;
  // For 16-bit output -2.9 becomes -2 and 40000.7 becomes 32767. The comparison is made in double,
  // which holds both 32-bit limits exactly.
  const double v = std::trunc(static_cast<double>(value));
  if (v >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  if (v <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  return static_cast<T>(v);
}

void Put_Element(std::uint8_t* render, std::size_t render_bytes, std::size_t element,
                 int capture_24_bit, std::int32_t value) {
  const std::size_t bytes = Element_Bytes(capture_24_bit);
  // Elements past the last whole one in the buffer are dropped silently, so a sequence that does
  // not fit is cut off.
  if (element >= render_bytes / bytes) return;
  if (capture_24_bit) {
    std::memcpy(render + element * 4, &value, 4);
  } else {
    const std::int16_t sample = static_cast<std::int16_t>(value);
    std::memcpy(render + element * 2, &sample, 2);
  }
}

}  // namespace

int MLS_Output_Offset(const char* text, std::size_t width, int order, int capture_24_bit) {
  if (order < 1 || order > MLS_MAX_ORDER) return 0;
  // The offset counts single samples, not frames: 100 delays the sequence by 50 stereo frames.
  // Wide samples halve the number that fit, and with it the limit.
  const long long elements =
      static_cast<long long>(MLS_RENDER_BYTES / Element_Bytes(capture_24_bit));
  const long long limit = elements - 2LL * MLS_Length(order);
  long long offset = Decimal_Text_Int(text, width);
  // The upper limit is applied first because it can be negative: 1000 elements and a length of 511
  // give -22, which the next test raises to 0.
  if (offset > limit) offset = limit;
  if (offset < 0) offset = 0;
  return static_cast<int>(offset);
}

void Build_Pre_Emphasised_Sequence(int order, double tau_ms, double sampling_rate,
                                   const std::int32_t* p_in, const std::int32_t* p_out,
                                   float* h, float* x, float* y, float* work, float* p) {
  const int points = 1 << order;
  const int length = points - 1;
  const double bin_hz = sampling_rate / points;
  for (int k = 0; k < points; ++k) {
    // v is the angular frequency times the time constant, with tau_ms converted to seconds. The
    // two parts stored below are those of jv / (1 + jv): zero at DC and 0.5 + 0.5j at v = 1, the
    // corner. A constant of 0.075 ms puts the corner near 2122 Hz.
    const double v = 2.0 * std::numbers::pi * k * bin_hz * tau_ms * 0.001;
    const double d = 1.0 + v * v;
    h[2 * k] = static_cast<float>(v * v / d);
    h[2 * k + 1] = static_cast<float>(v / d);
  }
  std::memset(x, 0, sizeof(float) * 2 * points);
  // An impulse at sample 0 has a flat spectrum, so the product below is the filter's response
  // times a constant.
  x[0] = 40.0f;
  Compute_Complex_FFT(x, 2 * points, -1);
  // Only the lower half of the spectrum: the real part of the result is then half of the
  // real high-pass response.
  std::memset(y, 0, sizeof(float) * 2 * points);
  for (int k = 0; k < points / 2; ++k) {
    const float hr = h[2 * k], hi = h[2 * k + 1];
    const float xr = x[2 * k], xi = x[2 * k + 1];
    y[2 * k] = hr * xr - hi * xi;
    y[2 * k + 1] = hr * xi + hi * xr;
  }
  Compute_Complex_FFT(y, 2 * points, +1);
  // Correlating with the time-reversed response filters the sequence with it.
  for (int c = 0; c < length; ++c) p[length - 1 - c] = y[2 * c];
  Correlate_MLS(order, p_in, p_out, p, p, work);
  // Lag k of this correlation is the filtered sequence at length - 1 - k, so swapping the ends
  // restores playing order. With length 7, places 0 and 6 swap and place 3 stays.
  for (int i = 0, j = length - 1; i < j; ++i, --j) {
    const float t = p[i];
    p[i] = p[j];
    p[j] = t;
  }
}

void Write_MLS_Excitation(const MLS_Excitation_Settings& settings, const std::uint8_t* bits,
                          const float* pre_emphasised, std::uint8_t* render,
                          std::size_t render_bytes) {
  // Clearing first makes the offset gap, the skipped tail and everything after the sequence play
  // as silence.
  std::memset(render, 0, render_bytes);
  const int length = MLS_Length(settings.order);
  const int wide = settings.capture_24_bit ? 1 : 0;
  int level = settings.output_level;
  if (level < 0) level = 0;
  if (level > 100) level = 100;
  const std::int32_t step = wide ? MLS_LEVEL_STEP_24 : MLS_LEVEL_STEP_16;
  const std::int32_t amplitude = step * level;
  const float scale = wide ? static_cast<float>(MLS_LEVEL_STEP_24) : static_cast<float>(MLS_LEVEL_STEP_16);
  // The plain 16-bit excitation ends in silence; with pre-emphasis on the right only, the
  // plain left channel plays every sample.
  const int plain_end = (pre_emphasised == nullptr && !wide) ? length - MLS_SILENT_TAIL_16 : length;
  const std::size_t base = static_cast<std::size_t>(settings.output_offset < 0 ? 0 : settings.output_offset);
  for (int c = 0; c < length; ++c) {
    // A set bit plays as the negative level and a clear bit as the positive one.
    const std::int32_t plain = MLS_Bit(bits, c) ? -amplitude : amplitude;
    std::int32_t left = 0, right = 0;
    if (pre_emphasised == nullptr) {
      if (c >= plain_end) continue;
      left = right = plain;
    } else {
      const float value = pre_emphasised[c] * scale;
      const std::int32_t shaped =
          wide ? Truncate_Sample<std::int32_t>(value) : Truncate_Sample<std::int16_t>(value);
      // The right channel always gets the shaped sequence; the left keeps the plain one unless
      // both_channels is exactly 1.
      right = shaped;
      left = settings.both_channels == 1 ? shaped : plain;
    }
    const std::size_t element = 2 * static_cast<std::size_t>(c) + base;
    Put_Element(render, render_bytes, element, wide, left);
    Put_Element(render, render_bytes, element + 1, wide, right);
  }
}

void Generate_MLS_Excitation(int order) {
  // An order out of range returns here and leaves the sequence and the render buffer as they were.
  if (order < MLS_MIN_ORDER || order > MLS_MAX_ORDER) return;
  Generate_MLS_Sequence(order);

  MLS_Excitation_Settings settings;
  settings.order = order;
  settings.capture_24_bit = capture_24_bit ? 1 : 0;
  settings.output_offset = MLS_Output_Offset(mls_output_delay_text, MLS_TEXT_SIZE, order,
                                             settings.capture_24_bit);
  settings.output_level = mls_output_level;
  settings.both_channels = pre_emphasis_both_channels;

  const double tau_ms = Decimal_Text_Double(pre_emphasis_text);
  const float* shaped = nullptr;
  // A zero, negative, NaN or infinite time constant leaves shaped null, which selects the plain
  // sequence on both channels.
  if (tau_ms > 0.0 && std::isfinite(tau_ms)) {
    // An index outside the rate table is read as the first rate rather than past the table.
    const int rate_index =
        (mls_sampling_index >= 0 && mls_sampling_index < SAMPLING_RATE_COUNT) ? mls_sampling_index : 0;
    const char* rate_text = sampling_rate_texts[rate_index];
    const double fs = Decimal_Text_Double(rate_text, std::strlen(rate_text) + 1);
    // The last argument receives the result: ref_channel carries the shaped sequence only until it
    // has been written to the render buffer below.
    Build_Pre_Emphasised_Sequence(order, tau_ms, fs, mls_input_permutation,
                                  mls_output_permutation, overlap_tails[0], overlap_tails[1],
                                  overlap_tails[2], hadamard_work, ref_channel);
    shaped = ref_channel;
  }
  Write_MLS_Excitation(settings, mls_bits, shaped, mls_render_buffer, MLS_RENDER_BYTES);
}
