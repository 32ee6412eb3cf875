// Portable butterflies: the reference for the vector kernels and the path on processors
// without AVX2.
#include "fir/fft_kernels.h"
#include "fir/fft_tables.h"

#include <cstring>

namespace {

struct Cpx {
  float re, im;
};
inline Cpx operator+(Cpx a, Cpx b) { return {a.re + b.re, a.im + b.im}; }
inline Cpx operator-(Cpx a, Cpx b) { return {a.re - b.re, a.im - b.im}; }
// a * w for the inverse kernel, a * conj(w) for the forward one.
template <bool FWD>
inline Cpx Twiddle(Cpx a, float wr, float wi) {
  if (FWD) return {a.re * wr + a.im * wi, a.im * wr - a.re * wi};
  return {a.re * wr - a.im * wi, a.im * wr + a.re * wi};
}
// a * (+i) for the inverse kernel, a * (-i) for the forward one.
template <bool FWD>
inline Cpx Quarter_Turn(Cpx a) {
  if (FWD) return {a.im, -a.re};
  return {-a.im, a.re};
}
inline Cpx Load(const float* p) { return {p[0], p[1]}; }
inline void Store(float* p, Cpx v) {
  p[0] = v.re;
  p[1] = v.im;
}

template <bool FWD>
void Radix4_Stage(float* x, int L, int blocks, const float* tw) {
  const int q = L / 4;
  for (int b = 0; b < blocks; ++b) {
    float* base = x + 2 * static_cast<long>(b) * L;
    for (int k = 0; k < q; ++k) {
      const float* w = tw + FFT_STAGE_FLOATS_PER_RUN * (k / 4) + 2 * (k % 4);
      float* p0 = base + 2 * k;
      float* p1 = p0 + 2 * q;
      float* p2 = p1 + 2 * q;
      float* p3 = p2 + 2 * q;
      const Cpx a0 = Load(p0), a1 = Load(p1), a2 = Load(p2), a3 = Load(p3);
      const Cpx s02 = a0 + a2, s13 = a1 + a3;
      const Cpx d0 = a0 - a2, d1 = Quarter_Turn<FWD>(a1 - a3);
      Store(p0, s02 + s13);
      Store(p1, Twiddle<FWD>(s02 - s13, w[8], w[9]));
      Store(p2, Twiddle<FWD>(d0 + d1, w[0], w[1]));
      Store(p3, Twiddle<FWD>(d0 - d1, w[16], w[17]));
    }
  }
}

// Radix-4 on four points, outputs in bit-reversed order.
template <bool FWD>
inline void Four(Cpx a0, Cpx a1, Cpx a2, Cpx a3, float* out, int stride) {
  const Cpx s02 = a0 + a2, s13 = a1 + a3;
  const Cpx d0 = a0 - a2, d1 = Quarter_Turn<FWD>(a1 - a3);
  Store(out, s02 + s13);
  Store(out + stride, s02 - s13);
  Store(out + 2 * stride, d0 + d1);
  Store(out + 3 * stride, d0 - d1);
}

template <bool FWD>
void Last4(float* x, int blocks) {
  for (int b = 0; b < blocks; ++b) {
    float* p = x + 8 * b;
    Four<FWD>(Load(p), Load(p + 2), Load(p + 4), Load(p + 6), p, 2);
  }
}

// Eight-point kernel in place; a[p] receives output r3(p) (bit-reversed positions).
template <bool FWD>
inline void Eight(Cpx* a) {
  const float c = 0.70710678118654752f;
  Cpx u[4], v[4];
  for (int k = 0; k < 4; ++k) {
    u[k] = a[k] + a[k + 4];
    v[k] = a[k] - a[k + 4];
  }
  const Cpx t1 = v[1] + Quarter_Turn<FWD>(v[1]);
  const Cpx t3 = Quarter_Turn<FWD>(v[3]) - v[3];
  v[1] = {t1.re * c, t1.im * c};
  v[2] = Quarter_Turn<FWD>(v[2]);
  v[3] = {t3.re * c, t3.im * c};
  float out[16];
  Four<FWD>(u[0], u[1], u[2], u[3], out, 2);
  Four<FWD>(v[0], v[1], v[2], v[3], out + 8, 2);
  for (int p = 0; p < 8; ++p) a[p] = Load(out + 2 * p);
}

template <bool FWD>
void Last8(float* x, int blocks) {
  for (int b = 0; b < blocks; ++b) {
    float* p = x + 16 * b;
    Cpx a[8];
    for (int i = 0; i < 8; ++i) a[i] = Load(p + 2 * i);
    Eight<FWD>(a);
    for (int i = 0; i < 8; ++i) Store(p + 2 * i, a[i]);
  }
}

template <bool FWD>
void Radix8_Stage(float* x, int L, int blocks, const float* tw) {
  constexpr int power_at[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // r3(p): output p carries w^(k r3(p))
  const int q = L / 8;
  for (int b = 0; b < blocks; ++b) {
    float* base = x + 2 * static_cast<long>(b) * L;
    for (int k = 0; k < q; ++k) {
      const float* w = tw + FFT_RADIX8_FLOATS_PER_RUN * (k / 4) + 2 * (k % 4);
      Cpx a[8];
      for (int i = 0; i < 8; ++i) a[i] = Load(base + 2 * (k + i * q));
      Eight<FWD>(a);
      Store(base + 2 * k, a[0]);
      for (int p = 1; p < 8; ++p) {
        const float* we = w + 8 * (power_at[p] - 1);
        Store(base + 2 * (k + p * q), Twiddle<FWD>(a[p], we[0], we[1]));
      }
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

// Bit reversal of 2^bits points. The index splits into (a, b, c) with a and c of t bits;
// (a, b, c) goes to (rev c, rev b, rev a), so the 2^t x 2^t tile of b swaps with the tile of
// rev b. Tiles pass through a stack buffer, which keeps the strided accesses to whole rows.
// Multiplying by a scale of 1 changes no value, so one routine serves both directions.
void Bit_Reverse(float* x, int bits, float scale) {
  constexpr int MAX_T = 5;
  const int t = bits / 2 < MAX_T ? bits / 2 : MAX_T;
  const int side = 1 << t;
  const int mid_bits = bits - 2 * t;
  const int row_shift = bits - t;
  float tile_a[2 << (2 * MAX_T)], tile_b[2 << (2 * MAX_T)];
  int rev_t[1 << MAX_T];
  for (int i = 0; i < side; ++i) rev_t[i] = static_cast<int>(Reverse_Bits(static_cast<unsigned>(i), t));
  auto row = [&](long a, long mid) { return x + 2 * ((a << row_shift) | (mid << t)); };
  auto load = [&](float* tile, long mid) {
    for (int a = 0; a < side; ++a) std::memcpy(tile + 2 * a * side, row(a, mid), sizeof(float) * 2 * side);
  };
  auto store = [&](const float* tile, long mid) {
    for (int a = 0; a < side; ++a) {
      float* dst = row(a, mid);
      const int ra = rev_t[a];
      for (int c = 0; c < side; ++c) {
        const float* src = tile + 2 * (rev_t[c] * side + ra);
        dst[2 * c] = src[0] * scale;
        dst[2 * c + 1] = src[1] * scale;
      }
    }
  };
  const long mids = 1L << mid_bits;
  for (long mid = 0; mid < mids; ++mid) {
    const long rmid = static_cast<long>(Reverse_Bits(static_cast<unsigned>(mid), mid_bits));
    if (rmid < mid) continue;
    load(tile_a, mid);
    if (rmid == mid) {
      store(tile_a, mid);
    } else {
      load(tile_b, rmid);
      store(tile_b, mid);
      store(tile_a, rmid);
    }
  }
}

}  // namespace

void FFT_Last2(float* x, int blocks) {
  for (int b = 0; b < blocks; ++b) {
    float* p = x + 4 * b;
    const float r0 = p[0], i0 = p[1];
    p[0] = r0 + p[2];
    p[1] = i0 + p[3];
    p[2] = r0 - p[2];
    p[3] = i0 - p[3];
  }
}

namespace {

template <bool FWD>
void Last_And_Reorder(float* x, int bits, int last_log2, float scale) {
  if (last_log2 == 3) Last8<FWD>(x, 1 << (bits - 3));
  if (last_log2 == 2) Last4<FWD>(x, 1 << (bits - 2));
  if (last_log2 == 1) FFT_Last2(x, 1 << (bits - 1));
  Bit_Reverse(x, bits, scale);
}

const FFT_Kernels scalar_kernels = {
    false,
    {Radix4_Stage<false>, Radix4_Stage<true>},
    {Radix8_Stage<false>, Radix8_Stage<true>},
    {Last_And_Reorder<false>, Last_And_Reorder<true>},
};

}  // namespace

const FFT_Kernels& FFT_Scalar_Kernels() { return scalar_kernels; }
