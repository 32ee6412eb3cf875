#pragma once
// The HBT editor dialog ("TransferFunction"): the transform's parameters of the loaded
// driver (tails, input power, efficiency, distance), the two transforms, and making the
// linear transform the microphone or preamplifier calibration. Modeless, owned by the
// frame; its plot is the "Editor_Child" window (hbt_editor_plot.h). UI thread only.
#include "platform/messages.h"
#include "resources/hbt_editor_template.h"


// Position of the distance bar, millimetres 0..10000.
extern int hbt_distance_pos;
inline constexpr int HBT_DISTANCE_MAX = 10000;

LResult Transfer_Function_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                      LParam lparam);

// "Dist = %.5f[m], Delay = %.5f[ms]" of a distance in metres.
void Format_HBT_Distance(char* text, int capacity, float distance_m);
// The bar's new position after scroll code `code` (thumb value `thumb`), clamped.
int HBT_Distance_Scroll(int position, int code, int thumb);

// The linear transform (Lin_HBT_Re/Im, every bin) as the microphone (mike == true) or the
// preamplifier calibration: mike_cal / preamp_cal, the driver record's copy, and the
// level and phase curves of the MLS pages. Nothing is written when the buffers are missing.
void Use_Linear_HBT_As_Calibration(bool mike);
