#pragma once
// The filter block library: the complex transfer function of a filter element at one
// frequency, and the names under which configurations and slopes are shown.
#include "design/filter_limits.h"
#include "records/channel_record.h"

inline constexpr int FILTER_CONFIGURATION_COUNT = 12;
inline constexpr int FILTER_TYPE_COUNT = 10;
extern const char* const filter_configuration_names[FILTER_CONFIGURATION_COUNT];
extern const char* const filter_type_names[FILTER_TYPE_COUNT];

// Bounded look-ups for values read from a record: "" for anything that is not a whole
// number inside the table.
const char* Filter_Configuration_Name(float configuration);
const char* Filter_Type_Name(float type);

// Response of the filter described by `params` at `frequency_hz`, computed in double and
// stored as two floats (re, im) in out. Always finite: a frequency, Fc, gain or Q/R a formula
// cannot use (see filter_limits.h) gives 1 + 0j. May clamp Q_R (Keele configurations).
float* Filter_Params_Response(float out[2], float frequency_hz, Element_Params& params);

// The same for element `element_index` of the working copy; out = 1 + 0j for an index
// outside 0..31 or without a working copy. Returns out.
float* Filter_Block_Response(float out[2], float frequency_hz, int element_index);
