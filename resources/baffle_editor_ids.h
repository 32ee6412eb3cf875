#pragma once
#include "platform/dialog_template.h"
// Control ids of the diffraction calculator ("DiffractionCalculator"), used by its
// template, its procedure, the preset buttons and the tests.
enum : int {
  IDC_BAFFLE_DONE = 2,
  IDC_BAFFLE_MIKE_TEXT = 102,        // "MK X=..., Y=... [cm]"
  IDC_BAFFLE_DRIVER_1_TEXT = 140,
  IDC_BAFFLE_DRIVER_2_TEXT = 150,
  IDC_BAFFLE_PRINT = 1855,
  IDC_BAFFLE_RASTER = 7000,          // edit "Raster [cm]"
  IDC_BAFFLE_EXAMPLE_2 = 7001,
  IDC_BAFFLE_EXAMPLE_1 = 7003,
  IDC_BAFFLE_SHOW_PHASE = 7004,
  IDC_BAFFLE_DIPOLE = 7006,
  IDC_BAFFLE_PISTON_LIST = 7008,
  IDC_BAFFLE_MOVE = 7009,
  IDC_BAFFLE_EDGE_LEGEND = 7010,
  IDC_BAFFLE_CANVAS = 7011,
  IDC_BAFFLE_CLEAR = 7012,
  IDC_BAFFLE_INSERT_AFTER = 7013,    // edit beside "Insert After N"
  IDC_BAFFLE_MIKE_BAR = 7014,
  IDC_BAFFLE_MIKE_DISTANCE = 7015,
  IDC_BAFFLE_DIRECTIVITY = 7017,
  IDC_BAFFLE_SQUARE = 7018,
  IDC_BAFFLE_BEVEL = 7019,
  IDC_BAFFLE_ROUND = 7020,
  IDC_BAFFLE_BEVEL_A = 7021,
  IDC_BAFFLE_BEVEL_B = 7022,
  IDC_BAFFLE_ROUND_R = 7023,
  IDC_BAFFLE_ADD = 7025,
  IDC_BAFFLE_INSERT = 7026,
  IDC_BAFFLE_DELETE = 7027,
  IDC_BAFFLE_PLOT = 7028,
  IDC_BAFFLE_DIAMETER = 7029,
  IDC_BAFFLE_TWO_DRIVERS = 7030,
};

extern const Dialog_Template diffraction_calculator_template;  // "DiffractionCalculator"
