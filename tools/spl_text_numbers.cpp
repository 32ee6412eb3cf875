/*
 * Converts between decimal text and numbers for the curve files, with '.' as the decimal point
 * whatever the locale. A line is cut into runs of number characters, and each run must parse as a
 * whole.
 */
#include "tools/spl_text_numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "records/decimal_text.h"

// The letter E counts even inside words, so a title such as "Level" yields the bad token "e"
// unless the caller skips that line first.
bool Is_Number_Character(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
}

bool Parse_Number_Token(std::string_view token, float* value) {
  if (token.empty()) return false;
  std::size_t start = 0;
  if (token[0] == '+') start = 1;  // from_chars takes no leading '+'
  if (start < token.size() && token[start] == '+') return false;
  const char* first = token.data() + start;
  const char* last = token.data() + token.size();
  if (first == last) return false;
  double parsed = 0.0;
  const auto [end, error] = std::from_chars(first, last, parsed, std::chars_format::general);
  // Leftover characters refuse the token, so "1.2.3" or "1-2" is not read as its first part.
  if (error != std::errc() || end != last) return false;
  // The bound stays below the largest float, about 3.4e38, so the narrowing cannot overflow.
  if (!std::isfinite(parsed) || std::fabs(parsed) > 3.0e38) return false;
  *value = static_cast<float>(parsed);
  return true;
}

double Leading_Number(std::string_view text) {
  const double value = Decimal_Text_Double(text.data(), text.size());
  return std::isfinite(value) ? value : 0.0;
}

void Append_Fixed_2(std::string& out, double value) {
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  if (error != std::errc()) {  // only for magnitudes far beyond any level or frequency
    out += "0.00";
    return;
  }
  out.append(buffer, end);
}

std::string_view Scan_Number_Line(const char* data, std::size_t begin, std::size_t end,
                                  std::size_t longest_number, float* values, int max_values,
                                  int* count) {
  *count = 0;
  std::size_t p = begin;
  while (p < end) {
    if (!Is_Number_Character(data[p])) {
      ++p;
      continue;
    }
    std::size_t q = p;
    while (q < end && Is_Number_Character(data[q])) ++q;
    const std::string_view token(data + p, q - p);
    float value = 0;
    if (token.size() > longest_number || !Parse_Number_Token(token, &value)) return token;
    if (*count < max_values) values[*count] = value;
    // Counts beyond max_values without storing, which lets the caller notice surplus numbers.
    ++*count;
    p = q;
  }
  return {};
}
