/*
 * Catches keyboard messages through one hook procedure per dialog kind, changes the playback and
 * writes the new value into the dialog's title. The procedures hand their kind to Run_Hook, which
 * calls Apply_Player_Hot_Key when keys are allowed and then passes the message on. Port trims go
 * straight into the engine's atomic gains; volume, phase and bass level go through the setters the
 * dialogs use. A digit stops the run and leaves the recall to a timer.
 */
#include "players/player_hot_keys.h"

#include <cmath>
#include <cstdio>

#include "engine/engine_controls.h"
#include "platform/timers.h"
#include "platform/windows.h"
#include "players/player_volume.h"
#include "records/engine_globals.h"
#include "records/project_record.h"
#include "records/shared_buffers.h"

// One handle for all three dialogs; their set-up installs the filter and their close removes it.
Hook player_hook = nullptr;
// Gain of the port stepped last, from which the titles take their dB number.
float last_trim_gain = 1.0f;
int profile_key = 0;

namespace {

// Amplitude factors, 10^(dB / 20). Up and down of the same size are reciprocals, so one of each
// brings a trim back apart from rounding.
constexpr float kDown2dB = 0.794328234f;
constexpr float kUp2dB = 1.25892541f;
constexpr float kDown1dB = 0.891250938f;
constexpr float kUp1dB = 1.12201845f;

// The tested limit and the stored value are separate so that a result close to a limit can snap
// onto it exactly.
struct Trim_Rule {
  float factor;
  float test_floor, floor_value;     // a result below test_floor becomes floor_value
  float test_ceiling, ceiling_value; // a result above test_ceiling becomes ceiling_value
};
// Steps of 2 dB between 0.1 and 10, which is -20 to +20 dB. The subs use these rules too.
constexpr Trim_Rule kRearDown{kDown2dB, 0.1f, 0.1f, 10.0f, 10.0f};
constexpr Trim_Rule kRearUp{kUp2dB, 0.1f, 0.1f, 10.0f, 10.0f};
// Steps of 1 dB between -10 and +10 dB. Ten steps down from 1.0 give about 0.31623, which is below
// 0.3163 and becomes 0.31622776. Ten steps up give about 3.1623, still under 3.163; the eleventh
// gives 3.548 and falls back to 3.1622777.
constexpr Trim_Rule kTweeterDown{kDown1dB, 0.3163f, 0.31622776f, 3.163f, 3.1622777f};
constexpr Trim_Rule kTweeterUp{kUp1dB, 0.3163f, 0.31622776f, 3.163f, 3.1622777f};

// Port numbers count from 1 and those outside 1..16 are skipped. A port listed twice is stepped
// twice. If no port is valid, last_trim_gain keeps its value.
void Step_Trims(const int* ports, int count, const Trim_Rule& rule) {
  for (int i = 0; i < count; ++i) {
    const int p = ports[i];
    if (p < 1 || p > 16) continue;
    std::atomic<float>& trim = engine_controls.output_gains[p - 1];
    float g = trim.load(std::memory_order_relaxed) * rule.factor;
    if (g < rule.test_floor) g = rule.floor_value;
    if (g > rule.test_ceiling) g = rule.ceiling_value;
    trim.store(g, std::memory_order_relaxed);
    last_trim_gain = g;
  }
}

// Step_Trims stores nothing below 0.1, so the logarithm stays finite.
double Trim_dB() { return 20.0 * std::log10(static_cast<double>(last_trim_gain)); }

// A step of 3 positions is 3 dB. In the player, Up from 62 gives 65 and is held at 63; Down from 2
// gives -1 and is held at 0. Nothing happens without a project.
void Step_Volume(Player_Dialog_Kind kind, Window dialog, int delta) {
  if (!pr_file) return;
  int v = Load_Shared(pr_file->Master_Volume);
  const int limit = Player_Traits(kind).hot_key_volume_limit;
  v += delta;
  // The players' limit lies below the scroll bar's top: Up from above it comes down to it.
  if (v > limit) v = limit;
  if (v < 0) v = 0;
  Set_Master_Volume(dialog, v);
}

// Holds the bass level between 0.1 and 1, or -20 to 0 dB: Up from 0.9 gives 1.133 and is stored as
// 1.0.
void Step_BBM(float factor) {
  if (!pr_file) return;
  float g = Load_Shared(pr_file->BBM_Gain) * factor;
  if (g > 1.0f) g = 1.0f;
  if (g < 0.1f) g = 0.1f;
  Store_BBM_Gain(g);
}

void Title(Window dialog, const char* text) { Set_Window_Text(dialog, text); }

}  // namespace

// The letters are read as characters, so capital M and L do nothing; the other keys are read by
// key code. A digit also produces a character message, which is ignored here, so it acts once per
// key-down.
bool Apply_Player_Hot_Key(Player_Dialog_Kind kind, Window dialog, const Message& message) {
  const Player_Dialog_Traits& traits = Player_Traits(kind);
  char text[256];
  if (message.id == MSG_CHAR) {
    if (message.wparam == 'm' || message.wparam == 'l') {
      const int mode = message.wparam == 'm' ? 1 : 0;
      Set_Phase_Buttons(dialog, mode);
      Title(dialog, mode ? "Minimum Phase" : "Linear Phase");
      return true;
    }
    return false;
  }
  if (message.id != MSG_KEYDOWN) return false;
  const WParam key = message.wparam;
  if (key >= '0' && key <= '9') {
    profile_key = static_cast<int>(key - '0');
    // The recall follows 200 ms later, after the run has been told to end. No clean-up timer is
    // set on this path, unlike STOP.
    Set_Timer(dialog, static_cast<std::uintptr_t>(traits.recall_timer), 200);
    playing_flag.store(0, std::memory_order_release);
    return true;
  }
  switch (key) {
    case KEY_UP: Step_Volume(kind, dialog, 3); return true;
    case KEY_DOWN: Step_Volume(kind, dialog, -3); return true;
    case KEY_LEFT:
    case KEY_RIGHT: {
      const bool up = key == KEY_RIGHT;
      Step_Trims(rear_ports, 4, up ? kRearUp : kRearDown);
      std::snprintf(text, sizeof text, "%s%d,%d,%d,%d %.0f %s", traits.rear_prefix, rear_ports[0],
                    rear_ports[1], rear_ports[2], rear_ports[3], Trim_dB(), up ? "UP" : "DOWN");
      Title(dialog, text);
      return true;
    }
    case KEY_HOME:
    case KEY_END: {
      // End raises and Home lowers, as Delete raises and Insert lowers for the subs.
      const bool up = key == KEY_END;
      Step_Trims(tweeter_ports, 3, up ? kTweeterUp : kTweeterDown);
      // The rise has always carried two blanks before its number.
      std::snprintf(text, sizeof text, up ? "TWE %d,%d,%d  %.0f UP" : "TWE %d,%d,%d %.0f DOWN",
                    tweeter_ports[0], tweeter_ports[1], tweeter_ports[2], Trim_dB());
      Title(dialog, text);
      return true;
    }
    case KEY_INSERT:
    case KEY_DELETE: {
      const bool up = key == KEY_DELETE;
      Step_Trims(sub_ports, 2, up ? kRearUp : kRearDown);
      std::snprintf(text, sizeof text, "SUB %d, %d, %.1f %s", sub_ports[0], sub_ports[1], Trim_dB(),
                    up ? "UP" : "DOWN");
      Title(dialog, text);
      return true;
    }
    case KEY_PRIOR:
    case KEY_NEXT: {
      const bool up = key == KEY_PRIOR;
      Step_BBM(up ? kUp2dB : kDown2dB);
      // Read back after the step, so the title shows the limited value. Without a project the step
      // did nothing and the default is shown.
      const float g = pr_file ? Load_Shared(pr_file->BBM_Gain) : DEFAULT_BBM_GAIN;
      Title(dialog, BBM_Title(g, traits.hot_key_epsilon, up ? " UP" : " DOWN").c_str());
      return true;
    }
    // Resets the bass level and all output trims; volume and phase stay as they are. The title's
    // 0.0 is written as a constant because last_trim_gain is not touched.
    case KEY_ESCAPE: {
      Store_BBM_Gain(DEFAULT_BBM_GAIN);
      for (auto& g : engine_controls.output_gains) g.store(1.0f, std::memory_order_relaxed);
      std::snprintf(text, sizeof text, "SUB %d, %d, %.1f RESET", sub_ports[0], sub_ports[1], 0.0);
      Title(dialog, text);
      return true;
    }
    default:
      return false;
  }
}

namespace {

// The handle is read at each message, so keys stop acting once the dialog's close has cleared it.
// A negative code must be passed on untouched under the hook rules.
LResult Run_Hook(Player_Dialog_Kind kind, int code, WParam wparam, Message* message) {
  const Window dialog = *Player_Traits(kind).handle;
  if (code >= 0 && modal_dialog_open == 0 && dialog && message)
    Apply_Player_Hot_Key(kind, dialog, *message);
  return Call_Next_Hook(player_hook, code, wparam, message);
}

}  // namespace

// A hook callback receives no argument for the dialog, so each kind needs a procedure of its own
// that supplies it.
LResult ComponentCADSelection_Hook_Proc(int code, WParam wparam, Message* message) {
  return Run_Hook(Player_Dialog_Kind::toolbox, code, wparam, message);
}
LResult Player_TQ_Hook_Proc(int code, WParam wparam, Message* message) {
  return Run_Hook(Player_Dialog_Kind::player, code, wparam, message);
}
LResult WAVE_Player_TQ_Hook_Proc(int code, WParam wparam, Message* message) {
  return Run_Hook(Player_Dialog_Kind::wav_player, code, wparam, message);
}

Message_Filter_Proc Player_Hook_Proc(Player_Dialog_Kind kind) {
  switch (kind) {
    case Player_Dialog_Kind::toolbox: return &ComponentCADSelection_Hook_Proc;
    case Player_Dialog_Kind::player: return &Player_TQ_Hook_Proc;
    case Player_Dialog_Kind::wav_player: return &WAVE_Player_TQ_Hook_Proc;
  }
  return nullptr;
}
