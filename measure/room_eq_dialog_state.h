#pragma once
// State of the room-equaliser dialog beside measure/room_eq_state.h: the location shown,
// the show flags, the plot grid, the panel sizes the painters lay out for, the threshold
// line and the input peaks of the last capture. UI thread only.
#include "records/shared_buffers.h"

extern int room_eq_location;       // 0..5; 0 at each opening
extern int show_room_eq_phase;     // 1 at start-up, kept between openings
extern int show_room_eq_spl;
extern int show_equalized_room;
extern int room_eq_fmin_index;     // 0..7 (1 .. 200 Hz); the dialog sets 3
extern int room_eq_fmax_index;     // 0..7 (500 Hz .. 100 kHz); the dialog sets 6

inline constexpr int RQ_PLOT_POINTS = 2000;
// room_eq_plot_freqs[i] = fmin (fmax / fmin)^((i + 1) / 2000).
extern float room_eq_plot_freqs[RQ_PLOT_POINTS];
// The threshold level of the SPL panel, one integer per analysis bin (70 - position).
extern int eq_threshold_line[CURVE_BINS];

// Peaks of the last capture or load, in scaled sample units (the meter divides them).
extern float room_eq_ref_peak;
extern float room_eq_in_peak;

// Pixel sizes the painters lay the panels out for (not the controls' real sizes).
extern int room_eq_ir_panel_width, room_eq_ir_panel_height;
extern int room_eq_spl_panel_width, room_eq_spl_panel_height;
extern int room_eq_gd_panel_width, room_eq_gd_panel_height;

// Plot range in Hz of an index (out-of-range indexes are held to 0..7).
float Room_EQ_Fmin(int index);
float Room_EQ_Fmax(int index);
// Builds room_eq_plot_freqs from the two indexes.
void Build_Room_EQ_Plot_Freqs();
