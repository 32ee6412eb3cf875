#pragma once
// SPL/phase text files (.TRG, .TXT): one line per analysis bin in bin order, no header,
// "frequency    level    phase  " and CR LF, each number with two decimals ('.' always).
// Writers: the driver's measured response and the chosen calibration copy of the driver
// record. Readers: a microphone curve into mike_cal, a preamplifier curve into preamp_cal.
// Every file is written whole to a temporary file and renamed, so a failed export leaves the
// old file; a reader checks the whole file before it touches the curve, so a bad file
// changes nothing. UI thread only.
#include <cstddef>
#include <string>

#include "records/shared_buffers.h"
#include "platform/modal_dialogs.h"

inline constexpr std::size_t SPL_PHASE_TITLE_SIZE = 256;   // the export's title buffer
inline constexpr std::size_t CURVE_FILE_BUFFER_SIZE = 2048;  // path and title buffers

// The file dialog requests, filled before every use.
extern File_Dialog_Request spl_phase_file_dialog;
extern File_Dialog_Request mike_curve_file_dialog;
extern File_Dialog_Request preamp_curve_file_dialog;
void Init_SPL_Phase_Save_Dialog(Window owner);
void Init_Mike_Curve_Dialog(Window owner);
void Init_Preamp_Curve_Dialog(Window owner);

// The choosers run their dialog on the caller's buffers (path 2048 bytes; title 256 for the
// export choosers, 2048 for the curve choosers; the path offered is the buffer's content)
// and on OK call the writer or reader. Their callers go on whatever happened.
void Choose_SPL_Phase_Export_File(Window owner, char* path_buffer, char* title_buffer);
void Choose_Calibration_Export_File(Window owner, char* path_buffer, char* title_buffer);
void Choose_Mike_Curve_File(Window owner, char* path_buffer, char* title_buffer);
void Choose_Preamp_Curve_File(Window owner, char* path_buffer, char* title_buffer);

// 1 written, 0 not (a warning box, caption "TQ Message", says why).
// The response export writes the driver record's measured Lin_SPL (dB) and Lin_Phase
// (degrees) as they stand, so reading it back gives the same curve.
int Write_SPL_Phase_File(Window owner, const std::string& path);
// Writes Mike_Calibration when only use_mike_cal is 1, Preamp_Calibration when only
// use_preamp_cal is 1; with neither or both it asks for one and writes nothing.
int Write_Calibration_File(Window owner, const std::string& path);

// 1 read, 0 not (a warning box says why; the curve is unchanged).
int Read_Mike_Curve_File(Window owner, const std::string& path);
int Read_Preamp_Curve_File(Window owner, const std::string& path);

// --- The format itself (also for tests and other exporters) ---

// One line: "%.2f    %.2f    %.2f  " then CR LF.
void Append_SPL_Phase_Line(std::string& out, double frequency, double level, double phase);

// The whole text of 131,072 lines, bin frequencies from bin_freq_grid.
std::string SPL_Phase_Text(const float* levels, const float* phases, std::size_t stride);

// Parses a whole file into `curve` (FFT_BINS points): each line holding numbers must hold
// exactly three (frequency, level, phase; the frequency is not used, line k is bin k), with
// exponents in either case; comment and header lines (text_lines.h) and lines without number
// characters are skipped; lines end at LF with or without CR; the first FFT_BINS records count. Phases
// beyond +-180 become +-179.9, the last point repeats the one before, and the levels are
// shifted to 0 dB at the first bin above 1000 Hz. Returns an empty text on success, else
// the reason (and `curve` is unspecified: parse into scratch).
std::string Parse_SPL_Phase_Text(const char* data, std::size_t length,
                                 std::size_t longest_number, Level_Phase_Point* curve);
