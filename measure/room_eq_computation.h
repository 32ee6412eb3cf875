#pragma once
#include <vector>

#include "design/gain_phase_sums.h"
#include "records/channel_record.h"
#include "records/shared_buffers.h"
// The room equaliser's correction, computed from the measured locations into room_eq_curves
// (layout in measure/room_eq_state.h): the average room response (optionally through the
// correction of one driver of the channel), a cut-only correction down to the threshold
// inside the element's band, its minimum phase, the equalised room, the excess phase and the
// excess group delay. The recompute is three steps so that the long middle one can run on a
// worker: its inputs are copied on the UI thread, computed in those private buffers, and the
// results written back on the UI thread. No audio thread runs meanwhile.
//
// Both routines work on the element at selected_element of work_channel and need
// room_eq_curves entries 12..33, work_spectrum (131,072 complex bins) and a built
// bin_freq_grid; otherwise they return 1 and change nothing. The caller repaints.

// Recompute, all three steps at once. clear_whole_buffers (the "Re-Calculate EQ" command) clears entries 32 and 33
// with their attributes; the location measurement passes false and only their values are
// cleared. Returns 0.
int Recompute_Room_EQ(bool clear_whole_buffers = true);

// "Done": the element's Correction_Spectra bins 0..65,535 := 10^(E24/20) at the phase E25
// (zero phase with EQ_Amplitude_Only). Returns 0.
int Transfer_Room_EQ_Correction();

// One recompute's own copies: room_eq_curves entries 12..33 (in that order), the bin grid,
// the element's parameters, the correcting driver's spectrum (empty for none) and the
// globals the computation reads; the shaped level and the spectrum it leaves as the
// synchronous routine leaves room_eq_levels and work_spectrum.
struct Room_EQ_Recompute {
  std::vector<Curve_Buffer> curves;
  std::vector<float> freq;
  std::vector<float> levels;
  std::vector<float> spectrum;
  std::vector<float> driver_correction;
  Element_Params params{};
  int threshold_position = 0;
  int block_size = 0;
  int buffer_index = 0;
  bool clear_whole_buffers = true;
};

// UI thread: copies the inputs into `r`; false (nothing taken) when Recompute_Room_EQ
// would return 1.
bool Take_Room_EQ_Inputs(bool clear_whole_buffers, Room_EQ_Recompute& r);
// Any thread: the computation on r's buffers alone. False when cancelled through `control`
// (r is then incomplete and must not be stored).
bool Run_Room_EQ_Recompute(Room_EQ_Recompute& r, const Gain_Phase_Control& control = {});
// UI thread: writes entries 24..33 with their pens, room_eq_levels and work_spectrum.
void Store_Room_EQ_Results(const Room_EQ_Recompute& r);
