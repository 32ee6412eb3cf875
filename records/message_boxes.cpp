/*
 * Thin forwarders to Show_Message_Box; an empty Box_Message yields 0 without opening a box, and
 * Show_If_Failed ignores the box's answer and returns the result's code.
 */
#include "records/message_boxes.h"

int Show_Box_Message(Window owner, const Box_Message& message) {
  if (message.empty()) return 0;
  return Show_Message_Box(owner, message.text, message.caption, message.style);
}

int Show_Warning(Window owner, const std::string& text, const std::string& caption) {
  return Show_Message_Box(owner, text, caption, WARNING_BOX);
}

int Show_If_Failed(Window owner, const Checked_Result& result) {
  if (!result.ok()) Show_Box_Message(owner, result.message);
  return result.code;
}
