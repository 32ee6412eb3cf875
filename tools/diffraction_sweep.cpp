#include "tools/diffraction_sweep.h"

#include <algorithm>
#include <cmath>

#include "records/engine_globals.h"
#include "platform/parallel_blocks.h"

namespace {

constexpr double kOmegaPerHz = 6.284;  // as the kernel turns frequency into angular frequency
constexpr int kBlock = 256;            // bins per re-seed, and per piece of work
// Largest phase the first-order grid correction may put back; a grid that strays further
// from even spacing is evaluated term by term with its own sines and cosines.
constexpr double kMaxCorrection = 1e-3;

using Sweep_Point = Diffraction_Sweep::Point;

// The point's pressure at bins b0 .. b0 + n - 1, each phase from its own sine and cosine.
void Point_Exact(const Sweep_Point& p, const float* f, int b0, int n, double* pr, double* pi) {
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
void Point_Rotated(const Sweep_Point& p, const float* f, int b0, int n, const double* e, double* pr,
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

// Driver `d`'s mean pressure at bins b0 .. b0 + n - 1: the points' pressures added in order
// into float sums (a point whose pressure is not finite adds nothing), over the point count.
void Driver_Block(Diffraction_Sweep& s, int d, int b0, int n, bool exact, const double* e) {
  const Diffraction_Sweep::Driver& driver = s.drivers[static_cast<std::size_t>(d)];
  const float count = static_cast<float>(driver.points.size());
  float acc_re[kBlock] = {}, acc_im[kBlock] = {};
  if (driver.no_raster) {
    std::fill(acc_re, acc_re + n, 1.0f);
  } else {
    double pr[kBlock], pi[kBlock];
    for (const Sweep_Point& p : driver.points) {
      if (p.terms.empty()) continue;
      if (exact)
        Point_Exact(p, s.freq.data(), b0, n, pr, pi);
      else
        Point_Rotated(p, s.freq.data(), b0, n, e, pr, pi);
      for (int j = 0; j < n; ++j) {
        if (!std::isfinite(pr[j]) || !std::isfinite(pi[j])) continue;
        acc_re[j] += static_cast<float>(pr[j]);
        acc_im[j] += static_cast<float>(pi[j]);
      }
    }
  }
  for (int j = 0; j < n; ++j) {
    s.re[d][static_cast<std::size_t>(b0 + j)] = acc_re[j] / count;
    s.im[d][static_cast<std::size_t>(b0 + j)] = acc_im[j] / count;
  }
}

// Piece 0 is bin 0 (0.01 Hz, off the even grid); piece i > 0 the bins of block i - 1 above it.
void Piece(Diffraction_Sweep& s, int piece, Diffraction_Sweep_Progress* progress) {
  const int bins = static_cast<int>(s.freq.size());
  const int b0 = piece == 0 ? 0 : 1 + (piece - 1) * kBlock;
  const int n = piece == 0 ? 1 : std::min(kBlock, bins - b0);
  double e[kBlock];
  double worst = 0.0;
  const double f0 = s.freq[static_cast<std::size_t>(b0)];
  for (int j = 0; j < n; ++j) {
    e[j] = (static_cast<double>(s.freq[static_cast<std::size_t>(b0 + j)]) - f0) - j * s.step_hz;
    worst = std::max(worst, std::abs(e[j]));
  }
  const bool exact = piece == 0 || !(kOmegaPerHz * worst * s.max_delay <= kMaxCorrection);
  for (int d = 0; d < static_cast<int>(s.drivers.size()); ++d) Driver_Block(s, d, b0, n, exact, e);
  if (progress) {
    const int last = b0 + n - 1;
    progress->last_spl.store(Diffraction_Sweep_Level(s, last, nullptr, nullptr), std::memory_order_relaxed);
    progress->last_bin.store(last, std::memory_order_relaxed);
    progress->bins.fetch_add(n, std::memory_order_relaxed);
  }
}

}  // namespace

void Prepare_Diffraction_Sweep(Diffraction_Sweep& sweep, const Baffle_Driver* drivers, int count,
                               const std::vector<Diaphragm_Point>& points) {
  sweep.freq.assign(bin_freq_grid, bin_freq_grid + FFT_BINS);
  const int bins = FFT_BINS;
  sweep.step_hz = (static_cast<double>(sweep.freq[bins - 1]) - sweep.freq[1]) / (bins - 2);
  sweep.max_delay = 0.0;
  sweep.drivers.assign(static_cast<std::size_t>(count), {});
  for (int d = 0; d < count; ++d) {
    Diffraction_Sweep::Driver& driver = sweep.drivers[static_cast<std::size_t>(d)];
    driver.points.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      Sweep_Point& p = driver.points[i];
      const Baffle_Source_Kind kind =
          Baffle_Source_Terms(drivers[d].X + points[i].x, drivers[d].Y + points[i].y, p.terms);
      if (kind == Baffle_Source_Kind::No_Raster) driver.no_raster = true;
      for (const Baffle_Term& t : p.terms) {
        const double step = -kOmegaPerHz * sweep.step_hz * t.delay;
        p.rot_re.push_back(std::cos(step));
        p.rot_im.push_back(std::sin(step));
        sweep.max_delay = std::max(sweep.max_delay, std::abs(t.delay));
      }
    }
    sweep.re[d].assign(bins, 0.0f);
    sweep.im[d].assign(bins, 0.0f);
  }
}

bool Run_Diffraction_Sweep(Diffraction_Sweep& sweep, int threads, const std::atomic<bool>* cancel,
                           Diffraction_Sweep_Progress* progress) {
  const int bins = static_cast<int>(sweep.freq.size());
  if (bins < 2 || sweep.drivers.empty()) return true;
  const int pieces = 1 + (bins - 1 + kBlock - 1) / kBlock;
  std::atomic<bool> stopped{false};
  Run_Blocks_In_Parallel(pieces, threads, [&](int piece) {
    if (cancel && cancel->load(std::memory_order_relaxed)) {
      stopped.store(true, std::memory_order_relaxed);
      return;
    }
    Piece(sweep, piece, progress);
  });
  return !stopped.load();
}

float Diffraction_Sweep_Level(const Diffraction_Sweep& s, int k, float* re_out, float* im_out) {
  const std::size_t i = static_cast<std::size_t>(k);
  float re = s.re[0][i], im = s.im[0][i];
  if (s.drivers.size() > 1) {
    re = 0.525f * re + 0.525f * s.re[1][i];
    im = 0.525f * im + 0.525f * s.im[1][i];
  }
  if (re_out) *re_out = re;
  if (im_out) *im_out = im;
  return 10 * std::log10(re * re + im * im + 1e-7f);
}
