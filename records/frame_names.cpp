/*
 * Builds captions, default save names and file-name parts from plain strings. Copy_Bounded is the
 * shared primitive that cuts and terminates, while the functions returning std::string apply their
 * length limits themselves.
 */
#include "records/frame_names.h"

#include <cstring>

bool Copy_Bounded(char* dest, std::size_t capacity, const char* src) {
  // Without room for a terminator nothing is written; capacity - 1 below would otherwise wrap
  // around.
  if (capacity == 0) return false;
  const std::size_t length = std::strlen(src);
  const std::size_t copied = length < capacity ? length : capacity - 1;
  std::memcpy(dest, src, copied);
  dest[copied] = '\0';
  return copied == length;
}

std::string Build_Frame_Title(const char* path) {
  std::string title = FRAME_CAPTION;
  title += " - ";
  title += path;
  if (title.size() > FRAME_TITLE_SIZE - 1) title.resize(FRAME_TITLE_SIZE - 1);
  return title;
}

std::string Derive_Driver_Save_Name(const char* name, int buffer_size_index, int sampling_index) {
  static const char* const kSizeTexts[4] = {"0512", "1024", "2048", "4096"};
  static const char* const kRateTexts[3] = {"44", "48", "96"};
  // Indexes outside the tables do not come from the user interface; mark them visibly.
  const char* size_text =
      buffer_size_index >= 0 && buffer_size_index < 4 ? kSizeTexts[buffer_size_index] : "????";
  const char* rate_text =
      sampling_index >= 0 && sampling_index < 3 ? kRateTexts[sampling_index] : "??";

  const std::size_t length = std::strlen(name);
  std::size_t kept = 0;
  // The scan starts on the terminator, which never matches, and stops before index 0, so ".WFR"
  // keeps nothing and yields just the suffix.
  for (std::size_t i = length; i > 0; --i) {
    if (name[i] == '.') {
      kept = i;
      break;
    }
  }
  std::string suffix = std::string("_") + size_text + "b_" + rate_text + "k";
  // The suffix has 10 characters even with question marks, so at most 2048 - 1 - 10 = 2037
  // characters of the name survive; the name is cut, never the suffix.
  const std::size_t room = FILE_NAME_BUFFER_SIZE - 1 - suffix.size();
  if (kept > room) kept = room;
  return std::string(name, kept) + suffix;
}

bool File_Name_After_Last_Separator(const char* path, char* name, std::size_t capacity) {
  const std::size_t length = std::strlen(path);
  // Index 0 is not examined: "/a" returns false, while "a/b" gives "b". A trailing separator gives
  // an empty name and still returns true.
  for (std::size_t i = length; i >= 1; --i) {
    if (path[i] == PATH_SEPARATOR) {
      Copy_Bounded(name, capacity, path + i + 1);
      return true;
    }
  }
  return false;
}

std::string Path_Field_Text(const char (&field)[2048]) {
  return std::string(field, strnlen(field, sizeof field));
}
