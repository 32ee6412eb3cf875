#pragma once
// The "Example 2" (7001) and "Example 1" (7003) buttons of the diffraction calculator: each
// refills diffraction_record with its preset and updates the dialog's texts (and for
// Example 1 the mode check boxes and caption). The dialog repaints its canvas afterwards.
#include "platform/window_types.h"
#include "resources/baffle_editor_ids.h"

int Load_Diffraction_Example_1(Window dialog);  // returns 0
int Load_Diffraction_Example_2(Window dialog);  // returns 0

// The Raster text as centimetres per raster unit: its leading decimal number, 0 when it holds
// none (read within the field).
float Raster_Centimetres();

// The read-outs of the microphone (text 102) and driver 1 (text 140), in centimetres.
void Show_Mike_Position(Window dialog);
void Show_Driver_1_Position(Window dialog);
