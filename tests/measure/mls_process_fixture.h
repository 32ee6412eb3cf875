/*
 * Gives each test its own buffers, driver record and frequency grids by pointing the program's
 * globals at memory the fixture owns. The old values are saved when the members are constructed,
 * before SetUp overwrites them, and return when the members are destroyed. Tests prepare input
 * with Set_Text and Fill, and compare State before and after a command to prove that nothing
 * changed. A derived fixture must call this SetUp before anything that reads the buffers.
 */
#pragma once
// The processing page's buffers on small fixtures: the 18 curves as start-up leaves them,
// a driver record with a smooth response, the two measured-curve slots the refresh writes,
// an engine grid of 10.77 Hz bins and a log grid from 1 Hz. Every global the page's
// commands read or write is put back afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "measure/mls_process_commands.h"
#include "measure/mls_spl_calculation.h"
#include "platform/scripted_modals.h"
#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/pen_table.h"
#include "records/record_settings.h"
#include "records/records_test_support.h"
#include "records/shared_buffers.h"
#include "support/scoped_global.h"

// The helpers are public and static because the lambdas in the command tables, which are outside
// the class, call them.
class Process_Test : public ::testing::Test {
 public:
  static constexpr int MEASURED_LEVEL = 2;  // measured_slot 3 was written last
  static constexpr int MEASURED_PHASE = 12;

  void SetUp() override {
    Reset_Pen_Table();
    for (int k = 0; k < FFT_BINS; ++k) bin_freq_grid[k] = static_cast<float>(k * 44100.0 / 4096);
    // A small positive frequency and not 0, so that a merge at 0 Hz finds bin 0 above it.
    bin_freq_grid[0] = 0.01f;
    // Each point is about 0.3 percent above the last, from 1 Hz to 20 kHz at point 3099. At low
    // frequencies the points are much closer than the bins, so many have no bin of their own.
    for (int j = 0; j < LOG_GRID_POINTS; ++j)
      log_freq_grid[j] = static_cast<float>(std::pow(20000.0, j / 3099.0));
    for (int i = 0; i < MLS_PROCESS_CURVE_COUNT; ++i) {
      curves_[i] = std::make_unique<Curve_Buffer>();
      Curve_Buffer& c = *curves_[i];
      std::memset(static_cast<void*>(&c), 0, sizeof c);
      // The even curves up to 10 are the real parts of buffers 1 to 6. The loop runs on past the
      // values into the attributes, which is how these curves start with Visible at 1.
      if (i % 2 == 0 && i <= 10)
        for (int k = 0; k < CURVE_LENGTH; ++k) c[k] = 1.0f;
      // Must follow the fill, which would otherwise leave 1 in the real curves' colours.
      if (i <= 11) c.Red = c.Green = c.Blue = 255.0f;
      mls_process_curves[i] = &c;
    }
    for (int i : {MEASURED_LEVEL, MEASURED_PHASE}) {
      measured_[i] = std::make_unique<Curve_Buffer>();
      std::memset(static_cast<void*>(measured_[i].get()), 0, sizeof(Curve_Buffer));
      mls_curves[i] = measured_[i].get();
    }
    measured_slot = measured_phase_slot = MEASURED_LEVEL + 1;
    for (int i = 0; i < CURVE_BINS; ++i) {
      // Level stays within 78 to 90 dB and phase within 120 degrees of 0, so neither jumps between
      // bins.
      driver_->Lin_SPL[i] = static_cast<float>(84.0 + 6.0 * std::sin(i * 0.001));
      driver_->Lin_Phase[i] = static_cast<float>(120.0 * std::sin(i * 0.0007));
    }
    for (int j = 0; j < DRIVER_LOG_POINTS; ++j) {
      // Starts at 70 dB, below the linear range, so that a rebuild of the log arrays is easy to
      // tell from leaving them alone.
      driver_->Log_SPL[j] = 70.0f + j * 0.001f;
      driver_->Log_Phase[j] = -5.0f;
    }
  }

  // Taking the array by reference lets sizeof give its real length. Longer input is cut, and the
  // last byte stays 0 as terminator. The phase source texts have another size and need the second
  // overload.
  static void Set_Text(char (&text)[MLS_TEXT_SIZE], const char* value) {
    std::memset(text, 0, sizeof text);
    std::strncpy(text, value, sizeof text - 1);
  }
  static void Set_Text(char (&text)[PHASE_SOURCE_TEXT_SIZE], const char* value) {
    std::memset(text, 0, sizeof text);
    std::strncpy(text, value, sizeof text - 1);
  }
  // Buffer d := re + j im in every bin, with f(i) giving the pair.
  template <typename F>
  static void Fill(int d, F f) {
    // Only the values are written; colours and Visible keep what they had.
    for (int i = 0; i < CURVE_BINS; ++i) {
      const auto [re, im] = f(i);
      Process_Real(d).values[i] = static_cast<float>(re);
      Process_Imaginary(d).values[i] = static_cast<float>(im);
    }
  }

 protected:
  // Everything a command may change, to show that a refusal changed nothing.
  std::vector<unsigned char> State() const {
    // Compared as raw bytes, so equal NaNs match and a change of sign on a zero counts. Operand
    // texts and sign flags are not included.
    std::vector<unsigned char> s;
    for (const auto& c : curves_) {
      const auto* p = reinterpret_cast<const unsigned char*>(c.get());
      s.insert(s.end(), p, p + sizeof(Curve_Buffer));
    }
    const auto* d = reinterpret_cast<const unsigned char*>(TQ_Driver_Data);
    s.insert(s.end(), d, d + sizeof(Driver_Record));
    for (const auto* c : {measured_[MEASURED_LEVEL].get(), measured_[MEASURED_PHASE].get()}) {
      const auto* p = reinterpret_cast<const unsigned char*>(c);
      s.insert(s.end(), p, p + sizeof(Curve_Buffer));
    }
    return s;
  }

  records_test::Bound_Record<Driver_Record> driver_{TQ_Driver_Data};
  // A global that a command starts to read or write must be added here, or one test's value would
  // reach the next.
  Scoped_Globals saved_{bin_freq_grid,          log_freq_grid,        pen_table,
                        measured_slot,          measured_phase_slot,  buffer_sign_flags,
                        copy_target_text,       buffer_gain_text,     buffer_gain_target_text,
                        buffer_delay_text,      buffer_delay_target_text, merge_first_text,
                        merge_second_text,      merge_frequency_text, diffraction_target_text,
                        phase_source_1_text,    phase_source_2_text,  show_measured_phase};
  Scoped_Global<Curve_Buffer* [MLS_PROCESS_CURVE_COUNT]> keep_curves_{mls_process_curves};
  Scoped_Global<Curve_Buffer* [MLS_CURVE_COUNT]> keep_mls_curves_{mls_curves};
  std::unique_ptr<Curve_Buffer> curves_[MLS_PROCESS_CURVE_COUNT];
  // Indexed by slot number like mls_curves; only the two measured slots are filled.
  std::unique_ptr<Curve_Buffer> measured_[MLS_CURVE_COUNT];
  Scripted_Modals modals_;
};
