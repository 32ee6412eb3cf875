#pragma once
// Run-time choice of the vector paths: the program is built for any x86-64, and the AVX2
// kernels are taken only on processors that have AVX2 and FMA.

#if defined(__x86_64__)
inline bool Cpu_Has_AVX2_FMA() {
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return has;
}
#else
inline bool Cpu_Has_AVX2_FMA() { return false; }
#endif
