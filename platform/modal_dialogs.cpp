/*
 * Sends the program's modal questions to the installed provider, or to a fallback that answers
 * without asking anyone. The Show_ functions share one path: hold a Loop_Level, release the mouse
 * capture, call the provider and return its answer unchanged. Message_Beep goes straight to the
 * provider, since a beep waits for nobody.
 */
#include "platform/modal_dialogs.h"

#include "platform/dialogs.h"
#include "platform/printing.h"
#include "platform/window_internals.h"
#include "platform/windows.h"

namespace {
Modal_Provider* g_provider = nullptr;

// Answers "cancelled" to everything; used before a provider is installed.
class Cancelling_Provider final : public Modal_Provider {
 public:
  int Message_Box(Window, const std::string&, const std::string&, std::uint32_t style) override {
    // The icon bits are masked off first: MB_YESNO | MB_ICONQUESTION is 0x24, which leaves 4 and
    // gives IDNO. A box without a Cancel button gets an answer that one of its own buttons could
    // give.
    const std::uint32_t buttons = style & 0xF;
    if (buttons == MB_OK) return IDOK;
    if (buttons == MB_YESNO) return IDNO;
    return IDCANCEL;
  }
  void Beep() override {}
  std::optional<std::string> Open_File(const File_Dialog_Request&) override { return {}; }
  std::optional<std::string> Save_File(const File_Dialog_Request&) override { return {}; }
};

Modal_Provider& Provider() {
  static Cancelling_Provider cancelling;
  return g_provider ? *g_provider : cancelling;
}

// Every modal run takes the mouse: a drag in progress ends with MSG_CAPTURECHANGED.
Modal_Provider& Modal_Run() {
  Release_Capture();
  return Provider();
}
}  // namespace

std::unique_ptr<Printer_Context> Modal_Provider::Print_Dialog(Window) { return nullptr; }
Printer_Description Modal_Provider::Default_Printer() { return {}; }

LResult Modal_Provider::Dialog_Box(const Dialog_Template& dialog_template, Window owner,
                                   Window_Proc procedure, LParam param) {
  return Run_Modal_Dialog(dialog_template, owner, procedure, param);
}

// Only the raw pointer is kept, so the provider must stay alive until another one or nullptr
// replaces it.
void Set_Modal_Provider(Modal_Provider* provider) { g_provider = provider; }
Modal_Provider* Current_Modal_Provider() { return g_provider; }

int Show_Message_Box(Window owner, const std::string& text, const std::string& caption,
                     std::uint32_t style) {
  // Declared first so that it spans the whole modal run, and ends only after the provider has
  // answered.
  const Loop_Level loop;
  return Modal_Run().Message_Box(owner, text, caption, style);
}
void Message_Beep() { Provider().Beep(); }
std::optional<std::string> Show_Open_File_Dialog(const File_Dialog_Request& request) {
  const Loop_Level loop;
  return Modal_Run().Open_File(request);
}
std::optional<std::string> Show_Save_File_Dialog(const File_Dialog_Request& request) {
  const Loop_Level loop;
  return Modal_Run().Save_File(request);
}
std::unique_ptr<Printer_Context> Show_Print_Dialog(Window owner) {
  const Loop_Level loop;
  return Modal_Run().Print_Dialog(owner);
}
