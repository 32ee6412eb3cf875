#pragma once
// The limits of a filter element's values, shared by the filter dialog (which enforces
// them on entry) and the filter blocks (which evaluate every value the dialog and stored
// projects can hold, exactly).
#include <cmath>

// The dialog stores a typed gain or Q/R above these as the limit itself. There is no lower
// limit: a cut of any depth, and a Q/R of any size below the limit, are kept as typed.
inline constexpr float FILTER_GAIN_MAX_DB = 100.0f;
inline constexpr float FILTER_Q_R_MAX = 1000.0f;

// A frequency (the evaluation frequency or the block's Fc) a formula can use: above zero and
// finite. Anything else leaves the block's response undefined, so the block passes the signal.
inline bool Filter_Frequency_Usable(double hz) { return std::isfinite(hz) && hz > 0.0; }

// Gain and Q/R need only be finite; their sizes are the dialog's business.
inline bool Filter_Value_Usable(double value) { return std::isfinite(value); }
