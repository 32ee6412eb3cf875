// AVX2 + FMA butterflies: four complex points per register. Compiled for those instructions
// by function attribute only, so the rest of the program runs on any x86-64; the dispatcher
// uses them only when the processor reports both.
#include "fir/fft_kernels.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#include "fir/fft_tables.h"

#define TQ_AVX2 __attribute__((target("avx2,fma"), always_inline)) static inline

namespace {

TQ_AVX2 __m256 Load(const float* p) { return _mm256_loadu_ps(p); }
TQ_AVX2 void Store(float* p, __m256 v) { _mm256_storeu_ps(p, v); }

// a * w (inverse kernel) or a * conj(w) (forward), four complex values at once.
template <bool FWD>
TQ_AVX2 __m256 Twiddle(__m256 a, __m256 w) {
  const __m256 wr = _mm256_moveldup_ps(w);
  const __m256 wi = _mm256_movehdup_ps(w);
  const __m256 swapped = _mm256_mul_ps(_mm256_permute_ps(a, 0xB1), wi);
  return FWD ? _mm256_fmsubadd_ps(a, wr, swapped) : _mm256_fmaddsub_ps(a, wr, swapped);
}

// a * (+i) for the inverse kernel, a * (-i) for the forward one.
template <bool FWD>
TQ_AVX2 __m256 Quarter_Turn(__m256 a) {
  const __m256 swapped = _mm256_permute_ps(a, 0xB1);  // (im, re)
  const __m256 mask = FWD ? _mm256_setr_ps(0.f, -0.f, 0.f, -0.f, 0.f, -0.f, 0.f, -0.f)
                          : _mm256_setr_ps(-0.f, 0.f, -0.f, 0.f, -0.f, 0.f, -0.f, 0.f);
  return _mm256_xor_ps(swapped, mask);
}

// Transposes a 4 x 4 matrix of complex values (one row per register).
TQ_AVX2 void Transpose4(__m256& r0, __m256& r1, __m256& r2, __m256& r3) {
  const __m256d a0 = _mm256_castps_pd(r0), a1 = _mm256_castps_pd(r1);
  const __m256d a2 = _mm256_castps_pd(r2), a3 = _mm256_castps_pd(r3);
  const __m256d t0 = _mm256_unpacklo_pd(a0, a1), t1 = _mm256_unpackhi_pd(a0, a1);
  const __m256d t2 = _mm256_unpacklo_pd(a2, a3), t3 = _mm256_unpackhi_pd(a2, a3);
  r0 = _mm256_castpd_ps(_mm256_permute2f128_pd(t0, t2, 0x20));
  r1 = _mm256_castpd_ps(_mm256_permute2f128_pd(t1, t3, 0x20));
  r2 = _mm256_castpd_ps(_mm256_permute2f128_pd(t0, t2, 0x31));
  r3 = _mm256_castpd_ps(_mm256_permute2f128_pd(t1, t3, 0x31));
}

// Radix-4 without twiddles, outputs in bit-reversed order, in place.
template <bool FWD>
TQ_AVX2 void Four(__m256& a0, __m256& a1, __m256& a2, __m256& a3) {
  const __m256 s02 = _mm256_add_ps(a0, a2), s13 = _mm256_add_ps(a1, a3);
  const __m256 d0 = _mm256_sub_ps(a0, a2), d1 = Quarter_Turn<FWD>(_mm256_sub_ps(a1, a3));
  a0 = _mm256_add_ps(s02, s13);
  a1 = _mm256_sub_ps(s02, s13);
  a2 = _mm256_add_ps(d0, d1);
  a3 = _mm256_sub_ps(d0, d1);
}

template <bool FWD>
__attribute__((target("avx2,fma"))) void Radix4_Stage(float* x, int L, int blocks, const float* tw) {
  const int q = L / 4;
  for (int b = 0; b < blocks; ++b) {
    float* p0 = x + 2 * static_cast<long>(b) * L;
    float* p1 = p0 + 2 * q;
    float* p2 = p1 + 2 * q;
    float* p3 = p2 + 2 * q;
    const float* w = tw;
    for (int k = 0; k < q; k += 4, w += FFT_STAGE_FLOATS_PER_RUN) {
      const int f = 2 * k;
      const __m256 a0 = Load(p0 + f), a1 = Load(p1 + f), a2 = Load(p2 + f), a3 = Load(p3 + f);
      const __m256 s02 = _mm256_add_ps(a0, a2), s13 = _mm256_add_ps(a1, a3);
      const __m256 d0 = _mm256_sub_ps(a0, a2), d1 = Quarter_Turn<FWD>(_mm256_sub_ps(a1, a3));
      Store(p0 + f, _mm256_add_ps(s02, s13));
      Store(p1 + f, Twiddle<FWD>(_mm256_sub_ps(s02, s13), Load(w + 8)));
      Store(p2 + f, Twiddle<FWD>(_mm256_add_ps(d0, d1), Load(w)));
      Store(p3 + f, Twiddle<FWD>(_mm256_sub_ps(d0, d1), Load(w + 16)));
    }
  }
}

// Last stage of four blocks of 4 points (16 points) from src to dst (may be the same).
template <bool FWD>
TQ_AVX2 void Last4_Blocks(const float* src, float* dst) {
  __m256 r0 = Load(src), r1 = Load(src + 8), r2 = Load(src + 16), r3 = Load(src + 24);
  Transpose4(r0, r1, r2, r3);
  Four<FWD>(r0, r1, r2, r3);
  Transpose4(r0, r1, r2, r3);
  Store(dst, r0);
  Store(dst + 8, r1);
  Store(dst + 16, r2);
  Store(dst + 24, r3);
}

template <bool FWD>
__attribute__((target("avx2,fma"))) void Last4(float* x, int blocks) {
  int b = 0;
  for (; b + 4 <= blocks; b += 4) Last4_Blocks<FWD>(x + 8 * b, x + 8 * b);
  if (b < blocks) FFT_Scalar_Kernels().last4[FWD](x + 8 * b, blocks - b);
}

// Eight-point kernel on eight registers; a[p] receives output r3(p) (bit-reversed positions).
template <bool FWD>
TQ_AVX2 void Eight(__m256& a0, __m256& a1, __m256& a2, __m256& a3, __m256& a4, __m256& a5, __m256& a6,
                   __m256& a7) {
  const __m256 c = _mm256_set1_ps(0.70710678118654752f);
  __m256 s0 = _mm256_add_ps(a0, a4), s1 = _mm256_add_ps(a1, a5);
  __m256 s2 = _mm256_add_ps(a2, a6), s3 = _mm256_add_ps(a3, a7);
  __m256 d0 = _mm256_sub_ps(a0, a4), d1 = _mm256_sub_ps(a1, a5);
  __m256 d2 = _mm256_sub_ps(a2, a6), d3 = _mm256_sub_ps(a3, a7);
  d1 = _mm256_mul_ps(_mm256_add_ps(d1, Quarter_Turn<FWD>(d1)), c);
  d2 = Quarter_Turn<FWD>(d2);
  d3 = _mm256_mul_ps(_mm256_sub_ps(Quarter_Turn<FWD>(d3), d3), c);
  Four<FWD>(s0, s1, s2, s3);
  Four<FWD>(d0, d1, d2, d3);
  a0 = s0, a1 = s1, a2 = s2, a3 = s3;
  a4 = d0, a5 = d1, a6 = d2, a7 = d3;
}

// Last stage of four blocks of 8 points (32 points) from src to dst (may be the same).
template <bool FWD>
TQ_AVX2 void Last8_Blocks(const float* src, float* dst) {
  __m256 a0 = Load(src), a1 = Load(src + 16), a2 = Load(src + 32), a3 = Load(src + 48);
  __m256 a4 = Load(src + 8), a5 = Load(src + 24), a6 = Load(src + 40), a7 = Load(src + 56);
  Transpose4(a0, a1, a2, a3);  // points 0..3 of the four blocks
  Transpose4(a4, a5, a6, a7);  // points 4..7
  Eight<FWD>(a0, a1, a2, a3, a4, a5, a6, a7);
  Transpose4(a0, a1, a2, a3);
  Transpose4(a4, a5, a6, a7);
  Store(dst, a0);
  Store(dst + 8, a4);
  Store(dst + 16, a1);
  Store(dst + 24, a5);
  Store(dst + 32, a2);
  Store(dst + 40, a6);
  Store(dst + 48, a3);
  Store(dst + 56, a7);
}

template <bool FWD>
__attribute__((target("avx2,fma"))) void Last8(float* x, int blocks) {
  int b = 0;
  for (; b + 4 <= blocks; b += 4) Last8_Blocks<FWD>(x + 16 * b, x + 16 * b);
  if (b < blocks) FFT_Scalar_Kernels().last8[FWD](x + 16 * b, blocks - b);
}

template <bool FWD>
__attribute__((target("avx2,fma"))) void Radix8_Stage(float* x, int L, int blocks, const float* tw) {
  const int q = L / 8;
  for (int b = 0; b < blocks; ++b) {
    float* base = x + 2 * static_cast<long>(b) * L;
    const float* w = tw;
    for (int k = 0; k < q; k += 4, w += FFT_RADIX8_FLOATS_PER_RUN) {
      float* p = base + 2 * k;
      __m256 a0 = Load(p), a1 = Load(p + 2 * q), a2 = Load(p + 4 * q), a3 = Load(p + 6 * q);
      __m256 a4 = Load(p + 8 * q), a5 = Load(p + 10 * q), a6 = Load(p + 12 * q), a7 = Load(p + 14 * q);
      Eight<FWD>(a0, a1, a2, a3, a4, a5, a6, a7);
      // Output p carries w^(k r3(p)); the table holds power e at floats 8(e - 1).
      Store(p, a0);
      Store(p + 2 * q, Twiddle<FWD>(a1, Load(w + 24)));
      Store(p + 4 * q, Twiddle<FWD>(a2, Load(w + 8)));
      Store(p + 6 * q, Twiddle<FWD>(a3, Load(w + 40)));
      Store(p + 8 * q, Twiddle<FWD>(a4, Load(w)));
      Store(p + 10 * q, Twiddle<FWD>(a5, Load(w + 32)));
      Store(p + 12 * q, Twiddle<FWD>(a6, Load(w + 16)));
      Store(p + 14 * q, Twiddle<FWD>(a7, Load(w + 48)));
    }
  }
}

unsigned Reverse_Bits(unsigned v, int bits) {
  unsigned r = 0;
  for (int b = 0; b < bits; ++b) {
    r = (r << 1) | (v & 1u);
    v >>= 1;
  }
  return r;
}

// Same tiling as the scalar version: index (a, mid, c) with a and c of t bits goes to
// (rev c, rev mid, rev a). Both tiles of a pair are copied into stack buffers with their rows
// in bit-reversed order (U[c] = row rev c); then destination row a is column rev a of U, so
// four destination rows at a time are 4 x 4 register transposes of U. Every point is read and
// written once in main memory; the scattered work stays in the first-level cache.
constexpr int MAX_TILE_BITS = 5;

struct Tiling {
  float* x;
  int t, side, s4, row_shift;
  int rev_t[1 << MAX_TILE_BITS], rev_s4[1 << MAX_TILE_BITS];
  float* Row(long a, long mid) const { return x + 2 * ((a << row_shift) | (mid << t)); }
};

__attribute__((target("avx2,fma"))) void Load_Tile(const Tiling& g, float* tile, long mid) {
  for (int c = 0; c < g.side; ++c) {
    const float* src = g.Row(g.rev_t[c], mid);
    float* dst = tile + 2 * g.side * c;
    for (int f = 0; f < 2 * g.side; f += 8) _mm256_store_ps(dst + f, Load(src + f));
  }
}

// Load_Tile that also runs the last stage (blocks of 2^LAST points) on each 32-point row.
template <int LAST, bool FWD>
__attribute__((target("avx2,fma"))) void Load_Tile_Last(const Tiling& g, float* tile, long mid) {
  for (int c = 0; c < 32; ++c) {
    const float* src = g.Row(g.rev_t[c], mid);
    float* dst = tile + 64 * c;
    if (LAST == 3) {
      Last8_Blocks<FWD>(src, dst);
    } else {
      for (int f = 0; f < 64; f += 32) Last4_Blocks<FWD>(src + f, dst + f);
    }
  }
}

__attribute__((target("avx2,fma"))) void Store_Tile(const Tiling& g, const float* tile, long mid, float scale) {
  const __m256 k = _mm256_set1_ps(scale);
  const int side = g.side, s4 = g.s4;
  for (int ab = 0; ab < s4; ++ab) {
    const int col = 4 * g.rev_s4[ab];  // columns col .. col + 3 of U feed these four rows
    float* d0 = g.Row(ab, mid);
    float* d1 = g.Row(ab + 2 * s4, mid);
    float* d2 = g.Row(ab + s4, mid);
    float* d3 = g.Row(ab + 3 * s4, mid);
    for (int cg = 0; cg < s4; ++cg) {
      const float* u = tile + 2 * side * 4 * cg + 2 * col;
      __m256 r0 = _mm256_load_ps(u), r1 = _mm256_load_ps(u + 2 * side);
      __m256 r2 = _mm256_load_ps(u + 4 * side), r3 = _mm256_load_ps(u + 6 * side);
      Transpose4(r0, r1, r2, r3);
      Store(d0 + 8 * cg, _mm256_mul_ps(r0, k));
      Store(d1 + 8 * cg, _mm256_mul_ps(r1, k));
      Store(d2 + 8 * cg, _mm256_mul_ps(r2, k));
      Store(d3 + 8 * cg, _mm256_mul_ps(r3, k));
    }
  }
}

Tiling Make_Tiling(float* x, int bits) {
  Tiling g;
  g.x = x;
  g.t = bits / 2 < MAX_TILE_BITS ? bits / 2 : MAX_TILE_BITS;
  g.side = 1 << g.t;
  g.s4 = g.side / 4;
  g.row_shift = bits - g.t;
  for (int i = 0; i < g.side; ++i) g.rev_t[i] = static_cast<int>(Reverse_Bits(static_cast<unsigned>(i), g.t));
  for (int i = 0; i < g.s4; ++i) g.rev_s4[i] = static_cast<int>(Reverse_Bits(static_cast<unsigned>(i), g.t - 2));
  return g;
}

// Walks the tile pairs; Load is the tile loader (plain, or with the last stage fused in).
template <typename Loader>
__attribute__((target("avx2,fma"))) void Reorder_Tiles(const Tiling& g, int bits, float scale, Loader load) {
  alignas(32) float tile_a[2 << (2 * MAX_TILE_BITS)], tile_b[2 << (2 * MAX_TILE_BITS)];
  const int mid_bits = bits - 2 * g.t;
  const long mids = 1L << mid_bits;
  for (long mid = 0; mid < mids; ++mid) {
    const long rmid = static_cast<long>(Reverse_Bits(static_cast<unsigned>(mid), mid_bits));
    if (rmid < mid) continue;
    load(g, tile_a, mid);
    if (rmid == mid) {
      Store_Tile(g, tile_a, mid, scale);
    } else {
      load(g, tile_b, rmid);
      Store_Tile(g, tile_b, mid, scale);
      Store_Tile(g, tile_a, rmid, scale);
    }
  }
}

__attribute__((target("avx2,fma"))) void Bit_Reverse(float* x, int bits, float scale) {
  if (bits < 4) {
    FFT_Scalar_Kernels().bit_reverse(x, bits, scale);
    return;
  }
  Reorder_Tiles(Make_Tiling(x, bits), bits, scale, Load_Tile);
}

// The last stage and the bit reversal in one pass over the data where the tiles have
// 32-point rows (transforms of 1024 points and more); separately otherwise.
template <bool FWD>
__attribute__((target("avx2,fma"))) void Last_And_Reorder(float* x, int bits, int last_log2, float scale) {
  if (bits >= 2 * MAX_TILE_BITS && (last_log2 == 3 || last_log2 == 2)) {
    const Tiling g = Make_Tiling(x, bits);
    if (last_log2 == 3)
      Reorder_Tiles(g, bits, scale, Load_Tile_Last<3, FWD>);
    else
      Reorder_Tiles(g, bits, scale, Load_Tile_Last<2, FWD>);
    return;
  }
  if (last_log2 == 3) Last8<FWD>(x, 1 << (bits - 3));
  if (last_log2 == 2) Last4<FWD>(x, 1 << (bits - 2));
  if (last_log2 == 1) FFT_Last2(x, 1 << (bits - 1));
  Bit_Reverse(x, bits, scale);
}

const FFT_Kernels avx2_kernels = {
    {Radix4_Stage<false>, Radix4_Stage<true>},
    {Radix8_Stage<false>, Radix8_Stage<true>},
    {Last8<false>, Last8<true>},
    {Last4<false>, Last4<true>},
    Bit_Reverse,
    {Last_And_Reorder<false>, Last_And_Reorder<true>},
    FFT_Last2,
};

}  // namespace

const FFT_Kernels* FFT_AVX2_Kernels() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return &avx2_kernels;
  return nullptr;
}

#else
const FFT_Kernels* FFT_AVX2_Kernels() { return nullptr; }
#endif
