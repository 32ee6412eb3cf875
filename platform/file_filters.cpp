/*
 * Rewrites filter patterns as bracketed globs and completes a save name from the chosen filter.
 * The two public functions keep no state and don't call each other. Both read ';'-separated
 * pattern text, the second just its first entry, through First_Extension.
 */
#include "platform/file_filters.h"

#include <cctype>

#include "platform/modal_dialogs.h"

std::string Case_Free_Patterns(const std::string& patterns) {
  std::string out;
  std::size_t start = 0;
  // After the last entry start becomes size() + 1, which ends the loop; an empty string gets one
  // pass that adds nothing.
  while (start <= patterns.size()) {
    std::size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    if (end > start) {
      if (!out.empty()) out += ' ';
      for (std::size_t i = start; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(patterns[i]);
        if (std::isalpha(c)) {
          out += '[';
          out += static_cast<char>(std::tolower(c));
          out += static_cast<char>(std::toupper(c));
          out += ']';
        } else {
          out += static_cast<char>(c);
        }
      }
    }
    start = end + 1;
  }
  return out;
}

namespace {

// "wfr" from "*.wfr;*.uba"; empty for "*.*" or anything but a plain "*.ext".
std::string First_Extension(const std::string& patterns) {
  const std::string first = patterns.substr(0, patterns.find(';'));
  if (first.size() < 3 || first.compare(0, 2, "*.") != 0) return {};
  const std::string extension = first.substr(2);
  // This test rejects "*.*", which passes the length and prefix checks, and also "*.a.b".
  for (char c : extension)
    if (!std::isalnum(static_cast<unsigned char>(c))) return {};
  return extension;
}

}  // namespace

std::string Name_With_Filter_Extension(const std::string& path, const File_Dialog_Request& request,
                                       int filter_index) {
  if (!request.extension_from_filter || filter_index < 0 ||
      filter_index >= static_cast<int>(request.filter.size()))
    return path;
  const std::size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Looking only past the last slash keeps dots in directory names out of it: "/a.b/Woofer" gains
  // an extension, while "Woofer." stays as it is.
  if (name.empty() || name.find('.') != std::string::npos) return path;
  std::string extension = First_Extension(request.filter[filter_index].second);
  if (extension.empty()) return path;
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return path + "." + extension;
}
