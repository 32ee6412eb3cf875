#pragma once
// The "System-Wide Preferences" MDI child (class "Preferences_Child"): audio devices,
// sampling rate and block size, channel layouts, bass management, start timing, the output
// ports of the player's trim groups, the curve pens, MLS polarity and output delay, the
// capture format and the start-up mode. No OK or Cancel: every control writes its setting
// the moment it reports anything.
#include "platform/audio_results.h"
#include "platform/window_types.h"

class Drawing_Context;

inline constexpr char PREFERENCES_CLASS[] = "Preferences_Child";
inline constexpr char PREFERENCES_TITLE[] = "System-Wide Preferences";

// Control ids of the window (the pen editor's own are in app/pen_editor.h). The device and
// rate lists are also addressed by other modules.
enum : int {
  ID_INPUTS_1_2 = 10001,  // the four input layouts, in input_layout order
  ID_INPUTS_1_12 = 10002,
  ID_INPUTS_1_8 = 10003,
  ID_INPUTS_1_6 = 10004,
  ID_INVERT_MLS_DATA = 10023,
  ID_INVERT_MLS_REFERENCE = 10024,
  ID_OUTPUTS_8 = 10025,
  ID_OUTPUTS_8_SPDIF = 10026,
  ID_OUTPUTS_16 = 10027,
  ID_MLS_OUTPUT_DELAY = 10028,
  ID_CAPTURE_DEVICE_LIST = 10029,
  ID_RENDER_DEVICE_LIST = 10030,
  ID_WASAPI_DEBUG = 10035,
  ID_SUB_1_SECOND_PORT = 10042,  // the "+" edits beside Sub 1 and Sub 2
  ID_SUB_2_SECOND_PORT = 10043,
  ID_AUTOSTART = 10048,
  ID_PLAYER_MODE = 10050,
  ID_OUTPUT_QUEUE_LIST = 10051,
  ID_BLOCK_SIZE_LIST = 10052,
  ID_SUB_1_PORT = 10054,
  ID_SUB_2_PORT = 10055,
  ID_BASS_STANDARD = 10056,  // the four bass modes, in bass_mode order
  ID_BASS_BBM_INPUT = 10057,
  ID_BASS_SUMMED_LR = 10058,
  ID_BASS_BBM_OUTPUT = 10059,
  ID_SUB_3_PORT = 10060,
  ID_SUB_4_PORT = 10061,
  ID_RENDER_TIMING = 10062,
  ID_CAPTURE_TIMING = 10063,
  ID_MLS_16_BIT = 10064,
  ID_MLS_24_BIT = 10065,
  ID_CENTER_TO_LR = 10066,
  ID_SAMPLING_LIST = 10120,
  ID_REAR_OUTPUT_3_PORT = 10152,
  ID_REAR_OUTPUT_5_PORT = 10153,
  ID_REAR_OUTPUT_4_PORT = 10154,
  ID_REAR_OUTPUT_6_PORT = 10155,
  ID_TWEETER_1_PORT = 10158,
  ID_TWEETER_2_PORT = 10159,
  ID_TWEETER_3_PORT = 10160,
};


LResult Preferences_Child_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);

void Create_Preferences_Controls(Window window);
void Paint_Preferences(Drawing_Context& dc);
// code: wparam as received (control id, or scroll code and thumb position); control: the
// sender. Runs the id's command, then the common pen refresh.
void Handle_Preferences_Command(Drawing_Context& dc, WParam code, LParam control);

// The window's device list of a direction (nullptr while the window is closed).
Window Preferences_Device_List(Audio_Direction direction);
// Any control of the window by id (nullptr when there is none).
Window Preferences_Control(int id);

// The settings changes of the two lists, usable without the window:
// TQ_Sampling (and the driver's Sampling) := index, the bin grid rebuilt, the design curves
// and the per-port target and reference spectra cleared. Returns 1 for an index that names
// no rate (nothing changes), else 0.
int Apply_Sampling_Rate_Change(int sampling_index);
// TQ_Buffer_Size (and the driver's Buffer_Size) := index, the block geometry and bin grid
// set, the impulse-response exports zeroed and the same clearing as above. Returns 1 for an
// index outside 0..3 (nothing changes), else 0.
int Apply_Block_Size_Change(int buffer_size_index);

// ---- pieces shared by the window's logic and its painter ------------------------------
void Paint_Preferences_Window(Window window);
void Erase_Preferences_Background(Drawing_Context& dc, Window window);
// List selections and check marks from the settings.
void Select_Preferences_Lists();
void Update_Preferences_Checks();
// The paint's walk of the focus through the edits (each stores its text again).
void Move_Focus_Through_Edits();
bool Is_Preferences_Command_Id(int id);

// Opens the preferences child at its slot.
void Open_Preferences_Child();
