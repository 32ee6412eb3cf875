/*
 * Turns a mouse position into a plot index, an index's frequency into an analysis bin, and a bin's
 * values into title text, without touching shared state.
 */
#include "design/spl_plot_readout.h"

#include <cstdio>

int SPL_Readout_Plot_Index(int x, int y, int width, int height) {
  if (width <= 80) return -2;
  // Widened so the product cannot overflow; at width 1080, x = 310 gives 250 * 2000 / 1000 = 500.
  const long long index = static_cast<long long>(x - 60) * 2000 / (width - 80);
  if (index < 0 || index > 1999 || y < 20 || y >= height - 20) return -1;
  return static_cast<int>(index);
}

int SPL_Readout_Bin(float frequency, const float* bin_frequencies, int bin_count,
                    int block_size) {
  if (!bin_frequencies || block_size <= 0) return -1;
  long long last = 8LL * block_size;
  // Keeps the search inside the array when the block size asks for more bins than exist.
  if (last > bin_count - 1) last = bin_count - 1;
  for (int i = 0; i <= last; ++i)
    if (frequency < bin_frequencies[i]) return i;
  return -1;
}

int SPL_Readout_Outputs(int output_layout) {
  switch (output_layout) {
    case 0: return 8;
    case 1: return 16;
    case 2: return 10;
    default: return 0;
  }
}

std::string Format_SPL_Readout(int bin, float frequency, int outputs, const float* levels,
                               const float* phases) {
  char part[64];
  std::snprintf(part, sizeof part, "Freq[%d] = %.1fHz", bin, frequency);
  std::string text = part;
  for (int k = 0; k < outputs; ++k) {
    std::snprintf(part, sizeof part, ", %d: %.1f/%.1f", k + 1, levels[k], phases[k]);
    text += part;
  }
  text += ' ';
  return text;
}
