#pragma once
// The print service: captures the frame's client area from the screen and prints it on
// one page, scaled and offset as chosen in "Printout Control". Also the pieces of it that
// have a result of their own (the default-printer entry, the page geometry), so that
// callers and tests can use them without a printer.
#include <cstddef>

#include "platform/window_types.h"

// Print settings of the running program; never read from a file.
extern int print_scale;          // percent: 100, 30, 50 or 80
extern int print_landscape;      // 1 "Landscape", 0 "Portrait"
extern char print_x_offset[7];   // "X Offset:" in printer pixels
extern char print_y_offset[7];   // "Y Offset:"
extern char print_colours[10];   // "Screen Colors To Capture:"
extern char printer_name[128];
extern char printer_driver[128];
extern char printer_port[128];

// Splits a default-printer entry "name,driver,port" into the three printer texts. Blanks
// after a comma are skipped; a missing field gives an empty text; every text is cut to its
// buffer.
void Split_Printer_Entry(const char* entry);

// The picture's rectangle on the page, in printer pixels.
struct Print_Rect {
  int left, top, right, bottom;
};
// From the settings above and the printer's page size (HORZRES, VERTRES). Offsets that are
// not numbers count as 0; the arithmetic is integer, as the page layout has always been.
Print_Rect Compute_Print_Rect(int page_width, int page_height);

// List entry of the scale list (0 "100 %", 1 "30 %", 2 "50 %", 3 "80 %") and back.
int Print_Scale_To_Entry(int scale);
int Print_Entry_To_Scale(int entry);

class Printer_Context;
struct Bitmap;

// Prints the client area of `window` on one page; `second`, when given, is repainted with
// it before the capture. Returns 1 when cancelled, when the capture failed or when no
// printer was chosen; 0 after a print attempt. Callers ignore it.
int Print_Window(Window window, Window second);
LResult EnterScales_Dialog_Proc(Window dialog, Message_Id message, WParam wparam, LParam lparam);

// 0 printed, 1 nothing to print, 2 the job failed to start, 3 the page or the job's end
// failed (the job is then aborted, never left open).
int Print_DIB(const Bitmap& picture, Printer_Context& printer);

// The part of a picture of `picture_width` x `picture_height` pixels that lands in the
// intersection of `destination` and `clip` when the whole picture is stretched into
// `destination`; an empty intersection gives an empty `drawn`.
struct Stretch_Part {
  Print_Rect drawn;   // on the page
  Print_Rect source;  // in the picture, rows counted from the top
};
Stretch_Part Compute_Stretch_Part(const Print_Rect& destination, const Print_Rect& clip,
                                  int picture_width, int picture_height);

// 1 << ((planes x bits per pixel) mod 32) of the screen: a 32-bit screen gives 1.
int Get_Screen_Colour_Count();
