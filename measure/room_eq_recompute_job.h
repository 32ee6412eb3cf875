#pragma once
// The room equaliser's recompute on a worker thread, for its dialog. The inputs are copied
// when it starts (Room_EQ_Recompute); the dialog's timer shows the progress in the caption
// and, once the worker is done, writes the result on the UI thread and repaints. Curves the
// dialog paints are never written by the worker. UI thread only.
#include <cstdint>

#include "platform/window_types.h"

inline constexpr std::uintptr_t ROOM_EQ_RECOMPUTE_TIMER = 6130;

// Starts a recompute (clear_whole_buffers as Recompute_Room_EQ) on inputs taken now; one
// still running is cancelled, its result dropped, and the new one starts from the timer once
// it has stopped. Returns 1, nothing started, when the inputs are unusable; 0 otherwise.
int Start_Room_EQ_Recompute(Window dialog, bool clear_whole_buffers);

// True from Start until the timer has taken the worker's end.
bool Room_EQ_Recompute_Running();

// The dialog's timer: the progress while the worker runs; once it is done, its result
// (unless cancelled) is written, the timer stops and the dialog is repainted. True when it
// ended on this call.
bool Poll_Room_EQ_Recompute(Window dialog);

// The result of the running recompute will be dropped; the worker stops at its next check.
void Cancel_Room_EQ_Recompute();

// Cancels and joins the worker at once (the dialog is being destroyed); writes nothing.
void End_Room_EQ_Recompute(Window dialog);
