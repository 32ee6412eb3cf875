#pragma once
// Model settings of the diffraction calculator: the edge profile and its sizes, the
// directivity and dipole switches, the piston sampling and the phase display. The baffle
// editor edits them; the edge-diffraction kernel and the sweeps read them. UI thread only;
// kept for the whole run, never saved.
#include <cstdint>

inline constexpr std::int32_t EDGE_TYPE_SQUARE = 0;
inline constexpr std::int32_t EDGE_TYPE_BEVEL = 1;
inline constexpr std::int32_t EDGE_TYPE_ROUND = 2;
inline constexpr std::int32_t PISTON_MODEL_COUNT = 13;  // list entries "1".."13"

extern std::int32_t edge_type;    // EDGE_TYPE_*; default Square
extern float bevel_a;             // cm, depth of the bevel behind the baffle plane
extern float bevel_b;             // cm, width of the bevel in the baffle plane
extern float round_r;             // cm, radius of the rounded edge
extern std::int32_t directivity;  // 1: every path keeps its full delay; 0: relative to direct
extern std::int32_t dipole;       // 1: every edge source counts twice
extern std::int32_t piston_model; // 0..12, density of the diaphragm's sample lattice
extern std::int32_t show_phase;   // 1: the plot draws the phase curves
