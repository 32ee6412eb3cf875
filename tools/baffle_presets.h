#pragma once
// The "Example 2" (7001) and "Example 1" (7003) buttons of the diffraction calculator: each
// refills diffraction_record with its preset and updates the dialog's texts (and for
// Example 1 the mode check boxes and caption). The dialog repaints its canvas afterwards.
#include "platform/window_types.h"

// Control ids of the diffraction calculator that the presets write.
inline constexpr int IDC_BAFFLE_EXAMPLE_2 = 7001;
inline constexpr int IDC_BAFFLE_EXAMPLE_1 = 7003;
inline constexpr int IDC_BAFFLE_MOVE = 7009;
inline constexpr int IDC_BAFFLE_ADD = 7025;
inline constexpr int IDC_BAFFLE_INSERT = 7026;
inline constexpr int IDC_BAFFLE_DELETE = 7027;
inline constexpr int IDC_BAFFLE_MIKE_TEXT = 102;
inline constexpr int IDC_BAFFLE_DRIVER_1_TEXT = 140;

int Load_Diffraction_Example_1(Window dialog);  // returns 0
int Load_Diffraction_Example_2(Window dialog);  // returns 0

// The Raster text as centimetres per raster unit: its leading decimal number, 0 when it holds
// none (read within the field).
float Raster_Centimetres();
