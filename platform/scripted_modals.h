#pragma once
// A modal provider for tests: answers come from queues the test fills, and every box and
// dialog shown is recorded. An empty queue answers "cancelled" (IDCANCEL / IDNO for
// yes-no boxes / IDOK for plain OK boxes, no path for file dialogs, no printer).
//
// Modal dialogs from templates are really created (offscreen) and run: each takes the
// next of `dialog_scripts`, which is called with the dialog after MSG_INITDIALOG and may
// set texts, click buttons (Click_Button) and end it. A dialog its script leaves open,
// or one with no script queued, ends with IDCANCEL without entering a loop.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/drawing.h"
#include "platform/modal_dialogs.h"
#include "platform/printing.h"

class Scripted_Modals final : public Modal_Provider {
 public:
  struct Shown_Box {
    Window owner;
    std::string text;
    std::string caption;
    std::uint32_t style;
  };

  Scripted_Modals() : previous_(Current_Modal_Provider()) { Set_Modal_Provider(this); }
  ~Scripted_Modals() override { Set_Modal_Provider(previous_); }
  Scripted_Modals(const Scripted_Modals&) = delete;
  Scripted_Modals& operator=(const Scripted_Modals&) = delete;

  std::deque<int> box_answers;
  std::deque<std::optional<std::string>> open_answers;
  std::deque<std::optional<std::string>> save_answers;
  // The filter the user picks in each save dialog (empty: the first, the dialog's default);
  // a name without an extension then takes that filter's, as the real dialog does.
  std::deque<int> save_filter_choices;
  std::deque<std::function<void(Window dialog)>> dialog_scripts;
  // true: the print dialog returns a memory printer (A4 at 300 dpi) whose pages are kept
  // in printed_pages; false or empty: cancelled.
  std::deque<bool> print_answers;
  // Non-empty: a printer the print dialog returns writes this PDF file (at 72 dpi) instead.
  std::string print_to_pdf;
  // What Get_Default_Printer answers (an empty name: no default printer).
  Printer_Description default_printer;

  std::vector<Shown_Box> boxes;
  std::vector<File_Dialog_Request> open_requests;
  std::vector<File_Dialog_Request> save_requests;
  int beeps = 0;
  std::vector<std::string> dialogs_shown;  // template names, in order
  int print_dialogs = 0;
  std::vector<Bitmap> printed_pages;

  int Message_Box(Window owner, const std::string& text, const std::string& caption,
                  std::uint32_t style) override;
  void Beep() override { ++beeps; }
  std::optional<std::string> Open_File(const File_Dialog_Request& request) override;
  std::optional<std::string> Save_File(const File_Dialog_Request& request) override;
  std::unique_ptr<Printer_Context> Print_Dialog(Window owner) override;
  Printer_Description Default_Printer() override { return default_printer; }
  LResult Dialog_Box(const Dialog_Template& dialog_template, Window owner, Window_Proc procedure,
                     LParam param) override;

 private:
  Modal_Provider* previous_;
};
