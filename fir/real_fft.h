#pragma once
// Transforms of real signals on the program's complex FFT: m real points go through one
// complex transform of m/2 points (even samples as real parts, odd samples as imaginary
// parts) and one pass that separates the two halves. That is half the work of passing the
// signal with zero imaginary parts.
//
// Sizes: m is a power of two, 4 <= m <= REAL_FFT_LARGEST; any other m leaves the data as it
// is. The data array holds m + 2 floats, accepts any alignment and is transformed in place.
//
// Forward (sign < 0): on entry floats 0..m-1 are the m samples; on return floats 0..m+1
//   hold bins 0..m/2 of X[k] = sum_j x[j] e^(-2 pi i jk / m), unscaled, interleaved (real in
//   float 2k, imaginary in 2k + 1). The other bins are the conjugates, X[m - k] = conj X[k].
//   Bins 0 and m/2 have imaginary part 0.
// Inverse (sign >= 0): on entry floats 0..m+1 hold bins 0..m/2 of a spectrum; on return
//   floats 0..m-1 hold the real signal whose spectrum has those bins and their conjugates
//   above m/2, scaled by 1/m (the scaling of the complex inverse). Where the given bins do
//   not come from a real signal this is the real part of the complex inverse of the full
//   spectrum; the imaginary parts of bins 0 and m/2 do not enter.
//
// Threads: as Compute_Complex_FFT. Prepare_FFT_Tables(n) also builds what the real
// transforms of up to n real points need.
inline constexpr int REAL_FFT_LARGEST = 1 << 20;

void Compute_Real_FFT(float* data, int m, int sign);
