#include "records/project_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "records/engine_globals.h"
#include "records/record_file_dialog.h"
#include "records/record_settings.h"
#include "records/record_text.h"
#include "records/record_transfer.h"
#include "records/safe_file_io.h"
#include "records/shared_buffers.h"
#include "records/ir_export_settings.h"

File_Dialog_Request project_file_dialog;

namespace {

constexpr const char* kNotRecognized = "This Project File is NOT Recognized";
// Impulse-response export floats cleared by a project load.
constexpr std::size_t kExportFloatsCleared = 262144;

constexpr const char* kDefaultPortTexts[PORT_TEXT_COUNT] = {
    "3", "4", "5", "6", "7", "8", "9", "10", "1", "2",
    "1", "2", "0", "0", "0", "0", "0", "0", "0", "0",
};

template <std::size_t N>
void Zero(std::uint8_t (&bytes)[N]) {
  std::memset(bytes, 0, N);
}

void Clamp(std::int32_t& value, std::int32_t lo, std::int32_t hi) {
  value = std::clamp(value, lo, hi);
}

// The live settings a project carries, into the record (both a save and the defaults take
// them as they stand), with the reserved words between them cleared.
void Store_Live_Settings(Project_Record& r) {
  r.IR_Method() = ir_method;
  r.Bass_Mode = bass_mode;
  r.Capture_24_Bit = capture_24_bit;
  r.Buffer_Size_Index = TQ_Buffer_Size;
  r.Output_Layout = output_layout;
  r.Input_Layout = input_layout;
  r.Wide_Window = wide_window;
  r.Capture_Device = capture_device_index;
  Zero(r.Reserved_5308);
  r.Render_Device = render_device_index;
  r.Spare_Setting = spare_setting;
  Zero(r.Reserved_5344);
}

}  // namespace

void Init_Project_File_Dialog(Window owner) {
  project_file_dialog = File_Dialog_Request{};
  project_file_dialog.owner = owner;
  project_file_dialog.filter = {{"Project Files (*.HIF)", "*.hif"}};
  project_file_dialog.default_extension = "hif";
}

int Open_Project_File(Window owner, char* file_buffer, char* title_buffer) {
  return Run_Record_File_Command(project_file_dialog, owner, /*save=*/false, file_buffer,
                                 title_buffer, &Load_Project_File);
}

int Save_Project_File_As(Window owner, char* file_buffer, char* title_buffer) {
  return Run_Record_File_Command(project_file_dialog, owner, /*save=*/true, file_buffer,
                                 title_buffer, &Store_Project_File);
}

int Read_Project_Image(Window owner, const char* path) {
  if (pr_file == nullptr) return 0;
  // The whole image arrives in scratch memory first, so a refused or broken read leaves the
  // project in memory exactly as it was.
  const auto copy_in = [](void* scratch) {
    std::memcpy(static_cast<void*>(pr_file), scratch, PROJECT_FILE_SIZE);
  };
  const File_Result result = Load_Exact_Record(owner, path, PROJECT_FILE_SIZE, kNotRecognized,
                                               /*wait_cursor=*/true, copy_in);
  return result == File_Result::ok ? 1 : 0;
}

int Load_Project_File(Window owner, const char* path) {
  if (!Read_Project_Image(owner, path)) return 0;
  Wait_Cursor wait;
  Unpack_Project_Record();
  return 1;
}

void Sanitise_Project_Settings(Project_Record& r) {
  Clamp(r.TQ_Sampling, 0, SAMPLING_INDEX_COUNT - 1);
  Clamp(r.Configuration_Type, 0, CONFIGURATION_TYPE_COUNT - 1);
  Clamp(r.Master_Volume, 0, MASTER_VOLUME_MAX);
  Clamp(r.Bass_Mode, 0, BASS_MODE_COUNT - 1);
  Clamp(r.Input_Layout, 0, INPUT_LAYOUT_COUNT - 1);
  Clamp(r.Output_Layout, 0, OUTPUT_LAYOUT_COUNT - 1);
  Clamp(r.Capture_24_Bit, 0, 1);
  // The endpoint lists check the upper end against the devices actually present.
  r.Capture_Device = std::max(r.Capture_Device, 0);
  r.Render_Device = std::max(r.Render_Device, 0);
  Clamp(r.Buffer_Size_Index, 0, BUFFER_SIZE_INDEX_COUNT - 1);
  Clamp(r.Output_Queue, 0, OUTPUT_QUEUE_MAX);
  Clamp(r.IR_Method(), 0, IR_METHOD_COUNT - 1);
  // Only the entries of ports 1..16 are read as windows; entry 17 carries IR_Method.
  for (int port = 0; port < OUTPUT_WINDOW_PORTS; ++port) {
    Output_Window& w = r.Output_Windows[port];
    if (w.IR_Window_Length < 0 || w.IR_Window_Length > MAX_IR_WINDOW_LENGTH)
      w.IR_Window_Length = DEFAULT_IR_WINDOW_LENGTH;
    if (w.IR_Window_Type < 0 || w.IR_Window_Type >= IR_WINDOW_TYPE_COUNT)
      w.IR_Window_Type = DEFAULT_IR_WINDOW_TYPE;
  }
  Terminate_Field(r.Project_Path);
  Terminate_Fields(r.Port_Texts);
  // A level below 0.1 is the stored sign of an unset gain (the double constant, as always);
  // a non-finite one would reach every output sample.
  if (!std::isfinite(r.BBM_Gain) || r.BBM_Gain < 0.1) r.BBM_Gain = DEFAULT_BBM_GAIN;
}

void Unpack_Project_Record() {
  if (pr_file == nullptr) return;
  Project_Record& r = *pr_file;
  Sanitise_Project_Settings(r);
  for (int k = 0; k < CHANNEL_COUNT; ++k)
    if (channel_records[k] != nullptr)
      std::memcpy(static_cast<void*>(channel_records[k]), &r.Channel_Blocks[k],
                  sizeof(Channel_Record));
  bass_mode = r.Bass_Mode;
  TQ_Buffer_Size = r.Buffer_Size_Index;
  for (float* buffer : ir_export_buffers)
    if (buffer != nullptr) std::fill_n(buffer, kExportFloatsCleared, 0.0f);
  ir_method = r.IR_Method();
  output_layout = r.Output_Layout;
  input_layout = r.Input_Layout;
  wide_window = r.Wide_Window;
  capture_24_bit = r.Capture_24_Bit;
  capture_device_index = r.Capture_Device;
  render_device_index = r.Render_Device;
  spare_setting = r.Spare_Setting;
}

int Store_Project_File(Window owner, const char* path) {
  if (pr_file == nullptr || path == nullptr) return 0;
  std::optional<Wait_Cursor> wait(std::in_place);
  Project_Record& r = *pr_file;
  for (int k = 0; k < CHANNEL_COUNT; ++k)
    if (channel_records[k] != nullptr)
      std::memcpy(static_cast<void*>(&r.Channel_Blocks[k]), channel_records[k],
                  sizeof(Channel_Record));
  Store_Live_Settings(r);
  const File_Result result = Write_File_Atomically(path, pr_file, PROJECT_FILE_SIZE);
  wait.reset();  // the box, if any, comes after the cursor is back
  return Report_Record_Save(owner, path, result);
}

void Default_Project_Settings(Project_Record& r) {
  Zero(r.Reserved_5228);
  r.TQ_Sampling = 1;
  r.Reserved_5248 = 0;
  r.Configuration_Type = 0;
  r.Reserved_5256 = 1;
  r.Master_Volume = 9;
  r.Phase_Mode = 0;
  r.SPL_Only_EQ = 0;
  Store_Live_Settings(r);
  for (int i = 0; i < PORT_TEXT_COUNT; ++i) Copy_Text_Field(r.Port_Texts[i], kDefaultPortTexts[i]);
  r.Render_Timing = 0;
  r.Output_Queue = 0;
  r.Capture_Timing = 0;
  Zero(r.Reserved_5784);
  r.BBM_Gain = DEFAULT_BBM_GAIN;
  Zero(r.Reserved_5812);
  for (Output_Window& w : r.Output_Windows) {
    w.IR_Window_Length = DEFAULT_IR_WINDOW_LENGTH;
    w.IR_Window_Type = DEFAULT_IR_WINDOW_TYPE;
  }
  r.IR_Method() = ir_method;  // the window loop above also filled the entry that holds it
}
