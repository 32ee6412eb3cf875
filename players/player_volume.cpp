/*
 * Turns stored dialog settings into the values the engine reads. The upper functions compute a
 * gain, a text or a port number from their arguments alone. The setters below them write to the
 * project record when pr_file is set, then to atomics in engine_controls, and then to the dialog
 * if there is one. Set_Master_Volume ends in Apply_Master_Volume, which reads the position back
 * from the record, so the record has to be written first.
 */
#include "players/player_volume.h"

#include <cmath>
#include <cstdio>

#include "engine/engine_controls.h"
#include "engine/level_meters.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/windows.h"
#include "records/project_record.h"
#include "records/shared_buffers.h"

float Master_Gain_For(int volume_position) {
  // One position is 1 dB. With 0 dB at position 51, position 31 gives -20 dB and a gain of 0.1.
  // Position 1 gives -50 dB and 0.00316, which is kept, while position 0 gives -51 dB and 0.00282,
  // which is under the floor and becomes exact silence.
  const long double db = static_cast<long double>(volume_position - VOLUME_0DB_POSITION);
  const float gain = static_cast<float>(std::pow(10.0L, db / 20.0L));
  return gain < 0.003f ? 0.0f : gain;
}

int Volume_After_Scroll(int position, unsigned code, int thumb) {
  return Scroll_Position_After(position, code, thumb, {1, 3, 0, VOLUME_MAX_POSITION});
}

std::string Gain_Readout_Text(int volume_position, float gain) {
  char text[64];
  std::snprintf(text, sizeof text, "Gain = %ddB (%.3f)    ", volume_position - VOLUME_0DB_POSITION,
                static_cast<double>(gain));
  return text;
}

std::string BBM_Title(float bbm_gain, double epsilon, const char* suffix) {
  char text[256];
  // For a gain of 0 the logarithm is taken of epsilon alone, so a positive epsilon keeps the
  // result finite.
  std::snprintf(text, sizeof text, "BBM %.1fdB%s", 20.0 * std::log10(bbm_gain + epsilon),
                suffix ? suffix : " ");
  return text;
}

int Port_Number_From_Text(const char* text, std::size_t capacity) {
  long value = 0;
  std::size_t i = 0;
  // The capacity is tested before the character is read, so a field without a terminator is not
  // read past its end. "12ab" gives 12, "99" is held at 16, and "" or "x3" has no leading digit
  // and gives 1.
  while (i < capacity && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i] - '0');
    if (value > 16) value = 16;  // no overflow however long the digits run
    ++i;
  }
  if (value < 1) return 1;
  return static_cast<int>(value);
}

// ---- Window side ----------------------------------------------------------------------

void Apply_Master_Volume(Window dialog) {
  const int position = pr_file ? Load_Shared(pr_file->Master_Volume) : VOLUME_RESET_POSITION;
  engine_controls.master_volume.store(position, std::memory_order_relaxed);
  engine_controls.master_gain.store(Master_Gain_For(position), std::memory_order_relaxed);
  // An empty text makes the read-out repaint; the dialog draws it from the two values.
  if (dialog) Set_Dialog_Item_Text(dialog, PLAYER_GAIN_READOUT, "");
}

void Set_Master_Volume(Window dialog, int position) {
  if (position < 0) position = 0;
  if (position > VOLUME_MAX_POSITION) position = VOLUME_MAX_POSITION;
  if (pr_file) Store_Shared(pr_file->Master_Volume, static_cast<std::int32_t>(position));
  if (dialog) Scroll_Set_Position(Get_Dialog_Item(dialog, PLAYER_VOLUME), position, true);
  Apply_Master_Volume(dialog);
}

void Set_Phase_Buttons(Window dialog, int mode) {
  // Any nonzero mode counts as 1, so the record, the engine and the two buttons agree and exactly
  // one button is checked.
  mode = mode != 0 ? 1 : 0;
  if (pr_file) Store_Shared(pr_file->Phase_Mode, static_cast<std::int32_t>(mode));
  engine_controls.phase_mode.store(mode, std::memory_order_relaxed);
  if (!dialog) return;
  Check_Dialog_Button(dialog, PLAYER_LIN_PH, mode == 0 ? 1 : 0);
  Check_Dialog_Button(dialog, PLAYER_MIN_PH, mode == 1 ? 1 : 0);
}

void Store_BBM_Gain(float gain) {
  if (pr_file) Store_Shared(pr_file->BBM_Gain, gain);
  engine_controls.bbm_gain.store(gain, std::memory_order_relaxed);
}

void Parse_Port_Groups() {
  if (!pr_file) return;
  auto port = [](int entry) { return Port_Number_From_Text(pr_file->Port_Texts[entry], PORT_TEXT_SIZE); };
  for (int i = 0; i < 4; ++i) rear_ports[i] = port(i);
  for (int i = 0; i < 3; ++i) tweeter_ports[i] = port(4 + i);
  // The groups sit at fixed places in Port_Texts. This one starts at entry 8 although the tweeters
  // end at 6; entry 7 belongs to none of these groups.
  for (int i = 0; i < 2; ++i) bbm_output_ports[i] = port(8 + i);
  for (int i = 0; i < 2; ++i) sub_ports[i] = port(10 + i);
  for (int i = 0; i < 2; ++i) sub_cabs_ports[i] = port(12 + i);
}

void Show_BBM_Title(Window dialog, double epsilon) {
  const float gain = pr_file ? Load_Shared(pr_file->BBM_Gain) : DEFAULT_BBM_GAIN;
  Set_Window_Text(dialog, BBM_Title(gain, epsilon).c_str());
}

void Clear_Player_Meters() {
  float inputs[INPUT_METER_BARS] = {};
  float outputs[OUTPUT_METER_BARS] = {};
  inputs[INPUT_METER_BARS - 1] = METER_RESET;
  outputs[OUTPUT_METER_BARS - 1] = METER_RESET;
  Draw_Input_Meters(inputs);
  Draw_Output_Meters(outputs);
}

void Reset_Channel_Labels(Window dialog) {
  static const char* const kLabels[9] = {"FL", "CC", "FR", "RL", "SB", "SB2", "RR", "SL", "SR"};
  // The nine label controls need consecutive ids in the order of kLabels.
  for (int i = 0; i < 9; ++i) Set_Dialog_Item_Text(dialog, PLAYER_FIRST_CHANNEL_LABEL + i, kLabels[i]);
}
