#pragma once
// "ComponentCADSelection" ("System Design + Player"): the design-and-player toolbox, with the
// ids of its controls. The design side (tool buttons, palette) and the players use the ids.
#include "platform/dialog_template.h"
#include "resources/player_control_ids.h"

enum Toolbox_Control : int {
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
  ID_SPL_ONLY_EQ = 4910,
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
