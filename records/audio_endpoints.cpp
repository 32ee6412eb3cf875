#include "records/audio_endpoints.h"

#include <cstring>

#include "records/frame_handles.h"
#include "records/record_settings.h"
#include "platform/controls.h"

int capture_device_count = 0;
int render_device_count = 0;
char capture_device_names[ENDPOINT_SLOTS][ENDPOINT_NAME_BYTES] = {};
char render_device_names[ENDPOINT_SLOTS][ENDPOINT_NAME_BYTES] = {};

// The engine declares the ids; this module chooses them.
std::string pwszID_Delta_Capture;
std::string pwszID_Delta_Render;

namespace {

Endpoint_Enumerator g_enumerator = nullptr;

// What differs between the two directions.
struct Direction_State {
  int& count;
  char (&names)[ENDPOINT_SLOTS][ENDPOINT_NAME_BYTES];
  std::string& id;
  int chosen;
};

Direction_State State_Of(Audio_Direction direction) {
  if (direction == Audio_Direction::Capture)
    return {capture_device_count, capture_device_names, pwszID_Delta_Capture,
            capture_device_index};
  return {render_device_count, render_device_names, pwszID_Delta_Render, render_device_index};
}

void Copy_Name(char* slot, const std::string& name) {
  std::size_t n = name.size();
  if (n > ENDPOINT_NAME_BYTES - 1) n = ENDPOINT_NAME_BYTES - 1;
  std::memcpy(slot, name.data(), n);
  slot[n] = 0;
}

}  // namespace

void Set_Endpoint_Enumerator(Endpoint_Enumerator enumerator) { g_enumerator = enumerator; }

Endpoint_List_Finder endpoint_list_control = nullptr;

void List_Endpoints(Audio_Direction direction) {
  std::vector<Audio_Endpoint> endpoints;
  const Audio_Result result = g_enumerator ? g_enumerator(direction, endpoints)
                                           : Enumerate_Audio_Endpoints(direction, endpoints);
  Direction_State state = State_Of(direction);
  const bool complete = Audio_Succeeded(result);

  // Only the first slots are listed; an endpoint beyond them cannot be chosen.
  const int listed =
      endpoints.size() > ENDPOINT_SLOTS ? ENDPOINT_SLOTS : static_cast<int>(endpoints.size());
  // A failed enumeration keeps the earlier count: it does not know how many there are.
  if (complete) state.count = listed;

  Window list = endpoint_list_control ? endpoint_list_control(direction) : nullptr;
  for (int i = 0; i < listed; ++i) {
    if (i == state.chosen) state.id = endpoints[i].id;
    Copy_Name(state.names[i], endpoints[i].friendly_name);
    if (list) {
      // Replace the entry in place; entries of an earlier, longer list stay at the end.
      List_Delete_String(list, i);
      List_Insert_String(list, i, state.names[i]);
    }
  }
  if (!complete) return;
  // No endpoint at the chosen position: forget the old one rather than play elsewhere.
  if (state.chosen < 0 || state.chosen >= listed) state.id.clear();
  if (list) List_Set_Selection(list, state.chosen);
}
