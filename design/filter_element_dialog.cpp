// "EnterBehringer": configuration, slope, frequency, gain, Q/R and by-pass of a filter
// element.
#include <cmath>
#include <string>

#include "design/channel_store.h"
#include "design/dialog_numbers.h"
#include "design/element_dialogs.h"
#include "design/filter_blocks.h"
#include "design/filter_limits.h"
#include "design/param_values.h"
#include "design/selected_element_dialog.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/modal_dialogs.h"
#include "records/message_boxes.h"

namespace {

constexpr std::size_t kFrequencyCharacters = 9;
constexpr std::size_t kGainCharacters = 7;
constexpr std::size_t kQRCharacters = 7;

constexpr int kLinkwitz = 2;

struct Filter_Values {
  double frequency, gain, q_r;
};

// The configuration and type at opening, and the frequency, gain and Q/R: at opening the
// element's own values (Cancel puts back exactly those, not the rounding of their texts), after
// a refused Done the values of the texts it read.
struct Remembered {
  float configuration = 0, type = 0;
  Filter_Values values{};
};
Remembered g_remembered;

// The values of the three texts within the dialog's limits (gain at most 100 dB, Q/R at
// most 1000; no lower limits).
Filter_Values Values_Of(const std::string& frequency, const std::string& gain,
                        const std::string& q_r) {
  Filter_Values v{Text_Number(frequency, kFrequencyCharacters), Text_Number(gain, kGainCharacters),
                  Text_Number(q_r, kQRCharacters)};
  // Infinite values stay so, for Done to refuse them.
  if (std::isfinite(v.gain) && v.gain > FILTER_GAIN_MAX_DB) v.gain = FILTER_GAIN_MAX_DB;
  if (std::isfinite(v.q_r) && v.q_r > FILTER_Q_R_MAX) v.q_r = FILTER_Q_R_MAX;
  return v;
}

void Store(const Filter_Values& v) {
  Element_Params& p = Selected_Params();
  p[P_FILTER_GAIN_DB] = static_cast<float>(v.gain);
  p[P_Q_R] = static_cast<float>(v.q_r);
  p[P_FILTER_FREQUENCY] = static_cast<float>(v.frequency);
}

void Open(Window dialog) {
  Element_Params& p = Selected_Params();
  Window configurations = Get_Dialog_Item(dialog, ID_FILTER_CONFIGURATION);
  Window types = Get_Dialog_Item(dialog, ID_FILTER_TYPE);
  for (const char* name : filter_configuration_names) List_Add_String(configurations, name);
  for (const char* name : filter_type_names) List_Add_String(types, name);
  const int configuration = Truncate_Param(p[P_FILTER_CONFIGURATION]);
  const int type = Truncate_Param(p[P_FILTER_TYPE]);
  List_Set_Selection(configurations,
                     configuration >= 0 && configuration < FILTER_CONFIGURATION_COUNT ? configuration : -1);
  List_Set_Selection(types, type >= 0 && type < FILTER_TYPE_COUNT ? type : -1);
  g_remembered.configuration = p[P_FILTER_CONFIGURATION];
  g_remembered.type = p[P_FILTER_TYPE];
  g_remembered.values = {p[P_FILTER_FREQUENCY], p[P_FILTER_GAIN_DB], p[P_Q_R]};
  Show_Dialog_Number(dialog, ID_FILTER_FREQUENCY, "%.1f", p[P_FILTER_FREQUENCY]);
  Show_Dialog_Number(dialog, ID_FILTER_GAIN, "%f", p[P_FILTER_GAIN_DB]);
  Show_Dialog_Number(dialog, ID_FILTER_Q_R, "%f", p[P_Q_R]);
  Check_Dialog_Button(dialog, ID_FILTER_BYPASS, p[P_BYPASS] == 1.0f ? 1 : 0);
}

// A list with no entry under its caret leaves the field as it is.
void Take_Caret(Window dialog, int id, int slot) {
  const int caret = List_Get_Caret_Index(Get_Dialog_Item(dialog, id));
  if (caret >= 0) Selected_Params()[slot] = static_cast<float>(caret);
}

// The text of the refusals this dialog adds to the ones it always had: values that are no
// finite number, and frequencies that are not above 0 Hz. Empty when there is none.
std::string Unusable_Value(const Filter_Values& v) {
  if (!Filter_Frequency_Usable(v.frequency)) return "Element Frequency Must Be A Number Above 0 Hz";
  if (!Filter_Value_Usable(v.gain)) return "Element Gain Must Be A Number";
  if (!Filter_Value_Usable(v.q_r)) return "Element Q/R Must Be A Number";
  return {};
}

// A Keele configuration outside its R range: R set to the middle value, the box, open.
bool Keele_R_Refused(Window dialog, float low, float high, float reset, const char* text) {
  Element_Params& p = Selected_Params();
  if (!(p[P_Q_R] < low || p[P_Q_R] > high)) return false;
  p[P_Q_R] = reset;
  Show_Dialog_Number(dialog, ID_FILTER_Q_R, "%f", reset);
  Show_Warning(dialog, text);
  return true;
}

void Done(Window dialog) {
  const std::string frequency = Read_Dialog_Text(dialog, ID_FILTER_FREQUENCY, kFrequencyCharacters);
  const std::string gain = Read_Dialog_Text(dialog, ID_FILTER_GAIN, kGainCharacters);
  const std::string q_r = Read_Dialog_Text(dialog, ID_FILTER_Q_R, kQRCharacters);
  const Filter_Values values = Values_Of(frequency, gain, q_r);
  if (const std::string refusal = Unusable_Value(values); !refusal.empty()) {
    Show_Warning(dialog, refusal);
    return;
  }
  Store(values);
  const Element_Params& p = Selected_Params();
  const int configuration = Truncate_Param(p[P_FILTER_CONFIGURATION]);
  const int type = Truncate_Param(p[P_FILTER_TYPE]);
  bool refused = false;
  if (configuration == kLinkwitz && (type == 0 || type == 2 || type == 5 || type == 7)) {
    Show_Warning(dialog, "Option NOT Applicable To Linkwitz Filters");
    refused = true;
  } else if (configuration == 8 || configuration == 9) {
    refused = Keele_R_Refused(dialog, 2.0f, 4.0f, 3.0f,
                              "Option NOT Applicable To Wide Keele Filters <2.0 - 4.0>, Setting R = 3.0");
  } else if (configuration == 10 || configuration == 11) {
    refused = Keele_R_Refused(dialog, 1.1f, 3.0f, 2.0f,
                              "Option NOT Applicable To Narrow Keele Filters <1.1 -- 3.0>, Setting R = 2.0");
  }
  if (!refused) {
    End_Dialog(dialog, IDOK);
    return;
  }
  g_remembered.values = values;
}

void Cancel(Window dialog) {
  Store(g_remembered.values);
  Selected_Params()[P_FILTER_CONFIGURATION] = g_remembered.configuration;
  Selected_Params()[P_FILTER_TYPE] = g_remembered.type;
  End_Dialog(dialog, IDCANCEL);
}

}  // namespace

LResult Enter_Behringer_Dialog_Proc(Window dialog, Message_Id message, WParam wparam, LParam) {
  switch (message) {
    case MSG_INITDIALOG:
      if (Ended_Without_Element(dialog)) return 1;
      Open(dialog);
      return 1;
    case MSG_COMMAND:
      switch (Low_Word(wparam)) {
        case IDOK: Done(dialog); return 1;
        case IDCANCEL: Cancel(dialog); return 1;
        case ID_FILTER_CONFIGURATION: Take_Caret(dialog, ID_FILTER_CONFIGURATION, P_FILTER_CONFIGURATION); return 1;
        case ID_FILTER_TYPE: Take_Caret(dialog, ID_FILTER_TYPE, P_FILTER_TYPE); return 1;
        case ID_FILTER_BYPASS: {
          Element_Params& p = Selected_Params();
          p[P_BYPASS] = p[P_BYPASS] == 1.0f ? 0.0f : 1.0f;
          Check_Dialog_Button(dialog, ID_FILTER_BYPASS, p[P_BYPASS] == 1.0f ? 1 : 0);
          return 1;
        }
        default: return 0;
      }
    default:
      return 0;
  }
}
