#pragma once
// The room equaliser's measurement: the MLS measurement run (measure/mls_threads.h) with the
// room equaliser's own points. Its capture side waits only 1,000 ms for the render side, and
// the impulse-response panel of the dialog shows the progress ("C%d " at x 70) and, with
// wasapi_debug 1, the set-up status lines. The bodies publish into the run's status; the
// dialog draws it on its timer and joins the run when the end message comes. UI thread only.
#include <atomic>
#include <string>
#include <vector>

#include "measure/mls_threads.h"

Audio_Run& Room_EQ_Run();

// Each side's result in the last run (a failure stays): views of the run's status.
extern std::atomic<Audio_Result>& room_eq_capture_result;
extern std::atomic<Audio_Result>& room_eq_render_result;

// With the excitation already in mls_render_buffer and mls_capture_buffer allocated: starts
// the run on the globals in force (sets playing_flag and mls_render_flag); `notice` goes to
// the dialog when both sides have ended. False when a thread could not be started.
bool Start_Room_EQ_Run(Audio_Run::End_Notice notice);
// Joins the ended run; a side that failed retitles the frame window ("CAPTURING ERROR -
// RESTART", "RENDERING ERROR - RESTART"). playing_flag stays for the work that follows.
void Join_Room_EQ_Run();
// Cancels what is left of the run and joins it, with no title (STOP, a closing dialog).
void Stop_Room_EQ_Run();

// The panel's texts: the progress numbers and, in debug mode, the status lines.
std::vector<MLS_Run_Text> Room_EQ_Run_Texts(bool debug);
