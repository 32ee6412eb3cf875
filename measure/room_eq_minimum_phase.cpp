/*
 * Turns a level curve in dB into a complex minimum-phase spectrum, getting the phase of a bin from
 * the levels of the whole grid through the Bode gain-phase integral. The two Compute functions
 * check the shared globals, then a curve is copied, shaped outside its useful band and integrated.
 * Gain_Phase_Plain_Sums adds up the intervals away from a bin; the code here adds the ones
 * touching it and two tails beyond the grid. Both Compute functions use room_eq_levels and
 * work_spectrum, so a result must be taken before the next call overwrites it.
 */
#include "measure/room_eq_minimum_phase.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "records/engine_globals.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "records/channel_record.h"
#include "design/channel_store.h"
#include "measure/room_eq_state.h"
#include "design/gain_phase_sums.h"

namespace {

constexpr double NEPER = 0.11512779184895233;       // dB to nepers (1 / 8.686)
constexpr float HALF_NEPER = 0.057563895924476166f;  // half of it
constexpr double PI_ROUGH = 3.142;                   // the program's pi throughout this integral
// 16 bins per sample of the largest accepted block, 4096, which gives 65536.
constexpr int MAX_BINS = 16 * 4096;

struct Integral_Setup {
  const float* grid_w;  // angular frequency of each bin
  const float* grid_f;  // frequency of each bin
  const float* levels;
  float* spectrum;
  int n;
  float v_lo, v_hi;  // tail levels in nepers
  float t_lo, t_hi;  // tail factors
};

// Intervals [first, last) of bin j, moving the node that falls on w_j just above it.
float Near_Intervals(const Integral_Setup& s, int j, int first, int last, float sum) {
  const float* L = s.levels;
  const float* grid_w = s.grid_w;
  const float lj = L[j], wj = grid_w[j];
  const float* f = s.grid_f;
  for (int k = first; k < last; ++k) {
    float u_lo = grid_w[k], z_lo = L[k], u_hi = grid_w[k + 1], z_hi = L[k + 1];
    if (k == j) {
      u_lo = static_cast<float>(6.284 * f[j] + 0.1508 * (f[j + 1] - f[j]));
      z_lo = static_cast<float>(L[j] + 0.02 * (L[j + 1] - L[j]));
    } else if (k == j - 1) {
      // The upper end also goes just above w_j, with the level extended along the slope from the
      // bin below. With f[j-1] = 9 and f[j] = 10 it lands at 62.84 + 0.1508 = 62.9908. The factor
      // 6.284 has to match the one that built grid_w, or the node would not sit beside w_j.
      u_hi = static_cast<float>(6.284 * f[j] + 0.1508 * (f[j] - f[j - 1]));
      z_hi = static_cast<float>(L[j] + 0.02 * (L[j] - L[j - 1]));
    }
    // Trapezoid ends of (L(u) - L_j) / (u^2 - w_j^2). At u = w_j this is 0/0, which is why that
    // node was moved.
    const float g_lo = (z_lo - lj) / ((u_lo - wj) * (u_lo + wj));
    const float g_hi = (z_hi - lj) / ((u_hi - wj) * (u_hi + wj));
    sum += HALF_NEPER * (g_lo + g_hi) * (u_hi - u_lo);
  }
  return sum;
}

// Bin j from its sum over the intervals that do not touch it.
void Finish_Bin(const Integral_Setup& s, int j, double plain) {
  const float* L = s.levels;
  // The clamps leave one interval at either end of the grid and two elsewhere, so k + 1 stays
  // below n.
  const float sum = Near_Intervals(s, j, std::max(0, j - 1), std::min(s.n - 1, j + 1), static_cast<float>(plain));
  const double fj = s.grid_f[j];
  const double a = NEPER * L[j];
  // Below the grid the level is taken as constant at v_lo and u^2 is dropped against w_j^2; above
  // it, w_j^2 is dropped against u^2. That leaves the closed forms with 1/w_j here and w_j in the
  // high tail.
  const double low_tail = -(s.t_lo / (6.284 * fj)) * (s.v_lo - a);
  const double high_tail = s.t_hi * 6.284 * fj * (s.v_hi - a);
  // The integral's factor 2w/pi is 4f once w = 2 pi f.
  const double phase = low_tail + 4.0 * fj * sum + high_tail;
  const double magnitude = static_cast<float>(std::pow(10.0, 0.05 * L[j]));
  const float re = static_cast<float>(magnitude * std::cos(phase));
  const float im = static_cast<float>(magnitude * std::sin(phase));
  if (!std::isfinite(re) || !std::isfinite(im)) return;  // keep the caller's 1 + 0j
  s.spectrum[2 * j] = re;
  s.spectrum[2 * j + 1] = im;
}

// Intercept at ln w = 0 of the line through (ln w_p, c L_p) and (ln w_q, c L_q).
double End_Line(const float* grid_w, const float* L, int p, int q) {
  // Needs positive, distinct frequencies, which Room_EQ_Grid_Usable checks for the global grid.
  // With logs 1 and 2 and scaled levels 3 and 5 the result is (2*3 - 1*5) / 1 = 1.
  const double lp = std::log(static_cast<double>(grid_w[p]));
  const double lq = std::log(static_cast<double>(grid_w[q]));
  return (lq * NEPER * L[p] - lp * NEPER * L[q]) / (lq - lp);
}

bool Buffers_Usable(int element_index) {
  return work_channel && work_spectrum && element_index >= 0 && element_index < MAX_ELEMENTS &&
         Room_EQ_Grid_Usable();
}

// Every bin from max(e, 1) upward takes the level of the bin below it.
void Hold_Above(float* levels, int e) {
  // The copies chain, so bin e and all above it end up with the level of bin e - 1. Starting at 1
  // keeps e = 0 from reading before the array.
  for (int k = std::max(e, 1); k < CURVE_BINS; ++k) levels[k] = levels[k - 1];
}

// Last bin at or below the edge: on a grid 11, 12, 13 an edge of 12 gives 1. It is 0 when even the
// first bin is higher, and n - 1 when none is.
int Edge_Index(const float* freq, float edge_hz, int n) {
  float f = edge_hz;
  if (!(f >= 1.02f)) f = 1.02f;  // also catches NaN
  if (f > 49000.0f) f = 49000.0f;
  for (int k = 0; k < n; ++k)
    if (freq[k] > f) return k == 0 ? 0 : k - 1;
  return n - 1;
}

Room_EQ_Phase_Work Global_Work() {
  return {bin_freq_grid, block_size, TQ_Buffer_Size, room_eq_levels, work_spectrum, {}};
}

}  // namespace

int Room_EQ_Edge_Index(float edge_hz, int n) { return Edge_Index(bin_freq_grid, edge_hz, n); }

bool Room_EQ_Grid_Usable() {
  if (block_size != 512 && block_size != 1024 && block_size != 2048 && block_size != 4096) return false;
  if (!(bin_freq_grid[0] > 0.0f)) return false;
  // A repeated frequency would make a divisor in the integral zero. The negated comparison also
  // rejects NaN.
  for (int k = 1; k < FFT_BINS; ++k)
    if (!(bin_freq_grid[k] > bin_freq_grid[k - 1])) return false;
  return true;
}

bool Room_EQ_Gain_Phase(const float* levels, int n, float low_slope, float* spectrum, int threads,
                        const Gain_Phase_Control& control) {
  return Room_EQ_Gain_Phase_On(bin_freq_grid, levels, n, low_slope, spectrum, threads, control);
}

// Returns false only when the plain sums do, and the spectrum is then untouched because no bin is
// written before they finish. True does not prove a result: a size out of range also returns true
// and writes nothing.
bool Room_EQ_Gain_Phase_On(const float* freq, const float* levels, int n, float low_slope, float* spectrum,
                           int threads, const Gain_Phase_Control& control) {
  if (n <= 4096 || n > MAX_BINS) return true;
  // Grid copies the workers read: angular frequency, frequency, interval widths.
  std::vector<float> grid_w(static_cast<std::size_t>(n)), grid_f(static_cast<std::size_t>(n)),
      grid_dw(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    grid_f[k] = freq[k];
    grid_w[k] = static_cast<float>(6.284 * grid_f[k]);
  }
  for (int k = 0; k + 1 < n; ++k) grid_dw[k] = grid_w[k + 1] - grid_w[k];

  Integral_Setup s{};
  s.grid_w = grid_w.data();
  s.grid_f = grid_f.data();
  s.levels = levels;
  s.spectrum = spectrum;
  s.n = n;
  const int p = n - 4096, q = n - 1;
  // The mean of ln u from 0 to w_0 is ln w_0 - 1, so this is the average over the low tail of a
  // line with slope low_slope.
  s.v_lo = static_cast<float>(End_Line(s.grid_w, levels, 0, 10) + low_slope * (std::log(static_cast<double>(grid_w[0])) - 1.0));
  s.v_hi = static_cast<float>(End_Line(s.grid_w, levels, p, q));
  s.t_lo = static_cast<float>(2.0 * grid_w[0] / PI_ROUGH);
  s.t_hi = static_cast<float>(2.0 / (grid_w[q] * PI_ROUGH));

  std::vector<float> steps(static_cast<std::size_t>(n - 1));
  // Carries the same half-neper factor as Near_Intervals, so both partial sums can be added
  // directly.
  for (int k = 0; k + 1 < n; ++k) steps[static_cast<std::size_t>(k)] = HALF_NEPER * grid_dw[k];
  std::vector<double> plain(static_cast<std::size_t>(n));
  if (!Gain_Phase_Plain_Sums({grid_w.data(), levels, steps.data(), n}, plain.data(), threads, control)) return false;
  for (int j = 0; j < n; ++j) Finish_Bin(s, j, plain[static_cast<std::size_t>(j)]);
  return true;
}

bool Room_EQ_Measured_Minimum_Phase(const Room_EQ_Phase_Work& work, const float* average_level, float slope) {
  const int n = 16 * work.block_size;
  float* levels = work.levels;
  std::copy(average_level, average_level + CURVE_BINS, levels);

  // Project the level below 12 Hz with the given slope, bin by bin downward.
  const int index = std::clamp(work.buffer_index, 0, 3);
  // Each step of the buffer index halves the drop per bin. For slope 6 and index 0, s is 16, and
  // two bins centred on 10 Hz differ by 16 * 6.355 / 10 = 10.168 dB; index 1 gives 5.084 dB.
  const float s = slope / static_cast<float>(0.375 * (1 << index));
  const float* f = work.freq;
  // Runs downward because each bin builds on the one above it, which must already be final.
  for (int k = Edge_Index(f, 12.0f, n); k >= 0; --k)
    levels[k] = levels[k + 1] - s * 6.355f / ((f[k] + f[k + 1]) * 0.5f);
  Hold_Above(levels, Edge_Index(f, 498.0f, n));

  // Dividing by 6 converts dB per octave to nepers per unit of ln w, so a slope of 6 passes 1.
  return Room_EQ_Gain_Phase_On(f, levels, n, static_cast<float>(slope * 0.16666666666666666), work.spectrum, 0,
                               work.control);
}

bool Room_EQ_Correction_Minimum_Phase(const Room_EQ_Phase_Work& work, const float* eq_level, float from_hz,
                                      float to_hz) {
  const int n = 16 * work.block_size;
  float* levels = work.levels;
  std::copy(eq_level, eq_level + CURVE_BINS, levels);
  // Bins up to from_hz take the level of the first bin above it. If both limits fall on the same
  // bin, the second pass spreads that level upward and the whole curve is flat.
  for (int k = Edge_Index(work.freq, from_hz, n); k >= 0; --k) levels[k] = levels[k + 1];
  Hold_Above(levels, Edge_Index(work.freq, to_hz, n));
  return Room_EQ_Gain_Phase_On(work.freq, levels, n, 0.0f, work.spectrum, 0, work.control);
}

// Returns 1 with the spectrum untouched when a buffer, the grid or the average curve is unusable,
// otherwise 0. Bins whose result is not finite keep what work_spectrum held before, so it must be
// preset.
int Compute_Measured_Minimum_Phase(int element_index) {
  if (!Buffers_Usable(element_index) || !room_eq_curves[RQ_AVERAGE_LEVEL]) return 1;
  Room_EQ_Measured_Minimum_Phase(Global_Work(), room_eq_curves[RQ_AVERAGE_LEVEL]->values,
                                 work_channel->Params[element_index][P_SLOPE_BELOW_10HZ]);
  return 0;
}

int Compute_EQ_Minimum_Phase(int element_index) {
  if (!Buffers_Usable(element_index) || !room_eq_curves[RQ_EQ_LEVEL]) return 1;
  const Element_Params& params = work_channel->Params[element_index];
  // An empty or reversed band is refused before anything is written.
  if (params[P_F1] >= params[P_F2]) return 1;
  Room_EQ_Correction_Minimum_Phase(Global_Work(), room_eq_curves[RQ_EQ_LEVEL]->values, params[P_F1], params[P_F2]);
  return 0;
}
