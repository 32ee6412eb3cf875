#pragma once
// The diffraction calculator ("DiffractionCalculator", modeless, owned by the frame): the
// user draws the baffle outline on a raster canvas, places one or two drivers and the
// microphone, chooses the edge profile and the model settings, and runs the diffraction
// response. The geometry lives in diffraction_record, the settings in
// baffle_model_settings.h. The caption doubles as the status line. UI thread only.
#include <cstdint>

#include "platform/dialog_template.h"
#include "platform/messages.h"
#include "resources/baffle_editor_ids.h"

// What Move mode has picked: a node or driver index, or 1 for the microphone; -1 none.
extern std::int32_t moving_node;
extern std::int32_t moving_driver;
extern std::int32_t moving_mike;
extern Window baffle_canvas;     // control 7011
extern Window edge_legend;       // control 7010
extern Window mike_distance_bar; // control 7014

inline constexpr int MIKE_DISTANCE_MIN = 1;     // cm
inline constexpr int MIKE_DISTANCE_MAX = 2000;  // cm

LResult Diffraction_Calculator_Dialog_Proc(Window dialog, Message_Id message, WParam wparam,
                                           LParam lparam);

// The raster point under a dialog-client pixel; false when the pixel is off the canvas.
bool Canvas_Raster_Point(int x, int y, int* raster_x, int* raster_y);
// Which item a Move-mode click at (x, y) picks, by the nearest node, driver and microphone.
enum class Baffle_Pick { node, driver, mike };
struct Baffle_Pick_Result {
  Baffle_Pick kind;
  int index;  // node or driver index; 1 for the microphone
};
Baffle_Pick_Result Pick_Baffle_Item(float x, float y);
