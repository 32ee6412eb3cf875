#pragma once
// The load and save steps that the project, driver, preferences and playlist files share:
// the open and save commands, the whole-record read into scratch memory, and the message
// box that each failed transfer shows.
#include <cstddef>
#include <functional>

#include "records/safe_file_io.h"
#include "platform/cursors.h"
#include "platform/window_types.h"

struct File_Dialog_Request;

// The wait cursor for the whole of a long read or write, put back however it ends.
class Wait_Cursor {
 public:
  Wait_Cursor() : previous_(Set_Cursor(Cursor_Kind::Wait)) {}
  ~Wait_Cursor() { Set_Cursor(previous_); }
  Wait_Cursor(const Wait_Cursor&) = delete;
  Wait_Cursor& operator=(const Wait_Cursor&) = delete;

 private:
  Cursor_Kind previous_;
};

// A file's transfer function: 1 when done, else 0 (its box shown).
using Record_Transfer = int (*)(Window owner, const char* path);

// Runs the open dialog of `dialog` (owned by `owner`, offering to create the file) or, with
// `save`, the save dialog (asking before overwriting) on the caller's path and title buffers
// and hands the chosen path to `transfer`. Returns 0 when cancelled, else what it returns.
int Run_Record_File_Command(const File_Dialog_Request& dialog, Window owner, bool save,
                            char* file_buffer, char* title_buffer, Record_Transfer transfer);

// Shows the box of a read that did not succeed and returns false; true for ok. A file that
// cannot be opened shows `unopened_text`, one of the wrong size `wrong_size_text` (either
// null: the path); a failing read names the path.
bool Report_Record_Read(Window owner, const char* path, File_Result result,
                        const char* unopened_text, const char* wrong_size_text);
// The same for a save: the path when the file cannot be created, otherwise that the old
// file is kept. Returns 1 for ok, else 0.
int Report_Record_Save(Window owner, const char* path, File_Result result);

// Reads `path`, whose size must be exactly `size`, into fresh scratch memory; only once all
// of it has arrived does `copy_in` get the scratch image. Failures show their box
// (`wrong_size_text` for a file of another size) and change nothing. With `wait_cursor`
// the read and the copy run under the wait cursor, and any box comes after it. Returns ok
// when copied in; no scratch memory counts as io_error.
File_Result Load_Exact_Record(Window owner, const char* path, std::size_t size,
                      const char* wrong_size_text, bool wait_cursor,
                      const std::function<void(void* scratch)>& copy_in);
