#pragma once
// Every modal interaction with the user: message boxes, the warning beep, file open/save
// dialogs, the print dialog and modal dialogs from our templates. All of them go through
// one provider, so tests install a scripted one; Platform_Initialise installs the Qt one.
// With no provider installed every question is answered "cancelled". On the offscreen
// platform (nobody to answer) the Qt provider answers "cancelled" too and writes the box
// to standard error.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_types.h"

struct Dialog_Template;
class Printer_Context;

// A printer as the system describes it: its name, its make and model, and where it is
// (a device, a queue's location).
struct Printer_Description {
  std::string name;
  std::string type;
  std::string port;
};

// Message-box style bits (buttons in the low nibble, icon in the next).
enum : std::uint32_t {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
};

// Answers of a message box.
enum : int { IDOK = 1, IDCANCEL = 2, IDRETRY = 4, IDYES = 6, IDNO = 7 };

// One file dialog request. `filter` holds pairs of (description, pattern list separated by ';'),
// e.g. {"Project Files (*.HIF)", "*.HIF"}. Paths are limited to MAX_FILE_PATH - 1 bytes.
inline constexpr std::size_t MAX_FILE_PATH = 2048;
struct File_Dialog_Request {
  Window owner = nullptr;
  std::string title;
  std::vector<std::pair<std::string, std::string>> filter;
  std::string default_extension;  // without the dot; appended when the name has none
  std::string initial_path;       // file name or folder the dialog starts at
  bool prompt_overwrite = false;  // save: ask before replacing an existing file
  bool prompt_create = false;     // open: ask before naming a file that does not exist
  bool must_exist = false;        // open: the file must exist
  // save: a name without an extension takes the chosen filter's (see file_filters.h)
  bool extension_from_filter = false;
};

class Modal_Provider {
 public:
  virtual ~Modal_Provider() = default;
  virtual int Message_Box(Window owner, const std::string& text, const std::string& caption,
                          std::uint32_t style) = 0;
  virtual void Beep() = 0;
  // A path, or nothing when the user cancelled.
  virtual std::optional<std::string> Open_File(const File_Dialog_Request& request) = 0;
  virtual std::optional<std::string> Save_File(const File_Dialog_Request& request) = 0;
  // A printer, or nothing when the user cancelled or there is none. Default: nothing.
  virtual std::unique_ptr<Printer_Context> Print_Dialog(Window owner);
  // The system's default printer (empty fields when there is none). Default: none.
  virtual Printer_Description Default_Printer();
  // Runs a modal dialog from a template. Default: the real nested loop (Run_Modal_Dialog).
  virtual LResult Dialog_Box(const Dialog_Template& dialog_template, Window owner,
                             Window_Proc procedure, LParam param);
};

// Installs the provider used from now on (not owned; nullptr restores "always cancelled").
void Set_Modal_Provider(Modal_Provider* provider);
Modal_Provider* Current_Modal_Provider();

// The calls the application makes. UI thread only.
int Show_Message_Box(Window owner, const std::string& text, const std::string& caption,
                     std::uint32_t style);
void Message_Beep();
std::optional<std::string> Show_Open_File_Dialog(const File_Dialog_Request& request);
std::optional<std::string> Show_Save_File_Dialog(const File_Dialog_Request& request);
std::unique_ptr<Printer_Context> Show_Print_Dialog(Window owner);

// The Qt provider (real boxes and dialogs); Platform_Initialise installs it.
Modal_Provider& Qt_Modal_Provider();
