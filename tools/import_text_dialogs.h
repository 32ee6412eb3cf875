#pragma once
// The three measurement-text import converters (IMP; LMS/LAUD; CLIO/MLSSA): their file
// dialogs, runners and converter dialogs. One converter serves all three; the per-kind
// names below are thin entry points. "Amplitude" overwrites the driver record's measured
// Log_SPL/Log_Phase and Lin_SPL/Lin_Phase only after the whole file has been checked, so a
// bad file or setting gives a message and changes nothing. UI thread only.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/messages.h"
#include "platform/modal_dialogs.h"
#include "resources/dialog_templates.h"
#include "resources/import_text_ids.h"

enum class Import_Kind { imp, lms, clio };

// The file dialog requests, filled before every use, and the file the open dialog holds.
extern File_Dialog_Request imp_file_dialog;
extern File_Dialog_Request lms_file_dialog;
extern File_Dialog_Request clio_file_dialog;
extern std::vector<char> imp_file_data;
extern std::vector<char> lms_file_data;
extern std::vector<char> clio_file_data;
extern long file_length;

void Init_Import_Dialog(Import_Kind kind, Window owner);
// The open dialog on the caller's 2,048-byte path and title buffers; 0 when cancelled,
// else the runner's result.
int Choose_Import_File(Import_Kind kind, Window owner, char* path_buffer, char* title_buffer);
// Reads the file and runs its converter dialog: 0 when the file cannot be read (a warning
// box says why) or after "Cancel", 1 (IDOK) after a conversion.
int Run_Import(Import_Kind kind, Window owner, const std::string& path);
LResult Import_Box_Dialog_Proc(Import_Kind kind, Window dialog, Message_Id message,
                               WParam wparam, LParam lparam);

inline void Init_IMP_Import_Dialog(Window owner) { Init_Import_Dialog(Import_Kind::imp, owner); }
inline void Init_LMS_Import_Dialog(Window owner) { Init_Import_Dialog(Import_Kind::lms, owner); }
inline void Init_CLIO_Import_Dialog(Window owner) { Init_Import_Dialog(Import_Kind::clio, owner); }
inline int Choose_IMP_Import_File(Window owner, char* path, char* title) {
  return Choose_Import_File(Import_Kind::imp, owner, path, title);
}
inline int Choose_LMS_Import_File(Window owner, char* path, char* title) {
  return Choose_Import_File(Import_Kind::lms, owner, path, title);
}
inline int Choose_CLIO_Import_File(Window owner, char* path, char* title) {
  return Choose_Import_File(Import_Kind::clio, owner, path, title);
}
inline int Run_IMP_Import(Window owner, const std::string& path) {
  return Run_Import(Import_Kind::imp, owner, path);
}
inline int Run_LMS_Import(Window owner, const std::string& path) {
  return Run_Import(Import_Kind::lms, owner, path);
}
inline int Run_CLIO_Import(Window owner, const std::string& path) {
  return Run_Import(Import_Kind::clio, owner, path);
}
LResult Import_Imp_Box_Dialog_Proc(Window dialog, Message_Id message, WParam wparam, LParam lparam);
LResult Import_Lms_Box_Dialog_Proc(Window dialog, Message_Id message, WParam wparam, LParam lparam);
LResult Import_Clio_Box_Dialog_Proc(Window dialog, Message_Id message, WParam wparam, LParam lparam);

// The file preview: what the converter dialog draws of the file's first 21 lines, one
// character at a time (character q of line r at 8q + 5, 12r + 5), with the marker
// "[.......]" where a line runs past 128 characters, after 21 lines, or after the data ends.
struct Import_Preview_Text {
  int x, y;
  std::string text;
};
std::vector<Import_Preview_Text> Import_Preview_Layout(const char* data, std::size_t length);
