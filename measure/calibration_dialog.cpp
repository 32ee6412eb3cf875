/*
 * Runs the modal editor for the calibration sections and starts the curve construction when it
 * ends with "Done". Opening fills the controls from cal_sections; after that, each command message
 * is traced by Find_Control to a section and field, and Store_Control writes the control's content
 * straight back into the same globals. There is no working copy, so the construction afterwards
 * needs no data handed over from the dialog. Press_Done is the gate: it raises low cut-offs first,
 * then either refuses and stays open or ends the dialog.
 */
#include "records/message_boxes.h"
#include "measure/calibration_dialog.h"

#include <charconv>
#include <cmath>

#include "records/frame_handles.h"
#include "records/record_settings.h"
#include "design/filter_blocks.h"
#include "measure/calibration_construction.h"
#include "measure/calibration_sections.h"
#include "records/decimal_text.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/modal_dialogs.h"

namespace {


enum class Field { None, Type, Slope, Cutoff, Gain, Q };

struct Control_Place {
  int section = -1;
  Field field = Field::None;
};

// Maps a control id to its section and field by searching the control table. An id found nowhere
// gives section -1, which callers must test before indexing cal_sections.
Control_Place Find_Control(int id) {
  for (int s = 0; s < CAL_SECTION_COUNT; ++s) {
    const Cal_Section_Controls& c = cal_section_controls[s];
    if (id == c.type_list) return {s, Field::Type};
    if (id == c.slope_list) return {s, Field::Slope};
    if (id == c.cutoff_edit) return {s, Field::Cutoff};
    if (id == c.gain_edit) return {s, Field::Gain};
    if (id == c.q_edit) return {s, Field::Q};
  }
  return {};
}

// One decimal, with '.' whatever the locale.
void Show_Value(Window dialog, int id, float value) {
  char text[64] = {};
  // The end pointer stops one short of the buffer so that the terminator written below has room
  // even when the digits fill the rest.
  const auto written = std::to_chars(text, text + sizeof text - 1, static_cast<double>(value),
                                     std::chars_format::fixed, 1);
  *(written.ec == std::errc{} ? written.ptr : text) = '\0';
  Set_Dialog_Item_Text(dialog, id, text);
}

// At most 9 characters are read; text that is no number, or reads as infinite or NaN, is 0.
float Read_Value(Window dialog, int id) {
  char text[10] = {};
  Get_Dialog_Item_Text(dialog, id, text, sizeof text);
  const float value = static_cast<float>(Decimal_Text_Double(text, sizeof text));
  return std::isfinite(value) ? value : 0.0f;
}

void Fill_List(Window dialog, int id, const char* const* names, int count, int selected) {
  Window list = Get_Dialog_Item(dialog, id);
  List_Reset(list);
  for (int i = 0; i < count; ++i) List_Add_String(list, names[i]);
  // A stored index outside the list shows as no selection instead of a wrong entry.
  List_Set_Selection(list, selected >= 0 && selected < count ? selected : -1);
}

void Open_Dialog(Window dialog) {
  Check_Dialog_Button(dialog, CAL_INVERT_CHECK, cal_invert_response == 1 ? 1 : 0);
  for (int s = 0; s < CAL_SECTION_COUNT; ++s) {
    const Cal_Section_Controls& c = cal_section_controls[s];
    Fill_List(dialog, c.type_list, CAL_FILTER_TYPE_NAMES, CAL_FILTER_TYPE_COUNT,
              cal_sections[s].Cal_Filter_Type);
    Fill_List(dialog, c.slope_list, filter_type_names, FILTER_TYPE_COUNT,
              cal_sections[s].Cal_Slope);
    // Each text set here comes back as a change notification and is re-read, so the values
    // are rounded to what the edits show.
    Show_Value(dialog, c.cutoff_edit, cal_sections[s].Cal_Cutoff_Hz);
    Show_Value(dialog, c.q_edit, cal_sections[s].Cal_Q);
    Show_Value(dialog, c.gain_edit, cal_sections[s].Cal_Gain_dB);
  }
}

void Store_Control(Window dialog, int id, Control_Place place) {
  Cal_Section& section = cal_sections[place.section];
  switch (place.field) {
    case Field::Type:
    case Field::Slope: {
      const int caret = List_Get_Caret_Index(Get_Dialog_Item(dialog, id));
      // Each list has its own bound: type indices 0..8 and slope indices 0..9 pass. This keeps the
      // stored values inside the tables that the response formulas index with them.
      const int count = place.field == Field::Type ? CAL_FILTER_TYPE_COUNT : CAL_SLOPE_COUNT;
      if (caret < 0 || caret >= count) return;  // no entry under the caret
      (place.field == Field::Type ? section.Cal_Filter_Type : section.Cal_Slope) = caret;
      return;
    }
    case Field::Cutoff: section.Cal_Cutoff_Hz = Read_Value(dialog, id); return;
    case Field::Gain: section.Cal_Gain_dB = Read_Value(dialog, id); return;
    case Field::Q: section.Cal_Q = Read_Value(dialog, id); return;
    case Field::None: return;
  }
}

void Press_Done(Window dialog) {
  for (int s = 0; s < CAL_SECTION_COUNT; ++s) {
    // The response formulas divide by the cut-off or by the frequency over it, so 1 Hz is the
    // smallest value accepted. Text such as "abc" reads as 0 and ends up here as 1.0. The
    // correction stays even if the Linkwitz check then refuses.
    if (cal_sections[s].Cal_Cutoff_Hz < 1.0f) {
      cal_sections[s].Cal_Cutoff_Hz = 1.0f;
      Show_Value(dialog, cal_section_controls[s].cutoff_edit, 1.0f);
    }
  }
  const int refused = Find_Inapplicable_Linkwitz_Section();
  if (refused >= 0) {
    Show_Message_Box(dialog, Linkwitz_Refusal_Text(refused), TQ_MESSAGE_CAPTION, WARNING_BOX);
    // Returning without End_Dialog keeps the dialog open for another choice.
    return;
  }
  End_Dialog(dialog, IDOK);
}

}  // namespace

LResult Enter_Create_Calibration_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                             LParam) {
  switch (message) {
    case MSG_INITDIALOG:
      Open_Dialog(dialog);
      return 1;
    case MSG_COMMAND: {
      // Only the control id is taken from wparam. The notification code in the high word is not
      // examined, so any notification from a section control stores its current content.
      const int id = static_cast<int>(Low_Word(wparam));
      if (id == IDOK) {
        Press_Done(dialog);
        return 1;
      }
      if (id == IDCANCEL) {
        End_Dialog(dialog, IDCANCEL);
        return 1;
      }
      if (id == CAL_INVERT_CHECK) {
        // The global is the master state and the check box follows it; whatever is not 1 becomes
        // 1.
        cal_invert_response = cal_invert_response == 1 ? 0 : 1;
        Check_Dialog_Button(dialog, CAL_INVERT_CHECK, cal_invert_response);
        return 1;
      }
      const Control_Place place = Find_Control(id);
      if (place.section < 0) return 0;
      Store_Control(dialog, id, place);
      return 1;
    }
    default:
      return 0;
  }
}

bool Run_Create_Calibration_Command() {
  // Checked before the dialog opens, since one set of sections would otherwise be written to both
  // calibration curves.
  if (use_mike_cal == 1 && use_preamp_cal == 1) {
    Show_Message_Box(frame_window, "Please Select Either Mike File Or Preamp File For Construction",
                     TQ_MESSAGE_CAPTION, WARNING_BOX);
    return false;
  }
  const LResult answer = Dialog_Box(enter_create_calibration_template, frame_window,
                                    Enter_Create_Calibration_Dialog_Proc, 0);
  if (answer != IDOK) return false;
  // With neither flag set this builds nothing, yet the command still returns true.
  Construct_Selected_Calibration_Curves();
  return true;
}
