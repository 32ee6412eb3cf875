/*
 * Runs the file dialog on the caller's path and title buffers, which are written only once a
 * usable path has been chosen, and builds the failure texts that name the file concerned.
 */
#include "records/record_file_dialog.h"

#include "records/record_text.h"

bool Run_Record_File_Dialog(File_Dialog_Request request, bool save, char* file_buffer,
                            char* title_buffer) {
  // The request is a by-value copy, so the caller's description keeps its own initial path.
  request.initial_path = Field_Text(file_buffer, MAX_FILE_PATH);
  const std::optional<std::string> chosen =
      save ? Show_Save_File_Dialog(request) : Show_Open_File_Dialog(request);
  if (!chosen || chosen->empty()) return false;
  const std::string& path = *chosen;
  // A path of exactly MAX_FILE_PATH characters is refused too, since the NUL needs the last byte.
  if (path.size() >= MAX_FILE_PATH) {  // cutting it would name another file
    Show_Warning(request.owner, path.substr(0, 200) + "...\n\nThe path is too long.");
    return false;
  }
  // "/a/b.hif" gives the title "b.hif"; a path without a slash is its own title.
  const std::size_t slash = path.find_last_of('/');
  const std::string title = slash == std::string::npos ? path : path.substr(slash + 1);
  Copy_Text_Field(file_buffer, MAX_FILE_PATH, path.c_str());
  Copy_Text_Field(title_buffer, MAX_FILE_PATH, title.c_str());
  return true;
}

std::string Save_Failure_Text(const std::string& path) {
  return path + "\n\nThe file could not be written completely; the previous file is kept.";
}

std::string Too_Large_Text(const std::string& path) {
  return path + "\n\nThe file is larger than any file of this kind; nothing was loaded.";
}

std::string Read_Failure_Text(const std::string& path) {
  return path + "\n\nThe file could not be read completely; nothing was loaded.";
}
