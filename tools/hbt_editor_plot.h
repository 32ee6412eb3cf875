#pragma once
// The plot window of the HBT editor ("Editor_Child"): the loaded driver's measured level
// and phase beside the minimum-phase response of the last transform, on the log grid
// (log view) or over the lower half of the analysis bins (linear view). Every paint of the
// window draws the linear view; the dialog draws the log view on request. UI thread only.
#include "platform/drawing.h"
#include "platform/messages.h"

extern int editor_client_width;   // client size of the plot window, set on its resize
extern int editor_client_height;
// 1: the measured phase is drawn by Paint_HBT_Plot ("Show Reference Phase").
extern int show_reference_phase;

// The frame, then the curves of the log view (linear == 0) or the linear view, with their
// legend; sets the plot window's title. Returns 0.
int Paint_HBT_Plot(Drawing_Context& dc, int linear);
// Clears Impedance_Data, draws the frame and the measured linear level and phase only
// (the phase whatever show_reference_phase says). Returns 0.
int Refresh_Lin_Freq_Plot(Drawing_Context& dc);
// Frame, grid, title ("Impedance / Phase vs. Frequency" while Impedance_Data is 1) and
// scales. Returns 0.
int Paint_HBT_Plot_Frame(Drawing_Context& dc);

// Geometry of the curves: y of a level in dB and of a phase in degrees, clamped to
// 19 .. height - 21 and truncated.
int HBT_Level_Y(float level_db, int height);
int HBT_Phase_Y(float phase_deg, int height);
// The level (dB) and phase (degrees) of a complex response value as the editor shows it.
float HBT_Level_dB(float re, float im, float floor);
float HBT_Phase_Deg(float re, float im);

// Runs `painter` on the plot window's device context when the window is open.
void Paint_On_Editor_Window(int (*painter)(Drawing_Context&, int), int linear);

LResult Editor_Child_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);
