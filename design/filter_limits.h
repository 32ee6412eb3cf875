#pragma once
// The settings a filter element may hold: what the filter dialog accepts and what the filter
// blocks compute exactly over. The gain has no lower limit; a frequency must be finite and
// above 0 Hz.
inline constexpr double FILTER_GAIN_MAX_DB = 100;
inline constexpr double FILTER_Q_R_MAX = 1000;
