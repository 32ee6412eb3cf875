#pragma once
// Ready-made channel diagrams, the 2-way presets and the system designs of the
// "System Design" menu. A template writes only the working copy (diagram, node numbers,
// counts) and edit_tool; it must follow Reset_Work_Channel. A preset follows
// Build_2_Way_Template. All return 0.
int Build_1_Way_Template();
int Build_2_Way_Template();
int Build_3_Way_Template();
int Build_4_Way_Template();
int Build_Sub_Template();
int Build_CABS_Sub_Template();

// n = 1..6: input port n, output ports 2n - 1 (upper) and 2n (lower), crossover frequency
// 1000, 2000, 1000, 5000, 500, 6000 Hz. Any other n does nothing.
int Apply_2_Way_Preset(int n);
inline int Apply_2_Way_Preset_1() { return Apply_2_Way_Preset(1); }
inline int Apply_2_Way_Preset_2() { return Apply_2_Way_Preset(2); }
inline int Apply_2_Way_Preset_3() { return Apply_2_Way_Preset(3); }
inline int Apply_2_Way_Preset_4() { return Apply_2_Way_Preset(4); }
inline int Apply_2_Way_Preset_5() { return Apply_2_Way_Preset(5); }
inline int Apply_2_Way_Preset_6() { return Apply_2_Way_Preset(6); }

// Configuration types of a project.
inline constexpr int CONFIG_STEREO = 0;
inline constexpr int CONFIG_HOME_THEATRE = 1;
inline constexpr int CONFIG_QUADRO = 2;
inline constexpr int CONFIG_BBM_5_2 = 3;
inline constexpr int CONFIG_BBM_7_2 = 4;
inline constexpr int CONFIG_BBM_7_2_CABS = 5;
inline constexpr int CONFIG_BBM_2_2 = 6;

// What a system design leaves for the frame to apply (the project's configuration type,
// the windows, the toolbox's check boxes).
struct System_Design_Result {
  int configuration = 0;
  bool clears_node_display = false;  // "Home Theatre 6" turns "Show Nodes" and "Show Raster" off
};

// The record-building part of system-design command `command_id` (202, 200, 201, 239,
// 210..214, 220, 221, 236, 230, 231, 232, 235, 237, 238): resets every channel, builds and
// stores each channel of the design, writes its ports into the stored records, then
// edit_tool := TOOL_DRAW, active_channel := 0 and, for 237 and 238, bass_mode := 1 and 3.
// 0 on success, 1 for an id that is not a system design (nothing is changed).
int Build_System_Design(int command_id, System_Design_Result* result);

// The start-up design: two 2-way channels (FL inputs 1, outputs 1, 2; FR input 3,
// outputs 5, 6), both crossed over at 1000 Hz.
int Build_Startup_Design();
