/*
 * Turns interleaved capture samples into two aligned impulse responses. The capture is split into
 * float channels, both are shifted left by the start offset, and each is then correlated with the
 * sequence twice. The first correlation only locates the latency; the second works on a copy made
 * circular with that latency and gives the response that is kept. Ref is processed before In,
 * because its peak sets the alignment of both.
 */
#include "measure/mls_deconvolution.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "measure/mls_sequence.h"

namespace {
constexpr int SEARCH_LIMIT = 100000;
constexpr int COPY_SAMPLES = 268000;
constexpr int MAX_READ_OFFSET = 192000;
constexpr int PEAK_FRAMES_16 = 131750;

float Sample(const std::uint8_t* capture, int capture_24_bit, float divisor_24, std::size_t index) {
  if (capture_24_bit == 1) {
    // Copied out bytewise because the buffer has no alignment guarantee. The shift drops the low 8
    // bits and keeps the sign: 26112 >> 8 is 102, which a divisor of 102 turns into 1.0.
    std::int32_t s;
    std::memcpy(&s, capture + 4 * index, 4);
    return float(s >> 8) / divisor_24;
  }
  std::int16_t s;
  std::memcpy(&s, capture + 2 * index, 2);
  return float(s);
}

int Peak_Index(const float* r, int count) {
  int peak = 0;
  // Starting below zero makes an all-zero array give index 0, and the strict comparison keeps the
  // earliest of equal peaks.
  float best = -1.0f;
  for (int j = 0; j < count; ++j)
    if (std::fabs(r[j]) > best) {
      best = std::fabs(r[j]);
      peak = j;
    }
  return peak;
}
}  // namespace

int MLS_Read_Offset(int delay_read, double delay_ms, int sample_rate) {
  // Written as a negated test so that a NaN delay also gives 0.
  if (delay_read != 1 || !(delay_ms > 0.0)) return 0;
  const double frames = std::trunc(sample_rate * 0.001 * delay_ms);
  if (frames >= MAX_READ_OFFSET / 2) return MAX_READ_OFFSET;
  // Doubling keeps the offset even, so In stays on the odd samples: 10 ms at 48,000 Hz is 480
  // frames, hence 960.
  return 2 * int(frames);
}

MLS_Split_Peaks Split_MLS_Capture(const std::uint8_t* capture, int capture_24_bit,
                                  float divisor_24, int read_offset, int ref_sign, int in_sign,
                                  float* ref, float* in) {
  MLS_Split_Peaks peaks;
  const int peak_frames = capture_24_bit == 1 ? MLS_SPLIT_FRAMES : PEAK_FRAMES_16;
  for (int f = 0; f < MLS_SPLIT_FRAMES; ++f) {
    const std::size_t j = 2 * std::size_t(f);
    const float r = Sample(capture, capture_24_bit, divisor_24, j);
    const float n = Sample(capture, capture_24_bit, divisor_24, j + read_offset + 1);
    ref[f] = float(ref_sign) * r;
    in[f] = float(in_sign) * n;
    if (f < peak_frames) {
      peaks.ref = std::max(peaks.ref, std::fabs(r));
      peaks.in = std::max(peaks.in, std::fabs(n));
    }
  }
  return peaks;
}

int MLS_Start_Offset_Ms(std::uint32_t render_count, std::uint32_t capture_count, double ms_per_tick) {
  // The unsigned difference survives a counter wrap: render 5 and capture 4294967291 give 10
  // ticks. A render start before the capture start comes out negative and leads to no shift.
  const std::int32_t ticks = std::int32_t(render_count - capture_count);
  return int(double(ticks) * ms_per_tick);
}

int MLS_Start_Shift(int offset_ms, int sample_rate) {
  if (offset_ms < 11) return 0;
  // A start offset longer than the sequence leaves nothing to measure; keep within the channel.
  const double k = std::trunc(double(sample_rate) * (9.0 * offset_ms) * 0.0001);
  // Limited while still a double, as converting an oversized value to int is undefined. An offset
  // of 100 ms at 48,000 Hz gives 4320 samples, nine tenths of the 4800 it spans.
  return int(std::min(k, double(MLS_CHANNEL_CLEARED)));
}

void Shift_Channel_Left(float* x, int k) {
  if (k <= 0) return;
  std::memmove(x, x + k, sizeof(float) * MLS_CHANNEL_CLEARED);
}

int MLS_First_Pass(int order, const float* x, float* copy, float* scratch,
                   float* first_pass_peak_value) {
  const int length = MLS_Length(order);
  const float scale = 1.0f / float(length);
  // The second pass needs the untouched samples after x has been reused for its output.
  std::memcpy(copy, x, sizeof(float) * COPY_SAMPLES);
  Correlate_With_MLS(x, scratch);
  for (int j = 0; j < length; ++j) scratch[j] *= scale;
  const int peak = Peak_Index(scratch, std::min(SEARCH_LIMIT, length));
  if (first_pass_peak_value) *first_pass_peak_value = scratch[peak];
  return peak;
}

void MLS_Second_Pass(int order, float* x, int peak, int p_ref, float* copy, float* scratch) {
  const int length = MLS_Length(order);
  const float scale = 1.0f / float(length);
  std::memset(scratch, 0, sizeof(float) * COPY_SAMPLES);
  std::memset(x, 0, sizeof(float) * COPY_SAMPLES);

  // The capture holds one period started late by the latency: wrapping the samples one
  // period on over its start makes it a whole period of the circular response.
  for (int j = 0; j < peak; ++j) copy[j] = copy[j + length];
  Correlate_With_MLS(copy, x);
  for (int j = 0; j < length; ++j) x[j] *= scale;
  std::fill(x + length, x + COPY_SAMPLES, 0.0f);

  // A peak too near the start to leave ten samples before it is moved as far as it takes:
  // what lay before the channel reads as zeros, so the Ref peak still lands at sample 60.
  const bool ref_pass = p_ref < 0;
  // Ref peak 500 gives align 490, so sample 500 goes to scratch[10] and then x[60]. An In peak at
  // 644 passes through the same align and lands at 204, still 144 later.
  const int align = (ref_pass ? peak : p_ref) - 10;
  if (ref_pass) std::fill(x, x + std::max(0, std::min(align, length)), 0.0f);
  for (int i = 0; i < length; ++i) {
    const int from = i + align;
    scratch[i] = from >= 0 && from < COPY_SAMPLES ? x[from] : 0.0f;
  }
  std::fill(x, x + MLS_LEAD_IN, 0.0f);
  std::memcpy(x + MLS_LEAD_IN, scratch, sizeof(float) * length);
}

int Deconvolve_MLS_Channel(int order, float* x, int p_ref, float* copy, float* scratch,
                           float* first_pass_peak_value) {
  const int peak = MLS_First_Pass(order, x, copy, scratch, first_pass_peak_value);
  MLS_Second_Pass(order, x, peak, p_ref, copy, scratch);
  return peak;
}
