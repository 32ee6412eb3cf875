#pragma once
// Timers per window and id. A due timer posts MSG_TIMER (wparam = id) to its
// window; while one is still queued a second is not added, and killing the timer drops
// the one queued. UI thread only.
//
// Tests switch to a virtual clock: time then stands still until the test advances it,
// and timers fire from it, in time order, deterministically.
#include <cstdint>

#include "platform/window_types.h"

// Starts or restarts the timer `id` of `window` with this period (at least 1 ms).
bool Set_Timer(Window window, std::uintptr_t id, unsigned period_ms);
// False when there was no such timer.
bool Kill_Timer(Window window, std::uintptr_t id);
bool Timer_Exists(Window window, std::uintptr_t id);

// On: the virtual clock drives every timer (running timers restart from its current
// time). Off: real time again.
void Use_Virtual_Clock(bool on);
// Moves the virtual clock forward. Each timer that comes due on the way posts its
// MSG_TIMER at its due time and the posted messages are dispatched (Pump_Messages) before
// the clock moves on, so a handler that sets or kills timers acts on the later ones.
void Advance_Virtual_Clock(unsigned ms);
std::uint64_t Virtual_Clock_Now_Ms();
