/*
 * Names the ids that tie the controls in the template's table to the code that works with the
 * dialog.
 */
#pragma once
// "Room_EQ" ("Minimum-Phase Room Equalizer"): the room equaliser's modal dialog.
#include "platform/dialog_template.h"

extern const Dialog_Template room_eq_template;

enum : int {
  ID_RQ_IR_PANEL = 6000,
  ID_RQ_SPL_PANEL = 6001,
  ID_RQ_GD_PANEL = 6002,
  ID_RQ_LOCATION_1 = 6010,  // .. 6015 "Location 6"
  ID_RQ_THRESHOLD_BAR = 6020,
  ID_RQ_FROM_HZ = 6021,
  ID_RQ_TO_HZ = 6022,
  ID_RQ_SLOPE = 6023,
  ID_RQ_SHOW_EQ_PHASE = 6024,
  ID_RQ_SHOW_EQ_SPL = 6025,
  ID_RQ_SHOW_EQUALIZED = 6026,
  ID_RQ_BYPASS = 6027,
  ID_RQ_LOCATION_SQUARES = 6028,
  ID_RQ_CLEAR_ALL = 6029,
  ID_RQ_RECALCULATE = 6030,
  ID_RQ_AMPLITUDE_ONLY = 6031,
  ID_RQ_SCALAR_AVERAGE = 6032,
  ID_RQ_CORRECT_WITH = 6033,
  ID_RQ_MEASURE_LOCATION = 10102,  // sent by the location buttons; no control
  ID_RQ_SAMPLING = 10120,
  ID_RQ_VOLUME_BAR = 10125,
  // Equal to PLAYER_INPUT_METER, as ID_RQ_VOLUME_LABEL is to PLAYER_GAIN_READOUT; ids need to
  // differ only within one dialog.
  ID_RQ_LEVEL_METER = 10128,
  ID_RQ_MLS_LENGTH = 10144,
  ID_RQ_ADD_DELAY = 10147,
  ID_RQ_ADD_DB = 10170,
  ID_RQ_SHOW_MEASURED_PHASE = 10192,
  ID_RQ_USE_SAVED_IR = 10199,
  ID_RQ_ZOOM = 10221,
  ID_RQ_WINDOW_MS = 10230,
  ID_RQ_VOLUME_LABEL = 30,
  ID_RQ_THRESHOLD_LABEL = 7,
};
// Sizes the name array in Location(); the buttons' ids run without a gap from ID_RQ_LOCATION_1.
inline constexpr int RQ_LOCATION_BUTTONS = 6;
