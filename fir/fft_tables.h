#pragma once
// Tables of the complex FFT (fir/complex_fft.h). Two kinds:
//  - the stored tables that fft_bitrev_table and fft_twiddles point at, in the layout the
//    rest of the program reads them in (kept for everything that inspects them);
//  - the per-stage twiddles that the butterflies actually read: one table per stage length,
//    independent of the largest size built, so that a transform gives the same bits whatever
//    was transformed before it.
#include <cstdint>

// Stage twiddles of a decimation-in-frequency stage of L points, w = e^(+2 pi i / L) (forward
// stages use the conjugates). For each run of four k, the powers w^(e k), e = 1 .. R - 1, each
// as four interleaved complex values (8 floats): radix 4 (L = 16, 32; k < L/4) has 24 floats
// per run, radix 8 (L >= 64; k < L/8) 56.
inline constexpr int FFT_STAGE_FLOATS_PER_RUN = 24;
inline constexpr int FFT_RADIX8_FLOATS_PER_RUN = 56;
inline constexpr int FFT_LAST_RADIX4_LOG2 = 5;  // radix-4 stages exist for L = 16 and 32 only

// Exponent of the smallest power of two not below v (0 for v <= 1): the log2 of a transform's
// size, which is always a power of two here.
constexpr int Log2(int v) {
  int l = 0;
  while ((1 << l) < v) ++l;
  return l;
}

// Largest transform the tables can serve, in floats.
inline constexpr int FFT_LARGEST_FLOATS = 1 << 27;

// Builds every table needed by transforms of up to n floats. Takes the growth lock only when
// something is missing.
void Ensure_FFT_Tables(int n);

// Stage tables for L = 2^log2_points points; valid once Ensure_FFT_Tables covered 2L floats.
const float* FFT_Stage_Twiddles(int log2_points);   // radix 4, log2_points 4 or 5
const float* FFT_Radix8_Twiddles(int log2_points);  // radix 8, log2_points >= 6

// The same twiddles laid out for the vector kernels: per run and power the four real parts,
// each twice, then the four imaginary parts, each twice (16 floats), so that a complex
// multiply needs no shuffle of the twiddle.
const float* FFT_Stage_Twiddles_Split(int log2_points);
const float* FFT_Radix8_Twiddles_Split(int log2_points);

// Twiddles of the real transforms of m = 2^log2_real_points real points (fir/real_fft.h):
// w^k = e^(-2 pi i k / m) for k = 0 .. m/4, interleaved complex; valid once Ensure_FFT_Tables
// covered m floats.
const float* FFT_Real_Split_Twiddles(int log2_real_points);

// Entry 0 of the stored index table (0 before the first build), read under the growth lock.
int FFT_Stored_Twiddle_Floats();

// The stored tables. The builders are exposed so that tests can check their layout.
inline constexpr int FFT_STORED_TABLE_LENGTH = 1310720;
void Make_FFT_Tables(int nw, std::int32_t* index_table, float* twiddles);
// Seeds of the bit-reversal permutation of n floats, written from seeds[0]; returns m.
int Write_Bit_Reversal_Seeds(int n, std::int32_t* seeds);
