#pragma once
// The room equaliser's correction, computed from the measured locations into room_eq_curves
// (layout in measure/room_eq_state.h): the average room response (optionally through the
// correction of one driver of the channel), a cut-only correction down to the threshold
// inside the element's band, its minimum phase, the equalised room, the excess phase and the
// excess group delay. UI thread only; no audio thread runs meanwhile.
//
// Both routines work on the element at selected_element of work_channel and need
// room_eq_curves entries 12..33, work_spectrum (131,072 complex bins) and a built
// bin_freq_grid; otherwise they return 1 and change nothing. The caller repaints.

// Recompute. clear_whole_buffers (the "Re-Calculate EQ" command) clears entries 32 and 33
// with their attributes; the location measurement passes false and only their values are
// cleared. Returns 0.
int Recompute_Room_EQ(bool clear_whole_buffers = true);

// "Done": the element's Correction_Spectra bins 0..65,535 := 10^(E24/20) at the phase E25
// (zero phase with EQ_Amplitude_Only). Returns 0.
int Transfer_Room_EQ_Correction();
