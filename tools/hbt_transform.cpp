#include "tools/hbt_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "records/decimal_text.h"
#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/record_text.h"
#include "records/shared_buffers.h"
#include "design/frequency_grids.h"

float hbt_tail_levels[HBT_TAIL_LEVEL_COUNT];

namespace {

constexpr float PI_APPROX = 3.142f;
constexpr float DB_PER_NEPER = 8.686f;
constexpr float REFERENCE_DB = 90.0f;

// What distinguishes the two grids; the formulas are shared.
struct Hbt_Variant {
  bool linear;
  const float* freq;        // grid frequencies, Hz
  int n;                    // points transformed
  const float* levels;      // measured level curve, dB
  int level_count;          // levels copied into the scratch
  float fmin, fmax;         // limits of the tail frequencies
  int low_line_point;       // second point of the low-end line (first is 0)
  int high_line_point;      // first point of the high-end line (second is n - 1)
  float alpha, gamma, beta; // node shifts of the two trapezoids that touch the target
  float* out_re;
  float* out_im;
};

float Text_Value(const char* field, std::size_t width) {
  return static_cast<float>(Decimal_Text_Double(field, width));
}

// Last point at or below the tail frequency (0 when even point 0 lies above it), after the
// frequency is kept inside 1.02 fmin .. 0.98 fmax.
int Tail_Index(float tail_hz, const Hbt_Variant& v) {
  if (tail_hz < 1.02f * v.fmin) tail_hz = 1.02f * v.fmin;
  if (tail_hz > 0.98f * v.fmax) tail_hz = 0.98f * v.fmax;
  for (int k = 0; k < v.n; ++k)
    if (v.freq[k] > tail_hz) return k > 0 ? k - 1 : 0;
  return v.n - 1;
}

// Octaves of the plot range: whole octaves plus a linear fraction of the next.
float Plot_Range_Octaves(float fmin, float fmax) {
  float v = fmin;
  int c = 0;
  while (2.0f * v <= fmax) {
    v *= 2.0f;
    ++c;
  }
  return static_cast<float>(c) + (fmax - v) / v;
}

// Per-bin tail steps scale with the bin spacing: D = 2^block index * r(sampling rate).
void Linear_Tail_Factors(float* d_low, float* d_high) {
  const int sampling = pr_file ? pr_file->TQ_Sampling : 0;
  float r_low = 0.411f, r_high = 0.413f;
  if (sampling == 1) r_low = r_high = 0.375f;
  if (sampling == 2) r_low = r_high = 0.1875f;
  // 2^TQ_Buffer_Size: the block size index of the design (a project's own, once loaded), which
  // the engine's block_size follows only when a player opens.
  const float blocks = static_cast<float>(1 << std::clamp(TQ_Buffer_Size, 0, 3));
  *d_low = blocks * r_low;
  *d_high = blocks * r_high;
}

void Extend_Tails(const Hbt_Variant& v, float* L) {
  const Driver_Record& d = *TQ_Driver_Data;
  const float hp_slope = Text_Value(d.HP_Slope, sizeof d.HP_Slope);
  const float lp_slope = Text_Value(d.LP_Slope, sizeof d.LP_Slope);
  int b = Tail_Index(Text_Value(d.HP_Stop, sizeof d.HP_Stop), v);
  int a = Tail_Index(Text_Value(d.LP_Start, sizeof d.LP_Start), v);
  // The low tail reads the point above b, the high tail the point (or frequency) below a.
  if (b > v.n - 2) b = v.n - 2;
  if (a < 1) a = 1;
  const float* f = v.freq;
  if (!v.linear) {
    const float points_per_octave = 2000.0f / Plot_Range_Octaves(v.fmin, v.fmax);
    for (int k = b; k >= 0; --k) L[k] = L[k + 1] - hp_slope / points_per_octave;
    for (int k = a; k < v.n; ++k) L[k] = L[k - 1] - lp_slope / points_per_octave;
    return;
  }
  float d_low = 0, d_high = 0;
  Linear_Tail_Factors(&d_low, &d_high);
  for (int k = b; k >= 0; --k)
    L[k] = L[k + 1] - hp_slope * 6.355f / (d_low * (f[k] + f[k + 1]) / 2.0f);
  for (int k = a; k < v.n; ++k)
    L[k + 1] = L[k] - lp_slope * 6.355f / (d_high * (f[k - 1] + f[k]) / 2.0f);
}

// Where the straight line through (ln w_j, lambda_j) and (ln w_k, lambda_k) meets ln w = 0.
float Line_Intercept(const float* lnw, const float* L, int j, int k) {
  const float lj = L[j] / DB_PER_NEPER, lk = L[k] / DB_PER_NEPER;
  return (lj * lnw[k] - lk * lnw[j]) / (lnw[k] - lnw[j]);
}

// The two trapezoids that touch target i, whose node at w_i itself is 0/0: the one above
// starts just above it, the one below ends just beyond it.
float Near_Intervals(const Hbt_Job& job, int i) {
  const float* f = job.f.data();
  const float* w = job.w.data();
  const float* w2 = job.w2.data();
  const float* L = job.L.data();
  const float K = 0.5f / DB_PER_NEPER;
  const float Li = L[i], wi2 = w2[i];
  float s = 0.0f;
  if (i >= 1) {
    const int j = i - 1;
    const float w1 = w[j + 1] + job.gamma * (f[j + 1] - f[j]);
    const float l1 = L[j + 1] + job.beta * (L[j + 1] - L[j]);
    s += K * (w1 - w[j]) * ((l1 - Li) / (w1 * w1 - wi2) + (L[j] - Li) / (w2[j] - wi2));
  }
  if (i + 1 < job.n) {
    const int j = i;
    const float w1 = w[j] + job.alpha * (f[j + 1] - f[j]);
    const float l1 = L[j] + job.beta * (L[j + 1] - L[j]);
    s += K * (w[j + 1] - w1) * ((L[j + 1] - Li) / (w2[j + 1] - wi2) + (l1 - Li) / (w1 * w1 - wi2));
  }
  return s;
}

// Everything the sums and the finish read, copied from the record and the grid.
Checked_Result Prepare_HBT(const Hbt_Variant& v, Hbt_Job& job) {
  Driver_Record& d = *TQ_Driver_Data;
  const float pin = Text_Value(d.Pin, sizeof d.Pin);
  if (!(pin > 0.0f) || !std::isfinite(pin)) {
    return {1, {"Input Power Error", TQ_MESSAGE_CAPTION_MISSPELT}};
  }
  const int n = v.n;
  float* L = hbt_tail_levels;
  for (int k = 0; k < v.level_count; ++k) L[k] = v.levels[k];
  Extend_Tails(v, L);

  job.driver = &d;
  job.linear = v.linear;
  job.n = n;
  job.alpha = v.alpha;
  job.gamma = v.gamma;
  job.beta = v.beta;
  job.out_re = v.out_re;
  job.out_im = v.out_im;
  job.f.assign(v.freq, v.freq + n);
  job.L.assign(L, L + n);
  job.w.resize(n);
  job.w2.resize(n);
  std::vector<float> lnw(n);
  for (int k = 0; k < n; ++k) {
    job.w[k] = TWO_PI * job.f[k];
    job.w2[k] = job.w[k] * job.w[k];
    lnw[k] = std::log(job.w[k]);
  }
  const float hp_slope = Text_Value(d.HP_Slope, sizeof d.HP_Slope);
  const float lp_slope = Text_Value(d.LP_Slope, sizeof d.LP_Slope);
  const int m = v.low_line_point, p = v.high_line_point, q = n - 1;
  job.a_lo = Line_Intercept(lnw.data(), L, 0, m) + hp_slope / 6.0f * (lnw[0] - 1.0f);
  job.a_hi = Line_Intercept(lnw.data(), L, p, q) - lp_slope / 6.0f * (lnw[q] + 1.0f);

  const float K = 0.5f / DB_PER_NEPER;
  job.step.resize(n - 1);
  for (int j = 0; j + 1 < n; ++j) job.step[j] = K * (job.w[j + 1] - job.w[j]);

  job.distance = d.dr.Distance;
  job.rotate = d.dr.Include_Distance_Phase() == 1;
  job.gain = std::sqrt(pin);
  if (d.dr.Include_Distance_Amplitude() == 1) job.gain /= job.distance;
  job.plain.assign(n, 0.0);
  return {};
}

int Range_Index(int index) { return index < 0 ? 0 : (index > 7 ? 7 : index); }

Checked_Result Run_Blocking(Checked_Result prepared, Hbt_Job& job) {
  if (!prepared.ok()) return prepared;
  Sum_HBT(job, {});
  return Finish_HBT(job);
}


}  // namespace

bool Sum_HBT(Hbt_Job& job, const Gain_Phase_Control& control, int threads) {
  if (job.n < 2) return true;
  return Gain_Phase_Plain_Sums({job.w.data(), job.L.data(), job.step.data(), job.n}, job.plain.data(),
                               threads, control);
}

Checked_Result Finish_HBT(const Hbt_Job& job) {
  const int n = job.n;
  if (n < 2 || job.driver == nullptr) return {1, {}};
  const float* f = job.f.data();
  const float* w = job.w.data();
  const int q = n - 1;
  std::vector<float> re(n), im(n);
  for (int i = 0; i < n; ++i) {
    const float wi = w[i], Li = job.L[i];
    const float lambda_i = Li / DB_PER_NEPER;
    const float t_lo = -(2.0f * w[0] / PI_APPROX) / wi * (job.a_lo - lambda_i);
    const float t_hi = (2.0f / (PI_APPROX * w[q])) * wi * (job.a_hi - lambda_i);
    const float s = static_cast<float>(job.plain[i]) + Near_Intervals(job, i);
    const float phase = t_lo + 4.0f * f[i] * s + t_hi;
    const float magnitude = std::pow(10.0f, (Li - REFERENCE_DB) * 0.05f);
    float r = magnitude * std::cos(phase), x = magnitude * std::sin(phase);
    if (job.rotate) {
      const float theta = TWO_PI * job.distance / (SPEED_OF_SOUND / f[i]);
      const float c = std::cos(theta), sn = std::sin(theta);
      const float r1 = r * c + x * sn;
      x = x * c - r * sn;
      r = r1;
    }
    re[i] = job.gain * r;
    im[i] = job.gain * x;
  }

  // Never store a response the design would carry on as NaN or infinity.
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(re[i]) || !std::isfinite(im[i])) {
      return {1, {"HBT Result Error", TQ_MESSAGE_CAPTION_MISSPELT}};
    }
  }
  std::copy(re.begin(), re.end(), job.out_re);
  std::copy(im.begin(), im.end(), job.out_im);
  job.driver->dr.HBT_Done = 1;
  return {};
}

Checked_Result Prepare_Log_HBT(Hbt_Job& job) {
  Driver_Record* d = TQ_Driver_Data;
  if (d == nullptr) return {1, {}};
  Hbt_Variant v{};
  v.linear = false;
  v.freq = log_freq_grid;
  v.n = LOG_GRID_POINTS;
  v.levels = d->Log_SPL;
  v.level_count = DRIVER_LOG_POINTS;
  v.fmin = PLOT_FMIN_CHOICES[Range_Index(plot_fmin_index)];
  v.fmax = PLOT_FMAX_CHOICES[Range_Index(plot_fmax_index)];
  v.low_line_point = 164;
  v.high_line_point = 2935;
  v.alpha = v.gamma = 0.08f;
  v.beta = 0.02f;
  v.out_re = d->Log_HBT_Re;
  v.out_im = d->Log_HBT_Im;
  return Prepare_HBT(v, job);
}

Checked_Result Prepare_Linear_HBT(Hbt_Job& job) {
  Driver_Record* d = TQ_Driver_Data;
  const int n = 32 * block_size;
  // Only the four block sizes give a bin count the record's arrays hold.
  if (d == nullptr || n < 16384 || n > DRIVER_BINS) return {1, {}};
  Hbt_Variant v{};
  v.linear = true;
  v.freq = bin_freq_grid;
  v.n = n;
  v.levels = d->Lin_SPL;
  v.level_count = DRIVER_BINS;
  v.fmin = 1.0f;
  v.fmax = 50000.0f;
  v.low_line_point = 20;
  v.high_line_point = n - 4096;
  v.alpha = 0.06f;
  v.gamma = 0.12f;
  v.beta = 0.01f;
  v.out_re = d->Lin_HBT_Re;
  v.out_im = d->Lin_HBT_Im;
  return Prepare_HBT(v, job);
}

Checked_Result Compute_Log_HBT() {
  Hbt_Job job;
  return Run_Blocking(Prepare_Log_HBT(job), job);
}

Checked_Result Compute_Linear_HBT() {
  Hbt_Job job;
  return Run_Blocking(Prepare_Linear_HBT(job), job);
}
