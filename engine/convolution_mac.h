#pragma once
// Stage 2, first half: the routed spectral multiply-accumulate of the uniformly partitioned
// convolution. For output port o fed by input port r, point k of o's spectrum is
//   sum over p = 0..7 of  X_{7-p}[k] * H_p[k]
// with X_s the slot s of r's spectrum line and H_p partition p of o's filter in the bank
// chosen for bin k (linear or minimum phase). Sums run in double and are rounded once.
// Only bins 0..N are computed (see input_lines.h).
#include <atomic>
#include <cstdint>

#include "engine/input_lines.h"

inline constexpr int MAC_PARTITIONS = 8;

using Partition_Bank = float* const (*)[MAC_PARTITIONS];  // [output port - 1][partition]

struct Mac_Sources {
  const Spectrum_Line* lines = nullptr;  // [9], index input port - 1
  Partition_Bank bank_lin = nullptr;     // [16][8], each 4N floats
  Partition_Bank bank_min = nullptr;
  const std::int32_t (*route)[16] = nullptr;  // [input port - 1][output port - 1]
};

// The input port whose convolution lands on `output_port`: each routed pair assigns the
// output's spectrum, so with several routed inputs the highest-numbered one is what stays.
// 0 when nothing is routed to it.
int Routed_Input_Port(const std::int32_t (*route)[16], int output_port);

// Fills bank_of_bin[0..bins-1] with 0 (linear) or 1 (minimum phase) from a phase-mode word
// read afresh for every bin, so a change made while a block runs takes effect at a bin.
void Sample_Phase_Mode_Per_Bin(std::int32_t* phase_mode, std::uint8_t* bank_of_bin, int bins);
void Sample_Phase_Mode_Per_Bin(const std::atomic<std::int32_t>& phase_mode, std::uint8_t* bank_of_bin,
                               int bins);

// Writes bins 0..N of the 2N-point spectrum of every listed output port into spectra[o - 1]
// (Spectrum_Floats floats; the bins above N are their conjugates, as the input spectra and
// the filters are those of real signals). An output with nothing routed to it gets an
// all-zero spectrum, so it stays silent. Filter partitions that are all zero (beyond the
// filter's length) are skipped: they add nothing to the sums. bank_of_bin holds the bank
// sampled for each of the 2N bins; where bin k and bin 2N - k differ, bin k takes the mean
// of both banks' products, which gives the outputs the real part of the full spectrum's
// inverse.
void Run_Routed_MAC(const Mac_Sources& sources, const int* output_ports, int port_count,
                    const std::uint8_t* bank_of_bin, float* const spectra[16], int block_frames);
