#pragma once
// A modal provider for tests: answers come from queues the test fills, and every box and
// dialog shown is recorded. An empty queue answers "cancelled" (IDCANCEL / IDNO for
// yes-no boxes / IDOK for plain OK boxes, no path for file dialogs).
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/modal_dialogs.h"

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

  std::vector<Shown_Box> boxes;
  std::vector<File_Dialog_Request> open_requests;
  std::vector<File_Dialog_Request> save_requests;
  int beeps = 0;

  int Message_Box(Window owner, const std::string& text, const std::string& caption,
                  std::uint32_t style) override;
  void Beep() override { ++beeps; }
  std::optional<std::string> Open_File(const File_Dialog_Request& request) override;
  std::optional<std::string> Save_File(const File_Dialog_Request& request) override;

 private:
  Modal_Provider* previous_;
};
