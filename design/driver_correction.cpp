/*
 * Turns an element's driver response into the inverse of its minimum-phase spectrum. Prepare fills
 * the file-wide hbt arrays from the working copy, Compute_All integrates over them into
 * hbt_result, Publish_Minimum_Phase copies that to work_spectrum, and Write_Correction stores the
 * reciprocal. The blocking and the background path share these arrays, so job_running admits one
 * computation at a time. Of the job's state, only the two atomics are shared with its thread.
 */
#include "design/driver_correction.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "records/engine_globals.h"
#include "records/shared_buffers.h"
#include "design/channel_store.h"
#include "design/gain_phase_sums.h"

float hbt_levels[HBT_LEVEL_COUNT];

namespace {

constexpr float KAPPA = 0.1151277918f;  // dB to nepers
constexpr float HALF_KAPPA = KAPPA / 2.0f;

// Everything the integral reads, prepared on the UI thread before any worker starts.
float hbt_w[HBT_LEVEL_COUNT];          // angular frequency 6.284 f
float hbt_f[HBT_LEVEL_COUNT];          // frequency copy
float hbt_step[HBT_LEVEL_COUNT];       // (kappa / 2) (w[l+1] - w[l])
float hbt_result[2 * SPECTRUM_BINS];   // complex, bins 0..M-1
int hbt_bins = 0;                      // M
// Where the straight lines of level (in nepers) against ln w, drawn through two points at each end
// of the grid, cross ln w = 0; the tail terms use them.
float hbt_a_lo = 0.0f, hbt_a_hi = 0.0f;

// Gives the last bin at or below the edge, for rising frequencies: bins at 10, 20, 30 and an edge
// of 25 give 1. An edge below the first bin gives 0, one above them all m - 1.
int Edge_Index(float edge, int m) {
  for (int j = 0; j < m; ++j)
    if (hbt_f[j] > edge) return j == 0 ? 0 : j - 1;
  return m - 1;
}

float Clamp_Edge(float f) {
  // The negated comparison also sends a NaN to the lower limit.
  if (!(f >= 1.02f)) return 1.02f;
  return f > 49000.0f ? 49000.0f : f;
}

// Before the integral: the levels, their flat extension outside the band, and the tails.
void Prepare(const Driver_Response& response, float f1, float f2) {
  const int m = 16 * block_size;
  hbt_bins = m;
  // The 1e-16 keeps the logarithm finite: a bin of zero reads -160 dB.
  for (int k = 0; k < SPECTRUM_BINS; ++k)
    hbt_levels[k] = 10.0f * std::log10(response.re[k] * response.re[k] + response.im[k] * response.im[k] + 1e-16f);
  hbt_levels[SPECTRUM_BINS] = hbt_levels[SPECTRUM_BINS - 1];  // read only by the flat extension
  for (int k = 0; k < m; ++k) {
    hbt_f[k] = bin_freq_grid[k];
    hbt_w[k] = 6.284f * hbt_f[k];
  }
  for (int l = 0; l + 1 < m; ++l) hbt_step[l] = HALF_KAPPA * (hbt_w[l + 1] - hbt_w[l]);

  const int e1 = Edge_Index(Clamp_Edge(f1), m);
  const int e2 = Edge_Index(Clamp_Edge(f2), m);
  // e1 can be m - 1, so this may read entry m, which is why the array has one entry more than the
  // spectrum.
  const float low = hbt_levels[e1 + 1];
  for (int k = 0; k <= e1; ++k) hbt_levels[k] = low;
  // Read after the low fill: if the edges share a bin or are reversed, the whole array ends up at
  // the low level.
  const float high = hbt_levels[e2];
  for (int k = e2 + 1; k <= m; ++k) hbt_levels[k] = high;

  const float* L = hbt_levels;
  const float* w = hbt_w;
  const float ln0 = std::log(w[0]), ln10 = std::log(w[10]);
  hbt_a_lo = (KAPPA * L[0] * ln10 - KAPPA * L[10] * ln0) / (ln10 - ln0);
  const int a = m - 4096, b = m - 1;
  const float lna = std::log(w[a]), lnb = std::log(w[b]);
  hbt_a_hi = (KAPPA * L[a] * lnb - KAPPA * L[b] * lna) / (lnb - lna);
}

// The integral's term over one interval, with both of its end points given.
inline float Term(float va, float la, float vb, float lb, float lk, float wk2) {
  // Trapezoid rule: the two end values of the integrand, averaged and multiplied by the width.
  // Neither end may equal w[k], or its divisor is zero.
  return HALF_KAPPA * (vb - va) * ((la - lk) / (va * va - wk2) + (lb - lk) / (vb * vb - wk2));
}

// The interval terms of bin k for l in [first, last), each point moved off w[k] where the
// interval touches it.
float Near_Intervals(int k, int first, int last, float s) {
  const float* L = hbt_levels;
  const float* w = hbt_w;
  const float* f = hbt_f;
  const float lk = L[k], wk2 = w[k] * w[k];
  for (int l = first; l < last; ++l) {
    float va = w[l], la = L[l], vb = w[l + 1], lb = L[l + 1];
    // Moves the end that lies on w[k] slightly upward, with its level moved to match. 0.1508 of
    // the frequency step is about 2.4 % of the step in w, as w = 6.284 f.
    if (l == k) {
      va = w[l] + 0.1508f * (f[l + 1] - f[l]);
      la = L[l] + 0.02f * (L[l + 1] - L[l]);
    } else if (l == k - 1) {
      vb = w[l + 1] + 0.1508f * (f[l + 1] - f[l]);
      lb = L[l + 1] + 0.02f * (L[l + 1] - L[l]);
    }
    s += Term(va, la, vb, lb, lk, wk2);
  }
  return s;
}

// Bin k from its sum over the intervals that do not touch it.
void Finish_Bin(int k, double plain) {
  const int m = hbt_bins;
  // Only intervals k - 1 and k touch bin k; the limits drop the missing one at either end of the
  // grid.
  const float s = Near_Intervals(k, std::max(0, k - 1), std::min(m - 1, k + 1), static_cast<float>(plain));
  const float* w = hbt_w;
  const float ak = KAPPA * hbt_levels[k];
  const float wk = w[k];
  const float p_lo = -(2.0f * w[0] / 3.142f) / wk * (hbt_a_lo - ak);
  const float p_hi = (2.0f / (w[m - 1] * 3.142f)) * wk * (hbt_a_hi - ak);
  // The factor 4 f is 2 w / pi with w = 6.284 f and pi = 3.142.
  const float phi = p_lo + 4.0f * hbt_f[k] * s + p_hi;
  const float magnitude = std::pow(10.0f, 0.05f * hbt_levels[k]);
  hbt_result[2 * k] = magnitude * std::cos(phi);
  hbt_result[2 * k + 1] = magnitude * std::sin(phi);
}

// The integral over every bin into hbt_result; false (hbt_result unfinished) when cancelled.
bool Compute_All(int threads, const Gain_Phase_Control& control = {}) {
  const int m = hbt_bins;
  std::vector<double> plain(static_cast<std::size_t>(m));
  if (!Gain_Phase_Plain_Sums({hbt_w, hbt_levels, hbt_step, m}, plain.data(), threads, control)) return false;
  for (int k = 0; k < m; ++k) Finish_Bin(k, plain[static_cast<std::size_t>(k)]);
  return true;
}

bool Usable(int element_index) {
  // The lower limit on block_size makes M at least 8,192, so the index M - 4096 in Prepare stays
  // in range; the upper one keeps M within the spectrum arrays.
  return work_channel && element_index >= 0 && element_index < MAX_ELEMENTS && block_size >= 512 &&
         16 * block_size <= SPECTRUM_BINS;
}

void Publish_Minimum_Phase() {
  if (!work_spectrum) return;
  std::copy(hbt_result, hbt_result + 2 * hbt_bins, work_spectrum);
}

void Write_Correction(int element_index) {
  float* correction = work_channel->Correction_Spectra[element_index];
  for (int k = 0; k < SPECTRUM_BINS; ++k) {
    const float re = work_spectrum ? work_spectrum[2 * k] : 1.0f;
    const float im = work_spectrum ? work_spectrum[2 * k + 1] : 0.0f;
    // 1 / (re + j im) is (re - j im) / p, so 2 + 0j becomes 0.5 + 0j.
    const float p = re * re + im * im;
    correction[2 * k] = re / p;
    correction[2 * k + 1] = -im / p;
  }
}

// Bins from M upward are never computed, so they must hold 1 + 0j before Write_Correction inverts
// the whole spectrum.
void Prepare_Work_Spectrum() {
  if (!work_spectrum) return;
  for (int k = 0; k < SPECTRUM_BINS; ++k) {
    work_spectrum[2 * k] = 1.0f;
    work_spectrum[2 * k + 1] = 0.0f;
  }
}

void Prepare_Element(int element_index) {
  const Element_Params& p = work_channel->Params[element_index];
  Prepare(work_channel->Responses[element_index], p[P_F1], p[P_F2]);
}

std::thread job_thread;
std::atomic<bool> job_done{false};
std::atomic<bool> job_cancel{false};
bool job_running = false;
int job_element = -1;

// A job still running at exit is waited for rather than left to terminate the program.
struct Job_Guard {
  // The guard is declared after the thread and the flags, so it is destroyed before them and can
  // still use them.
  ~Job_Guard() {
    job_cancel = true;
    if (job_thread.joinable()) job_thread.join();
  }
} job_guard;

}  // namespace

int Compute_HBT_Minimum_Phase(int element_index, int threads) {
  if (!Usable(element_index) || job_running) return 0;
  Prepare_Element(element_index);
  Compute_All(threads);
  Publish_Minimum_Phase();
  return 0;
}

int Build_Driver_Correction(int element_index, int threads) {
  if (!Usable(element_index) || job_running) return 1;
  Prepare_Work_Spectrum();
  Compute_HBT_Minimum_Phase(element_index, threads);
  Write_Correction(element_index);
  return 0;
}

int Start_Driver_Correction(int element_index) {
  if (!Usable(element_index) || job_running) return 1;
  // Runs before the thread is created, so the worker sees finished arrays without a lock.
  Prepare_Element(element_index);
  job_done = false;
  job_cancel = false;
  job_running = true;
  job_element = element_index;
  job_thread = std::thread([] {
    Compute_All(0, {&job_cancel, nullptr});
    job_done.store(true, std::memory_order_release);
  });
  return 0;
}

int Poll_Driver_Correction() {
  // Also returns 1 when there was no job or it was cancelled, so 1 alone does not prove that a
  // correction was written.
  if (!job_running) return 1;
  // Pairs with the release store in the job, which makes hbt_result visible here once the flag
  // reads true.
  if (!job_done.load(std::memory_order_acquire)) return 0;
  job_thread.join();
  job_running = false;
  Prepare_Work_Spectrum();
  Publish_Minimum_Phase();
  if (work_channel) Write_Correction(job_element);
  return 1;
}

bool Driver_Correction_Running() { return job_running; }

void Cancel_Driver_Correction() {
  if (!job_running) return;
  job_cancel = true;
  // Blocks the caller until the job has noticed the flag.
  job_thread.join();
  job_running = false;
}
