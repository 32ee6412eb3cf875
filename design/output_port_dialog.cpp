// "EnterOutputPort": output port, band, delays, gain, phase and driver file of a driver
// element.
#include <cmath>
#include <string>

#include "design/channel_store.h"
#include "design/dialog_numbers.h"
#include "design/driver_correction.h"
#include "design/driver_element_load.h"
#include "design/element_dialogs.h"
#include "design/port_entry.h"
#include "design/selected_element_dialog.h"
#include "platform/cursors.h"
#include "platform/dialogs.h"
#include "platform/timers.h"
#include "platform/modal_dialogs.h"
#include "records/engine_globals.h"
#include "records/message_boxes.h"
#include "records/project_record.h"
#include "records/record_file_dialog.h"
#include "records/record_settings.h"
#include "records/record_text.h"
#include "records/record_transfer.h"
#include "records/shared_buffers.h"

char driver_browse_path[DRIVER_BROWSE_PATH_SIZE] = "";

namespace {

// Characters of each edit that Done reads.
constexpr std::size_t kPortCharacters = 4;
constexpr std::size_t kBandCharacters = 11;
constexpr std::size_t kDelayCharacters = 9;
constexpr std::size_t kGainCharacters = 19;
constexpr std::size_t kShownCharacters = 9;  // CABS delay and gain are shown cut to this
constexpr float kCentimetresPerMs = 34.4f;

constexpr float kBandLow = 10.0f;
constexpr float kBandHigh = 40000.0f;

constexpr char kPortRange[] = "OUTPUT Port Is Out Of Range (1.....16)";
const Port_Rules kOutputPortRules{P_OUTPUT_PORT, 16,
                                  "WARNING! This OUTPUT Port Number Is Already Allocated",
                                  kPortRange};

File_Dialog_Request g_browse_request;

// What was shown when the dialog opened, and what a Done that stayed open has read. The
// values are the element's own at opening, so that Cancel puts back exactly what was there
// and not the rounding of its text.
struct Remembered_Value {
  std::string text;
  float value = 0;
};
struct Remembered {
  float f1 = 0, f2 = 0;
  Remembered_Port port;
  Remembered_Value delay, cabs, gain;
};
Remembered g_remembered;
bool g_opening = false;  // the opening's own text changes are not the user's edits

void Show_Distance(Window dialog, int label_id, double delay_ms) {
  Show_Dialog_Number(dialog, label_id, "%.4f", kCentimetresPerMs * delay_ms);
}

void Open(Window dialog) {
  Element_Params& p = Selected_Params();
  g_opening = true;
  Set_Dialog_Item_Text(dialog, ID_DRIVER_PATH,
                       Driver_Path_Text(*work_channel, selected_element).c_str());
  Show_Dialog_Number(dialog, ID_DRIVER_F1, "%.2f", p[P_F1]);
  Show_Dialog_Number(dialog, ID_DRIVER_F2, "%.2f", p[P_F2]);
  Show_Dialog_Number(dialog, ID_PORT_EDIT, "%.0f", p[P_OUTPUT_PORT]);
  Show_Dialog_Number(dialog, ID_PORT_NODE, "[Node %.0f]", p[P_OUTPUT_NODE]);
  Check_Dialog_Button(dialog, ID_DRIVER_PLOT, p[P_PLOT_FLAG] == 1.0f ? 1 : 0);
  Check_Dialog_Button(dialog, ID_DRIVER_REVERSE, p[P_PHASE_SIGN] == 1.0f ? 0 : 1);
  Show_Dialog_Number(dialog, ID_DRIVER_DELAY, "%f", p[P_CHANNEL_DELAY_MS]);
  Show_Dialog_Number(dialog, ID_DRIVER_CABS, "%f", p[P_CABS_DELAY_MS], kShownCharacters);
  Show_Dialog_Number(dialog, ID_DRIVER_GAIN, "%f", p[P_CHANNEL_GAIN_DB], kShownCharacters);
  Show_Distance(dialog, ID_DRIVER_DELAY_DISTANCE, p[P_CHANNEL_DELAY_MS]);
  Show_Distance(dialog, ID_DRIVER_CABS_DISTANCE, p[P_CABS_DELAY_MS]);
  g_remembered.f1 = p[P_F1];
  g_remembered.f2 = p[P_F2];
  g_remembered.port = {Get_Dialog_Item_Text(dialog, ID_PORT_EDIT), p[P_OUTPUT_PORT]};
  g_remembered.delay = {Get_Dialog_Item_Text(dialog, ID_DRIVER_DELAY), p[P_CHANNEL_DELAY_MS]};
  g_remembered.cabs = {Get_Dialog_Item_Text(dialog, ID_DRIVER_CABS), p[P_CABS_DELAY_MS]};
  g_remembered.gain = {Get_Dialog_Item_Text(dialog, ID_DRIVER_GAIN), p[P_CHANNEL_GAIN_DB]};
  g_opening = false;
  Init_Driver_Browse_Dialog(dialog);
}

void Live_Edit(Window dialog, int id) {
  Element_Params& p = Selected_Params();
  switch (id) {
    case ID_PORT_EDIT: {
      // A port that reads as no finite number is not taken.
      const double port = Read_Dialog_Number(dialog, id, kPortCharacters);
      if (std::isfinite(port)) p[P_OUTPUT_PORT] = static_cast<float>(port);
      break;
    }
    case ID_DRIVER_DELAY:
      Show_Distance(dialog, ID_DRIVER_DELAY_DISTANCE,
                    Read_Dialog_Number(dialog, id, kDelayCharacters));
      break;
    case ID_DRIVER_CABS:
      Show_Distance(dialog, ID_DRIVER_CABS_DISTANCE,
                    Read_Dialog_Number(dialog, id, kDelayCharacters));
      break;
    case ID_DRIVER_PATH:
      if (p[P_OUTPUT_PORT] > 0)
        Copy_Text_Field(work_channel->Driver_Paths[selected_element],
                        Read_Dialog_Text(dialog, id, DRIVER_TEXT_BYTES - 1).c_str());
      break;
    default:
      break;
  }
}

void Toggle(Window dialog, int id) {
  Element_Params& p = Selected_Params();
  if (id == ID_DRIVER_PLOT) {
    p[P_PLOT_FLAG] = p[P_PLOT_FLAG] == 1.0f ? 0.0f : 1.0f;
    Check_Dialog_Button(dialog, id, p[P_PLOT_FLAG] == 1.0f ? 1 : 0);
  } else {
    const bool reverse = Is_Dialog_Button_Checked(dialog, id) == 0;
    p[P_PHASE_SIGN] = reverse ? -1.0f : 1.0f;
    Check_Dialog_Button(dialog, id, reverse ? 1 : 0);
  }
}

void Browse(Window dialog) {
  if (!(Selected_Params()[P_OUTPUT_PORT] > 0)) {
    Show_Warning(dialog, kPortRange);
    return;
  }
  char path[DRIVER_BROWSE_PATH_SIZE];
  char title[DRIVER_TEXT_BYTES] = "";
  Copy_Text_Field(path, driver_browse_path);
  if (!Browse_Driver_File(dialog, path, title)) return;
  Copy_Text_Field(driver_browse_path, path);
  // The element takes the path and title only with the file's data.
  if (Load_Driver_Into_Element(dialog, selected_element, path, title))
    Set_Dialog_Item_Text(dialog, ID_DRIVER_PATH, path);
}

// A delay or gain edit that reads as no finite number: the box, the earlier text back.
bool Finite_Or_Refused(Window dialog, int id, double value, const Remembered_Value& earlier,
                       const char* what) {
  if (std::isfinite(value)) return true;
  Show_Warning(dialog, std::string(what) + " Is Not A Number");
  Set_Dialog_Item_Text(dialog, id, earlier.text.c_str());
  return false;
}

// Clamps the band into 10..40,000 Hz; false (after the box) when it was outside.
bool Band_Accepted(Window dialog) {
  Element_Params& p = Selected_Params();
  float f1 = static_cast<float>(Read_Dialog_Number(dialog, ID_DRIVER_F1, kBandCharacters));
  float f2 = static_cast<float>(Read_Dialog_Number(dialog, ID_DRIVER_F2, kBandCharacters));
  p[P_F1] = f1;
  p[P_F2] = f2;
  const auto inside = [](float f) { return f >= kBandLow && f <= kBandHigh; };
  if (inside(f1) && inside(f2)) return true;
  // The comparisons are written so that a band edge that is not a number resets as well.
  if (!(f1 >= kBandLow)) f1 = kBandLow;
  if (f1 > kBandHigh) f1 = kBandHigh;
  if (!(f2 >= kBandLow) || f2 > kBandHigh) f2 = kBandHigh;
  p[P_F1] = f1;
  p[P_F2] = f2;
  Show_Warning(dialog, "EQ Band Is Out Of Range, And Is Being Reset To: 10....40000Hz");
  Show_Dialog_Number(dialog, ID_DRIVER_F1, "%.2f", f1);
  Show_Dialog_Number(dialog, ID_DRIVER_F2, "%.2f", f2);
  return false;
}

int Project_Sampling_Rate() {
  const int index = pr_file ? pr_file->TQ_Sampling : -1;
  if (index < 0 || index >= SAMPLING_RATE_COUNT) return 0;
  return static_cast<int>(Text_Number(sampling_rate_texts[index], 16));
}

void End_Done(Window dialog);

constexpr std::uintptr_t kCorrectionTimer = 1620;
constexpr unsigned kCorrectionPollMs = 20;
Cursor_Kind g_cursor_before_correction = Cursor_Kind::Arrow;

void Poll_Correction(Window dialog) {
  if (Driver_Correction_Running() && Poll_Driver_Correction() == 0) return;
  Kill_Timer(dialog, kCorrectionTimer);
  Set_Cursor(g_cursor_before_correction);
  End_Done(dialog);
}

// Cancel or the close box while the correction runs: it stops and nothing of it is written.
void Stop_Correction(Window dialog) {
  if (!Driver_Correction_Running()) return;
  Cancel_Driver_Correction();
  Kill_Timer(dialog, kCorrectionTimer);
  Set_Cursor(g_cursor_before_correction);
}

void Done(Window dialog) {
  Element_Params& p = Selected_Params();
  const std::string gain_text = Read_Dialog_Text(dialog, ID_DRIVER_GAIN, kGainCharacters);
  const std::string delay_text = Read_Dialog_Text(dialog, ID_DRIVER_DELAY, kDelayCharacters);
  const std::string cabs_text = Read_Dialog_Text(dialog, ID_DRIVER_CABS, kDelayCharacters);
  const double gain = Text_Number(gain_text, kGainCharacters);
  const double delay = Text_Number(delay_text, kDelayCharacters);
  const double cabs = Text_Number(cabs_text, kDelayCharacters);
  if (!Finite_Or_Refused(dialog, ID_DRIVER_GAIN, gain, g_remembered.gain, "Channel Gain") ||
      !Finite_Or_Refused(dialog, ID_DRIVER_DELAY, delay, g_remembered.delay, "Channel Delay") ||
      !Finite_Or_Refused(dialog, ID_DRIVER_CABS, cabs, g_remembered.cabs, "CABS Delay"))
    return;
  p[P_CHANNEL_GAIN_DB] = static_cast<float>(gain);
  p[P_CHANNEL_DELAY_MS] = static_cast<float>(delay);
  p[P_CABS_DELAY_MS] = static_cast<float>(cabs);
  g_remembered.gain = {gain_text, p[P_CHANNEL_GAIN_DB]};
  g_remembered.delay = {delay_text, p[P_CHANNEL_DELAY_MS]};
  g_remembered.cabs = {cabs_text, p[P_CABS_DELAY_MS]};

  if (Enter_Port(dialog, ID_PORT_EDIT, p[P_OUTPUT_PORT], g_remembered.port, kOutputPortRules) ==
      Port_Entry::refused)
    return;
  if (!Band_Accepted(dialog)) return;
  // The correction is built on worker threads (all cores) while the dialog keeps its
  // messages flowing; its timer finishes Done once the correction is written.
  if (p[P_OUTPUT_PORT] > 0 && Start_Driver_Correction(selected_element) == 0) {
    g_cursor_before_correction = Set_Cursor(Cursor_Kind::Wait);
    Set_Timer(dialog, kCorrectionTimer, kCorrectionPollMs);
    return;
  }
  End_Done(dialog);
}

// What Done does once the correction (if any) is in.
void End_Done(Window dialog) {
  const Element_Params& p = Selected_Params();
  const Cabs_Delay_Limit limit = Maximum_CABS_Delay(Project_Sampling_Rate(), TQ_Buffer_Size);
  if (limit.text && p[P_CABS_DELAY_MS] > limit.max_ms) {
    Show_Warning(dialog, limit.text);
    return;
  }
  End_Dialog(dialog, IDOK);
}

void Cancel(Window dialog) {
  Element_Params& p = Selected_Params();
  p[P_F1] = g_remembered.f1;
  p[P_F2] = g_remembered.f2;
  p[P_OUTPUT_PORT] = g_remembered.port.value;
  p[P_CHANNEL_DELAY_MS] = g_remembered.delay.value;
  p[P_CABS_DELAY_MS] = g_remembered.cabs.value;
  p[P_CHANNEL_GAIN_DB] = g_remembered.gain.value;
  End_Dialog(dialog, IDCANCEL);
}

}  // namespace

void Init_Driver_Browse_Dialog(Window owner) {
  g_browse_request = File_Dialog_Request{};
  g_browse_request.owner = owner;
  g_browse_request.filter = {
      {"All Drivers (*.WFR;*.UBA;*.MRD;*.TWE,*.STW)", "*.wfr;*.uba;*.mrd;*.twe;*.stw"}};
  g_browse_request.default_extension = "*.*";
  g_browse_request.prompt_create = true;
}

bool Browse_Driver_File(Window owner, char* path_buffer, char* title_buffer) {
  File_Dialog_Request request = g_browse_request;
  request.owner = owner;
  return Run_Record_File_Dialog(request, false, path_buffer, title_buffer);
}

LResult Enter_Output_Port_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                      LParam) {
  switch (message) {
    case MSG_INITDIALOG:
      if (Ended_Without_Element(dialog)) return 1;
      Open(dialog);
      return 1;
    case MSG_CLOSE:
      // The close box keeps what the live edits did and reads nothing.
      Stop_Correction(dialog);
      End_Dialog(dialog, IDOK);
      return 1;
    case MSG_TIMER:
      if (wparam == kCorrectionTimer) Poll_Correction(dialog);
      return 1;
    case MSG_DESTROY:
      Stop_Correction(dialog);
      return 0;
    case MSG_COMMAND: {
      if (g_opening) return 1;
      const int id = static_cast<int>(Low_Word(wparam));
      const std::uint32_t code = High_Word(wparam);
      // While the correction is built only Cancel is taken: the element stays as Done read it.
      if (Driver_Correction_Running() && id != IDCANCEL) return 1;
      if (id == IDCANCEL) Stop_Correction(dialog);
      switch (id) {
        case IDOK: Done(dialog); return 1;
        case IDCANCEL: Cancel(dialog); return 1;
        case ID_DRIVER_BROWSE: Browse(dialog); return 1;
        case ID_DRIVER_CLEAR:
          Clear_Loaded_Driver(selected_element);
          Set_Dialog_Item_Text(dialog, ID_DRIVER_PATH, "");
          return 1;
        case ID_DRIVER_PLOT:
        case ID_DRIVER_REVERSE: Toggle(dialog, id); return 1;
        case ID_PORT_EDIT:
        case ID_DRIVER_DELAY:
        case ID_DRIVER_CABS:
        case ID_DRIVER_PATH:
          if (code == EDIT_CHANGE) Live_Edit(dialog, id);
          return 1;
        default: return 0;
      }
    }
    default:
      return 0;
  }
}
