#pragma once
// The project file (.HIF): the raw image of pr_file, recognised by its exact size. Routines
// return 1 on success and 0 on failure or cancel, after showing their own message. UI thread.
#include "records/project_record.h"
#include "platform/modal_dialogs.h"

// The shared open/save description of project files; Init fills it before each use.
extern File_Dialog_Request project_file_dialog;
void Init_Project_File_Dialog(Window owner);

// Open dialog on the caller's two 2,048-byte buffers (the file buffer holds the initial name);
// on OK loads the chosen file with Load_Project_File.
int Open_Project_File(Window owner, char* file_buffer, char* title_buffer);
// Save dialog (asks before overwriting); on OK stores with Store_Project_File.
int Save_Project_File_As(Window owner, char* file_buffer, char* title_buffer);

// Reads the file into pr_file and unpacks it. A file that cannot be opened, has the wrong
// size or cannot be read completely changes nothing.
int Load_Project_File(Window owner, const char* path);

// Reads a whole project file into pr_file without unpacking it (the profile recall unpacks
// itself): the size test and the complete read come first, into scratch memory.
int Read_Project_Image(Window owner, const char* path);

// pr_file -> channel_records and the engine globals; clears the impulse-response export
// buffers and repairs BBM_Gain. Settings out of their ranges are first brought back into
// them in the record, so no later user indexes outside a table.
void Unpack_Project_Record();

// Packs the globals and channel_records into pr_file and writes it atomically: on failure
// the previous file is intact and a message names the path.
int Store_Project_File(Window owner, const char* path);

// The new-project values of the settings tail. Leaves the channel blocks, Project_Path and
// the bytes no default writes untouched.
void Default_Project_Settings(Project_Record& record);

// Brings every setting of the tail into its valid range (see the .cpp for the rules).
void Sanitise_Project_Settings(Project_Record& record);
