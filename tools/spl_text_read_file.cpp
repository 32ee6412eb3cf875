/*
 * The dialog function settles a path in the caller's buffer, and the reader loads the file at a
 * given path into memory, turning each kind of failure into text the caller can show.
 */
#include "records/message_boxes.h"
#include "tools/spl_text_read_file.h"

#include "records/record_text.h"
#include "records/safe_file_io.h"

std::string Read_Text_File(const std::string& path, std::vector<char>* data) {
  switch (Read_Whole_File(path, TEXT_FILE_LIMIT, data)) {
    case File_Result::ok: return {};
    case File_Result::too_large: return "The file is too large for a text file of this kind.";
    case File_Result::cannot_open: return path;
    case File_Result::wrong_size:
    case File_Result::io_error: break;
  }
  return "The file could not be read completely.";
}

bool Run_Text_File_Dialog(File_Dialog_Request request, bool save, char* path_buffer,
                          std::size_t title_size, char* title_buffer) {
  constexpr std::size_t kPathSize = 2048;
  request.initial_path = Field_Text(path_buffer, kPathSize);
  const std::optional<std::string> chosen =
      save ? Show_Save_File_Dialog(request) : Show_Open_File_Dialog(request);
  // An empty choice counts as a cancel, so both buffers keep their old text.
  if (!chosen || chosen->empty()) return false;
  const std::string& path = *chosen;
  // "/a/b.txt" gives the title "b.txt"; a path without a slash is its own title.
  const std::size_t slash = path.find_last_of('/');
  const std::string title = slash == std::string::npos ? path : path.substr(slash + 1);
  // A cut path would name another file: refuse it rather than write or read there.
  if (path.size() >= kPathSize || title.size() >= title_size) {
    Show_Message_Box(request.owner, path.substr(0, 200) + "...\n\nThe path is too long.",
                     TQ_MESSAGE_CAPTION, WARNING_BOX);
    return false;
  }
  // Both lengths were checked before either copy, so the buffers change together or not at all.
  // The longest path accepted is 2,047 characters, which leaves one byte for the ending null.
  Copy_Text_Field(path_buffer, kPathSize, path.c_str());
  Copy_Text_Field(title_buffer, title_size, title.c_str());
  return true;
}
