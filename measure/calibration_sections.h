#pragma once
// The five analogue filter sections from which a microphone or preamplifier calibration
// curve is built, and the response of one section at one frequency. The sections are
// edited in place by the "Calibration File Data" dialog and live until the program ends
// (they are not saved).
#include <cstdint>

inline constexpr int CAL_SECTION_COUNT = 5;
inline constexpr int CAL_FILTER_TYPE_COUNT = 9;
inline constexpr int CAL_SLOPE_COUNT = 10;  // the ten entries of filter_type_names

// Section types, index into CAL_FILTER_TYPE_NAMES.
enum : std::int32_t {
  CAL_BESSEL = 0,
  CAL_BUTTERWORTH = 1,
  CAL_LINKWITZ = 2,
  CAL_Q_PARAMETRIC = 3,
  CAL_SHELVING_MINUS_6DB = 4,
  CAL_SHELVING_MINUS_12DB = 5,
  CAL_SHELVING_PLUS_6DB = 6,
  CAL_SHELVING_PLUS_12DB = 7,
  CAL_BY_PASS = 8,
};

struct Cal_Section {
  std::int32_t Cal_Filter_Type;  // 0..8, CAL_FILTER_TYPE_NAMES
  std::int32_t Cal_Slope;        // 0..9, filter_type_names: 0..4 low-pass, 5..9 high-pass
  float Cal_Cutoff_Hz;           // cut-off or centre frequency
  float Cal_Q;                   // Q-parametric only
  float Cal_Gain_dB;             // Q-parametric and shelving only
};
static_assert(sizeof(Cal_Section) == 20);

extern const char* const CAL_FILTER_TYPE_NAMES[CAL_FILTER_TYPE_COUNT];

// Section 0 is the high-pass section, 1..4 the low-pass sections.
extern Cal_Section cal_sections[CAL_SECTION_COUNT];
extern int cal_invert_response;  // 1 = the constructed curve is the inverse of the chain

// cal_sections and cal_invert_response := the values they hold at program start.
void Reset_Cal_Sections();

// Complex response of a section of `type`, `slope` and `cutoff_hz` at `frequency_hz`;
// Q and gain come from cal_sections[section]. Writes re, im into out and returns out.
// Combinations without a formula give 1 + 0j, and so does any result that would not be
// finite (a non-positive frequency or cut-off, an absurd gain), so the chain stays usable.
float* Compute_Section_Response(float out[2], float frequency_hz, int type, int slope,
                                float cutoff_hz, int section);
