#pragma once
// The room-equaliser dialog's side of a location measurement (command 10102). It starts the
// capture run and goes back to the dialog's message loop; its timer draws the run's counts
// on the impulse-response panel as they come; the run's end message joins the run and puts
// the deconvolution on a worker thread, whose progress the caption shows; once the worker
// is done the curves are stored, the boxes it returned are shown, the correction is
// recomputed and the location file written. While all this goes on the dialog refuses its
// other commands; Cancel or closing it stops the measurement. UI thread only.
#include <cstdint>

#include "platform/messages.h"
#include "platform/window_types.h"

inline constexpr Message_Id MSG_ROOM_EQ_RUN_ENDED = MSG_USER + 2111;
inline constexpr std::uintptr_t ROOM_EQ_LOCATION_TIMER = 6132;

// Measures (or, with use_saved_buffer, loads) the current location. Returns 1.
int Measure_Room_EQ_Location(Window dialog);

// True from the start of a measurement until its last step is done.
bool Room_EQ_Location_Busy();

// The dialog's timer and the run's end message; true when the message was the location's.
bool Room_EQ_Location_Message(Window dialog, Message_Id message, WParam wparam);

// The run's texts on the impulse-response panel (each paint while the run goes).
void Draw_Room_EQ_Run_Texts(Window dialog);

// Ends a measurement under way at once: the run is cancelled and joined, a worker that
// deconvolves is stopped and joined, and nothing of the measurement is stored.
void Stop_Room_EQ_Location(Window dialog);
