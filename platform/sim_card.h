#pragma once
// Inside of the simulated sound card: shared by its controls (sim_card.cpp), its stream
// (sim_stream.cpp) and the endpoint list. Not for application code; tests use sim_audio.h.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio_endpoints.h"
#include "platform/audio_stream.h"
#include "platform/sim_audio.h"

class Auto_Reset_Event;

// A failure armed by Sim_Audio_Inject_Failure.
struct Sim_Armed_Failure {
  bool armed = false;
  Audio_Result result = S_OK;
  int calls_to_skip = 0;
  bool sticky = true;
};

inline constexpr int SIM_CALL_COUNT = int(Sim_Call::Release_Buffer) + 1;
inline constexpr int SIM_MAX_CHANNELS = 64;

// A capture packet waiting in the card.
struct Sim_Packet {
  std::int64_t first_frame = 0;  // position in the capture ring (monotonic frame count)
  std::uint32_t frames = 0;
  std::uint32_t flags = 0;
};

// One side (direction) of the card.
struct Sim_Side {
  // Faults (kept across streams; cleared by Sim_Audio_Reset).
  Sim_Armed_Failure failures[SIM_CALL_COUNT];
  std::int64_t stall_from = -1;
  std::int64_t stall_count = 0;
  std::uint32_t buffer_size_override = 0;
  double drift_ppm = 0.0;

  // The stream that holds the side (after Initialize) and its set-up.
  const void* owner = nullptr;
  bool running = false;
  Audio_Format format;
  std::uint32_t period = 0;
  Auto_Reset_Event* event = nullptr;

  // Clock.
  double frame_credit = 0.0;         // fractional frames not yet processed
  std::uint32_t frames_in_period = 0;
  bool period_stalled = false;       // the current period is lost to a stall
  bool period_short = false;         // the current period gave too little data (xrun)
  std::uint32_t period_written = 0;  // capture frames of this period that fitted the ring
  std::int64_t period_index = 0;     // periods begun since Start (stalled ones too)
  std::int64_t frames_total = 0;     // frames recorded / played since Start
  std::int64_t start_card_frame = 0;

  // Data: capture ring of frames and its packets; render queue of frames.
  std::vector<std::uint8_t> ring;    // ring_frames x block align
  std::uint32_t ring_frames = 0;
  std::int64_t ring_read = 0;        // monotonic frame positions
  std::int64_t ring_write = 0;
  std::vector<Sim_Packet> packets;   // FIFO of waiting capture packets
  bool next_discontinuity = false;
  bool outstanding = false;          // a packet or render buffer is out with the application

  Sim_Side_Stats stats;
};

struct Sim_Loopback {
  int render_channel = 0;
  int capture_channel = 0;
  std::int64_t latency = 0;
  std::vector<double> response;
  bool measuring_model = false;  // a route of the simulated measuring set-up
};

// Source with its file data loaded.
struct Sim_Loaded_Source {
  Sim_Source source;
  std::vector<double> file_samples;  // Wav_File: the chosen channel, full scale = 1.0
};

struct Sim_Card {
  std::mutex mutex;
  std::condition_variable changed;  // any packet, release, start or stop

  Sim_Clock_Mode mode = Sim_Clock_Mode::Real_Time;
  Sim_Side sides[2];  // indexed by Audio_Direction
  Sim_Loaded_Source sources[SIM_MAX_CHANNELS];
  std::vector<Sim_Loopback> loopbacks;
  double card_seconds = 0.0;  // the card's own clock, advanced while any side runs

  // Played render history for the loopbacks: ring of int32 containers per frame.
  std::vector<std::int32_t> history;
  std::int64_t history_frames = 0;  // capacity in frames (a power of two), 0 = none
  std::int64_t history_written = 0; // render frames played into it since render start

  Sim_Sink_Recording played;
  Sim_Sink_Recording written;
  // Nothing is recorded until a test resets the card: the application, playing through
  // the simulated card on a machine without one, must not grow a recording for ever.
  std::int64_t sink_capacity = 0;

  std::vector<Audio_Endpoint> extra_endpoints[2];
  std::int64_t short_packet_index = -1;
  std::uint32_t short_packet_frames = 0;
  std::int64_t silent_from = -1;
  std::int64_t silent_count = 0;

  // The simulated measuring set-up: streams opened by its id, the channel its noise
  // is added to (-1: none) and the noise sequence.
  int measuring_streams = 0;
  int model_noise_channel = -1;
  std::uint32_t model_noise_state = 1;

  Sim_Side& Side(Audio_Direction direction) { return sides[int(direction)]; }
};

// The one card; its mutex guards everything in it.
Sim_Card& Sim_The_Card();

// Consumes an armed failure of `call`: the injected result, or S_OK. Card mutex held.
Audio_Result Sim_Take_Failure(Sim_Side& side, Sim_Call call);

// Wakes the real-time clock (a side started). Card mutex held.
void Sim_Clock_Side_Started(Sim_Card& card);
// Sizes the loopback history for the current render format and loopbacks. Mutex held.
void Sim_Size_History(Sim_Card& card);

// The measuring set-up's routes and noise on the card (replacing an earlier model), and
// their removal; one noise sample in valid-bit units. Card mutex held.
void Sim_Install_Measuring_Model(Sim_Card& card, int sample_rate);
void Sim_Remove_Measuring_Model(Sim_Card& card);
double Sim_Model_Noise(Sim_Card& card, double full_scale);

// The simulated endpoints of a direction, and whether `id` is one of them.
void Sim_List_Endpoints(Audio_Direction direction, std::vector<Audio_Endpoint>& endpoints);
bool Sim_Is_Endpoint(Audio_Direction direction, const std::string& id);
bool Sim_Hardware_Listed();

// Opens a stream on the simulated card (id already checked).
std::unique_ptr<Audio_Stream> Sim_Open_Stream(Audio_Direction direction, const std::string& id);

// WAV reading for the file source: one channel as full-scale doubles.
bool Sim_Read_Wav_Channel(const std::string& path, int channel, std::vector<double>* samples,
                          std::string* error);
