/*
 * Turns a measurement text file into the loaded driver's level and phase curves through a modal
 * dialog, for three file kinds that differ only in a small table of settings. Run_Import reads the
 * file into the kind's buffer before it opens the dialog, and both the preview and the conversion
 * read that buffer until the dialog closes and it is emptied. Typed corrections are kept in the
 * driver record, column and skip settings in the preferences. A conversion parses every row and
 * fills scratch arrays first, so a refusal leaves the driver's curves as they were.
 */
#include "records/message_boxes.h"
#include "tools/import_text_dialogs.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <new>

#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/frame_handles.h"
#include "records/gdi_objects.h"
#include "records/preferences_record.h"
#include "records/print_window.h"
#include "records/record_text.h"
#include "records/shared_buffers.h"
#include "records/window_placement.h"
#include "platform/dialogs.h"
#include "platform/drawing.h"
#include "platform/windows.h"
#include "tools/import_text_convert.h"
#include "tools/spl_text_numbers.h"
#include "tools/spl_text_read_file.h"
#include "tools/text_lines.h"

// Init_Import_Dialog fills these with the file filters; Choose_Import_File works on a copy, so
// they stay unchanged between runs.
File_Dialog_Request imp_file_dialog;
File_Dialog_Request lms_file_dialog;
File_Dialog_Request clio_file_dialog;
// Each holds file contents only while its converter dialog is open: Run_Import fills it before the
// dialog and empties it afterwards.
std::vector<char> imp_file_data;
std::vector<char> lms_file_data;
std::vector<char> clio_file_data;
// Size in bytes of the last file read successfully. It is set before the dialog opens, because
// Init_Dialog shows it, and is not reset when the buffer is emptied.
long file_length = 0;

namespace {

// Choose_Import_File hands this size on with the caller's path_buffer, so that buffer must be at
// least this large.
constexpr std::size_t kPathSize = 2048;
constexpr std::size_t kCorrectionChars = 9;  // what is kept of each correction edit

// What differs between the three converters.
struct Import_Variant {
  const Dialog_Template* dialog_template;
  File_Dialog_Request* file_dialog;
  std::vector<char>* file_data;
  Dialog_Proc procedure;
  bool uses_efficiency;      // IMP levels are relative to 0 dB: add the efficiency
  int readout_decimals;      // statics 9002 and 9003
  // Longest number, in characters, that Parse_Import_Rows accepts; a longer one refuses the whole
  // file.
  std::size_t longest_number;
};

// The kind's numeric value is the index, so the rows must stand in the order of Import_Kind. The
// table is static, which keeps the returned reference valid after the call.
const Import_Variant& Variant(Import_Kind kind) {
  static const Import_Variant variants[] = {
      {&import_imp_template, &imp_file_dialog, &imp_file_data, Import_Imp_Box_Dialog_Proc, true,
       1, 126},
      {&import_lms_template, &lms_file_dialog, &lms_file_data, Import_Lms_Box_Dialog_Proc, false,
       2, 30},
      {&import_clio_template, &clio_file_dialog, &clio_file_data, Import_Clio_Box_Dialog_Proc,
       false, 2, 254},
  };
  return variants[static_cast<int>(kind)];
}

std::string import_path;  // the file of the open converter dialog (its caption)

void Warn(Window owner, const std::string& text, const char* caption = TQ_MESSAGE_CAPTION) {
  Show_Warning(owner, text, caption);
}

// Writes with a point as decimal sign whatever the locale; Fixed(1000, 1) gives "1000.0". A value
// whose text does not fit the buffer gives "0".
std::string Fixed(double value, int decimals) {
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Keeps at most 9 characters of an edit in a driver-record text field.
std::string Store_Correction(Window dialog, int id, char* field, std::size_t width) {
  // One place more than is kept, for the terminating zero. The text as read is returned instead of
  // the stored field, so the parsed number does not depend on the field's width.
  char text[kCorrectionChars + 1] = {};
  Get_Dialog_Item_Text(dialog, id, text, sizeof text);
  Copy_Text_Field(field, width, text);
  return text;
}

// Needs a loaded driver; both callers test for one first. The efficiency comes back separately
// because it joins the corrections only for the kind that uses it.
void Store_Corrections(Window dialog, Import_Corrections* corrections, double* efficiency) {
  Driver_Record& d = *TQ_Driver_Data;
  *efficiency = Leading_Number(Store_Correction(dialog, ID_IMPORT_EFFICIENCY, d.Efficiency,
                                                sizeof d.Efficiency));
  corrections->delay_ms =
      Leading_Number(Store_Correction(dialog, ID_IMPORT_DELAY, d.Delay, sizeof d.Delay));
  corrections->scale_db =
      Leading_Number(Store_Correction(dialog, ID_IMPORT_SCALE, d.Scale, sizeof d.Scale));
}

void Show_Readouts(Window dialog, const Import_Variant& variant, double frequency, float level,
                   float phase) {
  Set_Dialog_Item_Text(dialog, ID_IMPORT_FREQUENCY, Fixed(frequency, 1).c_str());
  Set_Dialog_Item_Text(dialog, ID_IMPORT_AMPLITUDE_TEXT,
                       Fixed(level, variant.readout_decimals).c_str());
  Set_Dialog_Item_Text(dialog, ID_IMPORT_PHASE_TEXT,
                       Fixed(phase, variant.readout_decimals).c_str());
}

// "Amplitude": checks the settings and the whole file, converts into scratch, then
// overwrites the driver's measured curves. Ends the dialog with IDOK only after a conversion.
void Convert(const Import_Variant& variant, Window dialog) {
  if (!TQ_Driver_Data || !pref_data) return;
  Import_Corrections corrections;
  double efficiency = 0;
  // Settings are stored before anything is checked, so a refused conversion still keeps what the
  // user typed.
  Store_Corrections(dialog, &corrections, &efficiency);
  pref_data->Import_Column_Count = Get_Dialog_Item_Int(dialog, ID_IMPORT_COLUMN_COUNT);
  pref_data->Import_Skip_Lines = Get_Dialog_Item_Int(dialog, ID_IMPORT_SKIP_LINES);

  const std::vector<char>& data = *variant.file_data;
  if (variant.uses_efficiency) {
    // The dialog stays open after this warning, as after the later ones, so the entry can be
    // changed and the conversion tried again.
    if (efficiency <= 0) {
      Warn(dialog, "Enter Reference Efficiency", TQ_MESSAGE_CAPTION_MISSPELT);
      return;
    }
    // Added to each averaged level together with the scale: a mean of -5 dB with scale 2 and
    // efficiency 90 becomes 87 dB.
    corrections.efficiency_db = efficiency;
  }
  Import_Format format{};
  std::copy(std::begin(pref_data->Import_Include_Columns),
            std::end(pref_data->Import_Include_Columns), format.include);
  format.column_count = pref_data->Import_Column_Count;
  // A skip count of 0 or less erases nothing. Skipping stops early at a line without a line end in
  // reach, and parsing then begins at that line.
  const std::size_t start =
      Import_Data_Start(data.data(), data.size(), pref_data->Import_Skip_Lines);
  std::vector<Import_Row> rows;
  const std::string problem =
      Parse_Import_Rows(data.data(), data.size(), start, format, variant.longest_number, &rows);
  if (!problem.empty()) {
    Warn(dialog, problem + "\nNothing was converted.");
    return;
  }

  // The nothrow form turns a failed allocation into a null pointer, which the test below reports
  // as a warning instead of an exception leaving the dialog procedure.
  std::unique_ptr<float[]> log_level(new (std::nothrow) float[LOG_GRID_POINTS]);
  std::unique_ptr<float[]> log_phase(new (std::nothrow) float[LOG_GRID_POINTS]);
  std::unique_ptr<float[]> lin_level(new (std::nothrow) float[FFT_BINS]);
  std::unique_ptr<float[]> lin_phase(new (std::nothrow) float[FFT_BINS]);
  if (!log_level || !log_phase || !lin_level || !lin_phase) {
    Warn(dialog, "Not enough memory to convert the file.\nNothing was converted.");
    return;
  }
  // The statics follow the point being converted.
  const Import_Progress show_point = [&](int, float frequency, float level, float phase) {
    // Called once per point in both passes, so the readouts run through the log grid first and
    // then through the bins.
    Show_Readouts(dialog, variant, frequency, level, phase);
  };
  Convert_Import_Cells(rows, log_freq_grid, LOG_GRID_POINTS, LOG_GRID_POINTS, corrections,
                       log_level.get(), log_phase.get(), show_point);
  // Bins 0..8N carry the design's band; those above stay at 1.0 dB and 0 degrees.
  const int bins = std::clamp(8 * block_size + 1, 1, FFT_BINS);
  // The arrays start uninitialised and the conversion writes only the first `bins` entries, yet
  // all FFT_BINS entries are copied to the record. With a block_size of 512 it writes 4097 bins,
  // and the rest keep these values.
  std::fill(lin_level.get(), lin_level.get() + FFT_BINS, 1.0f);
  std::fill(lin_phase.get(), lin_phase.get() + FFT_BINS, 0.0f);
  Convert_Import_Cells(rows, bin_freq_grid, FFT_BINS, bins, corrections, lin_level.get(),
                       lin_phase.get(), show_point);

  Driver_Record& d = *TQ_Driver_Data;
  // Both passes are finished here, so the log and linear curves in the record are replaced
  // together and come from the same file.
  std::copy(log_level.get(), log_level.get() + LOG_GRID_POINTS, d.Log_SPL);
  std::copy(log_phase.get(), log_phase.get() + LOG_GRID_POINTS, d.Log_Phase);
  std::copy(lin_level.get(), lin_level.get() + FFT_BINS, d.Lin_SPL);
  std::copy(lin_phase.get(), lin_phase.get() + FFT_BINS, d.Lin_Phase);
  // The curves now hold levels; the editor's plot is titled as impedance while this flag is 1.
  d.dr.Impedance_Data() = 0;
  End_Dialog(dialog, IDOK);
}

// Draws straight onto the preview control whenever the dialog is painted.
void Paint_Preview(const Import_Variant& variant, Window dialog) {
  Window preview = Get_Dialog_Item(dialog, ID_IMPORT_PREVIEW);
  if (!preview) return;
  // The control is made to paint itself first; a paint still pending would otherwise come later
  // and cover the text drawn below.
  Invalidate_Window(preview);
  Update_Window(preview);
  Drawing_Context* dc = Get_DC(preview);
  if (!dc) return;
  const Rect area = Get_Client_Rect(preview);
  dc->Rectangle(area.left, area.top, area.right, area.bottom);
  const Font previous = dc->Select_Font(small_font);
  const std::vector<char>& data = *variant.file_data;
  for (const Import_Preview_Text& item : Import_Preview_Layout(data.data(), data.size()))
    dc->Text_Out(item.x, item.y, item.text);
  // The earlier font goes back in before the context is released, so small_font is not left
  // selected in it.
  dc->Select_Font(previous);
  Release_DC(preview, dc);
}

// Shows what earlier runs stored: corrections from the driver record, column settings from the
// preferences. Without either record those items keep the template's contents.
void Init_Dialog(Window dialog) {
  std::string length = std::to_string(file_length);
  Set_Dialog_Item_Text(dialog, ID_IMPORT_LENGTH, length.substr(0, 6).c_str());
  if (TQ_Driver_Data) {
    const Driver_Record& d = *TQ_Driver_Data;
    Set_Dialog_Item_Text(dialog, ID_IMPORT_DELAY, Field_Text(d.Delay, sizeof d.Delay).c_str());
    Set_Dialog_Item_Text(dialog, ID_IMPORT_SCALE, Field_Text(d.Scale, sizeof d.Scale).c_str());
    Set_Dialog_Item_Text(dialog, ID_IMPORT_EFFICIENCY,
                         Field_Text(d.Efficiency, sizeof d.Efficiency).c_str());
  }
  if (pref_data) {
    Set_Dialog_Item_Int(dialog, ID_IMPORT_SKIP_LINES, pref_data->Import_Skip_Lines);
    Set_Dialog_Item_Int(dialog, ID_IMPORT_COLUMN_COUNT, pref_data->Import_Column_Count);
    for (int c = 0; c < 5; ++c)
      Check_Dialog_Button(dialog, ID_IMPORT_INCLUDE_FIRST + c,
                          pref_data->Import_Include_Columns[c] == 1 ? 1 : 0);
  }
  Set_Window_Text(dialog, import_path.c_str());
  Set_Focus(Get_Dialog_Item(dialog, ID_IMPORT_SKIP_LINES));
}

}  // namespace

// Places each character in its own cell 8 wide and 12 high, so columns line up in any font:
// character 10 of row 2 lands at x 85, y 29. Lines are split with the same search and
// 128-character limit as Import_Data_Start, so one preview row counts as one line to erase. Empty
// data gives no characters.
std::vector<Import_Preview_Text> Import_Preview_Layout(const char* data, std::size_t length) {
  constexpr const char* kMarker = "[.......]";
  constexpr std::size_t kLineChars = 128;
  std::vector<Import_Preview_Text> items;
  std::size_t start = 0;
  for (int r = 0; r < 21; ++r) {
    std::size_t at = 0, next = 0;
    const bool ended = Find_Line_Break(data, length, start, kLineChars, &at, &next);
    const std::size_t stop = ended ? at : std::min(length, start + kLineChars);
    for (std::size_t q = start; q < stop; ++q)
      items.push_back({static_cast<int>(8 * (q - start) + 5), 12 * r + 5, std::string(1, data[q])});
    if (!ended) {
      // The data ends inside this line (marker below it), or the line is too long (marker on it).
      const bool data_ended = start + kLineChars > length;
      // With start 300, a length of 350 puts the marker on the next row, while a length of 1000
      // puts it over the beginning of this row. It is added after the row's characters and so is
      // drawn on top of them.
      items.push_back({5, 12 * (data_ended ? r + 1 : r) + 5, kMarker});
      return items;
    }
    start = next;
    if (start >= length) {  // the last line ended the data
      items.push_back({5, 12 * (r + 1) + 5, kMarker});
      return items;
    }
  }
  // All 21 rows are used, the last at y 245; the marker takes the row below, 12 * 21 + 5 = 257.
  items.push_back({5, 257, kMarker});
  return items;
}

// Starts from a fresh request, so nothing of an earlier setup survives. Call it before
// Choose_Import_File, which takes its filters from here.
void Init_Import_Dialog(Import_Kind kind, Window owner) {
  File_Dialog_Request& request = *Variant(kind).file_dialog;
  request = File_Dialog_Request{};
  request.owner = owner;
  request.prompt_create = true;
  switch (kind) {
    case Import_Kind::imp:
      request.filter = {{"IMP Files (*.FRD)", "*.frd"},
                        {"IMP Files (*.IMP)", "*.imp"},
                        {"IMP Files (*.ZMA)", "*.zma"},
                        {"TRG Files (*.TRG)", "*.trg"},
                        {"All Files (*.FRD;*.IMP;*.ZMA;*.TRG)", "*.frd;*.imp;*.zma;*.trg"}};
      break;
    case Import_Kind::lms:
      request.filter = {{"LMS Files (*.TXT)", "*.txt"},
                        {"LMS Files (*.DAT)", "*.dat"},
                        {"LAUD Files (*.FRD)", "*.frd"},
                        {"LAUD Files (*.ZMA)", "*.zma"},
                        {"All Files (*.TXT;*.DAT;*.FRD;*.ZMA)", "*.txt;*.dat;*.frd;*.zma"}};
      break;
    case Import_Kind::clio:
      request.filter = {{"CLIO Files (*.TXT)", "*.txt"}, {"All Files (*.*)", "*.*"}};
      break;
  }
}

// Returns 1 only when a file was chosen and converted. When the file dialog yields no file it
// returns 0 before any buffer is touched.
int Choose_Import_File(Import_Kind kind, Window owner, char* path_buffer, char* title_buffer) {
  File_Dialog_Request request = *Variant(kind).file_dialog;
  request.owner = owner;
  request.prompt_create = true;
  if (!Run_Text_File_Dialog(request, false, path_buffer, kPathSize, title_buffer)) return 0;
  return Run_Import(kind, owner, Field_Text(path_buffer, kPathSize));
}

int Run_Import(Import_Kind kind, Window owner, const std::string& path) {
  const Import_Variant& variant = Variant(kind);
  // Read into a local first: if reading fails, the kind's buffer, file_length and import_path keep
  // their values.
  std::vector<char> data;
  const std::string problem = Read_Text_File(path, &data);
  if (!problem.empty()) {
    // A problem text equal to the path is shown once, not repeated below itself.
    Warn(owner, problem == path ? path : path + "\n\n" + problem);
    return 0;
  }
  *variant.file_data = std::move(data);
  file_length = static_cast<long>(variant.file_data->size());
  import_path = path;
  // Returns only after End_Dialog, so the buffer stays filled for every paint and conversion in
  // between.
  const LResult result = Dialog_Box(*variant.dialog_template, owner, variant.procedure, 0);
  variant.file_data->clear();
  // Clearing alone keeps the capacity; this asks for the memory of a possibly large file to be
  // given back.
  variant.file_data->shrink_to_fit();
  return result == IDOK ? 1 : 0;
}

// Shared by the three procedures below. It returns 1 for a message it has dealt with and 0 to
// leave the default handling to the dialog manager.
LResult Import_Box_Dialog_Proc(Import_Kind kind, Window dialog, Message_Id message,
                               WParam wparam, LParam) {
  const Import_Variant& variant = Variant(kind);
  switch (message) {
    case MSG_INITDIALOG:
      Init_Dialog(dialog);
      return 0;  // the focus has been set
    case MSG_PAINT:
      Paint_Preview(variant, dialog);
      // Paint_Preview does not validate the dialog's own area; returning 0 lets the default
      // handling do that, without which paint messages would keep coming.
      return 0;
    case MSG_COMMAND: {
      // The whole wParam: only clicks (notification 0) act.
      const WParam id = wparam;
      // The five boxes have consecutive ids, so the distance from the first is the column index.
      if (id >= ID_IMPORT_INCLUDE_FIRST && id <= ID_IMPORT_INCLUDE_FIRST + 4) {
        const int c = static_cast<int>(id) - ID_IMPORT_INCLUDE_FIRST;
        if (!pref_data) return 1;
        const bool checked = Is_Dialog_Button_Checked(dialog, static_cast<int>(id)) == 1;
        // The state just read is inverted and written to both the preference and the box, which
        // keeps the two equal. Without preferences the click is swallowed above and the box stays
        // as it was.
        pref_data->Import_Include_Columns[c] = checked ? 0 : 1;
        Check_Dialog_Button(dialog, static_cast<int>(id), checked ? 0 : 1);
        return 1;
      }
      switch (id) {
        case IDCANCEL: {
          // Cancelling still keeps the three correction texts in the driver record; only the
          // parsed numbers are dropped. The column count and skip lines are stored by Convert
          // alone, so edits to them are lost here.
          if (TQ_Driver_Data) {
            Import_Corrections ignored;
            double efficiency = 0;
            Store_Corrections(dialog, &ignored, &efficiency);
          }
          End_Dialog(dialog, 0);
          return 1;
        }
        case ID_IMPORT_PRINT:
          if (frame_window) Print_Window(frame_window, dialog);
          return 1;
        case ID_IMPORT_AMPLITUDE:
          // Closes the dialog only on success; after a warning it stays open.
          Convert(variant, dialog);
          return 1;
        default:
          return 0;
      }
    }
    case MSG_RBUTTONDOWN:
      Copy_Screen_To_Clipboard(frame_window);
      return 1;
    default:
      return 0;
  }
}

// A dialog procedure has no parameter for the kind, so each wrapper fixes one. The kind must match
// the table row in Variant that names the wrapper, or the dialog would read another kind's buffer.
LResult Import_Imp_Box_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                   LParam lparam) {
  return Import_Box_Dialog_Proc(Import_Kind::imp, dialog, message, wparam, lparam);
}
LResult Import_Lms_Box_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                   LParam lparam) {
  return Import_Box_Dialog_Proc(Import_Kind::lms, dialog, message, wparam, lparam);
}
LResult Import_Clio_Box_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                    LParam lparam) {
  return Import_Box_Dialog_Proc(Import_Kind::clio, dialog, message, wparam, lparam);
}
