#pragma once
// The master volume of the player dialogs (scroll bar 5020 and its read-out 30) and the
// other small settings they show: pure rules first, then the window side.
#include <string>

#include "players/player_engine_control.h"

// 10^((position - 51) / 20) as a float, 0 when it is below 0.003 (position 0 mutes).
float Master_Gain_For(int volume_position);

// The scroll bar's new position for a scroll code from `position` (thumb codes carry theirs
// in `thumb`), clamped to 0..66.
int Volume_After_Scroll(int position, unsigned code, int thumb);

// "Gain = %ddB (%.3f)    ".
std::string Gain_Readout_Text(int volume_position, float gain);

// "BBM %.1fdB " with 20 log10(gain + epsilon); `suffix` follows (" UP" ...) when given.
std::string BBM_Title(float bbm_gain, double epsilon, const char* suffix = nullptr);

// The leading decimal integer of a port text, brought into 1..16.
int Port_Number_From_Text(const char* text, std::size_t capacity);
