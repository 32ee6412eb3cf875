/*
 * Loads a driver file into one element of the working copy, clears an element back to a flat
 * response, and looks up the largest delay for a sampling rate and buffer size. A load reads the
 * file into the shared driver_load_buffer, checks it against the project's settings, and only then
 * changes the element. It leaves the correction spectrum alone, whereas clearing makes that flat
 * too.
 */
#include "design/driver_element_load.h"

#include <cstdio>

#include "design/element_dialogs.h"
#include "records/channel_record.h"
#include "records/decimal_text.h"
#include "records/driver_record.h"
#include "records/message_boxes.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/record_text.h"
#include "records/record_transfer.h"
#include "records/shared_buffers.h"
#include "design/channel_store.h"

namespace {

constexpr char kUnopened[] = "Unable to Open This Driver File";
constexpr char kNotRecognised[] = "This File Is Not Recognized As TQ9 File";

bool Valid_Element(int element) { return work_channel && element >= 0 && element < MAX_ELEMENTS; }

// Writes pairs of real and imaginary parts, so the array must hold 2 * bins floats.
void Set_Flat(float* interleaved, int bins) {
  for (int k = 0; k < bins; ++k) {
    interleaved[2 * k] = 1.0f;
    interleaved[2 * k + 1] = 0.0f;
  }
}

// The box of a file made for other settings; true when it matches.
bool Matches_Project(Window owner, const Driver_Record& file) {
  char text[160];
  // Without a project the rate counts as 0, so a file with any other rate is refused.
  const int project_sampling = pr_file ? pr_file->TQ_Sampling : 0;
  if (file.dr.Sampling != project_sampling) {
    std::snprintf(text, sizeof text, "TQ_Driver_Data->dr.Sampling = %d, pr_file->TQ_Sampling = %d ",
                  file.dr.Sampling, project_sampling);
    Show_Warning(owner, text, "This File Was Sampled at Different Frequency");
    return false;
  }
  // Reached only when the sampling rates agree, so a file that differs in both shows one box.
  if (file.dr.Buffer_Size != TQ_Buffer_Size) {
    std::snprintf(text, sizeof text, "TQ_Driver_Data->dr.Buffer_Size = %d, TQ_Buffer_Size = %d ",
                  file.dr.Buffer_Size, TQ_Buffer_Size);
    Show_Warning(owner, text, "This File Has Different Buffer Size");
    return false;
  }
  return true;
}

}  // namespace

bool Load_Driver_Into_Element(Window owner, int element, const char* path, const char* title) {
  if (!Valid_Element(element)) return false;
  // A missing buffer is reported through the same path as a failed read.
  const File_Result read = driver_load_buffer
                               ? Read_File_Exact(path, driver_load_buffer, DRIVER_FILE_SIZE)
                               : File_Result::io_error;
  if (!Report_Record_Read(owner, path, read, kUnopened, kNotRecognised)) return false;
  const Driver_Record& file = *driver_load_buffer;
  // A refused file leaves the element as it was: its old response and title still belong
  // together.
  if (!Matches_Project(owner, file)) return false;
  Driver_Response& response = work_channel->Responses[element];
  for (int k = 0; k < SPECTRUM_BINS; ++k) {
    response.re[k] = file.Lin_HBT_Re[k];
    response.im[k] = file.Lin_HBT_Im[k];
  }
  // The file holds the efficiency as text, while the element keeps it as a number.
  response.Driver_Efficiency = static_cast<float>(Decimal_Text_Double(file.Efficiency));
  Copy_Text_Field(work_channel->Driver_Paths[element], path);
  Copy_Text_Field(work_channel->Driver_Titles[element], title);
  return true;
}

void Clear_Loaded_Driver(int element) {
  if (!Valid_Element(element)) return;
  Driver_Response& response = work_channel->Responses[element];
  for (int k = 0; k < SPECTRUM_BINS; ++k) {
    response.re[k] = 1.0f;
    response.im[k] = 0.0f;
  }
  // This array is shared by all elements, so clearing one also wipes a result computed for
  // another.
  if (work_spectrum) Set_Flat(work_spectrum, SPECTRUM_BINS);
  Set_Flat(work_channel->Correction_Spectra[element], SPECTRUM_BINS);
  work_channel->Driver_Titles[element][0] = '\0';
  work_channel->Driver_Paths[element][0] = '\0';
  // This path is a global outside the element, and it is emptied whichever element is cleared.
  driver_browse_path[0] = '\0';
}

Cabs_Delay_Limit Maximum_CABS_Delay(int sampling_rate, int buffer_size_index) {
  struct Row {
    int rate;
    Cabs_Delay_Limit limits[4];
  };
  static constexpr Row kRows[] = {
      {44100,
       {{44.0f, "WARNING! Maximum Delay is 44.0ms"},
        {88.0f, "WARNING! Maximum Delay is 88.0ms"},
        {176.0f, "WARNING! Maximum Delay is 176.0ms"},
        {0.0f, nullptr}}},
      {48000,
       {{41.0f, "WARNING! Maximum Delay is 41.0ms"},
        {84.0f, "WARNING! Maximum Delay is 84.0ms"},
        {168.0f, "WARNING! Maximum Delay is 168.0ms"},
        {0.0f, nullptr}}},
      {96000,
       {{0.0f, nullptr},
        {41.0f, "WARNING! Maximum Delay is 41.0ms"},
        {84.0f, "WARNING! Maximum Delay is 84.0ms"},
        {168.0f, "WARNING! Maximum Delay is 168.0ms"}}},
  };
  // Checked before the table is searched, because the index goes straight into a four-entry array.
  if (buffer_size_index < 0 || buffer_size_index > 3) return {0.0f, nullptr};
  for (const Row& row : kRows)
    if (row.rate == sampling_rate) return row.limits[buffer_size_index];
  return {0.0f, nullptr};
}
