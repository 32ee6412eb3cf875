#pragma once
// Writes the impulse response of an output port, as the IR painters last synthesised it, to a
// text file (two formats) or a 24-bit PCM WAV file (three formats). UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/modal_dialogs.h"
#include "platform/window_types.h"

inline constexpr double WAV_SAMPLE_SCALE = 8388000.0;
inline constexpr long long WAV_SAMPLE_LIMIT = 8388500;
inline constexpr int IR_SAVE_PATH_SIZE = 2048;
inline constexpr int IR_SAVE_TITLE_SIZE = 256;

// The save dialog's request and its buffers; the buffers keep the last choice so the dialog
// offers it again.
extern File_Dialog_Request ir_save_dialog;
extern char ir_save_path[IR_SAVE_PATH_SIZE];
extern char ir_save_title[IR_SAVE_TITLE_SIZE];

// The branch a path selects: only its last three characters count, in either case.
enum class IR_File_Type { none, wav, text };
IR_File_Type IR_File_Type_Of(const std::string& path);

// Text formats 0 and 1: `count` lines of the real parts of `complex_samples` (interleaved
// re, im), each ended by CR LF, always with "." as decimal point. Other formats give "".
std::string Format_IR_Text(int format, const float* complex_samples, int count);

// Scaled 24-bit value of one sample, truncated toward zero (not yet limited).
long long WAV_Sample_Value(float sample);

// Whole WAV file image of formats 2..4 for `frames` frames taken from the interleaved complex
// buffers `left` and `right` (right is used by format 4 only). False, with `out` untouched,
// when a scaled sample lies beyond ±WAV_SAMPLE_LIMIT or the format is not a WAV format.
bool Build_IR_Wav(int format, const float* left, const float* right, int frames,
                  std::uint32_t samples_per_second, std::vector<std::uint8_t>& out);

void Init_IR_Save_Dialog(Window owner);
void Choose_IR_Save_File(Window owner, char* path_buffer, char* title_buffer);
// 1 when a file was written or there was nothing to write, 0 after a failure message.
int Write_Impulse_Response_File(Window owner, const char* path);
