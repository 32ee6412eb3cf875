// The recompute as it was before it could run on a worker, all on the globals: the yardstick
// the three-step recompute (and its background run) must match bit for bit.
#include "tests/measure/room_eq_recompute_reference.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "design/gain_phase_sums.h"
#include "records/record_settings.h"

#include "records/engine_globals.h"
#include "records/pen_table.h"
#include "records/shared_buffers.h"
#include "records/channel_record.h"
#include "design/channel_store.h"
#include "measure/room_eq_minimum_phase.h"
#include "measure/room_eq_state.h"

namespace room_eq_reference {

// The minimum phase as it was, with its grid copies in static arrays.
namespace {

constexpr double NEPER = 0.11512779184895233;       // dB to nepers (1 / 8.686)
constexpr float HALF_NEPER = 0.057563895924476166f;  // half of it
constexpr double PI_ROUGH = 3.142;                   // the program's pi throughout this integral
constexpr int MAX_BINS = 16 * 4096;

// Grid copies the workers read: angular frequency, frequency, interval widths.
float grid_w[MAX_BINS];
float grid_f[MAX_BINS];
float grid_dw[MAX_BINS];

struct Integral_Setup {
  const float* levels;
  float* spectrum;
  int n;
  float v_lo, v_hi;  // tail levels in nepers
  float t_lo, t_hi;  // tail factors
};

// Intervals [first, last) of bin j, moving the node that falls on w_j just above it.
float Near_Intervals(const float* L, int j, int first, int last, float sum) {
  const float lj = L[j], wj = grid_w[j];
  const float* f = grid_f;
  for (int k = first; k < last; ++k) {
    float u_lo = grid_w[k], z_lo = L[k], u_hi = grid_w[k + 1], z_hi = L[k + 1];
    if (k == j) {
      u_lo = static_cast<float>(6.284 * f[j] + 0.1508 * (f[j + 1] - f[j]));
      z_lo = static_cast<float>(L[j] + 0.02 * (L[j + 1] - L[j]));
    } else if (k == j - 1) {
      u_hi = static_cast<float>(6.284 * f[j] + 0.1508 * (f[j] - f[j - 1]));
      z_hi = static_cast<float>(L[j] + 0.02 * (L[j] - L[j - 1]));
    }
    const float g_lo = (z_lo - lj) / ((u_lo - wj) * (u_lo + wj));
    const float g_hi = (z_hi - lj) / ((u_hi - wj) * (u_hi + wj));
    sum += HALF_NEPER * (g_lo + g_hi) * (u_hi - u_lo);
  }
  return sum;
}

// Bin j from its sum over the intervals that do not touch it.
void Finish_Bin(const Integral_Setup& s, int j, double plain) {
  const float* L = s.levels;
  const float sum = Near_Intervals(L, j, std::max(0, j - 1), std::min(s.n - 1, j + 1), static_cast<float>(plain));
  const double fj = grid_f[j];
  const double a = NEPER * L[j];
  const double low_tail = -(s.t_lo / (6.284 * fj)) * (s.v_lo - a);
  const double high_tail = s.t_hi * 6.284 * fj * (s.v_hi - a);
  const double phase = low_tail + 4.0 * fj * sum + high_tail;
  const double magnitude = static_cast<float>(std::pow(10.0, 0.05 * L[j]));
  const float re = static_cast<float>(magnitude * std::cos(phase));
  const float im = static_cast<float>(magnitude * std::sin(phase));
  if (!std::isfinite(re) || !std::isfinite(im)) return;  // keep the caller's 1 + 0j
  s.spectrum[2 * j] = re;
  s.spectrum[2 * j + 1] = im;
}

// Intercept at ln w = 0 of the line through (ln w_p, c L_p) and (ln w_q, c L_q).
double End_Line(const float* L, int p, int q) {
  const double lp = std::log(static_cast<double>(grid_w[p]));
  const double lq = std::log(static_cast<double>(grid_w[q]));
  return (lq * NEPER * L[p] - lp * NEPER * L[q]) / (lq - lp);
}

bool Buffers_Usable(int element_index) {
  return work_channel && work_spectrum && element_index >= 0 && element_index < MAX_ELEMENTS &&
         Room_EQ_Grid_Usable();
}

void Copy_Curve(int entry) {
  const Curve_Buffer& curve = *room_eq_curves[entry];
  std::copy(curve.values, curve.values + CURVE_BINS, room_eq_levels);
}

// Every bin from max(e, 1) upward takes the level of the bin below it.
void Hold_Above(int e) {
  for (int k = std::max(e, 1); k < CURVE_BINS; ++k) room_eq_levels[k] = room_eq_levels[k - 1];
}

}  // namespace

int Room_EQ_Edge_Index(float edge_hz, int n) {
  float f = edge_hz;
  if (!(f >= 1.02f)) f = 1.02f;  // also catches NaN
  if (f > 49000.0f) f = 49000.0f;
  for (int k = 0; k < n; ++k)
    if (bin_freq_grid[k] > f) return k == 0 ? 0 : k - 1;
  return n - 1;
}

bool Room_EQ_Grid_Usable() {
  if (block_size != 512 && block_size != 1024 && block_size != 2048 && block_size != 4096) return false;
  if (!(bin_freq_grid[0] > 0.0f)) return false;
  for (int k = 1; k < FFT_BINS; ++k)
    if (!(bin_freq_grid[k] > bin_freq_grid[k - 1])) return false;
  return true;
}

bool Room_EQ_Gain_Phase(const float* levels, int n, float low_slope, float* spectrum, int threads = 0,
                        const Gain_Phase_Control& control = {}) {
  if (n <= 4096 || n > MAX_BINS) return true;
  for (int k = 0; k < n; ++k) {
    grid_f[k] = bin_freq_grid[k];
    grid_w[k] = static_cast<float>(6.284 * grid_f[k]);
  }
  for (int k = 0; k + 1 < n; ++k) grid_dw[k] = grid_w[k + 1] - grid_w[k];

  Integral_Setup s{};
  s.levels = levels;
  s.spectrum = spectrum;
  s.n = n;
  const int p = n - 4096, q = n - 1;
  s.v_lo = static_cast<float>(End_Line(levels, 0, 10) + low_slope * (std::log(static_cast<double>(grid_w[0])) - 1.0));
  s.v_hi = static_cast<float>(End_Line(levels, p, q));
  s.t_lo = static_cast<float>(2.0 * grid_w[0] / PI_ROUGH);
  s.t_hi = static_cast<float>(2.0 / (grid_w[q] * PI_ROUGH));

  std::vector<float> steps(static_cast<std::size_t>(n - 1));
  for (int k = 0; k + 1 < n; ++k) steps[static_cast<std::size_t>(k)] = HALF_NEPER * grid_dw[k];
  std::vector<double> plain(static_cast<std::size_t>(n));
  if (!Gain_Phase_Plain_Sums({grid_w, levels, steps.data(), n}, plain.data(), threads, control)) return false;
  for (int j = 0; j < n; ++j) Finish_Bin(s, j, plain[static_cast<std::size_t>(j)]);
  return true;
}

int Compute_Measured_Minimum_Phase(int element_index) {
  if (!Buffers_Usable(element_index) || !room_eq_curves[RQ_AVERAGE_LEVEL]) return 1;
  const int n = 16 * block_size;
  const float slope = work_channel->Params[element_index][P_SLOPE_BELOW_10HZ];
  Copy_Curve(RQ_AVERAGE_LEVEL);

  // Project the level below 12 Hz with the given slope, bin by bin downward.
  const int index = std::clamp(TQ_Buffer_Size, 0, 3);
  const float s = slope / static_cast<float>(0.375 * (1 << index));
  const float* f = bin_freq_grid;
  for (int k = Room_EQ_Edge_Index(12.0f, n); k >= 0; --k)
    room_eq_levels[k] = room_eq_levels[k + 1] - s * 6.355f / ((f[k] + f[k + 1]) * 0.5f);
  Hold_Above(Room_EQ_Edge_Index(498.0f, n));

  Room_EQ_Gain_Phase(room_eq_levels, n, static_cast<float>(slope * 0.16666666666666666), work_spectrum);
  return 0;
}

int Compute_EQ_Minimum_Phase(int element_index) {
  if (!Buffers_Usable(element_index) || !room_eq_curves[RQ_EQ_LEVEL]) return 1;
  const Element_Params& params = work_channel->Params[element_index];
  const float from_hz = params[P_F1], to_hz = params[P_F2];
  if (from_hz >= to_hz) return 1;
  const int n = 16 * block_size;
  Copy_Curve(RQ_EQ_LEVEL);
  for (int k = Room_EQ_Edge_Index(from_hz, n); k >= 0; --k) room_eq_levels[k] = room_eq_levels[k + 1];
  Hold_Above(Room_EQ_Edge_Index(to_hz, n));
  Room_EQ_Gain_Phase(room_eq_levels, n, 0.0f, work_spectrum);
  return 0;
}

// The recompute as it was.
namespace {

constexpr double DEG_PER_RAD = 57.288;
// Level of a bin whose average cancels completely: 10 log10(1e-13) - 90.
constexpr float SILENT_LEVEL = -220.0f;

float* Values(int entry) { return room_eq_curves[entry]->values; }

void Apply_Pen(int entry, int pen) {
  room_eq_curves[entry]->Visible = 1.0f;
  Apply_Pen_To_Curve(pen_table[pen], *room_eq_curves[entry]);
}

bool Usable() {
  if (!work_channel || !work_spectrum || selected_element < 0 || selected_element >= MAX_ELEMENTS) return false;
  for (int e = RQ_LOCATION_LEVEL; e <= RQ_AVERAGE_PHASE; ++e)
    if (!room_eq_curves[e]) return false;
  return Room_EQ_Grid_Usable();
}

// Level (dB - 90) and phase (degrees) of a complex value. A zero real part is taken as 1e-9
// before the arctangent; a value that cannot be represented becomes silence at zero phase
// rather than a NaN in the curves.
void Store_Level_Phase(double re, double im, float& level, float& phase) {
  const double l = 10.0 * std::log10(re * re + im * im + 1e-13) - 90.0;
  const double p = std::atan2(im, re == 0.0 ? 1e-9 : re) * DEG_PER_RAD;
  const bool finite = std::isfinite(l) && std::isfinite(p);
  level = finite ? static_cast<float>(l) : SILENT_LEVEL;
  phase = finite ? static_cast<float>(p) : 0.0f;
}

bool Scalar_Average() { return work_channel->Params[selected_element][P_SCALAR_AVERAGE] == 1.0f; }

void Average_Locations() {
  float* level = Values(RQ_AVERAGE_LEVEL);
  float* phase = Values(RQ_AVERAGE_PHASE);
  const bool scalar = Scalar_Average();
  int count = 0;
  for (int location = 0; location < ROOM_EQ_LOCATIONS; ++location) {
    if (room_eq_curves[RQ_LOCATION_LEVEL + location]->Has_Data != 1.0f) continue;
    const float* l = Values(RQ_LOCATION_LEVEL + location);
    const float* p = Values(RQ_LOCATION_PHASE + location);
    for (int k = 0; k < CURVE_BINS; ++k) {
      const double m = std::pow(10.0, (l[k] + 90.0) * 0.05);
      if (scalar) {
        level[k] = static_cast<float>(level[k] + m);
      } else {
        const double r = p[k] / DEG_PER_RAD;
        level[k] = static_cast<float>(level[k] + m * std::cos(r));
        phase[k] = static_cast<float>(phase[k] + m * std::sin(r));
      }
    }
    ++count;
  }
  if (count == 0) return;
  for (int k = 0; k < CURVE_BINS; ++k)
    Store_Level_Phase(static_cast<double>(level[k]) / count, static_cast<double>(phase[k]) / count, level[k],
                      phase[k]);
}

// The first driver on the chosen output port, scanning while the next element exists.
int Find_Correcting_Driver(float correct_with_output) {
  for (int e = 0; e < MAX_ELEMENTS; ++e) {
    const Element_Geometry& g = work_channel->Geometry[e];
    if (g.Element_Kind == ELEMENT_DRIVER && work_channel->Params[e][P_OUTPUT_PORT] - 1.0f == correct_with_output)
      return e;
    if (e + 1 >= MAX_ELEMENTS || work_channel->Geometry[e + 1].Element_Kind <= 0) break;
  }
  return -1;
}

void Apply_Driver_Correction() {
  const float port = work_channel->Params[selected_element][P_CORRECT_WITH_OUTPUT];
  if (port == RQ_NO_DRIVER_CORRECTION) return;
  const int driver = Find_Correcting_Driver(port);
  if (driver < 0) return;
  const float* d = work_channel->Correction_Spectra[driver];
  float* level = Values(RQ_AVERAGE_LEVEL);
  float* phase = Values(RQ_AVERAGE_PHASE);
  for (int k = 0; k < SPECTRUM_BINS; ++k) {
    const double m = std::pow(10.0, (level[k] + 90.0) / 20.0);
    const double r = phase[k] / DEG_PER_RAD;
    const double a_re = m * std::cos(r), a_im = m * std::sin(r);
    const double re = a_re * d[2 * k] - a_im * d[2 * k + 1];
    const double im = a_re * d[2 * k + 1] + a_im * d[2 * k];
    Store_Level_Phase(re, im, level[k], phase[k]);
  }
}

void Cut_To_Threshold() {
  const Element_Params& params = work_channel->Params[selected_element];
  const float from_hz = params[P_F1], to_hz = params[P_F2];
  const float threshold = static_cast<float>(70 - eq_threshold_position);
  const float* average = Values(RQ_AVERAGE_LEVEL);
  float* eq = Values(RQ_EQ_LEVEL);
  float* equalised = Values(RQ_EQUALISED_LEVEL);
  for (int k = 0; k < CURVE_BINS; ++k) {
    const float f = bin_freq_grid[k];
    eq[k] = (average[k] > threshold && from_hz < f && f <= to_hz) ? threshold - average[k] : 0.0f;
    equalised[k] = average[k] + eq[k];
  }
  Apply_Pen(RQ_EQ_LEVEL, 13);
  Apply_Pen(RQ_EQUALISED_LEVEL, 12);
}

void Flatten_Work_Spectrum() {
  for (int k = 0; k < CURVE_BINS; ++k) {
    work_spectrum[2 * k] = 1.0f;
    work_spectrum[2 * k + 1] = 0.0f;
  }
}

// Phase of 1 / W in degrees. Dividing by |W|^2 does not change the angle, so the angle is
// taken directly: the same value, and defined when |W| underflows to 0.
float Inverse_Phase(int k) {
  return static_cast<float>(std::atan2(-static_cast<double>(work_spectrum[2 * k + 1]), work_spectrum[2 * k]) *
                            DEG_PER_RAD);
}

void Correction_Phase() {
  Flatten_Work_Spectrum();
  Compute_EQ_Minimum_Phase(selected_element);
  float* phase = Values(RQ_EQ_PHASE);
  for (int k = 0; k < CURVE_BINS; ++k) phase[k] = Inverse_Phase(k);
  Apply_Pen(RQ_EQ_PHASE, 14);
}

void Excess_Phase() {
  Flatten_Work_Spectrum();
  Compute_Measured_Minimum_Phase(selected_element);
  const bool scalar = Scalar_Average();
  const float* average = Values(RQ_AVERAGE_PHASE);
  float* minimum = Values(RQ_MINIMUM_PHASE);
  float* excess = Values(RQ_EXCESS_PHASE);
  for (int k = 0; k < CURVE_BINS; ++k) {
    minimum[k] = Inverse_Phase(k);
    excess[k] = scalar ? average[k] : minimum[k] + average[k];
  }
}

// One 360-degree correction per bin wherever the phase jumps by more than 270 degrees.
void Unwrap_Excess_Phase() {
  const float* excess = Values(RQ_EXCESS_PHASE);
  float* shown = Values(RQ_UNWRAPPED_SHOWN);
  float* delay = Values(RQ_UNWRAPPED_DELAY);
  float offset = 0.0f, previous = 0.0f;
  for (int k = 0; k < CURVE_BINS; ++k) {
    float v = excess[k] + offset;
    if (k > 0 && std::fabs(previous - v) > 270.0f) {
      if (previous < v) {
        v -= 360.0f;
        offset -= 360.0f;
      } else {
        v += 360.0f;
        offset += 360.0f;
      }
    }
    shown[k] = delay[k] = v;
    previous = v;
  }
  room_eq_curves[RQ_UNWRAPPED_SHOWN]->Visible = 1.0f;
}

void Excess_Group_Delay() {
  const float* phase = Values(RQ_UNWRAPPED_DELAY);
  const float* f = bin_freq_grid;
  float* delay = Values(RQ_GROUP_DELAY);
  for (int k = 0; k + 1 < CURVE_BINS; ++k)
    delay[k] = static_cast<float>(
        std::fabs(9.0 * (phase[k + 1] - phase[k]) / (3.141592653589793 * (static_cast<double>(f[k + 1]) - f[k]))));
  Apply_Pen(RQ_GROUP_DELAY, 16);
}

}  // namespace

int Recompute(bool clear_whole_buffers) {
  if (!Usable()) return 1;
  const int cleared = clear_whole_buffers ? CURVE_LENGTH : CURVE_BINS;
  for (int e : {RQ_AVERAGE_LEVEL, RQ_AVERAGE_PHASE}) std::fill_n(&(*room_eq_curves[e])[0], cleared, 0.0f);

  Average_Locations();
  Apply_Driver_Correction();
  Apply_Pen(RQ_AVERAGE_LEVEL, 1);
  Apply_Pen(RQ_AVERAGE_PHASE, 2);
  Cut_To_Threshold();
  Correction_Phase();
  Excess_Phase();
  Unwrap_Excess_Phase();
  Excess_Group_Delay();
  return 0;
}

}  // namespace room_eq_reference
