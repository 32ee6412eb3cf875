#pragma once
// Whole numbers held in float parameter slots (ports, indexes, flags) are truncated toward
// zero where they are used. A value read from a file may be NaN or huge, which a plain cast
// turns into undefined behaviour: this truncation maps NaN to 0 and clamps the rest.
#include <cmath>

inline int Truncate_Param(float v) {
  if (std::isnan(v)) return 0;
  if (v > 1e9f) return 1000000000;
  if (v < -1e9f) return -1000000000;
  return static_cast<int>(v);
}

// True when lo <= v <= hi (false for NaN).
inline bool Param_In_Range(float v, float lo, float hi) { return v >= lo && v <= hi; }
