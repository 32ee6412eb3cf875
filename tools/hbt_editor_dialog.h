#pragma once
// The HBT editor dialog ("TransferFunction"): the transform's parameters of the loaded
// driver (tails, input power, efficiency, distance), the two transforms, and making the
// linear transform the microphone or preamplifier calibration. Modeless, owned by the
// frame; its plot is the "Editor_Child" window (hbt_editor_plot.h). UI thread only.
#include "platform/dialog_template.h"
#include "platform/messages.h"

// Control ids of the dialog.
enum : int {
  ID_HBT_DISTANCE_TEXT = 10,
  ID_HBT_RUN_TEXT = 150,         // "HBT Run:" progress of the linear transform
  ID_HBT_REFRESH_LIN = 5001,
  ID_HBT_HP_STOP = 5002,
  ID_HBT_LP_START = 5003,
  ID_HBT_DISTANCE_BAR = 5005,
  ID_HBT_HP_SLOPE = 5006,
  ID_HBT_LP_SLOPE = 5007,
  ID_HBT_PIN = 5008,
  ID_HBT_LOG = 5009,
  ID_HBT_DISTANCE_PHASE = 5018,
  ID_HBT_DISTANCE_AMPLITUDE = 5019,
  ID_HBT_HELP = 5024,
  ID_HBT_REFERENCE_PHASE = 5025,
  ID_HBT_SHOW_LIN = 5026,
  ID_HBT_LINEAR = 5027,
  ID_HBT_EFFICIENCY = 5030,
  ID_HBT_MIKE_CAL = 7000,
  ID_HBT_PREAMP_CAL = 7001,
};

extern const Dialog_Template transfer_function_template;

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
