/*
 * Shows the tone port and frequency held in globals and writes changes back from the control
 * notifications, so the closing buttons have nothing left to store. The frequency is kept twice:
 * as the typed text, which refills the edit when the dialog opens again, and as the number parsed
 * from it. The port is stored as the list index itself, with no mapping in between.
 */
#include "players/test_tones_dialog.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/engine_controls.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/modal_dialogs.h"
#include "platform/windows.h"
#include "records/engine_globals.h"

char tone_frequency_text[TONE_FREQUENCY_TEXT_SIZE] = "1000.0";

// The position is the tone_port value: 0 none, 1 to 16 a single port, 17 all of them. Reordering
// the names would change what a stored port means.
const char* const TONE_PORT_NAMES[18] = {
    "NONE",    "Port 1",  "Port 2",  "Port 3",  "Port 4",  "Port 5",
    "Port 6",  "Port 7",  "Port 8",  "Port 9",  "Port 10", "Port 11",
    "Port 12", "Port 13", "Port 14", "Port 15", "Port 16", "ALL"};

namespace {

const Control_Template kControls[] = {
    {Control_Kind::Static_Text, -1, "Replace Audio with", 4, 6, 62, 10},
    {Control_Kind::Edit, TEST_TONES_FREQUENCY, nullptr, 66, 4, 36, 12},
    {Control_Kind::Static_Text, -1, "Hz, On", 104, 6, 24, 10},
    {Control_Kind::Drop_Down_List, TEST_TONES_PORT_LIST, nullptr, 128, 4, 40, 120},
    {Control_Kind::Default_Push_Button, IDOK, "Done", 40, 21, 40, 13},
    {Control_Kind::Push_Button, IDCANCEL, "Cancel", 90, 21, 40, 13},
};

}  // namespace

const Dialog_Template test_tones_template{
    "Quillon_Test_Tones", "Test Tones", "Times New Roman", 10, 0, 0, 170, 37,
    STYLE_CAPTION | STYLE_SYSMENU | DIALOG_MODAL_FRAME, kControls};

float Tone_Frequency_From_Text(const char* text) {
  // The number as the user typed it, with '.' whatever the locale.
  const char* begin = text;
  const char* end = text + std::strlen(text);
  // std::from_chars takes a minus sign but no plus, so "+440" must lose its sign first.
  if (begin != end && *begin == '+') ++begin;
  float value = 0.0f;
  // Parsing stops at the first character that does not fit, so "440x" gives 440. Leading spaces
  // are not skipped: " 440" gives 0.
  const auto [rest, error] = std::from_chars(begin, end, value);
  (void)rest;
  // Text such as "inf" or "nan" parses without error, so the finite test is needed to turn it into
  // 0. An out-of-range number such as "1e99" reports an error and gives 0 too.
  return error == std::errc() && std::isfinite(value) ? value : 0.0f;
}

LResult Test_Tones_Dialog_Proc(Window dialog, Message_Id message, WParam wparam, LParam) {
  switch (message) {
    case MSG_INITDIALOG: {
      // One character less than the buffer leaves room for the terminating zero.
      Edit_Set_Limit(Get_Dialog_Item(dialog, TEST_TONES_FREQUENCY), TONE_FREQUENCY_TEXT_SIZE - 1);
      Set_Dialog_Item_Text(dialog, TEST_TONES_FREQUENCY, tone_frequency_text);
      Window list = Get_Dialog_Item(dialog, TEST_TONES_PORT_LIST);
      for (const char* name : TONE_PORT_NAMES) List_Add_String(list, name);
      const int port = engine_controls.tone_port.load(std::memory_order_relaxed);
      // A stored port outside the list shows as NONE; the stored value itself is not changed here.
      List_Set_Selection(list, port >= 0 && port <= 17 ? port : 0);
      return 1;
    }
    case MSG_COMMAND: {
      const int id = static_cast<int>(Low_Word(wparam));
      if (id == TEST_TONES_PORT_LIST) {
        if (playing_flag.load() == 1) return 1;
        const int selection = List_Get_Selection(Get_Dialog_Item(dialog, TEST_TONES_PORT_LIST));
        // An index outside the table, such as a negative one for no selection, keeps the port
        // stored before.
        if (selection >= 0 && selection <= 17) engine_controls.tone_port.store(selection, std::memory_order_relaxed);
        return 1;
      }
      if (id == TEST_TONES_FREQUENCY) {
        if (playing_flag.load() == 1) return 1;
        Get_Dialog_Item_Text(dialog, TEST_TONES_FREQUENCY, tone_frequency_text,
                             sizeof tone_frequency_text);
        // The text is parsed again on each notification, so a half-typed number counts at once:
        // typing 440 can store 4, then 44, then 440.
        engine_controls.tone_frequency.store(Tone_Frequency_From_Text(tone_frequency_text),
                                             std::memory_order_relaxed);
        return 1;
      }
      if (id == IDOK) return End_Dialog(dialog, 1), 1;
      if (id == IDCANCEL) return End_Dialog(dialog, 0), 1;
      return 0;
    }
    case MSG_CLOSE:
      End_Dialog(dialog, 1);
      return 1;
    default:
      return 0;
  }
}
