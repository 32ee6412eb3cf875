#pragma once
// The edge-diffraction kernel: for one point of a driver's diaphragm on the front baffle and
// one analysis bin, adds the complex pressure that reaches the microphone (the direct sound
// plus one, two or five secondary sources per edge element, by the edge profile) to the
// accumulators pressure_re / pressure_im. A sweep zeroes them, calls the kernel for every
// diaphragm sample point of a bin, then reads them and forms the mean.
//
// Reads: edge_elements / edge_point_count of the last Build_Baffle_Elements, the Mike foot
// point and the Raster text of diffraction_record, Mike_Distance of the driver record (cm,
// the microphone's height), bin_freq_grid and the model settings (baffle_model_settings.h).
// Lengths enter the sums in metres: raster distance x Raster x 0.01.
//
// UI thread only (a sweep on other threads works on a snapshot, below). The per-element
// geometry of a source point is computed once and reused for every bin of that point; the
// data of many points are kept side by side, so a sweep may visit all its sample points at
// one bin before the next bin.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// The element data of one source point, one per edge element.
struct Element_Cache {
  float Length;       // m, length of the element
  float Angle;        // rad 0..pi, angle under which the element is seen from the source
  float Mike_Path;    // m, element midpoint to microphone
  float Source_Path;  // m, source point to element midpoint, in the baffle plane
};
static_assert(sizeof(Element_Cache) == 16);

extern float pressure_re;
extern float pressure_im;

// Element data of the source point evaluated last (edge_point_count entries), nullptr before
// the first call; valid until the next call of the kernel.
extern const Element_Cache* element_cache;

// Adds source point (x, y) (raster units) at analysis bin `bin` (0..131071) to the
// accumulators. Returns 0 in every case. With a Raster that reads as no positive number the
// accumulators are set to (1, 0) instead; a source at zero direct distance adds nothing, and
// so does a bin outside the grid.
std::int32_t Add_Baffle_Source(float x, float y, std::int32_t bin);
// The same operation under the name the MLS processing page uses.
std::int32_t Add_Baffle_Source_MLS(float x, float y, std::int32_t bin);

// The sound of one source point reduced to what every bin needs: the pressure it adds at
// angular frequency w is the sum over its terms of amplitude * exp(-j w delay), w = 6.284 f
// (the direct sound first). This is what Add_Baffle_Source sums at one bin; a sweep over
// many bins may take the terms once and evaluate them itself.
struct Baffle_Term {
  double amplitude;
  double delay;  // s
};
enum class Baffle_Source_Kind {
  Sounding,   // the terms are filled
  Silent,     // the point adds nothing (no terms)
  No_Raster,  // the Raster reads as no positive number: the kernel's accumulators read (1, 0)
};
Baffle_Source_Kind Baffle_Source_Terms(float x, float y, std::vector<Baffle_Term>& terms);

// Releases the kept per-source-point data (a sweep may call it when it ends).
void Forget_Baffle_Sources();

// A frozen copy of the per-point data of a fixed list of source points, taken from the
// current baffle, microphone, model settings and bin_freq_grid by Snapshot_Baffle_Sources
// (UI thread). Reading it is safe from any number of threads at once, and it does not
// change when those do; a sweep that runs off the UI thread works on one.
struct Baffle_Source_Position {
  float x;  // raster units
  float y;
};
struct Baffle_Source_Snapshot;
std::shared_ptr<const Baffle_Source_Snapshot> Snapshot_Baffle_Sources(
    std::span<const Baffle_Source_Position> positions);
// Adds the pressures of points first .. first + count - 1 of the snapshot at `bin` to
// (re, im), in that order and with the same rounding as as many Add_Baffle_Source calls
// (including the (1, 0) answer for an unusable Raster). Any thread.
void Add_Snapshot_Sources(const Baffle_Source_Snapshot& snapshot, std::size_t first,
                          std::size_t count, std::int32_t bin, float& re, float& im);
// The same for bins first_bin .. first_bin + bins - 1 of one piece of the rotation sweep
// (baffle_term_sum.h: at most TERM_PIECE_BINS bins, re-seeded at first_bin) into
// re[0..bins-1], im[0..bins-1]; within 1e-6 of the exact sum. Any thread.
void Add_Snapshot_Source_Bins(const Baffle_Source_Snapshot& snapshot, std::size_t first,
                              std::size_t count, std::int32_t first_bin, std::int32_t bins,
                              float* re, float* im);
