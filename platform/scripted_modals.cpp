/*
 * Answers modal requests from queues and records each one before answering, so a cancelled request
 * is still seen. File, print and message requests return at once, while template dialogs run
 * through Run_Modal_Dialog with Run_Script as their callback.
 */
#include "platform/scripted_modals.h"

#include "platform/dialog_template.h"
#include "platform/dialogs.h"
#include "platform/file_filters.h"

int Scripted_Modals::Message_Box(Window owner, const std::string& text,
                                 const std::string& caption, std::uint32_t style) {
  boxes.push_back({owner, text, caption, style});
  if (!box_answers.empty()) {
    const int answer = box_answers.front();
    box_answers.pop_front();
    return answer;
  }
  const std::uint32_t buttons = style & 0xF;
  if (buttons == MB_OK) return IDOK;
  if (buttons == MB_YESNO) return IDNO;
  return IDCANCEL;
}

namespace {
// An empty queue and a queued nullopt both mean cancelled; only the second uses up an entry.
std::optional<std::string> Take(std::deque<std::optional<std::string>>& queue) {
  if (queue.empty()) return std::nullopt;
  auto answer = queue.front();
  queue.pop_front();
  return answer;
}
}  // namespace

std::optional<std::string> Scripted_Modals::Open_File(const File_Dialog_Request& request) {
  open_requests.push_back(request);
  return Take(open_answers);
}

std::optional<std::string> Scripted_Modals::Save_File(const File_Dialog_Request& request) {
  save_requests.push_back(request);
  // A filter choice is used up even when the save is cancelled, so the two queues stay in step.
  int filter = 0;
  if (!save_filter_choices.empty()) {
    filter = save_filter_choices.front();
    save_filter_choices.pop_front();
  }
  std::optional<std::string> answer = Take(save_answers);
  if (answer && !answer->empty()) *answer = Name_With_Filter_Extension(*answer, request, filter);
  return answer;
}

std::unique_ptr<Printer_Context> Scripted_Modals::Print_Dialog(Window) {
  ++print_dialogs;
  if (print_answers.empty()) return nullptr;
  const bool ok = print_answers.front();
  print_answers.pop_front();
  if (!ok) return nullptr;
  if (!print_to_pdf.empty()) return Create_PDF_Printer(print_to_pdf, 72);
  return Create_Memory_Printer({2480, 3508}, 300, &printed_pages);
}

namespace {
struct Script_Run {
  std::function<void(Window)> script;
};
// `context` is the Script_Run on Dialog_Box's stack. The dialog is ended here only if the script
// has not done so, which keeps the script's own result.
void Run_Script(Window dialog, void* context) {
  auto* run = static_cast<Script_Run*>(context);
  if (run->script) run->script(dialog);
  if (!Dialog_Ended(dialog)) End_Dialog(dialog, IDCANCEL);
}
}  // namespace

LResult Scripted_Modals::Dialog_Box(const Dialog_Template& dialog_template, Window owner,
                                    Window_Proc procedure, LParam param) {
  dialogs_shown.push_back(dialog_template.name ? dialog_template.name : "");
  Script_Run run;
  if (!dialog_scripts.empty()) {
    // The script leaves the queue before it runs, so a dialog opened from inside it takes the next
    // script.
    run.script = std::move(dialog_scripts.front());
    dialog_scripts.pop_front();
  }
  return Run_Modal_Dialog(dialog_template, owner, procedure, param, Run_Script, &run);
}
