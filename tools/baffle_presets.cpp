/*
 * Turns the Raster text into a factor from raster units to centimetres, prints the microphone and
 * driver 1 positions through it, and serves the two example buttons. Both loaders refill the
 * record first and print afterwards, so the read-outs show the preset's positions. The two Show
 * functions need an existing diffraction_record; the loaders test for it before calling them.
 */
#include "tools/baffle_presets.h"

#include <charconv>
#include <cstdio>

#include "records/record_text.h"
#include "records/shared_buffers.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "records/diffraction_record.h"

void Show_Mike_Position(Window dialog) {
  const Diffraction_Record& r = *diffraction_record;
  const float cm = Raster_Centimetres();
  char text[96];
  std::snprintf(text, sizeof text, "MK X=%.1f,  Y=%.1f [cm]", r.Mike.X * cm, r.Mike.Y * cm);
  Set_Dialog_Item_Text(dialog, IDC_BAFFLE_MIKE_TEXT, text);
}

void Show_Driver_1_Position(Window dialog) {
  const Diffraction_Record& r = *diffraction_record;
  const float cm = Raster_Centimetres();
  char text[96];
  std::snprintf(text, sizeof text, "Driver 1 X=%.1f, Y=%.1f [cm]", r.Drivers[0].X * cm,
                r.Drivers[0].Y * cm);
  Set_Dialog_Item_Text(dialog, IDC_BAFFLE_DRIVER_1_TEXT, text);
}

float Raster_Centimetres() {
  if (diffraction_record == nullptr) return 0.0f;
  const std::string text = Field_Text(diffraction_record->Raster, RASTER_TEXT_SIZE);
  // from_chars neither skips blanks nor accepts a leading '+', so both are stepped over by hand; "
  // +2.5 cm" then gives 2.5, as parsing stops at the blank.
  std::size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  const char* first = text.data() + start;
  if (first < text.data() + text.size() && *first == '+') ++first;
  float value = 0.0f;
  const auto result = std::from_chars(first, text.data() + text.size(), value);
  // Text without a leading number, or with one outside float's range, gives 0, and the read-outs
  // then show 0.0.
  return result.ec == std::errc() ? value : 0.0f;
}

int Load_Diffraction_Example_1(Window dialog) {
  if (diffraction_record == nullptr) return 0;
  Apply_Diffraction_Example_1();
  Check_Dialog_Button(dialog, IDC_BAFFLE_ADD, 1);
  Check_Dialog_Button(dialog, IDC_BAFFLE_INSERT, 0);
  Check_Dialog_Button(dialog, IDC_BAFFLE_DELETE, 0);
  Check_Dialog_Button(dialog, IDC_BAFFLE_MOVE, 0);
  Set_Window_Text(dialog, "ADDING NODE");
  Show_Mike_Position(dialog);
  Show_Driver_1_Position(dialog);
  return 0;
}

int Load_Diffraction_Example_2(Window dialog) {
  if (diffraction_record == nullptr) return 0;
  Apply_Diffraction_Example_2();
  Show_Mike_Position(dialog);
  Show_Driver_1_Position(dialog);
  return 0;
}
