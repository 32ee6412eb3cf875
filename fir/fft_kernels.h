#pragma once
// Butterfly kernels of the complex FFT, one set per instruction set, chosen once at run time.
// All work in place on interleaved complex floats; FWD selects the e^(-i) kernel.
//
// Radix4_Stage: one radix-4 decimation-in-frequency stage over `blocks` consecutive blocks of
// L points (L = 16 or 32); the outputs of each block go to quarters 0, 1, 2, 3 as the two
// radix-2 stages it merges would put them, so the transform's result is in bit-reversed order.
// Radix8_Stage: the same with eight outputs (three radix-2 stages), L >= 64.
// The last stage, on consecutive blocks of 8, 4 or 2 points, needs no table twiddles; the bit
// reversal after it puts the result in natural order.
struct FFT_Kernels {
  // The stages read the twiddles in the vector layout (FFT_*_Twiddles_Split).
  bool split_twiddles;
  void (*radix4_stage[2])(float* x, int L, int blocks, const float* tw);  // [0] inverse, [1] forward
  void (*radix8_stage[2])(float* x, int L, int blocks, const float* tw);
  // The last stage (blocks of 2^last_log2 points, 1 .. 3), then the bit reversal (point k of
  // 2^bits points to point rev(k)) with every float multiplied by scale; the vector set does
  // it all in one pass over the data.
  void (*last_and_reorder[2])(float* x, int bits, int last_log2, float scale);
};

const FFT_Kernels& FFT_Scalar_Kernels();
// The last stage of two points (sum and difference of each pair); both sets use this one.
void FFT_Last2(float* x, int blocks);
// Null when the processor or the compiler lacks AVX2 and FMA.
const FFT_Kernels* FFT_AVX2_Kernels();

// The best set the processor has, chosen once.
const FFT_Kernels& FFT_Best_Kernels();

// The whole transform with the given kernel set (Compute_Complex_FFT uses the best one the
// processor has; tests run every set).
void Run_Complex_FFT(const FFT_Kernels& kernels, float* data, int n, int sign);
// The same for the real transforms (Compute_Real_FFT); the separation pass uses vectors
// with the vector set.
void Run_Real_FFT(const FFT_Kernels& kernels, float* data, int m, int sign);
