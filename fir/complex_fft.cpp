// Complex FFT: radix-8 decimation-in-frequency stages (with at most one radix-4 stage), which
// leave the points in bit-reversed order; then one pass that runs the last stage of 8, 4 or 2
// points, puts the points in natural order and applies the inverse scaling. Stages above a
// cache-sized block run depth first, so every block below that size is finished while it is
// still in the first-level cache, and only the top stages stream through main memory.
#include "fir/complex_fft.h"

#include <cstdint>

#include "fir/fft_kernels.h"
#include "fir/fft_tables.h"

namespace {

// Points of a block that the stages finish in one go (32 KB of data).
constexpr int CACHE_BLOCK_POINTS = 4096;

const FFT_Kernels& Select_Kernels() {
  if (const FFT_Kernels* k = FFT_AVX2_Kernels()) return *k;
  return FFT_Scalar_Kernels();
}


const float* Radix8_Table(const FFT_Kernels& k, int log2_points) {
  return k.split_twiddles ? FFT_Radix8_Twiddles_Split(log2_points) : FFT_Radix8_Twiddles(log2_points);
}

// Stages of blocks of L = 2^log2_points points, in place: radix 8 while at least 64 points
// remain, then at most one radix-4 stage. The last stage (8, 4 or 2 points) is left to the
// reordering pass.
void Run_Stages(const FFT_Kernels& k, int dir, float* x, int log2_points, int blocks) {
  int l = log2_points;
  while (l >= 6) {
    k.radix8_stage[dir](x, 1 << l, blocks << (log2_points - l), Radix8_Table(k, l));
    l -= 3;
  }
  if (l >= 4) {
    const float* tw = k.split_twiddles ? FFT_Stage_Twiddles_Split(l) : FFT_Stage_Twiddles(l);
    k.radix4_stage[dir](x, 1 << l, blocks << (log2_points - l), tw);
  }
}

// log2 of the last stage's size for a transform of 2^log2_points points, as Run_Stages leaves it.
int Last_Stage_Log2(int log2_points) {
  int l = log2_points;
  while (l >= 6) l -= 3;
  if (l >= 4) l -= 2;
  return l;
}

void Run_Depth_First(const FFT_Kernels& k, int dir, float* x, int log2_points) {
  if ((1 << log2_points) <= CACHE_BLOCK_POINTS) {
    Run_Stages(k, dir, x, log2_points, 1);
    return;
  }
  k.radix8_stage[dir](x, 1 << log2_points, 1, Radix8_Table(k, log2_points));
  const long eighth_floats = 2L << (log2_points - 3);
  for (int e = 0; e < 8; ++e) Run_Depth_First(k, dir, x + e * eighth_floats, log2_points - 3);
}

}  // namespace

const FFT_Kernels& FFT_Best_Kernels() {
  static const FFT_Kernels& chosen = Select_Kernels();
  return chosen;
}

void Prepare_FFT_Tables(int n) { Ensure_FFT_Tables(n); }

int FFT_Table_Twiddle_Floats() { return FFT_Stored_Twiddle_Floats(); }

void Run_Complex_FFT(const FFT_Kernels& kernels, float* data, int n, int sign) {
  // Callers pass powers of two of at least 4; anything else would run past the data.
  if (n < 4 || n > FFT_LARGEST_FLOATS || (n & (n - 1)) != 0) return;
  Ensure_FFT_Tables(n);
  const int log2_points = Log2(n / 2);
  const int dir = sign < 0 ? 1 : 0;
  Run_Depth_First(kernels, dir, data, log2_points);
  kernels.last_and_reorder[dir](data, log2_points, Last_Stage_Log2(log2_points),
                                dir == 1 ? 1.0f : 2.0f / static_cast<float>(n));
}

void Compute_Complex_FFT(float* data, int n, int sign) { Run_Complex_FFT(FFT_Best_Kernels(), data, n, sign); }
