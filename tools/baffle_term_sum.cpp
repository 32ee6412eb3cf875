#include "tools/baffle_term_sum.h"

#include <algorithm>
#include <cmath>

#include "platform/cpu_features.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr double kOmegaPerHz = 6.284;  // as the kernel turns frequency into angular frequency
// Largest phase the first-order grid correction may put back; a grid that strays further
// from even spacing is evaluated term by term with its own sines and cosines.
constexpr double kMaxCorrection = 1e-3;

// The point's pressure at bins b0 .. b0 + n - 1, each phase from its own sine and cosine.
void Point_Exact(const Term_Point& p, const float* f, int b0, int n, double* pr, double* pi) {
  for (int j = 0; j < n; ++j) {
    const double w = kOmegaPerHz * static_cast<double>(f[b0 + j]);
    double re = 0.0, im = 0.0;
    for (const Baffle_Term& t : p.terms) {
      const double phase = -w * t.delay;
      re += t.amplitude * std::cos(phase);
      im += t.amplitude * std::sin(phase);
    }
    pr[j] = re;
    pi[j] = im;
  }
}

// The same by rotation: each term seeded at b0, then turned by its step per bin; e[j] is
// how far bin b0 + j's frequency lies from the even grid through b0, put back to first
// order (exp(j x) ~ 1 + j x for the tiny x it makes). Four terms advance side by side so
// their rotations overlap; a short last group is padded with silent terms.
void Point_Rotated(const Term_Point& p, const float* f, int b0, int n, const double* e, double* pr,
                   double* pi) {
  constexpr int G = 4;
  std::fill(pr, pr + n, 0.0);
  std::fill(pi, pi + n, 0.0);
  const double w0 = kOmegaPerHz * static_cast<double>(f[b0]);
  const int terms = static_cast<int>(p.terms.size());
  for (int t0 = 0; t0 < terms; t0 += G) {
    double zr[G], zi[G], rr[G], ri[G], c[G];
    for (int q = 0; q < G; ++q) {
      const int t = t0 + q;
      if (t < terms) {
        const double a = p.terms[t].amplitude, d = p.terms[t].delay;
        zr[q] = a * std::cos(-w0 * d);
        zi[q] = a * std::sin(-w0 * d);
        rr[q] = p.rot_re[t];
        ri[q] = p.rot_im[t];
        c[q] = -kOmegaPerHz * d;
      } else {
        zr[q] = zi[q] = ri[q] = c[q] = 0.0;
        rr[q] = 1.0;
      }
    }
    for (int j = 0; j < n; ++j) {
      double sr[G], si[G];
      for (int q = 0; q < G; ++q) {
        const double x = c[q] * e[j];
        sr[q] = zr[q] - x * zi[q];
        si[q] = zi[q] + x * zr[q];
        const double next = zr[q] * rr[q] - zi[q] * ri[q];
        zi[q] = zr[q] * ri[q] + zi[q] * rr[q];
        zr[q] = next;
      }
      pr[j] += (sr[0] + sr[1]) + (sr[2] + sr[3]);
      pi[j] += (si[0] + si[1]) + (si[2] + si[3]);
    }
  }
}

#if defined(__x86_64__)
// The rotation with four neighbouring bins side by side: each term is seeded at bins
// b0 .. b0 + 3 and turned by the fourth power of its step; eight terms share each pass over the
// sums. The grid correction is put back once per bin from the sums of z and of c z (c the
// term's phase per Hz), which is the same first order as term by term.
__attribute__((target("avx2,fma"))) void Point_Rotated_AVX2(const Term_Point& p, const float* f,
                                                            int b0, int n, const double* e,
                                                            double* pr, double* pi) {
  constexpr int G = 8;
  const int groups = (n + 3) / 4;
  alignas(32) double sr[TERM_PIECE_BINS], si[TERM_PIECE_BINS], tr[TERM_PIECE_BINS],
      ti[TERM_PIECE_BINS];
  std::fill(sr, sr + 4 * groups, 0.0);
  std::fill(si, si + 4 * groups, 0.0);
  std::fill(tr, tr + 4 * groups, 0.0);
  std::fill(ti, ti + 4 * groups, 0.0);
  const double w0 = kOmegaPerHz * static_cast<double>(f[b0]);
  const int terms = static_cast<int>(p.terms.size());
  for (int t0 = 0; t0 < terms; t0 += G) {
    __m256d zr[G], zi[G], r4r[G], r4i[G], c[G];
    for (int q = 0; q < G; ++q) {
      const int t = t0 + q;
      double a = 0.0, d = 0.0, rr = 1.0, ri = 0.0;
      if (t < terms) {
        a = p.terms[t].amplitude;
        d = p.terms[t].delay;
        rr = p.rot_re[t];
        ri = p.rot_im[t];
      }
      alignas(32) double lr[4], li[4];
      lr[0] = a * std::cos(-w0 * d);
      li[0] = a * std::sin(-w0 * d);
      for (int k = 1; k < 4; ++k) {
        lr[k] = lr[k - 1] * rr - li[k - 1] * ri;
        li[k] = lr[k - 1] * ri + li[k - 1] * rr;
      }
      const double r2r = rr * rr - ri * ri, r2i = 2.0 * rr * ri;
      zr[q] = _mm256_load_pd(lr);
      zi[q] = _mm256_load_pd(li);
      r4r[q] = _mm256_set1_pd(r2r * r2r - r2i * r2i);
      r4i[q] = _mm256_set1_pd(2.0 * r2r * r2i);
      c[q] = _mm256_set1_pd(-kOmegaPerHz * d);
    }
    for (int g = 0; g < groups; ++g) {
      double* const at[4] = {sr + 4 * g, si + 4 * g, tr + 4 * g, ti + 4 * g};
      __m256d asr = _mm256_load_pd(at[0]), asi = _mm256_load_pd(at[1]);
      __m256d atr = _mm256_load_pd(at[2]), ati = _mm256_load_pd(at[3]);
      for (int q = 0; q < G; ++q) {
        asr = _mm256_add_pd(asr, zr[q]);
        asi = _mm256_add_pd(asi, zi[q]);
        atr = _mm256_fmadd_pd(c[q], zr[q], atr);
        ati = _mm256_fmadd_pd(c[q], zi[q], ati);
        const __m256d next = _mm256_fmsub_pd(zr[q], r4r[q], _mm256_mul_pd(zi[q], r4i[q]));
        zi[q] = _mm256_fmadd_pd(zr[q], r4i[q], _mm256_mul_pd(zi[q], r4r[q]));
        zr[q] = next;
      }
      _mm256_store_pd(at[0], asr);
      _mm256_store_pd(at[1], asi);
      _mm256_store_pd(at[2], atr);
      _mm256_store_pd(at[3], ati);
    }
  }
  for (int j = 0; j < n; ++j) {
    pr[j] = sr[j] - e[j] * ti[j];
    pi[j] = si[j] + e[j] * tr[j];
  }
}
#endif

using Rotated_Fn = void (*)(const Term_Point&, const float*, int, int, const double*, double*,
                            double*);

Rotated_Fn Choose(Term_Kernel kernel) {
#if defined(__x86_64__)
  if (kernel == Term_Kernel::Best && Cpu_Has_AVX2_FMA()) return &Point_Rotated_AVX2;
#endif
  (void)kernel;
  return &Point_Rotated;
}

}  // namespace

double Even_Grid_Step(const float* freq, int bins) {
  return bins > 2 ? (static_cast<double>(freq[bins - 1]) - freq[1]) / (bins - 2) : 0.0;
}

void Rotate_Term_Point(Term_Point& point, double step_hz, double& max_delay) {
  point.rot_re.clear();
  point.rot_im.clear();
  for (const Baffle_Term& t : point.terms) {
    const double step = -kOmegaPerHz * step_hz * t.delay;
    point.rot_re.push_back(std::cos(step));
    point.rot_im.push_back(std::sin(step));
    max_delay = std::max(max_delay, std::abs(t.delay));
  }
}

int Term_Pieces(int bins) {
  return bins < 1 ? 0 : 1 + (bins - 1 + TERM_PIECE_BINS - 1) / TERM_PIECE_BINS;
}

void Term_Piece_Bins(int piece, int bins, int& first, int& count) {
  first = piece == 0 ? 0 : 1 + (piece - 1) * TERM_PIECE_BINS;
  count = piece == 0 ? 1 : std::min(TERM_PIECE_BINS, bins - first);
}

int Term_Piece_Of(int bin) { return bin <= 0 ? 0 : 1 + (bin - 1) / TERM_PIECE_BINS; }

void Add_Term_Points(std::span<const Term_Point> points, const Term_Grid& grid, int first,
                     int count, float* re, float* im, Term_Kernel kernel) {
  const int n = std::clamp(count, 0, TERM_PIECE_BINS);
  if (n == 0) return;
  const float* f = grid.freq;
  double e[TERM_PIECE_BINS];
  double worst = 0.0;
  const double f0 = f[first];
  for (int j = 0; j < n; ++j) {
    e[j] = (static_cast<double>(f[first + j]) - f0) - j * grid.step_hz;
    worst = std::max(worst, std::abs(e[j]));
  }
  // Bin 0 lies off the even grid, and a single bin has nothing to carry a phase to.
  const bool exact = first == 0 || n == 1 || !(kOmegaPerHz * worst * grid.max_delay <= kMaxCorrection);
  double pr[TERM_PIECE_BINS], pi[TERM_PIECE_BINS];
  const Rotated_Fn rotated = Choose(kernel);
  for (const Term_Point& p : points) {
    if (p.terms.empty()) continue;
    if (exact)
      Point_Exact(p, f, first, n, pr, pi);
    else
      rotated(p, f, first, n, e, pr, pi);
    for (int j = 0; j < n; ++j) {
      if (!std::isfinite(pr[j]) || !std::isfinite(pi[j])) continue;
      re[j] += static_cast<float>(pr[j]);
      im[j] += static_cast<float>(pi[j]);
    }
  }
}
