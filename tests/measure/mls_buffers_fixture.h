/*
 * Gives MLS tests real memory behind the globals that the measuring code reads and writes. The
 * test body works directly on those globals, and TearDown frees whatever they point to at that
 * moment. A test must therefore not leave one pointing at memory that free cannot take.
 */
#pragma once
// Points the shared buffers the MLS core uses at small zeroed allocations for one test and
// releases them afterwards, leaving the globals as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "records/shared_buffers.h"
#include "measure/mls_excitation.h"
#include "measure/mls_sequence.h"
#include "support/scoped_global.h"

class Mls_Buffers_Test : public ::testing::Test {
 protected:
  // Room for orders up to 18.
  static constexpr std::size_t POINTS = 1u << 18;

  void SetUp() override {
    mls_bits = static_cast<std::uint8_t*>(std::calloc(MLS_BIT_WORDS_CLEARED, 4));
    mls_input_permutation =
        static_cast<std::int32_t*>(std::calloc(MLS_PERMUTATION_ENTRIES, sizeof(std::int32_t)));
    mls_output_permutation =
        static_cast<std::int32_t*>(std::calloc(MLS_PERMUTATION_ENTRIES, sizeof(std::int32_t)));
    hadamard_work = static_cast<float*>(std::calloc(POINTS, sizeof(float)));
    mls_render_buffer = static_cast<std::uint8_t*>(std::calloc(MLS_RENDER_BYTES, 1));
    ref_channel = static_cast<float*>(std::calloc(POINTS, sizeof(float)));
    for (int i = 0; i < 3; ++i)
      overlap_tails[i] = static_cast<float*>(std::calloc(2 * POINTS, sizeof(float)));
    // The new bit and permutation arrays hold zeros, so an order left by an earlier test must not
    // be taken to describe them.
    mls_sequence_order = 0;
  }

  void TearDown() override {
    std::free(mls_bits);
    std::free(mls_input_permutation);
    std::free(mls_output_permutation);
    std::free(hadamard_work);
    std::free(mls_render_buffer);
    std::free(ref_channel);
    for (int i = 0; i < 3; ++i) std::free(overlap_tails[i]);
  }

 private:
  // Member initialisers run before SetUp, so the old pointers are saved before being overwritten.
  // They return when the fixture is destroyed, which googletest does after TearDown.
  Scoped_Globals saved_{mls_bits,         mls_input_permutation, mls_output_permutation,
                        hadamard_work,    mls_render_buffer,     ref_channel,
                        overlap_tails[0], overlap_tails[1],      overlap_tails[2],
                        mls_sequence_order};
};
