#include "design/driver_correction.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "records/engine_globals.h"
#include "records/shared_buffers.h"
#include "design/channel_store.h"
#include "platform/parallel_blocks.h"

float hbt_levels[HBT_LEVEL_COUNT];

namespace {

constexpr float KAPPA = 0.1151277918f;  // dB to nepers
constexpr float HALF_KAPPA = KAPPA / 2.0f;
constexpr int BLOCK = 8;  // bins computed side by side: independent sums keep the FPU busy

// Everything the integral reads, prepared on the UI thread before any worker starts.
float hbt_w[HBT_LEVEL_COUNT];          // angular frequency 6.284 f
float hbt_w2[HBT_LEVEL_COUNT];         // w * w
float hbt_f[HBT_LEVEL_COUNT];          // frequency copy
float hbt_step[HBT_LEVEL_COUNT];       // (kappa / 2) (w[l+1] - w[l])
float hbt_result[2 * SPECTRUM_BINS];   // complex, bins 0..M-1
int hbt_bins = 0;                      // M
float hbt_a_lo = 0.0f, hbt_a_hi = 0.0f;

int Edge_Index(float edge, int m) {
  for (int j = 0; j < m; ++j)
    if (hbt_f[j] > edge) return j == 0 ? 0 : j - 1;
  return m - 1;
}

float Clamp_Edge(float f) {
  if (!(f >= 1.02f)) return 1.02f;
  return f > 49000.0f ? 49000.0f : f;
}

// Before the integral: the levels, their flat extension outside the band, and the tails.
void Prepare(const Driver_Response& response, float f1, float f2) {
  const int m = 16 * block_size;
  hbt_bins = m;
  for (int k = 0; k < SPECTRUM_BINS; ++k)
    hbt_levels[k] = 10.0f * std::log10(response.re[k] * response.re[k] + response.im[k] * response.im[k] + 1e-16f);
  hbt_levels[SPECTRUM_BINS] = hbt_levels[SPECTRUM_BINS - 1];  // read only by the flat extension
  for (int k = 0; k < m; ++k) {
    hbt_f[k] = bin_freq_grid[k];
    hbt_w[k] = 6.284f * hbt_f[k];
    hbt_w2[k] = hbt_w[k] * hbt_w[k];
  }
  for (int l = 0; l + 1 < m; ++l) hbt_step[l] = HALF_KAPPA * (hbt_w[l + 1] - hbt_w[l]);

  const int e1 = Edge_Index(Clamp_Edge(f1), m);
  const int e2 = Edge_Index(Clamp_Edge(f2), m);
  const float low = hbt_levels[e1 + 1];
  for (int k = 0; k <= e1; ++k) hbt_levels[k] = low;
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
  return HALF_KAPPA * (vb - va) * ((la - lk) / (va * va - wk2) + (lb - lk) / (vb * vb - wk2));
}

// The sum over intervals l in [first, last) of one bin k, when neither neighbour of k lies
// in the range, continuing the running sum s. Written for several bins at once so the
// compiler can keep BLOCK independent sums in flight; each lane keeps its own order.
// Unused lanes of a short block compute harmless values that nobody reads.
void Plain_Intervals(int first, int last, const float* lk, const float* wk2, float* s) {
  if (first >= last) return;
  float g_prev[BLOCK];
  for (int b = 0; b < BLOCK; ++b) g_prev[b] = (hbt_levels[first] - lk[b]) / (hbt_w2[first] - wk2[b]);
  for (int l = first; l < last; ++l) {
    const float step = hbt_step[l], level = hbt_levels[l + 1], w2 = hbt_w2[l + 1];
    for (int b = 0; b < BLOCK; ++b) {
      const float g_next = (level - lk[b]) / (w2 - wk2[b]);
      s[b] += step * (g_prev[b] + g_next);
      g_prev[b] = g_next;
    }
  }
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
    if (l == k) {
      va = w[l] + 0.1508f * (f[l + 1] - f[l]);
      la = L[l] + 0.02f * (L[l + 1] - L[l]);
    } else if (l == k - 1) {
      vb = w[l + 1] + 0.1508f * (f[l + 1] - f[l]);
      lb = L[l + 1] + 0.02f * (L[l + 1] - L[l]);
    }
    if (l == k || l == k - 1) {
      s += Term(va, la, vb, lb, lk, wk2);
    } else {
      const float step = hbt_step[l];
      s += step * ((la - lk) / (hbt_w2[l] - wk2) + (lb - lk) / (hbt_w2[l + 1] - wk2));
    }
  }
  return s;
}

// Bins k0 .. k0 + lanes - 1 into hbt_result.
void Compute_Block(int k0, int lanes) {
  const int m = hbt_bins;
  const int intervals = m - 1;  // l = 0 .. M-2
  float lk[BLOCK] = {}, wk2[BLOCK] = {}, s[BLOCK] = {};
  for (int b = 0; b < lanes; ++b) {
    lk[b] = hbt_levels[k0 + b];
    wk2[b] = hbt_w[k0 + b] * hbt_w[k0 + b];
    s[b] = 0.0f;
  }
  // Intervals below the block's neighbourhood, the neighbourhood lane by lane, the rest.
  const int near_first = std::max(0, k0 - 1);
  const int near_last = std::min(intervals, k0 + lanes);
  Plain_Intervals(0, near_first, lk, wk2, s);
  for (int b = 0; b < lanes; ++b) s[b] = Near_Intervals(k0 + b, near_first, near_last, s[b]);
  Plain_Intervals(near_last, intervals, lk, wk2, s);

  const float* w = hbt_w;
  for (int b = 0; b < lanes; ++b) {
    const int k = k0 + b;
    const float ak = KAPPA * hbt_levels[k];
    const float wk = w[k];
    const float p_lo = -(2.0f * w[0] / 3.142f) / wk * (hbt_a_lo - ak);
    const float p_hi = (2.0f / (w[m - 1] * 3.142f)) * wk * (hbt_a_hi - ak);
    const float phi = p_lo + 4.0f * hbt_f[k] * s[b] + p_hi;
    const float magnitude = std::pow(10.0f, 0.05f * hbt_levels[k]);
    hbt_result[2 * k] = magnitude * std::cos(phi);
    hbt_result[2 * k + 1] = magnitude * std::sin(phi);
  }
}

// Blocks of bins are handed out from one counter; which thread takes a block does not
// change any bin's arithmetic.
void Compute_All(int threads) {
  const int m = hbt_bins;
  const int blocks = (m + BLOCK - 1) / BLOCK;
  Run_Blocks_In_Parallel(blocks, threads,
                         [&](int b) { Compute_Block(b * BLOCK, std::min(BLOCK, m - b * BLOCK)); });
}

bool Usable(int element_index) {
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
    const float p = re * re + im * im;
    correction[2 * k] = re / p;
    correction[2 * k + 1] = -im / p;
  }
}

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
bool job_running = false;
int job_element = -1;

// A job still running at exit is waited for rather than left to terminate the program.
struct Job_Guard {
  ~Job_Guard() {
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
  Prepare_Element(element_index);
  job_done = false;
  job_running = true;
  job_element = element_index;
  job_thread = std::thread([] {
    Compute_All(0);
    job_done.store(true, std::memory_order_release);
  });
  return 0;
}

int Poll_Driver_Correction() {
  if (!job_running) return 1;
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
  job_thread.join();
  job_running = false;
}
