/*
 * Exports response and calibration curves as text and reads calibration curves back, with the file
 * dialogs that lead to both. An export builds the whole text in memory and hands it to one atomic
 * write. An import loads the file, parses it into a scratch curve and copies that over the live
 * curve only when every check has passed. The dialog requests are shared globals: an Init function
 * sets the filters, and the choosers then refresh the owner before each run.
 */
#include "records/message_boxes.h"
#include "tools/spl_text_files.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/record_file_dialog.h"
#include "records/record_settings.h"
#include "records/record_text.h"
#include "records/safe_file_io.h"
#include "tools/spl_text_numbers.h"
#include "tools/spl_text_read_file.h"
#include "tools/text_lines.h"

File_Dialog_Request spl_phase_file_dialog;
File_Dialog_Request mike_curve_file_dialog;
File_Dialog_Request preamp_curve_file_dialog;

namespace {

// A longer run of number characters makes the reader refuse the file; the two curve kinds differ
// only in this limit and in their target.
constexpr std::size_t kMikeLongestNumber = 38;
constexpr std::size_t kPreampLongestNumber = 126;
constexpr std::size_t kLongestLine = 1024;

void Warn(Window owner, const std::string& text) { Show_Warning(owner, text); }

File_Dialog_Request Curve_Dialog(Window owner) {
  File_Dialog_Request request;
  request.owner = owner;
  request.filter = {{"Target Files (*.TRG)", "*.trg"},
                    {"Text Files (*.TXT)", "*.txt"},
                    {"All Files (*.*)", "*.*"}};
  request.prompt_create = true;
  return request;
}

// Both outcomes other than ok end in a warning box and 0; a file that cannot be opened is reported
// by its path, other failures by the save failure text.
int Write_Text(Window owner, const std::string& path, const std::string& text) {
  const File_Result result = Write_File_Atomically(path, text.data(), text.size());
  if (result == File_Result::ok) return 1;
  Warn(owner, With_Write_Failure_Reason(result == File_Result::cannot_open ? path : Save_Failure_Text(path)));
  return 0;
}

// Each step runs only while `problem` is still empty, so the first failure is the one reported.
// The target must have room for FFT_BINS points.
int Read_Curve_File(Window owner, const std::string& path, std::size_t longest_number,
                    Level_Phase_Point* target) {
  if (!target) return 0;  // the curves are not allocated: nowhere to read into
  std::vector<char> data;
  std::string problem = Read_Text_File(path, &data);
  if (problem == path) {  // could not be opened: the box shows the path alone
    Warn(owner, path);
    return 0;
  }
  std::unique_ptr<Level_Phase_Point[]> scratch;
  if (problem.empty()) {
    // The parser fills its output as it goes and may stop halfway, so it must not work on the live
    // curve.
    scratch.reset(new (std::nothrow) Level_Phase_Point[FFT_BINS]);
    if (!scratch) problem = "Not enough memory to read the curve.";
  }
  if (problem.empty())
    problem = Parse_SPL_Phase_Text(data.data(), data.size(), longest_number, scratch.get());
  if (!problem.empty()) {
    Warn(owner, path + "\n\n" + problem + "\nThe calibration curve is unchanged.");
    return 0;
  }
  std::memcpy(target, scratch.get(), sizeof(Level_Phase_Point) * FFT_BINS);
  return 1;
}

}  // namespace

// For example 1000, 90 and -45 give "1000.00    90.00    -45.00  " and CR LF, 30 characters, which
// is within the 40 per line that SPL_Phase_Text reserves.
void Append_SPL_Phase_Line(std::string& out, double frequency, double level, double phase) {
  Append_Fixed_2(out, frequency);
  out += "    ";
  Append_Fixed_2(out, level);
  out += "    ";
  Append_Fixed_2(out, phase);
  out += "  \r\n";
}

// The stride counts floats between neighbouring bins: 1 for separate level and phase arrays, 2
// where level and phase alternate in memory.
std::string SPL_Phase_Text(const float* levels, const float* phases, std::size_t stride) {
  std::string out;
  out.reserve(static_cast<std::size_t>(FFT_BINS) * 40);
  for (std::size_t k = 0; k < static_cast<std::size_t>(FFT_BINS); ++k)
    Append_SPL_Phase_Line(out, bin_freq_grid[k], levels[k * stride], phases[k * stride]);
  return out;
}

std::string Parse_SPL_Phase_Text(const char* data, std::size_t length,
                                 std::size_t longest_number, Level_Phase_Point* curve) {
  if (length == 0) return "The file is empty.";
  // A zero byte marks binary data, and also catches UTF-16 text, whose plain digits each carry
  // one.
  if (std::memchr(data, '\0', length)) return "The file is not a text file.";
  std::size_t records = 0;
  std::size_t line = 1;
  // Reading ends once FFT_BINS records are in, so later lines are not parsed. The line number
  // rises in the loop header, which keeps it right for skipped lines too.
  for (std::size_t at = 0; at < length && records < static_cast<std::size_t>(FFT_BINS); ++line) {
    const Text_Line text = Next_Text_Line(data, length, at);
    // Must come before the `continue` below, or a comment line would be read again forever.
    at = text.next;
    if (text.end - text.begin > kLongestLine) return "Line " + std::to_string(line) + " is too long.";
    // Column titles and remarks that other programs write around the numbers.
    if (Is_Comment_Line(data, text)) continue;
    float values[3] = {0, 0, 0};
    int count = 0;
    const std::string_view bad =
        Scan_Number_Line(data, text.begin, text.end, longest_number, values, 3, &count);
    if (!bad.empty())
      return "Line " + std::to_string(line) + ": \"" + std::string(bad.substr(0, 40)) +
             "\" is not a number.";
    // The scanner counts past the three values it stores, so a line with four numbers is refused
    // rather than cut short.
    if (count != 0 && count != 3)
      return "Line " + std::to_string(line) + " holds " + std::to_string(count) +
             " numbers instead of frequency, level and phase.";
    if (count == 3) {
      float phase = values[2];
      // Phases are clamped, not wrapped: 200 becomes 179.9, not -160. Exactly 180 or -180 stays as
      // it is.
      if (phase < -180.0f) phase = -179.9f;
      if (phase > 180.0f) phase = 179.9f;
      curve[records] = {values[1], phase};
      ++records;
    }
  }
  if (records < static_cast<std::size_t>(FFT_BINS))
    return "The file holds " + std::to_string(records) + " of the " +
           std::to_string(FFT_BINS) + " lines of a curve.";
  curve[FFT_BINS - 1] = curve[FFT_BINS - 2];
  for (int k = 0; k < FFT_BINS; ++k) {
    if (bin_freq_grid[k] > 1000.0f) {
      // Copied first because the loop below also changes curve[k]; reading it there would give 0
      // for the bins after k. With a reference of 92.5 dB, a bin at 95 becomes 2.5 and bin k
      // becomes 0.
      const float reference = curve[k].Level_dB;
      for (int j = 0; j < FFT_BINS; ++j) curve[j].Level_dB -= reference;
      break;
    }
  }
  return {};
}

void Init_SPL_Phase_Save_Dialog(Window owner) {
  spl_phase_file_dialog = File_Dialog_Request{};
  spl_phase_file_dialog.owner = owner;
  spl_phase_file_dialog.filter = {{"Export SPL/Phase (*.TRG)", "*.trg"},
                                  {"Export SPL/Phase (*.TXT)", "*.txt"},
                                  {"All Files (*.*)", "*.*"}};
  spl_phase_file_dialog.prompt_overwrite = true;
}

void Init_Mike_Curve_Dialog(Window owner) { mike_curve_file_dialog = Curve_Dialog(owner); }
void Init_Preamp_Curve_Dialog(Window owner) { preamp_curve_file_dialog = Curve_Dialog(owner); }

// The filters come from Init_SPL_Phase_Save_Dialog, which has to run beforehand. The writer's
// result is dropped, as it has already shown its own message.
void Choose_SPL_Phase_Export_File(Window owner, char* path_buffer, char* title_buffer) {
  spl_phase_file_dialog.owner = owner;
  spl_phase_file_dialog.prompt_overwrite = true;
  if (Run_Text_File_Dialog(spl_phase_file_dialog, true, path_buffer, SPL_PHASE_TITLE_SIZE, title_buffer))
    Write_SPL_Phase_File(owner, path_buffer);
}

// Shares its request, and so its filters, with the response export.
void Choose_Calibration_Export_File(Window owner, char* path_buffer, char* title_buffer) {
  spl_phase_file_dialog.owner = owner;
  spl_phase_file_dialog.prompt_overwrite = true;
  if (Run_Text_File_Dialog(spl_phase_file_dialog, true, path_buffer, SPL_PHASE_TITLE_SIZE, title_buffer))
    Write_Calibration_File(owner, path_buffer);
}

void Choose_Mike_Curve_File(Window owner, char* path_buffer, char* title_buffer) {
  mike_curve_file_dialog.owner = owner;
  if (Run_Text_File_Dialog(mike_curve_file_dialog, false, path_buffer, CURVE_FILE_BUFFER_SIZE,
                 title_buffer))
    Read_Mike_Curve_File(owner, path_buffer);
}

void Choose_Preamp_Curve_File(Window owner, char* path_buffer, char* title_buffer) {
  preamp_curve_file_dialog.owner = owner;
  if (Run_Text_File_Dialog(preamp_curve_file_dialog, false, path_buffer, CURVE_FILE_BUFFER_SIZE,
                 title_buffer))
    Read_Preamp_Curve_File(owner, path_buffer);
}

// Without a driver record it returns 0 and shows no box.
int Write_SPL_Phase_File(Window owner, const std::string& path) {
  if (!TQ_Driver_Data) return 0;
  return Write_Text(owner, path, SPL_Phase_Text(TQ_Driver_Data->Lin_SPL,
                                                TQ_Driver_Data->Lin_Phase, 1));
}

int Write_Calibration_File(Window owner, const std::string& path) {
  if (!TQ_Driver_Data) return 0;
  // Exactly one curve must be chosen; with neither there is nothing to write.
  if ((use_mike_cal == 1) == (use_preamp_cal == 1)) {
    Warn(owner, "Please Select Either Mike File Or Preamp File For Saving");
    return 0;
  }
  // Exactly one flag is 1 here, so the other branch can only mean the preamplifier curve.
  const Level_Phase_Point* source = use_mike_cal == 1 ? TQ_Driver_Data->Mike_Calibration
                                                      : TQ_Driver_Data->Preamp_Calibration;
  // Stride 2 relies on Level_Phase_Point being just two floats, level then phase; another field
  // would shift every value after the first point.
  return Write_Text(owner, path, SPL_Phase_Text(&source->Level_dB, &source->Phase_Deg, 2));
}

// Fills mike_cal, whereas Write_Calibration_File takes its curve from the driver record.
int Read_Mike_Curve_File(Window owner, const std::string& path) {
  return Read_Curve_File(owner, path, kMikeLongestNumber, mike_cal);
}

int Read_Preamp_Curve_File(Window owner, const std::string& path) {
  return Read_Curve_File(owner, path, kPreampLongestNumber, preamp_cal);
}
