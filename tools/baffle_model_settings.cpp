/*
 * Gives the model settings their start values, which hold until the editor changes them.
 */
#include "tools/baffle_model_settings.h"

std::int32_t edge_type = EDGE_TYPE_SQUARE;
float bevel_a = 10.0f;
float bevel_b = 10.0f;
float round_r = 10.0f;
std::int32_t directivity = 0;
std::int32_t dipole = 0;
std::int32_t piston_model = 0;
std::int32_t show_phase = 0;
