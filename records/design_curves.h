#pragma once
// Curve numbers of the design plot in spl_curves. A family's curve for output port p
// (1..16) is the family's first index + p - 1.
inline constexpr int CURVE_FILTER_SPL = 0;
inline constexpr int CURVE_DRIVER_SPL = 16;
inline constexpr int CURVE_HBT_SPL = 32;
inline constexpr int CURVE_FINAL_SPL = 48;
inline constexpr int CURVE_FILTER_PHASE = 64;
inline constexpr int CURVE_DRIVER_PHASE = 80;
inline constexpr int CURVE_HBT_PHASE = 96;
inline constexpr int CURVE_FINAL_PHASE = 112;
inline constexpr int CURVE_SYSTEM_SPL = 129;
inline constexpr int CURVE_SYSTEM_PHASE = 130;
inline constexpr int CURVE_HBT_FILTER_SPL = 133;
inline constexpr int CURVE_HBT_FILTER_PHASE = 149;

// Show flag of each curve family of the design plot (1 = shown), in the family order of
// the plot-control dialog: 0 filter SPL, 1 driver SPL, 2 HBT SPL, 3 final SPL, 4..7 the
// same phases, 8 system SPL, 9 system phase, 10 HBT + filter SPL, 11 HBT + filter phase.
inline constexpr int PLOT_FAMILY_COUNT = 12;
extern int plot_families[PLOT_FAMILY_COUNT];
