#include "platform/scripted_modals.h"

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
  return Take(save_answers);
}
