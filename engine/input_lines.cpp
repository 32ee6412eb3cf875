#include "engine/input_lines.h"

#include <cstring>

void Push_Spectrum(Spectrum_Line& line, const float* spectrum, int floats) {
  line.oldest = (line.oldest + 1) & (SPECTRUM_LINE_SLOTS - 1);
  std::memcpy(line.Slot(SPECTRUM_LINE_SLOTS - 1), spectrum,
              static_cast<std::size_t>(floats) * sizeof(float));
}

void Clear_Spectrum_Line(Spectrum_Line& line, int floats) {
  for (float* a : line.arrays) {
    if (a) std::memset(a, 0, static_cast<std::size_t>(floats) * sizeof(float));
  }
  line.oldest = 0;
}
