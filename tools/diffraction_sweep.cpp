/*
 * Evaluates the drivers' pressures in two stages. Preparing turns each driver centre plus sample
 * offset into terms readied for rotation and sizes the result arrays; running then hands out
 * pieces of bins, and each piece averages every driver over its bins. Preparation must come first,
 * and the inputs must stay unchanged while the workers run, since they read them without a lock.
 */
#include "tools/diffraction_sweep.h"

#include <algorithm>
#include <cmath>

#include "records/engine_globals.h"
#include "platform/parallel_blocks.h"

namespace {

// Driver `d`'s mean pressure at bins b0 .. b0 + n - 1: the points' float sums over the point
// count.
void Driver_Block(Diffraction_Sweep& s, int d, int b0, int n) {
  const Diffraction_Sweep::Driver& driver = s.drivers[static_cast<std::size_t>(d)];
  const float count = static_cast<float>(driver.points.size());
  float acc_re[TERM_PIECE_BINS] = {}, acc_im[TERM_PIECE_BINS] = {};
  if (driver.no_raster)
    std::fill(acc_re, acc_re + n, 1.0f);
  else
    Add_Term_Points(driver.points, Term_Grid{s.freq.data(), s.step_hz, s.max_delay}, b0, n,
                    acc_re, acc_im);
  for (int j = 0; j < n; ++j) {
    s.re[d][static_cast<std::size_t>(b0 + j)] = acc_re[j] / count;
    s.im[d][static_cast<std::size_t>(b0 + j)] = acc_im[j] / count;
  }
}

void Piece(Diffraction_Sweep& s, int piece, Diffraction_Sweep_Progress* progress) {
  int b0 = 0, n = 0;
  Term_Piece_Bins(piece, static_cast<int>(s.freq.size()), b0, n);
  for (int d = 0; d < static_cast<int>(s.drivers.size()); ++d) Driver_Block(s, d, b0, n);
  // The level mixes the drivers, so it can be formed only after the loop above has filled this
  // piece for each of them.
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
  sweep.step_hz = Even_Grid_Step(sweep.freq.data(), bins);
  // Reset once, before the loops: the same variable is passed on for every point of every driver.
  sweep.max_delay = 0.0;
  sweep.drivers.assign(static_cast<std::size_t>(count), {});
  for (int d = 0; d < count; ++d) {
    Diffraction_Sweep::Driver& driver = sweep.drivers[static_cast<std::size_t>(d)];
    driver.points.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      Term_Point& p = driver.points[i];
      const Baffle_Source_Kind kind =
          Baffle_Source_Terms(drivers[d].X + points[i].x, drivers[d].Y + points[i].y, p.terms);
      if (kind == Baffle_Source_Kind::No_Raster) driver.no_raster = true;
      Rotate_Term_Point(p, sweep.step_hz, sweep.max_delay);
    }
    // re and im have two entries, so count must not exceed 2. Sizing them here lets the workers
    // write by index without reallocating.
    sweep.re[d].assign(bins, 0.0f);
    sweep.im[d].assign(bins, 0.0f);
  }
}

bool Run_Diffraction_Sweep(Diffraction_Sweep& sweep, int threads, const std::atomic<bool>* cancel,
                           Diffraction_Sweep_Progress* progress) {
  const int bins = static_cast<int>(sweep.freq.size());
  if (bins < 2 || sweep.drivers.empty()) return true;
  const int pieces = Term_Pieces(bins);
  std::atomic<bool> stopped{false};
  Run_Blocks_In_Parallel(pieces, threads, [&](int piece) {
    // Tested only before a piece begins: one already under way completes, and a cancel raised
    // after the last piece has started still returns true.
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
  // The 1e-7 floor keeps silence finite, at -70 dB. Two drivers both at (1, 0) sum to 1.05, about
  // 0.42 dB.
  return 10 * std::log10(re * re + im * im + 1e-7f);
}
