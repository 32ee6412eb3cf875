#pragma once
// The one complex FFT of the program.
//
// Data: n floats holding n/2 complex points, interleaved (real in float 2k, imaginary in
// float 2k + 1). n is a power of two, at least 4 (any other n leaves the data as it is). The
// transform runs in place, returns the points in natural order and accepts any alignment.
//   sign < 0 : forward, X[k] = sum_j x[j] e^(-2 pi i jk / M), not scaled (M = n/2 points)
//   sign >= 0: inverse, kernel e^(+2 pi i jk / M), every float multiplied by 2/n
//
// Threads: any number of threads may transform at the same time. Each call keeps its work
// area on its own stack; the shared tables only grow, under a lock, and are published
// with release/acquire ordering, so a call never sees a half-built table. Growth allocates
// and takes the lock; call Prepare_FFT_Tables with the largest size a real-time thread will
// use before such threads start, so that their calls never allocate or block.
//
// Tables: fft_bitrev_table and fft_twiddles (records/shared_buffers.h) point at the tables kept
// here, in their stored layout (entry 0 of the index table = number of twiddle floats as
// last built, entry 1 = 1; twiddle pairs in bit-reversed group order). They grow to the
// largest transform requested and never shrink; a larger table starts with the smaller.
void Compute_Complex_FFT(float* data, int n, int sign);

// Builds the tables for transforms of up to n floats (n a power of two >= 4) if they are
// smaller. Cheap when they are already large enough.
void Prepare_FFT_Tables(int n);

// Number of twiddle floats of the stored table (entry 0 of fft_bitrev_table), 0 before the
// first build.
int FFT_Table_Twiddle_Floats();
