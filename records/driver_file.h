#pragma once
// Driver files (.WFR, .UBA, .MRD, .TWE, .STW): the raw image of a Driver_Record, recognised
// by its exact size. A file carries the baffle snapshot of the diffraction model with it.
// Routines return 1 on success and 0 on failure or cancel, after showing their own message.
// UI thread.
#include "records/driver_record.h"
#include "platform/modal_dialogs.h"

// The shared open/save description of driver files; Init fills it before each use.
extern File_Dialog_Request driver_file_dialog;
void Init_Driver_File_Dialog(Window owner);

// Open dialog on the caller's two 2,048-byte buffers; on OK Load_Driver_File.
int Open_Driver_File(Window owner, char* file_buffer, char* title_buffer);
// Save dialog (asks before overwriting); on OK Store_Driver_File.
int Save_Driver_File_As(Window owner, char* file_buffer, char* title_buffer);

// Called before anything replaces the contents of TQ_Driver_Data (a driver file read, a
// text import), so that work still running on the record stops first; the frame sets it at
// start-up. nullptr: nothing to stop.
extern void (*before_driver_record_replaced)();
void Before_Driver_Record_Replaced();

// Reads the file into TQ_Driver_Data and unpacks its baffle snapshot into the diffraction
// record. A refused or incomplete read changes nothing.
int Load_Driver_File(Window owner, const char* path);

// Reads a whole driver file into `record` (the size test and the complete read into scratch
// first; settings brought into range); no snapshot is unpacked. For readers of other records
// such as driver_load_buffer.
int Read_Driver_Image(Window owner, const char* path, Driver_Record& record);

// Packs the plot range, the calibration copies and the baffle snapshot into TQ_Driver_Data and
// writes it atomically: on failure the previous file is intact and a message names the path.
int Store_Driver_File(Window owner, const char* path);

// The new-record values. Header_Text bytes 10..1023, the bytes no default writes and the
// snapshot fields are left untouched.
void Default_Driver_Record(Driver_Record& record);

// Brings the indexes of a record read from a file into range and gives its named texts a
// terminator within their width.
void Sanitise_Driver_Record(Driver_Record& record);

// The snapshot between a driver record and diffraction_record with its globals.
void Pack_Baffle_Snapshot(Driver_Record& record);
void Unpack_Baffle_Snapshot(const Driver_Record& record);
