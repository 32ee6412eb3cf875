#pragma once
// The maximum-length sequence (MLS) of every measurement and the fast Hadamard transform
// that deconvolves a capture with it.
//
// Sequence of order N: L = 2^N - 1 bits s[0..L-1] from a shift register with the taps of
// MLS_TAPS row N-1. Read as m[i] = +1 for bit 0 and -1 for bit 1, the circular
// cross-correlation r[k] = sum_i y[i] m[(i - k) mod L] is computed as one unnormalised
// Walsh-Hadamard transform of 2^N points between two index permutations.
//
// The pure routines work on arrays the caller owns; the named routines work on the shared
// buffers (mls_bits, the two permutations, hadamard_work) and run on the UI thread.
#include <cstdint>
#include <string>

inline constexpr int MLS_TAP_ROWS = 25;  // orders 1..24, then a row of -1
extern const std::int32_t MLS_TAPS[MLS_TAP_ROWS][4];

// Capacities of the shared buffers the sequence lives in.
inline constexpr int MLS_PERMUTATION_ENTRIES = 268000;
inline constexpr int MLS_BIT_WORDS_CLEARED = 268000;     // 32-bit words of mls_bits
inline constexpr int HADAMARD_WORK_FLOATS = 2144000;
// Orders the shared buffers can hold (L must fit the permutations).
inline constexpr int MLS_MIN_ORDER = 2;
inline constexpr int MLS_MAX_ORDER = 18;

constexpr int MLS_Length(int order) { return (1 << order) - 1; }
// Number of taps of an order's row (entries before the first -1); 0 outside 1..24.
int MLS_Tap_Count(int order);

// Order of the sequence the shared buffers hold, 0 before the first generation.
extern int mls_sequence_order;

// --- Pure routines. `bits` holds bit c in bit (c mod 8) of byte c / 8 (the same layout as
// bit (c mod 32) of little-endian word c / 32). ---
inline bool MLS_Bit(const std::uint8_t* bits, int c) { return (bits[c >> 3] >> (c & 7)) & 1; }
// Writes the L bits of the sequence; the bytes must be zero on entry.
void Build_MLS_Bits(int order, std::uint8_t* bits);
// P_in[i]: the N-bit window s[i] (most significant) .. s[i-N+1] (least), indexes mod L.
void Build_MLS_Input_Permutation(int order, const std::uint8_t* bits, std::int32_t* p_in);
// P_out: the column permutation found from the unit windows; entries must be zero on entry.
void Build_MLS_Output_Permutation(int order, const std::uint8_t* bits, std::int32_t* p_out);
// Unnormalised in-place Walsh-Hadamard transform of w[0..n-1], n a power of two.
void Hadamard_Transform(float* w, int n);
// r[k] = sum_i y[i] m[(i - k) mod L] for k = 0..L-1, with `work` of L + 1 floats. r may be y.
void Correlate_MLS(int order, const std::int32_t* p_in, const std::int32_t* p_out, const float* y,
                   float* r, float* work);

// "MLS %d,  Taps [ %d,%d,%d,%d ],  Length = %d   " for an order.
std::string MLS_Status_Text(int order);

// --- Named routines over the shared buffers. ---
// Builds mls_bits and both permutations for order N and retitles mls_imp_window (if open)
// with the status text. Orders outside MLS_MIN_ORDER..MLS_MAX_ORDER change nothing.
void Generate_MLS_Sequence(int order);
// Transforms hadamard_work[0..n-1] in place; returns 1.
int Fast_Hadamard_Transform(int n);
// Correlates y[0..L-1] with the generated sequence through hadamard_work into r (r may be
// y). Does nothing before a sequence was generated.
void Correlate_With_MLS(const float* y, float* r);
