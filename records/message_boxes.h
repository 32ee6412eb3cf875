#pragma once
// The program's message boxes: the captions it uses, and the one helper every window calls
// to show a box. Computation never shows a box itself: it returns a Box_Message (empty text
// means "nothing to say") and the window that called it shows it with Show_Box_Message.
#include <cstdint>
#include <string>

#include "platform/modal_dialogs.h"
#include "platform/window_types.h"

inline constexpr char TQ_MESSAGE_CAPTION[] = "TQ Message";
// Some of the program's boxes have always carried this spelling; it is kept where they do.
inline constexpr char TQ_MESSAGE_CAPTION_MISSPELT[] = "TQ MEssage";
inline constexpr char NETLIST_CAPTION[] = "Splitter Window";
inline constexpr std::uint32_t WARNING_BOX = MB_OK | MB_ICONWARNING;

struct Box_Message {
  std::string text;  // empty: no box
  std::string caption = TQ_MESSAGE_CAPTION;
  std::uint32_t style = WARNING_BOX;

  bool empty() const { return text.empty(); }
};

// A result of a computation: 0 when it went through, else the code of the first failure
// with the box that tells the user why.
struct Checked_Result {
  int code = 0;
  Box_Message message;

  bool ok() const { return code == 0; }
};

// Shows the box (nothing when its text is empty); returns the box's answer, 0 for none.
int Show_Box_Message(Window owner, const Box_Message& message);
// The warning box with the usual caption.
int Show_Warning(Window owner, const std::string& text,
                 const std::string& caption = TQ_MESSAGE_CAPTION);
// Shows the failure's box, if any; returns the result's code.
int Show_If_Failed(Window owner, const Checked_Result& result);
