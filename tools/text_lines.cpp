#include "tools/text_lines.h"

#include <cstring>

Text_Line Next_Text_Line(const char* data, std::size_t length, std::size_t from) {
  const void* lf = std::memchr(data + from, '\n', length - from);
  if (!lf) return {from, length, length};
  const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
  const std::size_t end = at > from && data[at - 1] == '\r' ? at - 1 : at;
  return {from, end, at + 1};
}

bool Find_Line_Break(const char* data, std::size_t length, std::size_t from, std::size_t limit,
                     std::size_t* at, std::size_t* next) {
  for (std::size_t i = from + 1; i <= from + limit && i < length; ++i) {
    // The CR LF of an empty line at `from` is not seen, as the LF alone of one is not.
    if (data[i] == '\n' && !(i - 1 == from && data[from] == '\r')) {
      *at = i;
      *next = i + 1;
      return true;
    }
    if (data[i] == '\r' && i + 1 < length && data[i + 1] == '\n') {
      *at = i;
      *next = i + 2;
      return true;
    }
  }
  return false;
}

bool Is_Comment_Line(const char* data, const Text_Line& line) {
  for (std::size_t i = line.begin; i < line.end; ++i) {
    const char c = data[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') continue;
    // Only a digit, a sign or a decimal point can begin a number.
    return !((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.');
  }
  return false;
}
