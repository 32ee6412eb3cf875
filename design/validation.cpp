#include "design/validation.h"

#include <cstring>
#include <string>

#include "records/engine_globals.h"
#include "records/shared_buffers.h"
#include "design/channel_store.h"
#include "records/design_curves.h"
#include "design/param_values.h"

std::int32_t used_output_ports[USED_PORT_CAPACITY];
std::int32_t plot_output_flags[16];
std::int32_t plot_output_ports[16];

const char* Channel_Display_Name(int channel) {
  static const char* const names[CHANNEL_COUNT] = {
      "Front-Left",  "Center",     "Front-Right", "Rear-Left", "Subwoofer 1",
      "Rear-Right",  "Subwoofer 2", "Side Left",  "Side Right"};
  return channel >= 1 && channel <= CHANNEL_COUNT ? names[channel - 1] : "";
}

namespace {

constexpr const char* INPUT_RANGE_TEXT =
    "INPUT Port Is Out Of Range (1....9)\n\nPort 9 is a Phantom Port used for BBM";
constexpr const char* OUTPUT_RANGE_TEXT = "Sound Card OUTPUT Port Is Out Of Range (1.....16)";

Checked_Result Refuse(const std::string& text, int code) { return {code, {text}}; }

bool Valid_Input_Port(float p) { return Param_In_Range(p, 1.0f, 9.0f); }
bool Valid_Output_Port(float p) { return Param_In_Range(p, 1.0f, 16.0f); }

bool Is_Ground_Net(const Channel_Record& r, int n, int net) {
  for (int i = 0; i < n; ++i) {
    const Element_Geometry& g = r.Geometry[i];
    if (g.Element_Kind == ELEMENT_GROUND && (g.Node1 == net || g.Node2 == net)) return true;
  }
  return false;
}

// Every element joins its two nets; a net belongs to the circuit when the input or a ground
// can be reached from it. A piece that reaches neither floats, and its node equations have
// no solution.
bool Every_Net_Anchored(const Channel_Record& r, int n) {
  int parent[MAX_ELEMENTS];
  for (int i = 0; i < MAX_ELEMENTS; ++i) parent[i] = i;
  auto find = [&](int a) {
    while (parent[a] != a) a = parent[a] = parent[parent[a]];
    return a;
  };
  for (int i = 0; i < n; ++i) parent[find(r.Geometry[i].Node1)] = find(r.Geometry[i].Node2);
  bool anchored[MAX_ELEMENTS] = {};
  for (int i = 0; i < n; ++i) {
    const int kind = r.Geometry[i].Element_Kind;
    if (kind == ELEMENT_INPUT || kind == ELEMENT_GROUND) anchored[find(r.Geometry[i].Node1)] = true;
  }
  for (int i = 0; i < n; ++i)
    if (!anchored[find(r.Geometry[i].Node1)]) return false;
  return true;
}

void Hide_Design_Curves() {
  for (Curve_Buffer* c : spl_curves)
    if (c) c->Visible = 0.0f;
}

void Show_Curve(int index) {
  if (index >= 0 && index < SPL_CURVE_COUNT && spl_curves[index]) spl_curves[index]->Visible = 1.0f;
}

// Every record that adds routes must hold ports that address route_matrix.
Checked_Result Check_Record_Ports() {
  for (int c = CHANNEL_FL; c <= CHANNEL_SR; ++c) {
    const Channel_Record* r = Channel_Record_Of(c);
    if (!r) continue;
    const int n = Element_List_Length(*r);
    const std::string channel = std::string("Channel ") + Channel_Display_Name(c) + ": ";
    for (int i = 0; i < n; ++i) {
      if (r->Geometry[i].Element_Kind == ELEMENT_INPUT) {
        if (!Valid_Input_Port(r->Params[i][P_INPUT_PORT]))
          return Refuse(channel + INPUT_RANGE_TEXT, VALIDATION_INPUT_PORT);
        break;
      }
    }
    for (int i = 0; i < n; ++i) {
      if (r->Geometry[i].Element_Kind == ELEMENT_DRIVER &&
          !Valid_Output_Port(r->Params[i][P_OUTPUT_PORT]))
        return Refuse(channel + OUTPUT_RANGE_TEXT, VALIDATION_NETWORK);
    }
  }
  return {};
}

void Rebuild_Routes() {
  for (int c = CHANNEL_FL; c <= CHANNEL_SR; ++c) {
    const Channel_Record* r = Channel_Record_Of(c);
    if (!r) continue;
    const int n = Element_List_Length(*r);
    int input = -1;
    for (int i = 0; i < n && input < 0; ++i)
      if (r->Geometry[i].Element_Kind == ELEMENT_INPUT) input = Truncate_Param(r->Params[i][P_INPUT_PORT]) - 1;
    if (input < 0 || input >= ROUTE_INPUTS) continue;
    for (int i = 0; i < n; ++i) {
      if (r->Geometry[i].Element_Kind != ELEMENT_DRIVER) continue;
      const int output = Truncate_Param(r->Params[i][P_OUTPUT_PORT]) - 1;
      if (output >= 0 && output < ROUTE_OUTPUTS) route_matrix[input][output] = 1;
    }
  }
}

}  // namespace

Checked_Result Validate_Network_And_Routing() {
  if (!work_channel) return Refuse("System Not Recognized", VALIDATION_NETWORK);
  const Channel_Record& w = *work_channel;

  // A net count read from a project beyond the table is as unusable as none at all.
  if (w.Net_Count <= 0 || w.Net_Count > MAX_ELEMENTS)
    return Refuse("System Not Recognized", VALIDATION_NETWORK);

  // Every terminal must sit on a net in use.
  const int n = Element_List_Length(w);
  int inputs = 0, grounds = 0;
  for (int i = 0; i < n; ++i) {
    const Element_Geometry& g = w.Geometry[i];
    if (g.Node1 < 0 || g.Node2 < 0 || g.Node1 >= w.Net_Count || g.Node2 >= w.Net_Count)
      return Refuse("Network Disjoined", VALIDATION_NETWORK);
    if (g.Element_Kind == ELEMENT_INPUT) ++inputs;
    if (g.Element_Kind == ELEMENT_GROUND) ++grounds;
  }
  if (inputs == 0) return Refuse("Input Terminal Not Connected", VALIDATION_NETWORK);
  if (inputs > 1) return Refuse("Too Many Input Terminals", VALIDATION_NETWORK);
  if (grounds == 0) return Refuse("There must be at least one GROUND node", VALIDATION_NETWORK);

  // A driver is a load from the signal to ground: one terminal grounded, the other not.
  for (int i = 0; i < n; ++i) {
    const Element_Geometry& g = w.Geometry[i];
    if (g.Element_Kind != ELEMENT_DRIVER) continue;
    const int grounded = (Is_Ground_Net(w, n, g.Node1) ? 1 : 0) + (Is_Ground_Net(w, n, g.Node2) ? 1 : 0);
    if (grounded != 1)
      return Refuse("Driver Must Have Exactly One Terminal Connected To GROUND", VALIDATION_NETWORK);
  }
  if (!Every_Net_Anchored(w, n))
    return Refuse("Part Of The Network Reaches Neither The INPUT Nor GROUND", VALIDATION_NETWORK);

  // From here on the system-wide lists are rebuilt.
  Hide_Design_Curves();
  std::memset(plot_output_flags, 0, sizeof plot_output_flags);
  std::memset(plot_output_ports, 0, sizeof plot_output_ports);
  std::memset(used_output_ports, 0, sizeof used_output_ports);
  std::memset(route_matrix, 0, sizeof route_matrix);

  // Output ports of every driver of the system; the list has room for every slot of every
  // record, so it cannot overflow.
  int used = 0;
  for (int c = CHANNEL_FL; c <= CHANNEL_SR; ++c) {
    const Channel_Record* r = Channel_Record_Of(c);
    if (!r) continue;
    const int rn = Element_List_Length(*r);
    for (int i = 0; i < rn; ++i)
      if (r->Geometry[i].Element_Kind == ELEMENT_DRIVER)
        used_output_ports[used++] = Truncate_Param(r->Params[i][P_OUTPUT_PORT]);
  }
  // The 0 after the last port also refuses a driver whose port was never entered.
  for (int a = 0; a <= used; ++a)
    for (int b = a + 1; b <= used; ++b)
      if (used_output_ports[a] == used_output_ports[b])
        return Refuse("Duplicate OUTPUT Ports Found", VALIDATION_DUPLICATE_PORTS);

  for (int i = 0; i < n; ++i)
    if (w.Geometry[i].Element_Kind == ELEMENT_INPUT && !Valid_Input_Port(w.Params[i][P_INPUT_PORT]))
      return Refuse(INPUT_RANGE_TEXT, VALIDATION_INPUT_PORT);

  // The working copy's drivers, for the plot lists.
  int plotted = 0;
  for (int i = 0; i < n; ++i) {
    if (w.Geometry[i].Element_Kind != ELEMENT_DRIVER) continue;
    const float port = w.Params[i][P_OUTPUT_PORT];
    if (!Valid_Output_Port(port)) return Refuse(OUTPUT_RANGE_TEXT, VALIDATION_NETWORK);
    if (plotted < 16) {
      plot_output_ports[plotted] = Truncate_Param(port) - 1;
      plot_output_flags[plotted] = Truncate_Param(w.Params[i][P_PLOT_FLAG]);
      ++plotted;
    }
  }

  // Routes are written only from records whose ports all address the table.
  if (Checked_Result ports = Check_Record_Ports(); !ports.ok()) return ports;
  Rebuild_Routes();

  int routes = 0;
  for (int in = 0; in < 9; ++in)
    for (int out = 0; out < ROUTE_OUTPUTS; ++out) routes += route_matrix[in][out] == 1;
  if (output_layout == 0 && routes > 8)
    return Refuse("Sound Card Is Selected For 8 Outputs", VALIDATION_TOO_MANY_ROUTES);

  // Curve visibility: per family, each plotted driver's curve; system curves by family only.
  static const int family_base[PLOT_FAMILY_COUNT] = {
      CURVE_FILTER_SPL,   CURVE_DRIVER_SPL,   CURVE_HBT_SPL,    CURVE_FINAL_SPL,
      CURVE_FILTER_PHASE, CURVE_DRIVER_PHASE, CURVE_HBT_PHASE,  CURVE_FINAL_PHASE,
      CURVE_SYSTEM_SPL,   CURVE_SYSTEM_PHASE, CURVE_HBT_FILTER_SPL, CURVE_HBT_FILTER_PHASE};
  for (int f = 0; f < PLOT_FAMILY_COUNT; ++f) {
    if (plot_families[f] != 1) continue;
    if (f == 8 || f == 9) {
      Show_Curve(family_base[f]);
      continue;
    }
    for (int k = 0; k < plotted; ++k)
      if (plot_output_flags[k] == 1) Show_Curve(family_base[f] + plot_output_ports[k]);
  }
  return {};
}
