#include "design/gain_phase_sums.h"

#include <algorithm>
#include <vector>

#include "platform/cpu_features.h"
#include "platform/parallel_blocks.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr int GROUP = 4;   // targets that share each load of the grid
constexpr int BLOCK = 64;  // targets per piece of work handed to a thread
constexpr int LANES = 8;   // partial sums per target, one per position of an 8-node run

// The grid with the trapezoid weights moved onto the nodes: away from the target every node
// j carries c_j = step[j-1] + step[j] (the grid's first and last nodes one step only).
struct Nodes {
  const float* w;
  const float* level;
  const float* step;
  const float* c;
  int n;
};

inline float Term(const Nodes& g, int j, float wi, float li) {
  return g.c[j] * (g.level[j] - li) / ((g.w[j] - wi) * (g.w[j] + wi));
}

// Nodes [lo, hi) hold the group's targets and their neighbours; for each target i the
// weight of node j there counts only the intervals that do not touch i.
double Near_Nodes(const Nodes& g, int i, int lo, int hi) {
  const double wi = g.w[i], li = g.level[i];
  double s = 0.0;
  for (int j = lo; j < hi; ++j) {
    double weight = 0.0;
    if (j >= 1 && j != i && j != i + 1) weight += g.step[j - 1];
    if (j <= g.n - 2 && j != i - 1 && j != i) weight += g.step[j];
    if (weight == 0.0) continue;
    const double wj = g.w[j];
    s += weight * (g.level[j] - li) / ((wj - wi) * (wj + wi));
  }
  return s;
}

struct Group_Range {
  int lo, hi;  // nodes handled by Near_Nodes
};

Group_Range Range_Of(const Nodes& g, int t0, int count) {
  return {std::max(0, t0 - 1), std::min(g.n, t0 + count + 1)};
}

// Lanes summed in a fixed order, then the scalar remainders [e1, lo) and [e2, n).
double Finish_Target(const Nodes& g, const float* lanes, int i, Group_Range r, int e1, int e2) {
  double s = 0.0;
  for (int q = 0; q < LANES; ++q) s += lanes[q];
  const float wi = g.w[i], li = g.level[i];
  for (int j = e1; j < r.lo; ++j) s += Term(g, j, wi, li);
  for (int j = e2; j < g.n; ++j) s += Term(g, j, wi, li);
  return s + Near_Nodes(g, i, r.lo, r.hi);
}

void Group_Portable(const Nodes& g, int t0, int count, double* sums) {
  const Group_Range r = Range_Of(g, t0, count);
  const int e1 = r.lo / LANES * LANES;
  const int e2 = r.hi + (g.n - r.hi) / LANES * LANES;
  for (int t = 0; t < count; ++t) {
    const int i = t0 + t;
    const float wi = g.w[i], li = g.level[i];
    float lanes[LANES] = {};
    auto run = [&](int a, int b) {
      for (int j = a; j < b; j += LANES)
        for (int q = 0; q < LANES; ++q) lanes[q] += Term(g, j + q, wi, li);
    };
    run(0, e1);
    run(r.hi, e2);
    sums[i] = Finish_Target(g, lanes, i, r, e1, e2);
  }
}

#if defined(__x86_64__)
// Eight nodes for every target of the group: 1/d from the reciprocal estimate and one
// Newton step (about 23 bits), the numerator c_j (L_j - L_i) with d = (w_j - w_i)(w_j + w_i).
__attribute__((target("avx2,fma"))) inline void Run_AVX2(const Nodes& g, int a, int b,
                                                         const __m256* wi, const __m256* li,
                                                         __m256* acc) {
  const __m256 two = _mm256_set1_ps(2.0f);
  for (int j = a; j < b; j += LANES) {
    const __m256 wj = _mm256_loadu_ps(g.w + j);
    const __m256 lj = _mm256_loadu_ps(g.level + j);
    const __m256 cj = _mm256_loadu_ps(g.c + j);
    for (int t = 0; t < GROUP; ++t) {
      const __m256 d = _mm256_mul_ps(_mm256_sub_ps(wj, wi[t]), _mm256_add_ps(wj, wi[t]));
      const __m256 r0 = _mm256_rcp_ps(d);
      const __m256 r1 = _mm256_mul_ps(r0, _mm256_fnmadd_ps(d, r0, two));
      const __m256 q = _mm256_mul_ps(cj, _mm256_sub_ps(lj, li[t]));
      acc[t] = _mm256_fmadd_ps(q, r1, acc[t]);
    }
  }
}

__attribute__((target("avx2,fma"))) void Group_AVX2(const Nodes& g, int t0, int count, double* sums) {
  const Group_Range r = Range_Of(g, t0, count);
  const int e1 = r.lo / LANES * LANES;
  const int e2 = r.hi + (g.n - r.hi) / LANES * LANES;
  __m256 wi[GROUP], li[GROUP], acc[GROUP];
  for (int t = 0; t < GROUP; ++t) {
    const int i = t0 + std::min(t, count - 1);  // a short group repeats its last target
    wi[t] = _mm256_set1_ps(g.w[i]);
    li[t] = _mm256_set1_ps(g.level[i]);
    acc[t] = _mm256_setzero_ps();
  }
  Run_AVX2(g, 0, e1, wi, li, acc);
  Run_AVX2(g, r.hi, e2, wi, li, acc);
  for (int t = 0; t < count; ++t) {
    alignas(32) float lanes[LANES];
    _mm256_store_ps(lanes, acc[t]);
    sums[t0 + t] = Finish_Target(g, lanes, t0 + t, r, e1, e2);
  }
}
#endif

using Group_Fn = void (*)(const Nodes&, int, int, double*);

Group_Fn Choose(Gain_Phase_Kernel kernel) {
#if defined(__x86_64__)
  if (kernel == Gain_Phase_Kernel::Best && Cpu_Has_AVX2_FMA()) return &Group_AVX2;
#endif
  (void)kernel;
  return &Group_Portable;
}

}  // namespace

bool Gain_Phase_Uses_AVX2() { return Choose(Gain_Phase_Kernel::Best) != &Group_Portable; }

bool Gain_Phase_Plain_Sums(const Gain_Phase_Grid& grid, double* sums, int threads,
                           const Gain_Phase_Control& control, Gain_Phase_Kernel kernel) {
  const int n = grid.n;
  if (n < 2) {
    if (n == 1) sums[0] = 0.0;
    return true;
  }
  std::vector<float> c(static_cast<std::size_t>(n));
  for (int j = 0; j < n; ++j)
    c[j] = (j >= 1 ? grid.step[j - 1] : 0.0f) + (j <= n - 2 ? grid.step[j] : 0.0f);
  const Nodes nodes{grid.w, grid.level, grid.step, c.data(), n};
  const Group_Fn group = Choose(kernel);

  const int blocks = (n + BLOCK - 1) / BLOCK;
  std::atomic<bool> stopped{false};
  Run_Blocks_In_Parallel(blocks, threads, [&](int b) {
    if (control.cancel && control.cancel->load(std::memory_order_relaxed)) {
      stopped.store(true, std::memory_order_relaxed);
      return;
    }
    const int first = b * BLOCK, last = std::min(n, first + BLOCK);
    for (int t0 = first; t0 < last; t0 += GROUP) group(nodes, t0, std::min(GROUP, last - t0), sums);
    if (control.done) control.done->fetch_add(last - first, std::memory_order_relaxed);
  });
  return !stopped.load();
}
