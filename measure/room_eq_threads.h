#pragma once
// The capture and render threads of one room-equaliser measurement, and the UI-side run
// that starts them and waits for both.
//
// The render thread plays MLS_RENDER_PACKETS packets of mls_render_buffer; the capture
// thread records MLS_CAPTURE_PACKETS packets of two channels (Ref first) into
// mls_capture_buffer, packet i at i * 8192 bytes (24 valid bits in 32) or i * 4096 (16-bit).
// Both open pwszID_Delta_Capture / pwszID_Delta_Render exclusively at the rate of
// mls_sampling_index with one 1,024-frame packet per period. The two ready events are the
// only handshake: capture set-up done -> render may start; render started -> capture starts.
//
// The threads never touch a window from their packet loops: they publish their packet
// counts and results in atomics, and the waiting UI thread draws the progress numbers on
// the impulse-response panel. Status lines (wasapi_debug 1) are posted during set-up only.
#include <atomic>

#include "platform/audio_results.h"
#include "platform/threads.h"
#include "platform/window_types.h"

extern Auto_Reset_Event room_eq_capture_ready_event;
extern Auto_Reset_Event room_eq_render_ready_event;

// Packets done so far (for the progress numbers) and the last result of each side.
extern std::atomic<int> room_eq_capture_packets;
extern std::atomic<int> room_eq_render_packets;
extern std::atomic<Audio_Result> room_eq_capture_result;
extern std::atomic<Audio_Result> room_eq_render_result;

// Thread bodies; `panel` is where the set-up status lines go. The capture thread clears
// playing_flag at its end and returns 10; the render thread clears mls_render_flag and
// returns 20, or 1 when the capture side was not ready within 1,000 ms.
int Room_EQ_Capture_Thread(Window panel);
int Room_EQ_Render_Thread(Window panel);

// UI thread, with the excitation already in mls_render_buffer and mls_capture_buffer
// allocated: sets both flags, readies the events, starts the capture thread and then the
// render thread, and spins until both flags are 0, drawing "C%d " and "R%d " on `panel`.
// A side that failed retitles the frame window ("CAPTURING ERROR - RESTART",
// "RENDERING ERROR - RESTART"). Returns false when a thread could not be started.
bool Run_Room_EQ_Capture(Window panel);
