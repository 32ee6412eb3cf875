/*
 * Takes a typed port through a comparison with the remembered one, a search of the stored channel
 * records that warns but does not refuse, and a range check whose refusal undoes the early store
 * into the caller's field.
 */
#include "design/port_entry.h"

#include <cmath>

#include "design/channel_store.h"
#include "design/dialog_numbers.h"
#include "design/param_values.h"
#include "platform/dialogs.h"
#include "records/message_boxes.h"

namespace {
constexpr std::size_t kPortCharacters = 4;
constexpr int kCheckedChannels = 6;  // FL, CC, FR, RL, SB, RR
}  // namespace

bool Port_Already_Allocated(int param_slot, float port) {
  for (int channel = 1; channel <= kCheckedChannels; ++channel) {
    const Channel_Record* record = Channel_Record_Of(channel);
    if (!record) continue;
    for (const Element_Params& params : record->Params)
      if (params[param_slot] == port) return true;
  }
  return false;
}

Port_Entry Enter_Port(Window dialog, int edit_id, float& port, Remembered_Port& remembered,
                      const Port_Rules& rules) {
  const std::string text = Read_Dialog_Text(dialog, edit_id, kPortCharacters);
  const double value = Text_Number(text, kPortCharacters);
  const float earlier = static_cast<float>(Text_Number(remembered.text, kPortCharacters));
  const bool finite = std::isfinite(value);
  // Both sides are truncated, so 3.7 typed over a remembered 3 leaves the field alone.
  if (finite && Truncate_Param(static_cast<float>(value)) == Truncate_Param(earlier))
    return Port_Entry::unchanged;
  if (finite) {
    port = static_cast<float>(value);
    if (Port_Already_Allocated(rules.param_slot, port)) Show_Warning(dialog, rules.taken_text);
  }
  // The untruncated value is tested: with max_port 16, 16.5 is refused although it truncates to
  // 16.
  if (!finite || value < 1 || value > rules.max_port) {
    Show_Warning(dialog, rules.range_text);
    port = remembered.value;
    Set_Dialog_Item_Text(dialog, edit_id, remembered.text.c_str());
    return Port_Entry::refused;
  }
  port = static_cast<float>(value);
  // A second call with the same edit now returns unchanged and does not repeat the taken-port
  // warning.
  remembered = {text, port};
  return Port_Entry::accepted;
}
