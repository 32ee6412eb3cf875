#include "records/message_boxes.h"
#include "tools/spl_text_read_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "records/record_text.h"

std::string Read_Text_File(const std::string& path, std::vector<char>* data) {
  data->clear();
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return path;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                      &std::fclose);
  if (!file) return path;
  if (static_cast<unsigned long long>(info.st_size) > TEXT_FILE_LIMIT)
    return "The file is too large for a text file of this kind.";
  data->resize(static_cast<std::size_t>(info.st_size));
  const std::size_t got = data->empty() ? 0 : std::fread(data->data(), 1, data->size(), file.get());
  if (got != data->size() || std::ferror(file.get())) {
    data->clear();
    return "The file could not be read completely.";
  }
  return {};
}

bool Run_Text_File_Dialog(File_Dialog_Request request, bool save, char* path_buffer,
                          std::size_t title_size, char* title_buffer) {
  constexpr std::size_t kPathSize = 2048;
  request.initial_path = Field_Text(path_buffer, kPathSize);
  const std::optional<std::string> chosen =
      save ? Show_Save_File_Dialog(request) : Show_Open_File_Dialog(request);
  if (!chosen || chosen->empty()) return false;
  const std::string& path = *chosen;
  const std::size_t slash = path.find_last_of('/');
  const std::string title = slash == std::string::npos ? path : path.substr(slash + 1);
  // A cut path would name another file: refuse it rather than write or read there.
  if (path.size() >= kPathSize || title.size() >= title_size) {
    Show_Message_Box(request.owner, path.substr(0, 200) + "...\n\nThe path is too long.",
                     TQ_MESSAGE_CAPTION, WARNING_BOX);
    return false;
  }
  Copy_Text_Field(path_buffer, kPathSize, path.c_str());
  Copy_Text_Field(title_buffer, title_size, title.c_str());
  return true;
}
