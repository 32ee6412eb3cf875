/*
 * Prints a picture of a window's client area, scaled and placed by settings the user edits first.
 * Print_Window drives the steps in order: read the default printer, show the settings dialog,
 * capture the window, let the user choose a printer, then hand the picture to Print_DIB. The
 * dialog and the layout code share the globals below, which keep their values from one print to
 * the next. Layout is computed apart from drawing, by functions that take page and picture sizes
 * as plain numbers.
 */
#include "records/print_window.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "records/frame_handles.h"
#include "records/window_placement.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/modal_dialogs.h"
#include "platform/printing.h"
#include "platform/windows.h"
#include "resources/dialog_templates.h"

int print_scale = 80;
int print_landscape = 0;
// Offsets stay text, at most six characters and a terminator, and are turned into numbers only
// when the layout is computed.
char print_x_offset[7] = "200";
char print_y_offset[7] = "200";
char print_colours[10] = "";
char printer_name[128] = "";
char printer_driver[128] = "";
char printer_port[128] = "";

namespace {

// Copies [begin, end) into a text buffer of `size` bytes, cut to fit.
void Copy_Field(char* target, std::size_t size, const char* begin, const char* end) {
  // The caller must pass a size of at least 1 and end not before begin; otherwise the unsigned
  // arithmetic would wrap.
  std::size_t n = static_cast<std::size_t>(end - begin);
  if (n > size - 1) n = size - 1;
  std::memcpy(target, begin, n);
  target[n] = 0;
}

// The leading integer of an offset text; anything else counts as 0.
int Offset_Number(const char* text) {
  while (*text == ' ') ++text;
  // Parsing stops at the first character that is not a digit, so "12ab" gives 12 and "-50" gives
  // -50. A leading plus sign, plain letters or a number too large for int give 0.
  int value = 0;
  const char* end = text + std::strlen(text);
  if (std::from_chars(text, end, value).ec != std::errc()) return 0;
  return value;
}

}  // namespace

// Splits at the first two commas and skips spaces after each: "A, B, C" gives name A, driver B and
// port C. Further commas stay in the port. A null entry counts as empty.
void Split_Printer_Entry(const char* entry) {
  const char* p = entry ? entry : "";
  const char* end = p + std::strlen(p);
  const char* comma = std::find(p, end, ',');
  Copy_Field(printer_name, sizeof printer_name, p, comma);
  // Cleared before the early returns, so an entry with fewer parts keeps nothing from the previous
  // one.
  printer_driver[0] = 0;
  printer_port[0] = 0;
  if (comma == end) return;
  p = comma + 1;
  while (*p == ' ') ++p;
  comma = std::find(p, end, ',');
  Copy_Field(printer_driver, sizeof printer_driver, p, comma);
  if (comma == end) return;
  p = comma + 1;
  while (*p == ' ') ++p;
  Copy_Field(printer_port, sizeof printer_port, p, end);
}

Print_Rect Compute_Print_Rect(int page_width, int page_height) {
  // The scale is used in whole tenths, so 80 gives 8 and 85 would also give 8.
  const int k = print_scale * 10 / 100;
  Print_Rect r{};
  r.left = Offset_Number(print_x_offset) + (print_landscape == 1 ? 100 : 0);
  r.top = Offset_Number(print_y_offset);
  r.right = r.left + page_width * k / 10;
  // Portrait halves the height by dividing by 20. With a 2400 x 3000 page, scale 80 and both
  // offsets 200, portrait spans 200..2120 across and 200..1400 down; landscape with the same
  // numbers spans 300..2220 and 200..2600.
  r.bottom = r.top + (print_landscape == 1 ? page_height * k / 10 : page_height * k / 20);
  return r;
}

// Entries index kScaleTexts, and kScales below must keep the same order. A scale not listed is
// shown as entry 3, 80 %.
int Print_Scale_To_Entry(int scale) {
  switch (scale) {
    case 100: return 0;
    case 30: return 1;
    case 50: return 2;
    default: return 3;
  }
}

int Print_Entry_To_Scale(int entry) {
  static constexpr int kScales[4] = {100, 30, 50, 80};
  // An entry outside the table keeps the current scale.
  return entry >= 0 && entry < 4 ? kScales[entry] : print_scale;
}

namespace {

constexpr const char* kScaleTexts[4] = {"100 %", "30 %", "50 %", "80 %"};
constexpr char kPrintCaption[] = "Test";
constexpr char kDocumentName[] = "Harlowen";

// The leading integer of a text cut to its field; reading a control never overruns.
void Read_Item(Window dialog, int id, char* field, std::size_t chars) {
  // Here chars excludes the terminator, so the field must hold one character more; callers pass
  // its size minus 1.
  Get_Dialog_Item_Text(dialog, id, field, chars + 1);
}

void Show_Orientation(Window dialog) {
  // Both buttons are set from the one flag, so exactly one of them is checked.
  Check_Dialog_Button(dialog, ID_PRINT_LANDSCAPE, print_landscape == 1 ? 1 : 0);
  Check_Dialog_Button(dialog, ID_PRINT_PORTRAIT, print_landscape == 1 ? 0 : 1);
}

void Print_Failure(Window owner, const char* text) {
  Show_Message_Box(owner, text, kPrintCaption, MB_OK | MB_ICONWARNING);
}

}  // namespace

int Get_Screen_Colour_Count() {
  const int planes = 1;
  const int bits = Get_System_Metric(METRIC_SCREEN_BITS_PER_PIXEL);
  // The remainder keeps the shift count below 32: 24 bits give 16,777,216, while 32 bits shift by
  // 0 and give 1.
  return 1 << ((planes * bits) % 32);
}

// Finds the part of d, the rectangle the whole picture is stretched over, that lies inside k, and
// the picture pixels that belong to it. If d spans 0..200, k spans 50..150 and the picture is 100
// wide, the factor is 2 and the source columns are 25..75.
Stretch_Part Compute_Stretch_Part(const Print_Rect& d, const Print_Rect& k, int picture_width,
                                  int picture_height) {
  Stretch_Part part{};
  Print_Rect r{std::max(d.left, k.left), std::max(d.top, k.top), std::min(d.right, k.right),
               std::min(d.bottom, k.bottom)};
  // Without an overlap or a real size, both rectangles stay all zero. This also keeps the factors
  // below from being zero, as they are divisors.
  if (r.right <= r.left || r.bottom <= r.top || picture_width <= 0 || picture_height <= 0 ||
      d.right <= d.left || d.bottom <= d.top)
    return part;
  const double sx = static_cast<double>(d.right - d.left) / picture_width;
  const double sy = static_cast<double>(d.bottom - d.top) / picture_height;
  const int x0 = static_cast<int>((r.left - d.left) / sx + 0.5);
  const int y0 = static_cast<int>((r.top - d.top) / sy + 0.5);
  const int x1 = static_cast<int>(x0 + (r.right - r.left) / sx + 0.5);
  const int y1 = static_cast<int>(y0 + (r.bottom - r.top) / sy + 0.5);
  part.drawn = r;
  part.source = {x0, y0, x1, y1};
  return part;
}

// Returns 0 when printed, 1 for an empty picture, 2 when the document cannot start and 3 when a
// later step fails.
int Print_DIB(const Bitmap& picture, Printer_Context& printer) {
  if (picture.width <= 0 || picture.height <= 0) return 1;
  const Size page = printer.Page_Size();
  const Print_Rect rect = Compute_Print_Rect(page.width, page.height);
  if (!printer.Start_Document(kDocumentName)) return 2;
  bool ok = printer.Start_Page();
  if (ok) {
    // The same rectangle serves as target and limit, so nothing is cut off and the source is the
    // whole picture.
    const Stretch_Part part = Compute_Stretch_Part(rect, rect, picture.width, picture.height);
    if (part.drawn.right > part.drawn.left) {
      printer.Page().Draw_Bitmap(
          Rect{part.drawn.left, part.drawn.top, part.drawn.right, part.drawn.bottom}, picture,
          Rect{part.source.left, part.source.top, part.source.right, part.source.bottom});
    }
    ok = printer.End_Page();
  }
  // After a failed page End_Document is skipped, and the job goes straight to the abort.
  if (!ok || !printer.End_Document()) {
    // A job that failed after its start is dropped, so no half-open or half-printed job
    // is left at the printer.
    printer.Abort_Document();
    return 3;
  }
  return 0;
}

int Print_Window(Window window, Window second) {
  // "Detected Printer": the default printer, read afresh for every print; its make and
  // model stand for the type, its location for the port.
  const Printer_Description detected = Get_Default_Printer();
  // Names longer than the buffer are cut, and the result is still terminated.
  std::snprintf(printer_name, sizeof printer_name, "%s", detected.name.c_str());
  std::snprintf(printer_driver, sizeof printer_driver, "%s", detected.type.c_str());
  std::snprintf(printer_port, sizeof printer_port, "%s", detected.port.c_str());
  std::snprintf(print_colours, sizeof print_colours, "%d", Get_Screen_Colour_Count());

  const LResult answer = Dialog_Box(enter_scales_template, window, EnterScales_Dialog_Proc, 0);
  if (answer != IDOK) return 1;

  // The closed dialog may have covered the window, so it is repainted before its client area is
  // captured. The print dialog opens only after the capture and cannot appear in the picture.
  Update_Window(window);
  if (second) Update_Window(second);
  std::optional<Bitmap> picture = Capture_Client_Area(window);
  if (!picture || picture->width <= 0 || picture->height <= 0) {
    Print_Failure(window, "Screen NOT captured");
    return 1;
  }
  std::unique_ptr<Printer_Context> printer = Show_Print_Dialog(window);
  if (!printer) return 1;

  Update_Window(window);
  if (second) Update_Window(second);
  const int result = Print_DIB(*picture, *printer);
  if (result == 2) Print_Failure(window, "Unable To Start Print Job");
  if (result == 3) Print_Failure(window, "Error Closing Print Job");
  // Once a printer was chosen the result is 0, and a failed job is reported by its box alone; 1
  // means that printing ended before that point.
  return 0;
}

// Scale and orientation change as soon as they are clicked, so Cancel does not restore them. The
// offsets and the colour text are read back only on OK.
LResult EnterScales_Dialog_Proc(Window dialog, Message_Id message, WParam wparam, LParam) {
  switch (message) {
    case MSG_INITDIALOG: {
      Set_Dialog_Item_Text(dialog, ID_PRINT_PRINTER_DRIVER, printer_driver);
      Set_Dialog_Item_Text(dialog, ID_PRINT_PRINTER_NAME, printer_name);
      Set_Dialog_Item_Text(dialog, ID_PRINT_PRINTER_PORT, printer_port);
      Window list = Get_Dialog_Item(dialog, ID_PRINT_SCALE_LIST);
      for (const char* text : kScaleTexts) List_Add_String(list, text);
      const int entry = Print_Scale_To_Entry(print_scale);
      List_Set_Selection(list, entry);
      Set_Dialog_Item_Text(dialog, ID_PRINT_SCALE_TEXT, kScaleTexts[entry]);
      Show_Orientation(dialog);
      Set_Dialog_Item_Text(dialog, ID_PRINT_X_OFFSET, print_x_offset);
      Set_Dialog_Item_Text(dialog, ID_PRINT_Y_OFFSET, print_y_offset);
      Set_Dialog_Item_Text(dialog, ID_PRINT_COLOURS, print_colours);
      Set_Focus(Get_Dialog_Item(dialog, IDOK));
      return 0;  // the focus has been set
    }
    case MSG_COMMAND:
      switch (Low_Word(wparam)) {
        case ID_PRINT_LANDSCAPE: print_landscape = 1; Show_Orientation(dialog); return 1;
        case ID_PRINT_PORTRAIT: print_landscape = 0; Show_Orientation(dialog); return 1;
        case ID_PRINT_SCALE_LIST: {
          Window list = Get_Dialog_Item(dialog, ID_PRINT_SCALE_LIST);
          const int caret = List_Get_Caret_Index(list);
          if (caret >= 0 && caret < 4) {
            // The list is sorted: go by the entry's text, not its position.
            const std::string text = List_Get_Text(list, caret);
            // The position in kScaleTexts, not in the list, selects the scale; a text without a
            // match leaves it unchanged.
            for (int i = 0; i < 4; ++i)
              if (text == kScaleTexts[i]) print_scale = Print_Entry_To_Scale(i);
            Set_Dialog_Item_Text(dialog, ID_PRINT_SCALE_TEXT, text.c_str());
          }
          return 1;
        }
        case IDOK:
          // The controls are read while the dialog still exists, before End_Dialog closes it.
          Read_Item(dialog, ID_PRINT_X_OFFSET, print_x_offset, sizeof print_x_offset - 1);
          Read_Item(dialog, ID_PRINT_Y_OFFSET, print_y_offset, sizeof print_y_offset - 1);
          Read_Item(dialog, ID_PRINT_COLOURS, print_colours, sizeof print_colours - 1);
          End_Dialog(dialog, IDOK);
          return 1;
        case IDCANCEL:
          End_Dialog(dialog, IDCANCEL);
          return 1;
        // Notifications from these fields are marked as handled without reading them, so
        // half-typed text never reaches the globals.
        case ID_PRINT_X_OFFSET: case ID_PRINT_Y_OFFSET: case ID_PRINT_COLOURS:
          return 1;
        default:
          return 0;
      }
    case MSG_RBUTTONDOWN:
      Copy_Frame_Screen();
      return 1;
    default:
      return 0;
  }
}
