/*
 * Runs the record open and save commands, loads fixed-size records and turns file results into
 * message boxes. A command passes the path picked in the dialog to the caller's transfer function.
 * A load reads into scratch memory, hands the complete image to a callback, then reports the
 * result.
 */
#include "records/record_transfer.h"

#include <optional>
#include <string>

#include "records/record_file_dialog.h"

int Run_Record_File_Command(const File_Dialog_Request& dialog, Window owner, bool save,
                            char* file_buffer, char* title_buffer, Record_Transfer transfer) {
  File_Dialog_Request request = dialog;
  request.owner = owner;
  if (save)
    request.prompt_overwrite = true;
  else
    request.prompt_create = true;
  // Cancelling gives 0, the same value as a failed transfer, so callers cannot tell the two apart.
  if (!Run_Record_File_Dialog(request, save, file_buffer, title_buffer)) return 0;
  return transfer(owner, file_buffer);
}

bool Report_Record_Read(Window owner, const char* path, File_Result result,
                        const char* unopened_text, const char* wrong_size_text) {
  switch (result) {
    case File_Result::ok:
      return true;
    case File_Result::cannot_open:
      Show_Warning(owner, unopened_text ? unopened_text : path);
      return false;
    case File_Result::wrong_size:
      Show_Warning(owner, wrong_size_text ? wrong_size_text : path);
      return false;
    case File_Result::io_error:
      Show_Warning(owner, Read_Failure_Text(path));
      return false;
    case File_Result::too_large:
      Show_Warning(owner, Too_Large_Text(path));
      return false;
  }
  return false;
}

int Report_Record_Save(Window owner, const char* path, File_Result result) {
  switch (result) {
    case File_Result::ok:
      return 1;
    case File_Result::cannot_open:
      // The reason is kept per thread and cleared by the next save's Begin, so report on the
      // saving thread before another save starts.
      Show_Warning(owner, With_Write_Failure_Reason(path));
      return 0;
    case File_Result::wrong_size:
    case File_Result::io_error:
    case File_Result::too_large:
      Show_Warning(owner, With_Write_Failure_Reason(Save_Failure_Text(path)));
      return 0;
  }
  return 0;
}

File_Result Load_Exact_Record(Window owner, const char* path, std::size_t size,
                              const char* wrong_size_text, bool wait_cursor,
                              const std::function<void(void* scratch)>& copy_in) {
  // A null path returns without a box.
  if (path == nullptr) return File_Result::cannot_open;
  Scratch_Memory scratch(size);
  if (!scratch) {
    Show_Warning(owner, std::string(path) + "\n\nNot enough memory to read the file.");
    // Returns directly because Report_Record_Read would show a second box.
    return File_Result::io_error;
  }
  File_Result result;
  {
    std::optional<Wait_Cursor> wait;
    if (wait_cursor) wait.emplace();
    // With size 100, a file that grows to 101 bytes during the read gives wrong_size, and copy_in
    // is not called.
    result = Read_File_Exact(path, scratch.data(), size);
    if (result == File_Result::ok) copy_in(scratch.data());
  }
  Report_Record_Read(owner, path, result, nullptr, wrong_size_text);
  return result;
}
