#pragma once
// Butterfly kernels of the complex FFT, one set per instruction set, chosen once at run time.
// All work in place on interleaved complex floats; FWD selects the e^(-i) kernel.
//
// Radix4_Stage: one radix-4 decimation-in-frequency stage over `blocks` consecutive blocks of
// L points (L >= 16); the outputs of each block go to quarters 0, 1, 2, 3 as the two radix-2
// stages it merges would put them, so the transform's result is in bit-reversed order.
// Last8 / Last4: the final stage on consecutive blocks of 8 or 4 points (no table twiddles).
// Bit reversal puts the result in natural order.
// Radix8_Stage: the same with eight outputs (three radix-2 stages), L >= 64.
struct FFT_Kernels {
  void (*radix4_stage[2])(float* x, int L, int blocks, const float* tw);  // [0] inverse, [1] forward
  void (*radix8_stage[2])(float* x, int L, int blocks, const float* tw);
  void (*last8[2])(float* x, int blocks);
  void (*last4[2])(float* x, int blocks);
  // Moves point k of 2^bits points to point rev(k) and multiplies every float by scale.
  void (*bit_reverse)(float* x, int bits, float scale);
  // The last stage (blocks of 2^last_log2 points, 1 .. 3) and then the bit reversal; the
  // vector set does both in one pass.
  void (*last_and_reorder[2])(float* x, int bits, int last_log2, float scale);
  // Sum and difference of consecutive point pairs (the last stage of two points).
  void (*last2)(float* x, int blocks);
};

const FFT_Kernels& FFT_Scalar_Kernels();
// The two-point last stage; both sets use this one.
void FFT_Last2(float* x, int blocks);
// Null when the processor or the compiler lacks AVX2 and FMA.
const FFT_Kernels* FFT_AVX2_Kernels();

// The whole transform with the given kernel set (Compute_Complex_FFT uses the best one the
// processor has; tests run every set).
void Run_Complex_FFT(const FFT_Kernels& kernels, float* data, int n, int sign);
