#pragma once
// Fixed-width text fields of the records: NUL-ended 8-bit texts of at most width - 1
// characters. A field read from a file may lack its terminator; these helpers never read or
// write past the field.
#include <cstddef>
#include <cstring>
#include <string>

// Length of the text in a field of `width` bytes (width when it has no terminator).
inline std::size_t Field_Length(const char* field, std::size_t width) {
  const void* nul = std::memchr(field, '\0', width);
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : width;
}

// The text of a field, cut to width - 1 characters.
inline std::string Field_Text(const char* field, std::size_t width) {
  const std::size_t n = Field_Length(field, width);
  return std::string(field, n < width ? n : width - 1);
}

// Copies `text` into a field of `width` bytes as a string copy: at most width - 1 characters,
// then the NUL; the bytes behind the terminator are left as they are.
inline void Copy_Text_Field(char* field, std::size_t width, const char* text,
                            std::size_t text_width = static_cast<std::size_t>(-1)) {
  if (width == 0) return;
  std::size_t n = std::strlen(text);
  if (text_width != static_cast<std::size_t>(-1)) {
    // A source field without its terminator gives its first text_width - 1 characters.
    n = Field_Length(text, text_width);
    if (n == text_width && n > 0) n = text_width - 1;
  }
  if (n > width - 1) n = width - 1;
  std::memmove(field, text, n);
  field[n] = '\0';
}

template <std::size_t W>
inline void Copy_Text_Field(char (&field)[W], const char* text) {
  Copy_Text_Field(field, W, text);
}
// Field to field, each within its own width.
template <std::size_t W, std::size_t V>
inline void Copy_Field_To_Field(char (&field)[W], const char (&text)[V]) {
  Copy_Text_Field(field, W, text, V);
}

// Gives a field read from a file its terminator within the width (its last byte becomes NUL
// when it has none); a terminated field is left byte for byte as it is.
inline void Terminate_Field(char* field, std::size_t width) {
  if (width > 0 && std::memchr(field, '\0', width) == nullptr) field[width - 1] = '\0';
}
template <std::size_t W>
inline void Terminate_Field(char (&field)[W]) {
  Terminate_Field(field, W);
}
template <std::size_t N, std::size_t W>
inline void Terminate_Fields(char (&fields)[N][W]) {
  for (auto& field : fields) Terminate_Field(field, W);
}
