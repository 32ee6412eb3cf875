#pragma once
// "ComponentCADSelection" ("System Design + Player"): the design-and-player toolbox, with the
// ids of its controls. The design side (tool buttons, palette) and the players use the ids.
#include "platform/dialog_template.h"

enum Toolbox_Control : int {
  ID_GAIN_READOUT = 30,
  ID_TEXT_PT = 50,
  ID_TOOL_DRAW = 1002,
  ID_TOOL_MOVE = 1007,
  ID_TOOL_WIPE_COMPONENT = 1008,
  ID_TOOL_WIPE_WIRE = 1016,
  ID_PALETTE = 1024,
  ID_SHOW_NODES = 1050,
  ID_SHOW_RASTER = 1051,
  ID_COPY_SPEAKER = 1052,
  ID_CLEAR_PLOTS = 1054,
  ID_CURVE_SELECTION = 4810,
  ID_TEST_TONES = 4811,
  ID_SPL_ONLY_EQ = 4910,
  ID_RE_RECORD = 4911,
  ID_LIN_PHASE = 4912,
  ID_MIN_PHASE = 4913,
  ID_TOOLBOX_PLAY = 5000,
  ID_TOOLBOX_STOP = 5010,
  ID_VOLUME = 5020,
  ID_TEXT_D1 = 5030,
  ID_TEXT_D2 = 5031,
  ID_TEXT_LT = 5032,
  ID_TEXT_FR = 5034,
  ID_TEXT_DEL = 5036,
  ID_INPUT_METER = 10128,
  ID_OUTPUT_METER = 10129,
  ID_CHANNEL_FRONT_LEFT = 20001,
  ID_CHANNEL_FRONT_RIGHT = 20002,
  ID_CHANNEL_CENTRE = 20003,
  ID_CHANNEL_REAR_LEFT = 20004,
  ID_CHANNEL_REAR_RIGHT = 20005,
  ID_CHANNEL_SUB = 20006,
  ID_CHANNEL_SUB_2 = 20007,
  ID_CHANNEL_SIDE_LEFT = 20008,
  ID_CHANNEL_SIDE_RIGHT = 20009,
  ID_WIDE_WINDOW = 20011,
};

extern const Dialog_Template toolbox_template;
