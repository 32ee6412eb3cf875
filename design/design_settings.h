#pragma once
// Settings the solver reads from records that the frame owns: the project's "SPL Only EQ"
// flag and the curve pen table. The frame points these at its records at start-up
// (design/ does not depend on the record layouts); until then the solver treats
// SPL Only EQ as 0 and leaves the curves' pen words as they are.
#include <cstdint>

struct Design_Curve_Pen {
  std::int32_t Red, Green, Blue, Thickness, Type;
};
inline constexpr int DESIGN_PEN_COUNT = 19;

extern const std::int32_t* design_spl_only_eq;    // -> the project's SPL_Only_EQ
extern const Design_Curve_Pen* design_pen_table;  // -> the 19 pens
