#pragma once
// The summed pressure of a set of baffle source points over a run of consecutive analysis
// bins, each point given by its terms (Baffle_Source_Terms). The bins above bin 0 are evenly
// spaced, so each term's phase is carried from bin to bin by a rotation taken once per term
// and re-seeded exactly at the start of every piece of bins; the float rounding of the grid
// is put back to first order. A piece whose bins stray further from even spacing, and bin 0
// (off the grid), take each phase from its own sine and cosine. Both the diffraction Plot and
// the MLS page's diffraction add sum through here, piece by piece on worker threads; a piece
// is one thread's work, so results do not depend on the thread count.
#include <cstddef>
#include <span>
#include <vector>

#include "tools/edge_diffraction.h"

// One source point: its terms (empty: silent) and each term's phase step per bin.
struct Term_Point {
  std::vector<Baffle_Term> terms;
  std::vector<double> rot_re, rot_im;
};

// The frequencies the points are summed at (not owned), and what the rotation needs of them.
struct Term_Grid {
  const float* freq = nullptr;  // Hz, one per bin
  double step_hz = 0;           // spacing of the bins above bin 0
  double max_delay = 0;         // largest |delay| of any term of the points summed on it
};

// Bins per piece of work (and per re-seed).
inline constexpr int TERM_PIECE_BINS = 256;

// The mean spacing of bins 1 .. bins - 1.
double Even_Grid_Step(const float* freq, int bins);
// Fills the point's rotations for a spacing of step_hz and widens max_delay to its terms.
void Rotate_Term_Point(Term_Point& point, double step_hz, double& max_delay);

// Pieces of a grid of `bins` bins: piece 0 is bin 0, piece i > 0 the up to TERM_PIECE_BINS
// bins from 1 + (i - 1) * TERM_PIECE_BINS.
int Term_Pieces(int bins);
void Term_Piece_Bins(int piece, int bins, int& first, int& count);
// The piece that holds `bin`.
int Term_Piece_Of(int bin);

// The points' pressures at bins first .. first + count - 1 of one piece, added point by point
// in order into the float sums re[0..count-1], im[0..count-1] (a point whose pressure is not
// finite adds nothing), as that many single-bin kernel calls would.
// Best takes the AVX2/FMA rotation on processors that have it; Portable the plain one (tests
// hold the two together).
enum class Term_Kernel { Best, Portable };
void Add_Term_Points(std::span<const Term_Point> points, const Term_Grid& grid, int first,
                     int count, float* re, float* im, Term_Kernel kernel = Term_Kernel::Best);
