/*
 * Holds the dialog's shared state with its start-up values and turns the two range indexes into
 * the logarithmic frequency grid of the plots. The grid does not follow the indexes by itself, so
 * it has to be built again after either changes.
 */
#include "measure/room_eq_dialog_state.h"

#include <algorithm>
#include <cmath>

int room_eq_location = 0;
int show_room_eq_phase = 1;
int show_room_eq_spl = 1;
int show_equalized_room = 1;
int room_eq_fmin_index = 3;
int room_eq_fmax_index = 6;
float room_eq_plot_freqs[RQ_PLOT_POINTS] = {};
int eq_threshold_line[CURVE_BINS] = {};
float room_eq_ref_peak = 0.0f;
float room_eq_in_peak = 0.0f;
int room_eq_ir_panel_width = 800, room_eq_ir_panel_height = 200;
int room_eq_spl_panel_width = 800, room_eq_spl_panel_height = 360;
int room_eq_gd_panel_width = 800, room_eq_gd_panel_height = 200;

namespace {
constexpr float kFmin[8] = {1, 2, 5, 10, 20, 50, 100, 200};
constexpr float kFmax[8] = {500, 1000, 2000, 5000, 10000, 20000, 50000, 100000};
// Keeps both tables from being read outside: -1 gives entry 0, and 9 gives entry 7.
int Held(int index) { return std::clamp(index, 0, 7); }
}  // namespace

float Room_EQ_Fmin(int index) { return kFmin[Held(index)]; }
float Room_EQ_Fmax(int index) { return kFmax[Held(index)]; }

void Build_Room_EQ_Plot_Freqs() {
  const double fmin = Room_EQ_Fmin(room_eq_fmin_index);
  const double ratio = Room_EQ_Fmax(room_eq_fmax_index) / fmin;
  // With 10 Hz and 50 kHz the ratio is 5000: point 999 is 10 * sqrt(5000), about 707 Hz, and point
  // 1999 is 50 kHz.
  for (int i = 0; i < RQ_PLOT_POINTS; ++i)
    room_eq_plot_freqs[i] = static_cast<float>(fmin * std::pow(ratio, (i + 1) / 2000.0));
}
