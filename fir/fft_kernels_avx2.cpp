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

// a * w (inverse kernel) or a * conj(w) (forward), four complex values at once; w in the
// vector layout of the stage tables (real parts twice, then imaginary parts twice).
template <bool FWD>
TQ_AVX2 __m256 Twiddle(__m256 a, const float* w) {
  const __m256 swapped = _mm256_mul_ps(_mm256_permute_ps(a, 0xB1), Load(w + 8));
  return FWD ? _mm256_fmsubadd_ps(a, Load(w), swapped) : _mm256_fmaddsub_ps(a, Load(w), swapped);
}

// d + q t and d - q t with q = +i for the inverse kernel, -i for the forward one, from
// swapped = t with its parts exchanged: the quarter turn's sign goes into the alternating
// add and subtract (d * 1 + swapped rounds as the plain sum does).
template <bool FWD>
TQ_AVX2 __m256 Add_Turned(__m256 d, __m256 swapped) {
  const __m256 one = _mm256_set1_ps(1.0f);
  return FWD ? _mm256_fmsubadd_ps(d, one, swapped) : _mm256_fmaddsub_ps(d, one, swapped);
}
template <bool FWD>
TQ_AVX2 __m256 Sub_Turned(__m256 d, __m256 swapped) {
  const __m256 one = _mm256_set1_ps(1.0f);
  return FWD ? _mm256_fmaddsub_ps(d, one, swapped) : _mm256_fmsubadd_ps(d, one, swapped);
}
TQ_AVX2 __m256 Swap_Parts(__m256 a) { return _mm256_permute_ps(a, 0xB1); }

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
  const __m256 d0 = _mm256_sub_ps(a0, a2), t = Swap_Parts(_mm256_sub_ps(a1, a3));
  a0 = _mm256_add_ps(s02, s13);
  a1 = _mm256_sub_ps(s02, s13);
  a2 = Add_Turned<FWD>(d0, t);
  a3 = Sub_Turned<FWD>(d0, t);
}

// The same with a2 taken as q a2 (q as in Add_Turned).
template <bool FWD>
TQ_AVX2 void Four_Third_Turned(__m256& a0, __m256& a1, __m256& a2, __m256& a3) {
  const __m256 u = Swap_Parts(a2);
  const __m256 s02 = Add_Turned<FWD>(a0, u), s13 = _mm256_add_ps(a1, a3);
  const __m256 d0 = Sub_Turned<FWD>(a0, u), t = Swap_Parts(_mm256_sub_ps(a1, a3));
  a0 = _mm256_add_ps(s02, s13);
  a1 = _mm256_sub_ps(s02, s13);
  a2 = Add_Turned<FWD>(d0, t);
  a3 = Sub_Turned<FWD>(d0, t);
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
    for (int k = 0; k < q; k += 4, w += 2 * FFT_STAGE_FLOATS_PER_RUN) {
      const int f = 2 * k;
      const __m256 a0 = Load(p0 + f), a1 = Load(p1 + f), a2 = Load(p2 + f), a3 = Load(p3 + f);
      const __m256 s02 = _mm256_add_ps(a0, a2), s13 = _mm256_add_ps(a1, a3);
      const __m256 d0 = _mm256_sub_ps(a0, a2), t = Swap_Parts(_mm256_sub_ps(a1, a3));
      Store(p0 + f, _mm256_add_ps(s02, s13));
      Store(p1 + f, Twiddle<FWD>(_mm256_sub_ps(s02, s13), w + 16));
      Store(p2 + f, Twiddle<FWD>(Add_Turned<FWD>(d0, t), w));
      Store(p3 + f, Twiddle<FWD>(Sub_Turned<FWD>(d0, t), w + 32));
    }
  }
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
  // d1 (1 + q) c and d3 (q - 1) c = -(d3 - q d3) c
  d1 = _mm256_mul_ps(Add_Turned<FWD>(d1, Swap_Parts(d1)), c);
  d3 = _mm256_mul_ps(Sub_Turned<FWD>(d3, Swap_Parts(d3)), _mm256_set1_ps(-0.70710678118654752f));
  Four<FWD>(s0, s1, s2, s3);
  Four_Third_Turned<FWD>(d0, d1, d2, d3);
  a0 = s0, a1 = s1, a2 = s2, a3 = s3;
  a4 = d0, a5 = d1, a6 = d2, a7 = d3;
}

template <bool FWD>
__attribute__((target("avx2,fma"))) void Radix8_Stage(float* x, int L, int blocks, const float* tw) {
  const int q = L / 8;
  for (int b = 0; b < blocks; ++b) {
    float* base = x + 2 * static_cast<long>(b) * L;
    const float* w = tw;
    for (int k = 0; k < q; k += 4, w += 2 * FFT_RADIX8_FLOATS_PER_RUN) {
      float* p = base + 2 * k;
      __m256 a0 = Load(p), a1 = Load(p + 2 * q), a2 = Load(p + 4 * q), a3 = Load(p + 6 * q);
      __m256 a4 = Load(p + 8 * q), a5 = Load(p + 10 * q), a6 = Load(p + 12 * q), a7 = Load(p + 14 * q);
      Eight<FWD>(a0, a1, a2, a3, a4, a5, a6, a7);
      // Output p carries w^(k r3(p)); the table holds power e at floats 16(e - 1).
      Store(p, a0);
      Store(p + 2 * q, Twiddle<FWD>(a1, w + 48));
      Store(p + 4 * q, Twiddle<FWD>(a2, w + 16));
      Store(p + 6 * q, Twiddle<FWD>(a3, w + 80));
      Store(p + 8 * q, Twiddle<FWD>(a4, w));
      Store(p + 10 * q, Twiddle<FWD>(a5, w + 64));
      Store(p + 12 * q, Twiddle<FWD>(a6, w + 32));
      Store(p + 14 * q, Twiddle<FWD>(a7, w + 96));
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
// (rev c, rev mid, rev a). Both tiles of a pair pass through stack buffers. Let U[c] be source
// row rev c; destination row a is then column rev a of U. The buffer holds U transposed, so
// that four destination rows at a time are plain vector copies; the transpose happens while
// the tile is loaded, four source rows at a time, where the last stage of the transform
// (blocks of 8 or 4 points along a row) can run on the same registers. Every point is read and
// written once in main memory; the scattered work stays in the first-level cache.
constexpr int MAX_TILE_BITS = 5;

struct Tiling {
  float* x;
  int t, side, s4, row_shift;
  int rev_t[1 << MAX_TILE_BITS], rev_s4[1 << MAX_TILE_BITS];
  float* Row(long a, long mid) const { return x + 2 * ((a << row_shift) | (mid << t)); }
  // Floats of U-transposed entry [y][c] in a tile buffer.
  int At(int y, int c) const { return 2 * (y * side + c); }
};

// Loads the tile of `mid` into the buffer as U transposed and runs the last stage on the
// blocks of 2^LAST points (LAST = 3 or 2) along each source row.
template <int LAST, bool FWD>
__attribute__((target("avx2,fma"))) void Load_Tile(const Tiling& g, float* tile, long mid) {
  // Locals, as in Store_Tile: the vector stores may alias anything, the tiling included.
  const int side = g.side;
  auto at = [side](int y, int c) { return 2 * (y * side + c); };
  for (int c0 = 0; c0 < side; c0 += 4) {
    const float* r0 = g.Row(g.rev_t[c0], mid);
    const float* r1 = g.Row(g.rev_t[c0 + 1], mid);
    const float* r2 = g.Row(g.rev_t[c0 + 2], mid);
    const float* r3 = g.Row(g.rev_t[c0 + 3], mid);
    if (LAST == 3) {
      for (int y0 = 0; y0 < side; y0 += 8) {
        const int f = 2 * y0;
        __m256 a0 = Load(r0 + f), a1 = Load(r1 + f), a2 = Load(r2 + f), a3 = Load(r3 + f);
        __m256 a4 = Load(r0 + f + 8), a5 = Load(r1 + f + 8), a6 = Load(r2 + f + 8), a7 = Load(r3 + f + 8);
        Transpose4(a0, a1, a2, a3);  // a_p: point y0 + p of the four rows
        Transpose4(a4, a5, a6, a7);
        Eight<FWD>(a0, a1, a2, a3, a4, a5, a6, a7);
        _mm256_store_ps(tile + at(y0, c0), a0);
        _mm256_store_ps(tile + at(y0 + 1, c0), a1);
        _mm256_store_ps(tile + at(y0 + 2, c0), a2);
        _mm256_store_ps(tile + at(y0 + 3, c0), a3);
        _mm256_store_ps(tile + at(y0 + 4, c0), a4);
        _mm256_store_ps(tile + at(y0 + 5, c0), a5);
        _mm256_store_ps(tile + at(y0 + 6, c0), a6);
        _mm256_store_ps(tile + at(y0 + 7, c0), a7);
      }
    } else {
      for (int y0 = 0; y0 < side; y0 += 4) {
        const int f = 2 * y0;
        __m256 a0 = Load(r0 + f), a1 = Load(r1 + f), a2 = Load(r2 + f), a3 = Load(r3 + f);
        Transpose4(a0, a1, a2, a3);  // a_p: point y0 + p of the four rows
        Four<FWD>(a0, a1, a2, a3);
        _mm256_store_ps(tile + at(y0, c0), a0);
        _mm256_store_ps(tile + at(y0 + 1, c0), a1);
        _mm256_store_ps(tile + at(y0 + 2, c0), a2);
        _mm256_store_ps(tile + at(y0 + 3, c0), a3);
      }
    }
  }
}

// The geometry is copied into locals first: the stores go through float pointers, which the
// compiler must otherwise assume may change the tiling and reload it after every store.
template <bool SCALED>
__attribute__((target("avx2,fma"))) void Store_Tile(const Tiling& g, const float* tile, long mid, float scale) {
  const __m256 k = _mm256_set1_ps(scale);
  const int s4 = g.s4, side = g.side;
  float* const x = g.x;
  const long mid_offset = mid << g.t;
  const int row_shift = g.row_shift;
  for (int ab = 0; ab < s4; ++ab) {
    const float* src = tile + 2 * (4 * g.rev_s4[ab]) * side;  // columns col .. col + 3 of U
    float* d0 = x + 2 * ((static_cast<long>(ab) << row_shift) | mid_offset);
    float* d1 = x + 2 * ((static_cast<long>(ab + 2 * s4) << row_shift) | mid_offset);
    float* d2 = x + 2 * ((static_cast<long>(ab + s4) << row_shift) | mid_offset);
    float* d3 = x + 2 * ((static_cast<long>(ab + 3 * s4) << row_shift) | mid_offset);
    const float* s0 = src;
    const float* s1 = src + 2 * side;
    const float* s2 = src + 4 * side;
    const float* s3 = src + 6 * side;
    for (int c = 0; c < 2 * side; c += 8) {
      __m256 v0 = _mm256_load_ps(s0 + c), v1 = _mm256_load_ps(s1 + c);
      __m256 v2 = _mm256_load_ps(s2 + c), v3 = _mm256_load_ps(s3 + c);
      if (SCALED) {
        v0 = _mm256_mul_ps(v0, k);
        v1 = _mm256_mul_ps(v1, k);
        v2 = _mm256_mul_ps(v2, k);
        v3 = _mm256_mul_ps(v3, k);
      }
      Store(d0 + c, v0);
      Store(d1 + c, v1);
      Store(d2 + c, v2);
      Store(d3 + c, v3);
    }
  }
}

// Five-bit reversals; a reversal of fewer bits b is the entry shifted right by 5 - b.
constexpr int REV5[32] = {0, 16, 8, 24, 4, 20, 12, 28, 2, 18, 10, 26, 6, 22, 14, 30,
                          1, 17, 9,  25, 5, 21, 13, 29, 3, 19, 11, 27, 7, 23, 15, 31};

Tiling Make_Tiling(float* x, int bits) {
  Tiling g;
  g.x = x;
  g.t = bits / 2 < MAX_TILE_BITS ? bits / 2 : MAX_TILE_BITS;
  g.side = 1 << g.t;
  g.s4 = g.side / 4;
  g.row_shift = bits - g.t;
  for (int i = 0; i < g.side; ++i) g.rev_t[i] = REV5[i] >> (5 - g.t);
  for (int i = 0; i < g.s4; ++i) g.rev_s4[i] = REV5[i] >> (7 - g.t);
  return g;
}

// Walks the tile pairs; Load is the tile loader (plain, or with the last stage fused in).
template <bool SCALED, typename Loader>
__attribute__((target("avx2,fma"))) void Reorder_Tiles(const Tiling& g, int bits, float scale, Loader load) {
  alignas(32) float tile_a[2 << (2 * MAX_TILE_BITS)], tile_b[2 << (2 * MAX_TILE_BITS)];
  const int mid_bits = bits - 2 * g.t;
  const long mids = 1L << mid_bits;
  for (long mid = 0; mid < mids; ++mid) {
    const long rmid = static_cast<long>(Reverse_Bits(static_cast<unsigned>(mid), mid_bits));
    if (rmid < mid) continue;
    load(g, tile_a, mid);
    if (rmid == mid) {
      Store_Tile<SCALED>(g, tile_a, mid, scale);
    } else {
      load(g, tile_b, rmid);
      Store_Tile<SCALED>(g, tile_b, mid, scale);
      Store_Tile<SCALED>(g, tile_a, rmid, scale);
    }
  }
}

// The last stage and the bit reversal in one pass over the data, from 16 points up (below,
// the portable code does both).
template <bool FWD>
__attribute__((target("avx2,fma"))) void Last_And_Reorder(float* x, int bits, int last_log2, float scale) {
  const Tiling g = Make_Tiling(x, bits);
  if (bits >= 4 && last_log2 == 2) {
    if (scale == 1.0f) {
      Reorder_Tiles<false>(g, bits, scale, Load_Tile<2, FWD>);
    } else {
      Reorder_Tiles<true>(g, bits, scale, Load_Tile<2, FWD>);
    }
  } else if (bits >= 6 && last_log2 == 3) {
    if (scale == 1.0f) {
      Reorder_Tiles<false>(g, bits, scale, Load_Tile<3, FWD>);
    } else {
      Reorder_Tiles<true>(g, bits, scale, Load_Tile<3, FWD>);
    }
  } else {
    FFT_Scalar_Kernels().last_and_reorder[FWD](x, bits, last_log2, scale);
  }
}

const FFT_Kernels avx2_kernels = {
    true,
    {Radix4_Stage<false>, Radix4_Stage<true>},
    {Radix8_Stage<false>, Radix8_Stage<true>},
    {Last_And_Reorder<false>, Last_And_Reorder<true>},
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
