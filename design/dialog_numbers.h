#pragma once
// Numbers in the element dialogs' edits. A dialog reads at most a fixed number of
// characters of an edit and takes the leading number of them, as these dialogs always have
// (text without a number reads 0; "nan" and "inf" read as such, so callers check
// std::isfinite). Numbers are shown with printf formats and '.' as the decimal point.
#include <cstddef>
#include <string>

#include "platform/window_types.h"

// The first `max_characters` characters of the control's text.
std::string Read_Dialog_Text(Window dialog, int id, std::size_t max_characters);
// The leading number of a text, of at most `max_characters` characters of it.
double Text_Number(const std::string& text, std::size_t max_characters);
inline double Read_Dialog_Number(Window dialog, int id, std::size_t max_characters) {
  return Text_Number(Read_Dialog_Text(dialog, id, max_characters), max_characters);
}

// printf of one number ("%f", "%.2f", "[Node %.0f]" ...).
std::string Format_Number(const char* format, double value);
// The same, cut to at most `max_characters` characters (0: no cut), into the control.
void Show_Dialog_Number(Window dialog, int id, const char* format, double value,
                        std::size_t max_characters = 0);
