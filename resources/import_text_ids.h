#pragma once
// Control ids of the measurement-text converter dialogs ("ImportImpBox", "ImportLmsBox"
// and the CLIO one; templates in dialog_templates.h).

// Control ids of the converter dialogs.
enum : int {
  ID_IMPORT_LENGTH = 9000,
  ID_IMPORT_FREQUENCY = 9001,
  ID_IMPORT_AMPLITUDE_TEXT = 9002,
  ID_IMPORT_PHASE_TEXT = 9003,
  ID_IMPORT_DELAY = 9005,
  ID_IMPORT_SCALE = 9006,
  ID_IMPORT_EFFICIENCY = 9007,
  ID_IMPORT_PRINT = 9008,
  ID_IMPORT_AMPLITUDE = 9009,
  ID_IMPORT_PREVIEW = 7050,
  ID_IMPORT_SKIP_LINES = 7051,
  ID_IMPORT_INCLUDE_FIRST = 7052,  // .. 7056, one per column
  ID_IMPORT_COLUMN_COUNT = 7057,
};
