/*
 * Gives the tests their own storage for the global buffers that the painters and the synthesis
 * work on. The keeper members are built first, then SetUp fills the settings and calls Use_Block,
 * which sizes the vectors and points the globals into them. A test changes globals or vector
 * contents, paints, and reads the result from the vectors or, through Curves_In_Pen, from the
 * recorded calls. Spectra and responses are interleaved real and imaginary floats, so item k
 * starts at index 2 * k.
 */
#pragma once
// Shared buffers of the impulse-response views at test size (N = 512 unless a test asks for
// more), restored afterwards, and helpers that read a recorded curve back.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "design/channel_store.h"
#include "design/solver.h"
#include "fir/ir_child_windows.h"
#include "platform/recording_drawing.h"
#include "records/channel_record.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "records/ir_export_settings.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/records_test_support.h"
#include "records/shared_buffers.h"
#include "support/scoped_global.h"

namespace ir_test {

// One pen step in pixels; move is true when the pen jumped there and false when a line was drawn
// to it.
struct Point_XY {
  int x, y;
  bool move;
};

// The moves and lines drawn after the pen `pen` was selected, up to the next pen.
inline std::vector<std::vector<Point_XY>> Curves_In_Pen(const Recording_Drawing_Context& dc,
                                                        const std::string& pen) {
  std::vector<std::vector<Point_XY>> curves;
  bool in = false;
  for (const std::string& call : dc.calls) {
    if (call.rfind("pen ", 0) == 0) {
      in = call == pen;
      // Each selection of the pen opens a curve, even if nothing is then drawn, so a returned
      // curve can be empty and the same pen chosen twice gives two curves.
      if (in) curves.emplace_back();
      continue;
    }
    if (!in) continue;
    // sscanf returns 2 only when the word and both numbers match, so text and pixel calls are
    // passed over.
    int x, y;
    if (std::sscanf(call.c_str(), "move %d %d", &x, &y) == 2) curves.back().push_back({x, y, true});
    else if (std::sscanf(call.c_str(), "line %d %d", &x, &y) == 2)
      curves.back().push_back({x, y, false});
  }
  return curves;
}

// Pens are compared as whole strings, so style, width and colour must all match the recorded call.
inline const char* kGreen2 = "pen solid 2 00a400";
inline const char* kBlue2 = "pen solid 2 0000c0";
inline const char* kRed2 = "pen solid 2 c00000";
inline const char* kMagenta2 = "pen solid 2 ff00ff";

class IR_Views : public ::testing::Test {
 protected:
  void SetUp() override {
    Create_Frame_GDI_Objects();
    Use_Block(512);
    // Point 699 is 10 Hz, and 2000 points further on the grid reaches 10 * 5000 = 50000 Hz; point
    // 0 is about 0.51 Hz.
    for (int k = 0; k < LOG_GRID_POINTS; ++k)
      log_freq_grid[k] = static_cast<float>(10.0 * std::pow(5000.0, (k - 699) / 2000.0));
    ir_window = nullptr;
    ir_spl_window = nullptr;
    // The plot lies between x = 60 and W - 20, so a width of 1000 gives the 920 pixels used in the
    // expected positions.
    ir_window_width = 1000;
    ir_window_height = 400;
    ir_spl_window_width = 800;
    ir_spl_window_height = 400;
    pr_file->TQ_Sampling = 1;
    pr_file->SPL_Only_EQ = 0;
    for (int c = 0; c < 32; ++c) pr_file->Output_Windows[c] = Output_Window{256, 6, {}};
  }

  void Use_Block(int N) {
    // The parameter hides the member of the same name, so the member needs this->.
    this->N = N;
    block_size = N;
    // Any block size other than 512, 1024 and 2048 maps to 3.
    TQ_Buffer_Size = N == 512 ? 0 : N == 1024 ? 1 : N == 2048 ? 2 : 3;
    // Bins of an 8N-point transform at 48000 Hz: for N = 512 they are 11.71875 Hz apart.
    for (int f = 0; f < FFT_BINS; ++f) bin_freq_grid[f] = static_cast<float>(f * 48000.0 / (8.0 * N));
    // Bin 0 gets a small positive frequency, since 0 has no logarithm.
    bin_freq_grid[0] = 0.01f;
    for (int c = 0; c < FIR_OUTPUTS; ++c) {
      target_[c].assign(16 * N + 2, 0.0f);
      reference_[c].assign(16 * N + 2, 0.0f);
      out_window_[c].assign(32 * N, 0.0f);
      export_[c].assign(IR_EXPORT_FLOATS, 0.0f);
      // assign may move a vector's storage, so the globals are set after it on each call. Resizing
      // one of these vectors later could leave its global pointing at freed memory.
      fir_target_spectra[c] = target_[c].data();
      final_reference_spectra[c] = reference_[c].data();
      fir_output_windows[c] = out_window_[c].data();
      ir_export_buffers[c] = export_[c].data();
      output_polarity[c] = 1;
      output_delay_ms[c] = 0.0f;
      // Puts 1 + 0j in bins 0 to 4N, the lower half of an 8N-point spectrum: a flat target, whose
      // response is an impulse.
      for (int j = 0; j <= 4 * N; ++j) {
        target_[c][2 * j] = 1.0f;
        reference_[c][2 * j] = 1.0f;
      }
    }
    spectrum_.assign(2 * 65536 + 16 * N, 0.0f);
    work_.assign(64 * N, 0.0f);
    long_.assign(536000, 0.0f);
    window_.assign(268000, 0.0f);
    in_window_.assign(268000, 0.0f);
    conv_.assign(IR_EXPORT_FLOATS, 0.0f);
    dr_.assign(IR_EXPORT_FLOATS, 0.0f);
    ir_work_spectrum = spectrum_.data();
    fir_work_buffer = work_.data();
    long_fft_buffer = long_.data();
    window_buffer = window_.data();
    in_window_buffer = in_window_.data();
    ir_fft_work = conv_.data();
    ir_dr_values = dr_.data();
    // This clears levels and display settings alike, so a test that needs another block size calls
    // Use_Block before it prepares a slot.
    curves_.assign(IR_SPL_CURVE_COUNT, std::vector<float>(IR_SPL_CURVE_LENGTH, 0.0f));
    for (int k = 0; k < IR_SPL_CURVE_COUNT; ++k) ir_spl_curves[k] = curves_[k].data();
  }

  // The stored FIR of port c: its taps.
  float Tap(int c, int k) const { return export_[c][2 * k]; }
  // count is in samples, so v needs at least 2 * count - 1 floats. Magnitudes are compared, so a
  // negative peak is found too; the strict comparison keeps the earliest of equal peaks, and
  // silence gives 0.
  int Peak_Of(const std::vector<float>& v, int count) const {
    int best = 0;
    for (int k = 1; k < count; ++k)
      if (std::fabs(v[2 * k]) > std::fabs(v[2 * best])) best = k;
    return best;
  }

  int N = 512;
  // SetUp writes through pr_file, so the record has to be bound by then; members are built before
  // SetUp runs.
  records_test::Bound_Record<Project_Record> project_{pr_file};
  Scoped_Global<float* [TARGET_SPECTRUM_COUNT]> keep_targets_{fir_target_spectra};
  Scoped_Global<float* [TARGET_SPECTRUM_COUNT]> keep_refs_{final_reference_spectra};
  Scoped_Global<float* [TARGET_SPECTRUM_COUNT]> keep_windows_{fir_output_windows};
  Scoped_Global<float* [FIR_OUTPUTS]> keep_export_{ir_export_buffers};
  Scoped_Global<float* [IR_SPL_CURVE_COUNT]> keep_curves_{ir_spl_curves};
  Scoped_Global<std::int32_t[16]> keep_polarity_{output_polarity};
  Scoped_Global<float[16]> keep_delay_{output_delay_ms};
  Scoped_Global<float*> keep_a_{ir_work_spectrum}, keep_b_{fir_work_buffer}, keep_c_{long_fft_buffer},
      keep_d_{window_buffer}, keep_e_{in_window_buffer}, keep_f_{ir_fft_work}, keep_g_{ir_dr_values},
      keep_h_{in_channel};
  // A further global that a test changes needs a keeper as well, or its value carries over into
  // the next test.
  Scoped_Global<int> keep_block_{block_size}, keep_size_{TQ_Buffer_Size}, keep_wide_{wide_window},
      keep_w_{ir_window_width}, keep_h2_{ir_window_height}, keep_sw_{ir_spl_window_width},
      keep_sh_{ir_spl_window_height}, keep_sel_{ir_transfer_function}, keep_len_{ir_window_length},
      keep_type_{ir_window_type}, keep_method_{ir_method}, keep_scale_{ir_time_scale},
      keep_gain_{ir_mag_gain}, keep_mask_{ir_show_temporal_mask}, keep_log_{ir_log_scale},
      keep_fine_{ir_fine_time_scale}, keep_mls_{ir_from_mls}, keep_conv_{ir_convolve_driver},
      keep_min_{ir_show_minimum_phase}, keep_hide_{ir_hide_phase_index},
      keep_summary_{ir_summary_output}, keep_cursor_{ir_cursor_bin}, keep_longer_{ir_longer_fft};
  Scoped_Global<float[LOG_GRID_POINTS]> keep_log_grid_{log_freq_grid};
  Scoped_Global<float[FFT_BINS]> keep_bin_grid_{bin_freq_grid};
  Scoped_Global<Window> keep_ir_window_{ir_window}, keep_spl_window_{ir_spl_window};

  std::vector<float> target_[FIR_OUTPUTS], reference_[FIR_OUTPUTS], out_window_[FIR_OUTPUTS],
      export_[FIR_OUTPUTS];
  std::vector<float> spectrum_, work_, long_, window_, in_window_, conv_, dr_;
  std::vector<std::vector<float>> curves_;
};

}  // namespace ir_test
