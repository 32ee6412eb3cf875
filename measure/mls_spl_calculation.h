#pragma once
// Calculate SPL: turns the Ref and In impulse responses of the acquisition page into the
// current driver's frequency response. The Ref spectrum gives a level correction and a
// phase reference, the In spectrum divided by it (after the time windows, the pulse delay
// and the complex smoothing) becomes Log_SPL/Log_Phase on log_freq_grid and, where the
// engine's bin spacing is a whole multiple of the MLS bin spacing, Lin_SPL/Lin_Phase per
// bin. Microphone and preamplifier calibration and the SPL smoothing follow; every call
// also fills the next of the ten measured curve slots. UI thread only.
#include <cstddef>

#include "records/engine_globals.h"
#include "records/message_boxes.h"
#include "records/shared_buffers.h"

inline constexpr int SPL_SMOOTHING_NAME_COUNT = 6;
extern const char* const SPL_SMOOTHING_NAMES[SPL_SMOOTHING_NAME_COUNT];  // "1/6 oct" .. "None"
inline constexpr int COMPLEX_SMOOTHING_NAME_COUNT = 9;
extern const char* const COMPLEX_SMOOTHING_NAMES[COMPLEX_SMOOTHING_NAME_COUNT];

inline constexpr int MEASURED_SLOTS = 10;  // curves 0..9 levels, 10..19 phases

extern int spl_smoothing_passes;  // from spl_smoothing_index: 16, 8, 4, 2, 1, 0
extern int measured_slot;         // next level curve 0..9
extern int measured_phase_slot;   // next phase curve 0..9 (curve 10 + slot)

// Results of the Ref half kept for the In half and for the plots.
extern float ref_correction_log[LOG_GRID_POINTS];  // dB
extern float ref_correction_fine[CURVE_BINS];          // dB per MLS bin
extern float ref_phase_fine[CURVE_BINS];               // radians per MLS bin

// 2^(5 - index) / 2 passes for the six smoothing choices; 0 outside them.
int SPL_Smoothing_Passes(int index);

// Half-width of the complex smoothing at bin k for levels 0..8 (0 outside them).
int Complex_Smoothing_Half_Width(int level, int k);

// Moving mean of src over the half-widths of `level` into dst[0..m-1]; source entries at or
// beyond m count as 0. Bins the mean no longer reaches keep dst's value, or with
// `hold_tail` the value of the last smoothed bin. Returns the last half-width.
int Complex_Smooth(const float* src, float* dst, int m, int level, bool hold_tail);

// The first log-grid point above `frequency` that lies below `nyquist`; -1 when none.
int Log_Point_Above(double frequency, double nyquist);

// Linear fill of the points between "filled" values of v[0], v[stride], ... (n points): a
// point is filled when above -160 (levels) or not 0 (phases). The walk starts from point 0
// with its own value; points after the last filled one are left alone.
enum class Gap_Kind { Level, Phase };
void Fill_Log_Gaps(float* v, int n, std::size_t stride, Gap_Kind kind);

// `passes` moving-mean passes (pass p over half-width p, ends within p untouched), with
// scratch (n floats) holding the previous pass.
void Smooth_SPL_Passes(float* v, int n, int passes, float* scratch);

// Applies a calibration point (level dB, phase degrees) to a level/phase pair in place.
void Apply_Calibration_Point(float& level_db, float& phase_deg, const Level_Phase_Point& cal);

// The MLS bins per driver bin for a driver bin spacing g and MLS spacing df (0 when the
// pair is not one the page supports); `epsilon` the floor added to the power.
struct Driver_Bin_Stride {
  int stride = 0;
  double epsilon = 1e-16;
};
Driver_Bin_Stride Driver_Bin_Stride_For(double g, double df);

// The whole calculation over the shared buffers and TQ_Driver_Data. Returns the box to show
// (empty when it went through). Needs ref_channel, in_channel, window_buffer,
// in_window_buffer, long_fft_buffer, resample_scratch, ref_spectrum_log, in_spectrum_log,
// mike_cal, preamp_cal and TQ_Driver_Data.
Box_Message Calculate_MLS_SPL();

// "Clear SPL": restarts the measured slots and clears curves 0..19 and 25..50.
void Clear_Measured_Curves();
