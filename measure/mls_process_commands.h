#pragma once
// The processing page's commands: five complex buffers, the master buffer (MB) and the
// phase-difference pair in mls_process_curves, combined with each other and with the driver
// record's measured response. A buffer holds re + j im = 10^((SPL - 90)/20) e^(j phase) per bin of
// bin_freq_grid. Destination 0 is the driver record (Lin_SPL, Lin_Phase), 1..5 the buffers and 6
// the master buffer.
//
// Each command reads its operands from the page's texts, changes the shared buffers and returns
// what the window must still do; a refusal returns its box and changes nothing. UI thread only.
#include <cstddef>
#include <functional>

#include "records/message_boxes.h"
#include "records/shared_buffers.h"

inline constexpr int PROCESS_MASTER = 6;
inline constexpr int SIGN_FLAG_COUNT = 10;

// Pairs (plus, minus) per buffer; not saved.
extern int buffer_sign_flags[SIGN_FLAG_COUNT];
// The phase-difference sources, kept for the run only (the other operand texts are saved with the
// preferences, records/record_settings.h).
inline constexpr std::size_t PHASE_SOURCE_TEXT_SIZE = 5;
extern char phase_source_1_text[PHASE_SOURCE_TEXT_SIZE];
extern char phase_source_2_text[PHASE_SOURCE_TEXT_SIZE];

struct Process_Outcome {
  Box_Message refusal;      // not empty: refused, nothing changed
  bool thumbnails = false;  // the thumbnails follow the repaint
  int shown_buffer = 0;     // 1..5: that buffer was made visible (its box is to be checked)
};

// True once all 18 curves and the driver record exist (from start-up on); the page does nothing
// with the buffers before.
bool Process_Buffers_Allocated();

// Real and imaginary curve of destination d (1..6).
Curve_Buffer& Process_Real(int d);
Curve_Buffer& Process_Imaginary(int d);

// The measured level and phase curves Calculate SPL wrote last (slots 0 and 10 before any).
Curve_Buffer* Measured_Level_Curve();
Curve_Buffer* Measured_Phase_Curve();
// Those two curves := Lin_SPL - 90 and Lin_Phase, after every change of the driver record.
void Refresh_Measured_Slot();

// Clicking sign box `index` (0..9): on turns the other box of its buffer off.
void Click_Sign_Box(int index);
// The sign of buffer k (1..5): plus - minus.
int Buffer_Sign(int k);

Process_Outcome Load_Driver_Into_Buffer(int k);  // "SPL -> Buffer k"
Process_Outcome Clear_Process_Buffer(int k);     // "Clear Buffer k"
Process_Outcome Sum_Buffers_Into_Master();       // "Execute Above -> Master Buffer"
Process_Outcome Merge_Buffers_Into_Master();     // "Merge B"
Process_Outcome Add_Level_To_Destination();      // "Add " dB
Process_Outcome Add_Delay_To_Destination();      // "Add" ms delay
Process_Outcome Copy_Master_Buffer();            // "Copy Master Buffer To "
Process_Outcome Show_Phase_Difference();         // "Show Phase Difference"
Process_Outcome Clear_Process_Screen();          // "Clear Screen"

// Replaces every bin's pair of destination d (Lin_SPL / Lin_Phase for 0, re / im else) by what
// f(bin, first, second) makes of it, on all cores; when a value would not be finite, refuses with
// "Result Out Of Range" and changes nothing. f must touch its own bin only.
Box_Message Change_Destination_Bins(int d,
                                    const std::function<void(int, float&, float&)>& f);

// Log_SPL / Log_Phase from Lin_SPL / Lin_Phase: each log point takes the highest bin below it, and
// the gaps are filled linearly.
void Rebuild_Driver_Log_Arrays();

// Operands: an integer, or a float where a text reading inf or nan counts as 0.
int Operand_Index(const char* text, std::size_t width);
float Operand_Value(const char* text, std::size_t width);
