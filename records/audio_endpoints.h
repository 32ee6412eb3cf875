#pragma once
// The lists of active capture and render endpoints: their friendly names for display, the
// count found, and the id of the chosen endpoint that the audio threads open
// (pwszID_Delta_Capture / pwszID_Delta_Render).
//
// The chosen endpoint is a position in the enumeration order (capture_device_index,
// render_device_index in records/record_settings.h). An enumeration that reaches the chosen
// position sets the id; one that finds no endpoint there clears it, so the threads never
// open a device other than the one the list shows. Only the first ENDPOINT_SLOTS
// endpoints of a direction are listed (and can be chosen).
//
// UI thread only; the audio threads read the ids when they start.
#include <string>
#include <vector>

#include "platform/audio_endpoints.h"
#include "platform/window_types.h"

// Ids of the chosen capture and render endpoints; every audio thread opens these.
extern std::string pwszID_Delta_Capture;
extern std::string pwszID_Delta_Render;

inline constexpr int ENDPOINT_SLOTS = 100;
inline constexpr int ENDPOINT_NAME_BYTES = 512;

// Number of endpoints listed by the last enumeration that got that far (at most 100).
extern int capture_device_count;
extern int render_device_count;
// Friendly name of the endpoint at each position; slots past the count keep what an
// earlier, longer enumeration wrote.
extern char capture_device_names[ENDPOINT_SLOTS][ENDPOINT_NAME_BYTES];
extern char render_device_names[ENDPOINT_SLOTS][ENDPOINT_NAME_BYTES];

// Refreshes one direction: names, count and the chosen id; while the preferences window is
// open also its device list (ID_CAPTURE_DEVICE_LIST or ID_RENDER_DEVICE_LIST), entry by
// entry in place, with the chosen entry selected.
void List_Endpoints(Audio_Direction direction);
// The list box that shows the endpoints of a direction while the preferences window is open
// (nullptr when it is not); the frame installs it, so a refreshed list reaches the window.
using Endpoint_List_Finder = Window (*)(Audio_Direction);
extern Endpoint_List_Finder endpoint_list_control;
inline void List_Capture_Endpoints() { List_Endpoints(Audio_Direction::Capture); }
inline void List_Render_Endpoints() { List_Endpoints(Audio_Direction::Render); }

// Tests: replaces the layer's enumeration (nullptr restores it).
using Endpoint_Enumerator = Audio_Result (*)(Audio_Direction, std::vector<Audio_Endpoint>&);
void Set_Endpoint_Enumerator(Endpoint_Enumerator enumerator);
