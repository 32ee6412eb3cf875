#pragma once
// The diffraction response: "Plot" of the diffraction calculator turns the baffle, the
// drivers and the microphone into level, phase and (for two drivers) coupling curves over
// every analysis bin, each kind into a ring of five slots of diffraction_curves, so that
// five runs stay visible together; "Clear" hides them all. The "Diffraction_Child" window
// draws them. UI thread only.
#include <cstdint>

#include "platform/drawing.h"
#include "platform/messages.h"
#include "records/message_boxes.h"

inline constexpr int DIFFRACTION_RING_SLOTS = 5;
inline constexpr int DIFFRACTION_SPL_FIRST = 0;
inline constexpr int DIFFRACTION_PHASE_FIRST = 5;
inline constexpr int DIFFRACTION_COUPLING_FIRST = 10;

extern std::int32_t spl_curve_slot;       // slot of each ring the next Plot writes, 0..4
extern std::int32_t phase_curve_slot;
extern std::int32_t coupling_curve_slot;
extern int diffraction_client_width;      // client size of the plot window
extern int diffraction_client_height;

// The checks of a Plot before its sweep, on the driver record and the drivers' positions:
// code 0 when they pass, else the box that tells which value is wrong. The positions are
// scaled by `cm_per_position` before they are compared with the enclosure (cm); a
// Driver_Configuration other than 0..2 is refused with `other_configuration`.
inline constexpr char DRIVER_CONFIGURATION_ERROR[] = "Driver Configuration Error";
Checked_Result Check_Diffraction_Inputs(float cm_per_position = 1.0f,
                                        const char* other_configuration =
                                            DRIVER_CONFIGURATION_ERROR);

// The sweep and the curves of a Plot (after the checks passed), on every core, waiting for
// them: writes the current slots, gives them their pens and advances the rings.
void Compute_Diffraction_Curves();

// The whole "Plot" command of `dialog` (control 7028); the dialog's canvas is `canvas`.
// The sweep runs on worker threads: returns 1 once it has started, 0 when the baffle or a
// setting was refused or a Plot is still running. The dialog's timer then shows the
// progress in the plot window's title and writes the curves (Poll_Diffraction_Plot).
int Diffraction_Plot_Command(Window dialog, Window canvas);
bool Diffraction_Plot_Running();
// For the dialog's MSG_TIMER: false when `timer` is not the Plot's.
bool Poll_Diffraction_Plot(Window dialog, std::uintptr_t timer);
// Stops a running Plot and waits for its workers; no curve is written.
void Cancel_Diffraction_Plot(Window dialog);
// "Clear" (7012): every curve hidden, the rings back to slot 0, the plot repainted.
void Clear_Diffraction_Curves();

// The plot: frame, grid, labels, title, then Paint_Diffraction_Curves. Return 0.
int Paint_Diffraction_Plot(Drawing_Context& dc);
int Paint_Diffraction_Curves(Drawing_Context& dc);

// What a left click on the plot window does (the frame opens its pen colour window).
extern void (*diffraction_plot_left_click)();

LResult Diffraction_Child_Proc(Window window, Message_Id message, WParam wparam, LParam lparam);
