#pragma once
// The HBT editor dialog's template ("TransferFunction") and its control ids.
#include "platform/dialog_template.h"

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
