#pragma once
// Reads a whole text file of outside origin into memory, refusing what no text file of ours
// can be (a folder, a file beyond the size limit).
#include <cstddef>
#include <string>
#include <vector>

#include "platform/modal_dialogs.h"

inline constexpr std::size_t TEXT_FILE_LIMIT = 64u * 1024u * 1024u;

// Empty on success. When the file cannot be opened the result is the path itself (the
// callers show it alone); any other failure gives a sentence saying why.
std::string Read_Text_File(const std::string& path, std::vector<char>* data);

// Runs an open (save = false) or save dialog on the caller's path buffer (2,048 bytes; its
// content is the name offered) and title buffer of `title_size` bytes. On OK both hold the
// choice and the result is true; on cancel, or a name too long for the buffers (a warning
// box says so, caption "TQ Message"), neither changes and the result is false.
bool Run_Text_File_Dialog(File_Dialog_Request request, bool save, char* path_buffer,
                          std::size_t title_size, char* title_buffer);
