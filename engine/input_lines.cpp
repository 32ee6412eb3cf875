/*
 * Zeroes a line's past spectra, skipping null arrays.
 */
#include "engine/input_lines.h"

#include <cstring>

void Clear_Spectrum_Line(Spectrum_Line& line, int floats) {
  for (float* a : line.arrays) {
    if (a) std::memset(a, 0, static_cast<std::size_t>(floats) * sizeof(float));
  }
  // Slot 0 is arrays[0] again.
  line.oldest = 0;
}
