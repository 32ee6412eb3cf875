#pragma once
// One location of the room equaliser: capture (or load) the Ref and In inputs, deconvolve
// both into impulse responses aligned on the Ref peak, turn them into the location's level
// and phase on the analysis-bin grid (room_eq_curves 12 + location, 18 + location), recompute
// the correction, and keep the raw capture as the location's file in the start directory.
// This file holds the computation; the dialog side (measure/room_eq_location_run.h) runs
// the capture, puts the deconvolution on a worker thread and shows the boxes it returns.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "measure/mls_view_state.h"
#include "records/message_boxes.h"

// Location files: 2,107,999 raw capture bytes, then the rate index and the length index,
// each a decimal digit padded to 4 bytes.
inline constexpr std::size_t RQ_FILE_RAW_BYTES = 2107999;
inline constexpr std::size_t RQ_FILE_BYTES = RQ_FILE_RAW_BYTES + 8;
// The longest form read: a 24-in-32 capture with the long trailer (sample width too).
inline constexpr std::size_t RQ_FILE_LARGEST = 2108027;

// "<start_dir>Front_Left_L1.res" and the like, by active_channel and room_eq_location; the
// start directory alone for a channel without a file name.
std::string Room_EQ_Location_Path();

// The file image of the capture kept in mls_saved_capture (RQ_FILE_BYTES bytes into `file`).
void Build_Room_EQ_Location_File(const std::uint8_t* saved_capture, int sampling_index,
                                 int length_index, std::uint8_t* file);

// A location file chosen for "Use Saved IR", read and judged. `loaded`: the capture is
// bytes[0, raw) with these indexes and sample width; `refused`: the message is shown and the
// run stops; `unreadable`: the path is shown and the run goes on without a capture.
struct Saved_Capture_File {
  enum Outcome { loaded, refused, unreadable } outcome = refused;
  std::string message;
  std::vector<char> bytes;
  std::size_t raw = 0;
  int rate = 0, length = 0;
  int capture_24_bit = 0;  // the mode after the load (a long trailer can set it)
};
Saved_Capture_File Read_Saved_Capture_File(const std::string& path, int capture_24_bit);

// UI thread: the capture in mls_capture_buffer kept in mls_saved_capture and split into
// ref_channel and in_channel with the measurement scale and polarities; its peaks go into
// room_eq_ref_peak and room_eq_in_peak. The meter shows them divided by this scale.
void Keep_Room_EQ_Capture(bool samples_24);
float Room_EQ_Meter_Scale(bool samples_24);

// What the deconvolution of a location reads, taken on the UI thread before it starts.
struct Room_EQ_Location_Inputs {
  int order = 18;
  int rate = 48000;
  int cursor = 50;           // ir_cursor_bin
  int window_width = 0;      // the number in window_width_text
  double add_delay_ms = 0.0;
  float add_db = 0.0f;
  double bin_spacing = 0.0;  // bin_freq_grid[1]
  std::uint32_t render_count = 0, capture_count = 0;  // the run's start counts
  double ms_per_tick = 0.0;
};
Room_EQ_Location_Inputs Take_Room_EQ_Location_Inputs();

// How far the deconvolution got, and the box that says why it stopped.
struct Room_EQ_Location_Analysis {
  enum Reached { cancelled, no_response, window_too_long, complete } reached = cancelled;
  Box_Message box;
  std::vector<Debug_Text> debug_texts;  // the start counts and the shift, for debug mode
};
inline constexpr int ROOM_EQ_ANALYSIS_STAGES = 6;
// Any thread, while nothing else uses the work arrays: the start-offset shift, both impulse
// responses (ref_channel, in_channel), the time windows and the location's response
// (room_eq_response). Writes no curve. `done` counts the stages finished; a set `cancel`
// ends it at the next stage.
Room_EQ_Location_Analysis Analyse_Room_EQ_Location(const Room_EQ_Location_Inputs& in,
                                                   const std::atomic<bool>& cancel,
                                                   std::atomic<int>& done);
// UI thread, after the analysis: the location's curves of what it reached (the Ref impulse
// response whatever it reached, the In response from a window refusal on, the window
// overlay and the level and phase when complete).
void Store_Room_EQ_Location_Curves(const Room_EQ_Location_Analysis& analysis, int location);

// True when every work array a location needs exists.
bool Room_EQ_Work_Arrays_Ready();
