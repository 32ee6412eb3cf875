#pragma once
// What the project, driver and playlist files share: their message boxes and the open and
// save dialogs run on the caller's 2,048-byte path and title buffers.
#include <cstdint>
#include <string>

#include "records/message_boxes.h"
#include "platform/modal_dialogs.h"
#include "records/message_boxes.h"


// Runs the open (save = false) or save dialog of `request`. The file buffer's content on entry
// is the dialog's initial file name. On OK the file buffer holds the full path and the title
// buffer the file name, and the result is true; on cancel (or a path too long for the
// buffers, which is reported) neither buffer changes.
bool Run_Record_File_Dialog(File_Dialog_Request request, bool save, char* file_buffer,
                            char* title_buffer);

// The message for a file that could not be saved completely: names the path and says the old
// file is kept.
std::string Save_Failure_Text(const std::string& path);
// The message for a file that opened but could not be read completely.
std::string Read_Failure_Text(const std::string& path);
// A read refused before it began: the file is larger than its kind can be.
std::string Too_Large_Text(const std::string& path);
