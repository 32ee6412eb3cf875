#pragma once
// The modal dialog "ExportImpulseResponse" ("Optimize / Export Impulse Response"): inspects
// the impulse response FIR synthesis makes for one output port, sweeps the 49 candidate IR
// window lengths into the SPL window, stores a chosen length and type in the port's
// Output_Window of the project, and saves the impulse response. The frame runs it while no
// audio runs and both impulse-response windows are open. UI thread only.
#include "platform/dialog_template.h"
#include "platform/messages.h"

// Control ids of the template.
enum : int {
  ID_IR_LABEL = 10,            // the three numbered labels without a role of their own
  ID_IR_WINDOW_LABEL = 20,
  ID_IR_SUMMARY_LABEL = 30,
  ID_IR_TIME_TEXT = 60,
  ID_IR_GAIN_TEXT = 70,
  ID_IR_HIDE_LABEL = 80,
  ID_IR_WINDOW_CAPTION = 90,
  ID_IR_GROUP = 100,
  ID_IR_SAMPLES_LABEL = 110,
  ID_IR_DONE = 2,
  ID_IR_SAVE = 6500,
  ID_IR_FORMAT_LIST = 6501,
  ID_IR_TRANSFER_LIST = 6502,
  ID_IR_OPTIMIZE = 6503,
  ID_IR_CLEAR = 6504,
  ID_IR_WINDOW_LIST = 6505,
  ID_IR_OPT_LIST = 6506,
  ID_IR_TIME_SCROLL = 6510,
  ID_IR_GAIN_SCROLL = 6511,
  ID_IR_LONGER_FFT = 6512,
  ID_IR_SUMMARY_LIST = 6513,
  ID_IR_REFERENCE_SPL = 6514,
  ID_IR_HIDE_PHASE_LIST = 6515,
  ID_IR_METHOD_1 = 6516,
  ID_IR_METHOD_2 = 6517,
  ID_IR_TEMPORAL_MASK = 6518,
  ID_IR_MINIMUM_PHASE = 6519,
  ID_IR_CONVOLVE_DRIVER = 6520,
  ID_IR_LOG_SCALE = 6521,
  ID_IR_FROM_MLS = 6522,
  ID_IR_FINE_TIME = 6523,
  ID_IR_OFFSET_EDIT = 6524,
  ID_IR_SUM = 6525,
  ID_IR_SECOND_LIST = 6526,
};

extern const Dialog_Template export_impulse_response_template;  // "ExportImpulseResponse"

LResult Export_Impulse_Response_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                            LParam lparam);

// Text storage of the Opt and summary list entries.
inline constexpr int OPT_TEXT_SIZE = 64;
inline constexpr int SUMMARY_TEXT_SIZE = 128;
extern char opt_texts[49][OPT_TEXT_SIZE];
extern char ir_summary_texts[16][SUMMARY_TEXT_SIZE];

// ir_time_scale the dialog starts with for a block-size index and "SPL Only EQ".
int Initial_IR_Time_Scale(int buffer_size_index, bool spl_only);
// The summary line of output port - 1 `c` from the project's settings.
void Format_IR_Summary(char* text, int size, int c);
// The IR1 + IR2 advance read from its text: leading blanks and a sign, then digits; 0 when
// there are none.
long long Parse_IR_Offset(const char* text);

// Runs the dialog from the frame: closes the settings and tool windows, opens both
// impulse-response windows afresh, runs the dialog with modal_dialog_open set, then
// closes both windows.
void Run_Export_Impulse_Response(Window frame);
