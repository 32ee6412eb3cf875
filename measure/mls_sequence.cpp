/*
 * Generates a maximum length sequence and correlates measured data with it through a fast Hadamard
 * transform. Generate_MLS_Sequence builds the bits, derives an input and an output permutation
 * from them and records the order last; Correlate_With_MLS then needs only these shared tables and
 * hadamard_work, which it overwrites.
 */
#include "measure/mls_sequence.h"

#include <cstdio>
#include <cstring>

#include "records/frame_handles.h"
#include "records/shared_buffers.h"
#include "platform/windows.h"

// Row order - 1 holds the register bits fed back for that order, counted from 0; -1 marks an
// unused place.
const std::int32_t MLS_TAPS[MLS_TAP_ROWS][4] = {
    {-1, -1, -1, -1},    {0, 1, -1, -1},      {1, 2, -1, -1},      {2, 3, -1, -1},
    {0, 1, 3, 4},        {4, 5, -1, -1},      {5, 6, -1, -1},      {1, 2, 4, 7},
    {4, 8, -1, -1},      {6, 9, -1, -1},      {8, 10, -1, -1},     {5, 7, 10, 11},
    {8, 9, 11, 12},      {3, 7, 12, 13},      {13, 14, -1, -1},    {3, 12, 14, 15},
    {13, 16, -1, -1},    {10, 17, -1, -1},    {13, 16, 17, 18},    {16, 19, -1, -1},
    {18, 20, -1, -1},    {20, 21, -1, -1},    {17, 22, -1, -1},    {16, 21, 22, 23},
    {-1, -1, -1, -1},
};

int mls_sequence_order = 0;

int MLS_Tap_Count(int order) {
  if (order < 1 || order > 24) return 0;
  int n = 0;
  while (n < 4 && MLS_TAPS[order - 1][n] != -1) ++n;
  return n;
}

// Only ones are written, so `bits` must be zeroed beforehand. Order 3 with taps 1 and 2 starts
// from h = 1 and yields 0,1,1,1,0,0,1.
void Build_MLS_Bits(int order, std::uint8_t* bits) {
  const int taps = MLS_Tap_Count(order);
  const int length = MLS_Length(order);
  std::uint32_t h = 1;
  for (int c = 0; c < length; ++c) {
    std::uint32_t b = 0;
    for (int t = 0; t < taps; ++t) b ^= (h >> MLS_TAPS[order - 1][t]) & 1u;
    h = (h << 1) | b;
    if (b) bits[c >> 3] |= static_cast<std::uint8_t>(1u << (c & 7));
  }
}

void Build_MLS_Input_Permutation(int order, const std::uint8_t* bits, std::int32_t* p_in) {
  const int length = MLS_Length(order);
  // Slide the N-bit window along the sequence: shift in s[i] as the new most significant bit.
  // Start with the window ending at s[-1] = s[L-1], i.e. bits s[-N]..s[-1].
  std::uint32_t window = 0;
  for (int f = order; f >= 1; --f) {
    // % keeps the sign of a negative operand, hence the second wrap: -2 with length 7 becomes 5.
    const int index = ((-f) % length + length) % length;
    window = (window >> 1) | (static_cast<std::uint32_t>(MLS_Bit(bits, index)) << (order - 1));
  }
  for (int i = 0; i < length; ++i) {
    window = (window >> 1) | (static_cast<std::uint32_t>(MLS_Bit(bits, i)) << (order - 1));
    // The order 3 sequence gives 2,5,6,7,3,1,4: each nonzero window once, never 0.
    p_in[i] = static_cast<std::int32_t>(window);
  }
}

// Looks for the windows with a single one; each supplies one bit of all output indices. For order
// 3 these are j = 0, 5 and 6, giving bits 2, 1 and 4. Entries are built by OR, so p_out must start
// zeroed.
void Build_MLS_Output_Permutation(int order, const std::uint8_t* bits, std::int32_t* p_out) {
  const int length = MLS_Length(order);
  const std::uint32_t all = (1u << order) - 1u;
  std::uint32_t found = 0;
  for (int j = 0; j < length && found != all; ++j) {
    int ones = 0;
    int last = -1;
    for (int f = 0; f < order; ++f) {
      if (MLS_Bit(bits, ((j - f) % length + length) % length)) {
        ++ones;
        last = f;
      }
    }
    if (ones != 1 || (found >> last) & 1u) continue;
    // Column j of the sequence matrix isolates unit position `last`.
    const std::int32_t bit = static_cast<std::int32_t>(1u << (order - 1 - last));
    for (int i = 0; i < length; ++i) {
      int index = j - i;
      if (index < 0) index += length;
      if (MLS_Bit(bits, index)) p_out[i] |= bit;
    }
    found |= 1u << last;
  }
}

void Hadamard_Transform(float* w, int n) {
  if (n < 1 || (n & (n - 1)) != 0) return;  // the butterflies would run past n
  for (int span = 1; span < n; span <<= 1) {
    for (int start = 0; start < n; start += 2 * span) {
      for (int i = start; i < start + span; ++i) {
        const float x = w[i];
        const float y = w[i + span];
        w[i] = x + y;
        w[i + span] = x - y;
      }
    }
  }
}

// Computes the circular correlation without scaling, a sequence bit of 1 counting as -1. Feeding
// the order 3 sequence in that form gives r[0] = 7 and -1 elsewhere. `work` needs length + 1
// floats.
void Correlate_MLS(int order, const std::int32_t* p_in, const std::int32_t* p_out, const float* y,
                   float* r, float* work) {
  const int length = MLS_Length(order);
  for (int i = 0; i < length; ++i) work[p_in[i]] = y[i];
  // No input index is 0, so this slot would otherwise keep a value from an earlier run.
  work[0] = 0.0f;
  Hadamard_Transform(work, length + 1);
  for (int i = 0; i < length; ++i) r[i] = work[p_out[i]];
}

std::string MLS_Status_Text(int order) {
  if (order < 1 || order > 24) return std::string();
  const std::int32_t* row = MLS_TAPS[order - 1];
  char text[128];
  std::snprintf(text, sizeof text, "MLS %d,  Taps [ %d,%d,%d,%d ],  Length = %d   ",
                MLS_Tap_Count(order), row[0], row[1], row[2], row[3], MLS_Length(order));
  return text;
}

void Generate_MLS_Sequence(int order) {
  // An order out of range leaves the previous sequence in use.
  if (order < MLS_MIN_ORDER || order > MLS_MAX_ORDER) return;
  std::memset(mls_bits, 0, MLS_BIT_WORDS_CLEARED * sizeof(std::uint32_t));
  std::memset(mls_input_permutation, 0, MLS_PERMUTATION_ENTRIES * sizeof(std::int32_t));
  std::memset(mls_output_permutation, 0, MLS_PERMUTATION_ENTRIES * sizeof(std::int32_t));
  Build_MLS_Bits(order, mls_bits);
  Build_MLS_Input_Permutation(order, mls_bits, mls_input_permutation);
  Build_MLS_Output_Permutation(order, mls_bits, mls_output_permutation);
  mls_sequence_order = order;
  if (mls_imp_window != nullptr) Set_Window_Text(mls_imp_window, MLS_Status_Text(order).c_str());
}

int Fast_Hadamard_Transform(int n) {
  if (n > HADAMARD_WORK_FLOATS) return 1;
  Hadamard_Transform(hadamard_work, n);
  return 1;
}

void Correlate_With_MLS(const float* y, float* r) {
  // Without a generated sequence `r` is left as it was.
  if (mls_sequence_order < MLS_MIN_ORDER) return;
  Correlate_MLS(mls_sequence_order, mls_input_permutation, mls_output_permutation, y, r,
                hadamard_work);
}
