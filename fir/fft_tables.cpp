#include "fir/fft_tables.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "records/shared_buffers.h"

// The two stored tables (fft_bitrev_table, fft_twiddles, defined with the other shared
// buffers) belong to the FFT: it allocates them lazily and keeps those pointers at them.

namespace {

constexpr int MAX_LOG2_POINTS = 26;

std::mutex growth_lock;
// Floats of the largest transform the tables serve; release-stored after every table it
// covers is complete, so a reader that sees it may read those tables without the lock.
std::atomic<int> covered_floats{0};
const float* stage_tables[MAX_LOG2_POINTS + 1] = {};
const float* radix8_tables[MAX_LOG2_POINTS + 1] = {};
const float* real_split_tables[MAX_LOG2_POINTS + 2] = {};
const float* stage_split_tables[MAX_LOG2_POINTS + 1] = {};
const float* radix8_split_tables[MAX_LOG2_POINTS + 1] = {};
std::int32_t* stored_index = nullptr;
float* stored_twiddles = nullptr;

unsigned Reverse_Bits(unsigned v, int bits) {
  unsigned r = 0;
  for (int b = 0; b < bits; ++b) {
    r = (r << 1) | (v & 1u);
    v >>= 1;
  }
  return r;
}

const float* Build_Stage_Table(int log2_points, int radix) {
  const long points = 1L << log2_points;
  const long ks = points / radix;
  const int run_floats = 8 * (radix - 1);
  float* t = static_cast<float*>(std::malloc(sizeof(float) * 2 * (radix - 1) * ks));
  if (!t) std::abort();  // a few MB at most; nothing sensible to do without them
  for (long k = 0; k < ks; ++k) {
    float* run = t + run_floats * (k / 4) + 2 * (k % 4);
    for (int p = 1; p < radix; ++p) {
      // Exact integer reduction of the angle index before the double-precision sin/cos.
      const long idx = (p * k) % points;
      const double a = 2.0 * M_PI * static_cast<double>(idx) / static_cast<double>(points);
      run[8 * (p - 1)] = static_cast<float>(std::cos(a));
      run[8 * (p - 1) + 1] = static_cast<float>(std::sin(a));
    }
  }
  return t;
}

// The vector layout of a stage table (see FFT_Stage_Twiddles_Split).
const float* Split_Stage_Table(const float* t, int log2_points, int radix) {
  const long runs = ((1L << log2_points) / radix + 3) / 4;
  const int run_floats = 8 * (radix - 1);
  float* v = static_cast<float*>(std::malloc(sizeof(float) * 2 * run_floats * runs));
  if (!v) std::abort();
  for (long r = 0; r < runs; ++r)
    for (int e = 0; e < radix - 1; ++e)
      for (int i = 0; i < 4; ++i) {
        const float* w = t + run_floats * r + 8 * e + 2 * i;
        float* out = v + 2 * run_floats * r + 16 * e;
        out[2 * i] = out[2 * i + 1] = w[0];
        out[8 + 2 * i] = out[8 + 2 * i + 1] = w[1];
      }
  return v;
}

const float* Build_Real_Split_Table(int log2_real_points) {
  const long points = 1L << log2_real_points;
  const long ks = points / 4 + 1;
  float* t = static_cast<float*>(std::malloc(sizeof(float) * 2 * ks));
  if (!t) std::abort();
  for (long k = 0; k < ks; ++k) {
    const double a = 2.0 * M_PI * static_cast<double>(k) / static_cast<double>(points);
    t[2 * k] = static_cast<float>(std::cos(a));
    t[2 * k + 1] = static_cast<float>(-std::sin(a));
  }
  return t;
}

void Build_Stored_Tables(int n) {
  if (!stored_index) {
    // calloc: pages the transforms never reach stay untouched.
    stored_index = static_cast<std::int32_t*>(std::calloc(FFT_STORED_TABLE_LENGTH, sizeof(std::int32_t)));
    stored_twiddles = static_cast<float*>(std::calloc(FFT_STORED_TABLE_LENGTH, sizeof(float)));
    if (!stored_index || !stored_twiddles) std::abort();
  }
  fft_bitrev_table = stored_index;
  fft_twiddles = stored_twiddles;
  const int nw = n / 4;
  if (nw > stored_index[0] && nw <= FFT_STORED_TABLE_LENGTH) {
    Make_FFT_Tables(nw, stored_index, stored_twiddles);
    Write_Bit_Reversal_Seeds(n, stored_index + 2);
  }
}

}  // namespace

int Write_Bit_Reversal_Seeds(int n, std::int32_t* seeds) {
  seeds[0] = 0;
  int l = n, m = 1;
  while (8 * m < l) {
    l /= 2;
    for (int j = 0; j < m; ++j) seeds[m + j] = seeds[j] + l;
    m *= 2;
  }
  return m;
}

void Make_FFT_Tables(int nw, std::int32_t* index_table, float* w) {
  index_table[0] = nw;
  index_table[1] = 1;
  if (nw <= 2) return;
  const int h = nw / 2;
  const float delta = static_cast<float>(std::atan(1.0) / h);
  const double d = delta;
  w[0] = 1.0f;
  w[1] = 0.0f;
  w[h] = w[h + 1] = static_cast<float>(std::cos(h * d));
  if (h <= 2) return;
  for (int j = 2; j <= h - 2; j += 2) {
    const float c = static_cast<float>(std::cos(j * d));
    const float s = static_cast<float>(std::sin(j * d));
    w[j] = c;
    w[j + 1] = s;
    w[nw - j] = s;
    w[nw - j + 1] = c;
  }
  // Descending, so that every read sees a value of the loop above, none of this one.
  for (int j = h - 2; j >= 2; j -= 2) {
    w[h + j] = w[2 * j];
    w[h + j + 1] = w[2 * j + 1];
  }
  // Reorder the nw/2 complex entries into bit-reversed order.
  const int points = nw / 2;
  const int bits = Log2(points);
  for (int k = 0; k < points; ++k) {
    const int r = static_cast<int>(Reverse_Bits(static_cast<unsigned>(k), bits));
    if (k < r) {
      std::swap(w[2 * k], w[2 * r]);
      std::swap(w[2 * k + 1], w[2 * r + 1]);
    }
  }
}

void Ensure_FFT_Tables(int n) {
  if (covered_floats.load(std::memory_order_acquire) >= n) return;
  std::lock_guard<std::mutex> lock(growth_lock);
  if (covered_floats.load(std::memory_order_relaxed) >= n) return;
  const int log2_points = Log2(n / 2);
  for (int l = 4; l <= log2_points && l <= MAX_LOG2_POINTS; ++l) {
    if (l <= FFT_LAST_RADIX4_LOG2 && !stage_tables[l]) {
      stage_tables[l] = Build_Stage_Table(l, 4);
      stage_split_tables[l] = Split_Stage_Table(stage_tables[l], l, 4);
    }
    if (l > FFT_LAST_RADIX4_LOG2 && !radix8_tables[l]) {
      radix8_tables[l] = Build_Stage_Table(l, 8);
      radix8_split_tables[l] = Split_Stage_Table(radix8_tables[l], l, 8);
    }
  }
  // A real transform of m points runs the complex transform of m floats.
  for (int l = 2; l <= log2_points + 1 && l <= MAX_LOG2_POINTS + 1; ++l) {
    if (!real_split_tables[l]) real_split_tables[l] = Build_Real_Split_Table(l);
  }
  Build_Stored_Tables(n);
  covered_floats.store(n, std::memory_order_release);
}

const float* FFT_Stage_Twiddles(int log2_points) { return stage_tables[log2_points]; }
const float* FFT_Radix8_Twiddles(int log2_points) { return radix8_tables[log2_points]; }
const float* FFT_Stage_Twiddles_Split(int log2_points) { return stage_split_tables[log2_points]; }
const float* FFT_Radix8_Twiddles_Split(int log2_points) { return radix8_split_tables[log2_points]; }
const float* FFT_Real_Split_Twiddles(int log2_real_points) { return real_split_tables[log2_real_points]; }

int FFT_Stored_Twiddle_Floats() {
  std::lock_guard<std::mutex> lock(growth_lock);
  return stored_index ? stored_index[0] : 0;
}
