#pragma once
// Control ids of the element dialogs ("EnterInputPort", "EnterOutputPort", "EnterBehringer")
// and of the copy-speaker and plot-control dialogs ("Quillon_Copy_Speaker",
// "Quillon_Plots"). The templates, the procedures and their tests all use these names.
// Done and Cancel are IDOK (1) and IDCANCEL (2).
#include "platform/dialog_template.h"

extern const Dialog_Template enter_input_port_template;   // "EnterInputPort"
extern const Dialog_Template enter_output_port_template;  // "EnterOutputPort"
extern const Dialog_Template enter_behringer_template;    // "EnterBehringer"
extern const Dialog_Template copy_speaker_template;       // "Quillon_Copy_Speaker"
extern const Dialog_Template plot_control_template;       // "Quillon_Plots"

// Both port dialogs.
enum : int {
  ID_PORT_LABEL = 10,
  ID_PORT_NODE = 20,   // "[Node %.0f]"
  ID_PORT_EDIT = 1020,
};

// "EnterOutputPort".
enum : int {
  ID_DRIVER_PATH = 1600,
  ID_DRIVER_BROWSE = 1601,
  ID_DRIVER_F1 = 1602,
  ID_DRIVER_F2 = 1603,
  ID_DRIVER_CLEAR = 1607,
  ID_DRIVER_PLOT = 1610,
  ID_DRIVER_DELAY = 1518,
  ID_DRIVER_DELAY_DISTANCE = 800,
  ID_DRIVER_CABS = 1516,
  ID_DRIVER_CABS_DISTANCE = 900,
  ID_DRIVER_REVERSE = 1022,
  ID_DRIVER_GAIN = 1615,
};

// "EnterBehringer".
enum : int {
  ID_FILTER_CONFIGURATION = 1512,
  ID_FILTER_TYPE = 1509,
  ID_FILTER_FREQUENCY = 1506,
  ID_FILTER_GAIN = 1515,
  ID_FILTER_Q_R = 1517,
  ID_FILTER_BYPASS = 1053,
};

// "Quillon_Copy_Speaker": row r (0..8) has its source box at ID_COPY_SOURCE + r and its
// target box at ID_COPY_TARGET + r.
inline constexpr int COPY_SPEAKER_ROWS = 9;
enum : int {
  ID_COPY_SOURCE = 4950,
  ID_COPY_TARGET = 4960,
};

// "Quillon_Plots": the box of each plot family, in family order (records/design_curves.h).
enum : int {
  ID_PLOT_FILTER_SPL = 4801,
  ID_PLOT_DRIVER_SPL = 4800,
  ID_PLOT_HBT_SPL = 4802,
  ID_PLOT_FINAL_SPL = 4803,
  ID_PLOT_FILTER_PHASE = 4806,
  ID_PLOT_DRIVER_PHASE = 4805,
  ID_PLOT_HBT_PHASE = 4807,
  ID_PLOT_FINAL_PHASE = 4808,
  ID_PLOT_SYSTEM_SPL = 4804,
  ID_PLOT_SYSTEM_PHASE = 4809,
  ID_PLOT_HBT_FILTER_SPL = 4811,
  ID_PLOT_HBT_FILTER_PHASE = 4812,
};
inline constexpr int PLOT_FAMILY_BOXES[12] = {
    ID_PLOT_FILTER_SPL,   ID_PLOT_DRIVER_SPL,   ID_PLOT_HBT_SPL,        ID_PLOT_FINAL_SPL,
    ID_PLOT_FILTER_PHASE, ID_PLOT_DRIVER_PHASE, ID_PLOT_HBT_PHASE,      ID_PLOT_FINAL_PHASE,
    ID_PLOT_SYSTEM_SPL,   ID_PLOT_SYSTEM_PHASE, ID_PLOT_HBT_FILTER_SPL, ID_PLOT_HBT_FILTER_PHASE,
};
