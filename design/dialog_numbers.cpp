/*
 * Carries text and numbers between dialog edits and the code, limiting how many characters are
 * taken.
 */
#include "design/dialog_numbers.h"

#include <cstdio>
#include <vector>

#include "platform/dialogs.h"
#include "records/decimal_text.h"

std::string Read_Dialog_Text(Window dialog, int id, std::size_t max_characters) {
  std::vector<char> buffer(max_characters + 1, '\0');
  Get_Dialog_Item_Text(dialog, id, buffer.data(), buffer.size());
  return std::string(buffer.data());
}

double Text_Number(const std::string& text, std::size_t max_characters) {
  // Applied again here because a text may come from elsewhere than Read_Dialog_Text: with a limit
  // of 4, "12.345" is parsed from "12.3".
  const std::size_t width = text.size() < max_characters ? text.size() : max_characters;
  return Decimal_Text_Double(text.c_str(), width);
}

std::string Format_Number(const char* format, double value) {
  char text[512];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void Show_Dialog_Number(Window dialog, int id, const char* format, double value,
                        std::size_t max_characters) {
  std::string text = Format_Number(format, value);
  // The text is cut, not rounded: "2.999" limited to 3 characters shows "2.9".
  if (max_characters > 0 && text.size() > max_characters) text.resize(max_characters);
  Set_Dialog_Item_Text(dialog, id, text.c_str());
}
