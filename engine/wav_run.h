#pragma once
// The engine's WAV run: the four DSP workers driven by the WAV render thread, which cuts
// each block out of a song held in memory, converts it, hands it through the workers and
// writes the result to the card. No capture thread and no output queue.
//
// One run plays one song. It ends at the song's end, when the playlist asks for another
// song (new_song_request), at STOP (playing_flag 0), at a device failure or time-out, or at
// the block limit. The end of a song does not clear playing_flag: the WAV player stays in
// play between songs. At its end the render thread publishes why in wav_run_status, and
// once it has returned the caller's message is posted; the caller joins the ended run (Join_Ended_Engine_Run) before
// it resets the engine state, re-solves or starts the next song.
//
// The song bytes belong to the caller; they must stay untouched until the run is joined.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine_run.h"
#include "engine/engine_status.h"
#include "platform/window_types.h"

struct Wav_Song_View {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;         // bytes, whole frames
  bool samples_24_bit = false;
  int input_layout = 0;         // 0 stereo, 3 six channels
};

struct Wav_Run_Settings {
  Engine_Start_Settings engine;  // block size, output layout, rate, configuration, render id
  Wav_Song_View song;
  // Posted `notify_message` once the run's render thread has returned; wav_run_status.end
  // then says why it ended.
  Window notify_window = nullptr;
  Message_Id notify_message = 0;
};

enum class Wav_Run_End : int {
  Running = 0,
  Song_End,       // every byte of the song played
  Song_Picked,    // new_song_request seen
  Stopped,        // playing_flag 0
  Setup_Failed,   // the card could not be opened as asked: playback ends
  Device_Error,   // a packet call failed while streaming
  Device_Timeout, // no period signal within the wait
  Block_Limit,
  Worker_Failed,
};

// What the render thread tells the WAV player dialog; written by the render thread only,
// read on the UI thread's timer.
struct Wav_Run_Status {
  std::atomic<int> end{0};             // Wav_Run_End of the current or last run
  std::atomic<int> played_tenths{0};   // per mille of the song played (the text shows x.y %)
  std::atomic<int> frame{0};           // blocks of this song
  std::atomic<float> pt_ms{0.0f};      // processing time of the last block
  std::atomic<float> lt_ms{0.0f};      // period between the last two device signals
  std::atomic<int> lt_slot{0};         // which of the two "Lt=" texts this block's is: 0, 1 in turn
  std::atomic<std::uint32_t> updates{0};
};
extern Wav_Run_Status wav_run_status;

// 1 when the playlist asked for another song: the render thread ends the song at its next
// block; the WAV player's song timer clears it. Written on the UI thread.
extern std::atomic<int> new_song_request;

// The dialog title after a run that ended with a device or worker failure, else "".
std::string Wav_Run_Title(Wav_Run_End end);
// The same with the card's report behind it when the card ended the song (an error or a
// packet that never came and any recovery or a device gone was counted).
std::string Wav_Run_Title_With_Card(Wav_Run_End end, const Engine_Status& status);

// Starts the workers and the WAV render thread. playing_flag must already be 1 (the
// player sets it at Play) and stays as it is. A previous run that has ended is joined
// first; one still running refuses the start.
Engine_Start_Result Start_Wav_Engine_Threads(const Wav_Run_Settings& settings,
                                             Engine_Controls& controls = engine_controls);

// Joins a run whose render thread has ended or is ending (its workers are told to end)
// without touching playing_flag. Returns at once when no run exists.
void Join_Ended_Engine_Run();

// STOP from the UI thread, for a live or a WAV run: playing_flag 0 and the run cancelled
// (every waiting engine thread woken), so the device threads leave their waits at once.
// Does not wait for the threads: Stop_Engine_Threads joins them.
void Signal_Engine_Stop();
