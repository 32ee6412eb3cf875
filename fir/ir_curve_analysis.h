#pragma once
// Level and phase of an impulse response on the 3100 points of log_freq_grid, as the
// impulse-response SPL window shows them. A level of -160 dB marks a point without a value
// (and a phase of exactly 0 in the export dialog's curves); the gap filling relies on it.
#include <functional>

// Writes bins 0 .. bins - 1 of `spectrum` (interleaved complex) onto the grid: bin k at
// frequency(k) goes to the first grid point above it, provided that point lies below
// `limit_hz`; a later bin reaching the same point overwrites it. The level is
// 10 log10(|X|^2 + 1e-16); the phase (degrees) is measured from time tau (seconds, the
// spectrum multiplied by e^(-i 2 pi tau f)), an exactly-0 real part read as 1e-12.
void Map_Spectrum_To_Grid(const float* spectrum, int bins, const std::function<double(int)>& frequency,
                          double limit_hz, double tau, float* level, float* phase);

// Joins the points above -160 dB linearly; points after the last keep their values. When
// `phase` is given, its points between the same pairs are joined from its own values.
void Fill_Level_Gaps(float* level, float* phase = nullptr);
// Joins the phase points that are not exactly 0, the walk starting from 0 at point 0.
void Fill_Phase_Gaps(float* phase);

// The export dialog's analysis of the real parts of the first 16N complex samples of
// `source`: a forward transform of M points (262,144 with "Use Longer FFT", else 131,072) in
// long_fft_buffer, mapped below half the sampling rate and gap-filled into the level curve
// s and the phase curve p (the caller has marked both empty). tau: see IR_Analysis_Delay.
struct IR_Analysis {
  int points;      // M
  double tau;      // seconds
  double bin_hz;   // R / M
  double limit_hz; // R / 2
};
IR_Analysis Current_IR_Analysis();
// `work` holds the transform: at least IR_ANALYSIS_WORK_FLOATS floats (long_fft_buffer when
// not given).
inline constexpr int IR_ANALYSIS_WORK_FLOATS = 536000;
void Analyse_IR_Curve(const float* source, int block_frames, const IR_Analysis& a, float* s, float* p,
                      float* work = nullptr);
