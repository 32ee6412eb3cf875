#pragma once
// Test controls of the simulated sound card.
//
// The simulated card is one device with a capture side and a render side, each open to
// one stream at a time (exclusive, like a hardware device). It is listed among the
// endpoints as SIM_AUDIO_ENDPOINT_ID and opened through Open_Audio_Stream like any card.
//
// Clock. In Real_Time mode (the default) a clock thread advances the card at the streams'
// rates while a stream runs. In Stepped mode nothing moves until the test calls
// Sim_Audio_Step: each step is one period of the capture stream (or of the render stream
// when no capture stream runs). Within a step the render side plays first, then the
// capture side records, so a loopback of latency 0 arrives in the same period.
//
// Units. Capture sources give samples in units of the stream's valid bits (24-bit
// streams: full scale 8,388,607; 16-bit: 32,767), clamped to that range; the card puts
// them into the container (x 256 for 24 in 32). The sink records the raw container values
// the application wrote (an int32 per sample; 16-bit samples widened).
//
// All controls are thread-safe. Sim_Audio_Reset restores every default and clears the
// sink; call it at the start of each test (it refuses nothing, but a stream still open
// keeps running on the reset card).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio_results.h"

// ---- clock ------------------------------------------------------------------------------
enum class Sim_Clock_Mode { Real_Time, Stepped };

void Sim_Audio_Reset();
void Sim_Audio_Set_Clock_Mode(Sim_Clock_Mode mode);
Sim_Clock_Mode Sim_Audio_Clock_Mode();

// Stepped mode: `periods` periods pass at once (returns at once; no-op while no stream
// runs). Each period the render stream plays one period and signals its event, and the
// capture stream records one packet and signals its event.
void Sim_Audio_Step(int periods = 1);
// Waits at most timeout_ms until every packet the capture stream has been given is
// released (or the stream stopped). True when so.
bool Sim_Audio_Wait_Capture_Taken(std::uint32_t timeout_ms);
// Waits at most timeout_ms until the render stream holds at least one period of frames
// for the next step (or it is not running). True when so.
bool Sim_Audio_Wait_Render_Filled(std::uint32_t timeout_ms);
// Waits at most timeout_ms until `direction` has done `periods` periods since its
// Initialize or the last reset (capture: packets given; render: periods played).
bool Sim_Audio_Wait_Periods(Audio_Direction direction, std::int64_t periods, std::uint32_t timeout_ms);
// Steps one period and then waits as `wait` says, `periods` times. Returns the number of
// periods whose waits all succeeded (it stops at the first one that timed out).
enum : unsigned { SIM_WAIT_NONE = 0, SIM_WAIT_CAPTURE = 1, SIM_WAIT_RENDER = 2 };
int Sim_Audio_Run_Periods(int periods, unsigned wait, std::uint32_t timeout_ms = 2000);

// ---- capture sources (per capture channel; default silence) -----------------------------
enum class Sim_Source_Kind { Silence, Impulse, Sine, DC, Counter, Wav_File };

struct Sim_Source {
  Sim_Source_Kind kind = Sim_Source_Kind::Silence;
  double amplitude = 0.0;       // Impulse, Sine, DC: peak value in valid-bit units
  double frequency = 1000.0;    // Sine: Hz
  std::int64_t at_frame = 0;    // Impulse: first frame (from the capture start)
  std::int64_t repeat = 0;      // Impulse: period in frames, 0 = once
  std::int64_t start = 0;       // Counter: value at frame 0
  std::int64_t step = 1;        // Counter: added per frame (wraps in the valid range)
  std::string path;             // Wav_File: PCM 16/24/32-bit integer or 32-bit float
  int file_channel = 0;         // Wav_File: channel of the file to play
  bool loop = false;            // Wav_File: start over at its end (else silence)
};

Sim_Source Sim_Impulse(double amplitude, std::int64_t at_frame = 0, std::int64_t repeat = 0);
Sim_Source Sim_Sine(double amplitude, double frequency);
Sim_Source Sim_DC(double value);
Sim_Source Sim_Counter(std::int64_t start, std::int64_t step = 1);
Sim_Source Sim_Wav(const std::string& path, int file_channel = 0, bool loop = false);

// Sets the source of capture channel `channel` (0-based, any channel up to 63). A WAV
// file is read here, not on the audio path: false with a message in *error when it cannot
// be read (the channel's source is then left as it was).
bool Sim_Audio_Set_Source(int channel, const Sim_Source& source, std::string* error = nullptr);
// The same source on every channel.
bool Sim_Audio_Set_All_Sources(const Sim_Source& source, std::string* error = nullptr);

// ---- loopback ---------------------------------------------------------------------------
// Render channel -> capture channel: capture(t) += sum_j response[j] * played(t - latency - j),
// the played render value taken in full-scale units (so a 24-bit render sample s comes
// back as s with the response {1.0}). Several routes may feed one capture channel.
void Sim_Audio_Add_Loopback(int render_channel, int capture_channel, std::int64_t latency_frames,
                            const std::vector<double>& response = {1.0});
void Sim_Audio_Clear_Loopbacks();

// ---- the simulated measuring set-up ------------------------------------------------------
// Streams opened by SIM_MEASURE_ENDPOINT_ID run on this card with a measuring set-up wired
// to it while any of them is open: capture channel 0 (Ref) is render channel 0 as played,
// capture channel 1 (In) is render channel 0 through Sim_Measuring_Model_Response after
// SIM_MEASURE_LATENCY_FRAMES, plus white noise of SIM_MEASURE_NOISE of full scale (peak);
// the other capture channels are silent (their sources still play).
inline constexpr std::int64_t SIM_MEASURE_LATENCY_FRAMES = 96;
inline constexpr double SIM_MEASURE_NOISE = 1e-4;
// The In path at `sample_rate` after its latency: a band-pass driver (200 Hz to 10 kHz,
// second order each side, gain 0.5) and one reflection 3 ms later at -0.35 of it.
std::vector<double> Sim_Measuring_Model_Response(int sample_rate);

// ---- render sink ------------------------------------------------------------------------
struct Sim_Sink_Recording {
  int channels = 0;
  std::vector<std::int32_t> samples;  // interleaved, channels per frame
  std::int64_t Frames() const { return channels ? std::int64_t(samples.size()) / channels : 0; }
  // One channel's samples in order.
  std::vector<std::int32_t> Channel(int channel) const;
};
// Frames the card played, in order, from the render start: an underrun plays (and
// records) zeros.
Sim_Sink_Recording Sim_Audio_Sink_Played();
// Frames the application released, in order (a SILENT release records zeros).
Sim_Sink_Recording Sim_Audio_Sink_Written();
// Frames each recording keeps at most; later frames are not kept. Sim_Audio_Reset sets
// SIM_DEFAULT_SINK_FRAMES; before the first reset nothing is kept (the application itself
// plays through the card and must not record).
inline constexpr std::int64_t SIM_DEFAULT_SINK_FRAMES = 1'048'576;
void Sim_Audio_Set_Sink_Capacity(std::int64_t frames);
void Sim_Audio_Clear_Sink();

// ---- fault injection --------------------------------------------------------------------
// The calls of Audio_Stream a failure can be injected into.
enum class Sim_Call {
  Open, Get_Device_Period, Is_Format_Supported, Initialize, Set_Event_Handle,
  Get_Buffer_Size, Get_Service, Start, Stop, Get_Buffer, Release_Buffer
};
// The `after_calls`+1-th call of `call` on `direction` (counted from now), and every one
// after it when `sticky`, returns `result`.
void Sim_Audio_Inject_Failure(Audio_Direction direction, Sim_Call call, Audio_Result result,
                              int after_calls = 0, bool sticky = true);
// Shorthands: Initialize answers AUDCLNT_E_DEVICE_IN_USE; Is_Format_Supported and
// Initialize answer AUDCLNT_E_UNSUPPORTED_FORMAT.
void Sim_Audio_Fault_Device_In_Use(Audio_Direction direction);
void Sim_Audio_Fault_Format_Refused(Audio_Direction direction);
// From packet `from_packet` on (0 = the first of the run), `packets` periods pass with
// no event and no data moving on that side (-1: for ever): a stalled device.
void Sim_Audio_Fault_Stall(Audio_Direction direction, std::int64_t from_packet, std::int64_t packets = -1);
// Capture packet `packet` delivers only `frames` frames; the rest of its period follows
// at once as a packet of its own (the event is signalled again after the release), so
// the card keeps its clock and no frame is lost.
void Sim_Audio_Fault_Short_Packet(std::int64_t packet, std::uint32_t frames);
// Get_Buffer_Size reports `frames` in place of the period (0: the period again).
void Sim_Audio_Fault_Buffer_Size(Audio_Direction direction, std::uint32_t frames);
// That side's clock runs fast (positive) or slow (negative) by `ppm` parts per million.
void Sim_Audio_Set_Drift_Ppm(Audio_Direction direction, double ppm);
// Capture packets flagged AUDCLNT_BUFFERFLAGS_SILENT from `from_packet`, `packets` of them.
void Sim_Audio_Fault_Silent_Packets(std::int64_t from_packet, std::int64_t packets);

// ---- endpoints --------------------------------------------------------------------------
// More simulated endpoints in the lists (all open the same card), for tests of the
// endpoint lists; removed by Sim_Audio_Reset.
void Sim_Audio_Add_Endpoint(Audio_Direction direction, const std::string& id,
                            const std::string& friendly_name);
void Sim_Audio_Remove_Endpoint(Audio_Direction direction, const std::string& id);
// False hides the hardware devices from the lists (deterministic lists in tests).
// Not reset by Sim_Audio_Reset.
void Sim_Audio_Set_Hardware_Listed(bool listed);

// ---- state ------------------------------------------------------------------------------
struct Sim_Side_Stats {
  bool open = false;         // a stream holds this side (after Initialize)
  bool running = false;
  int channels = 0;
  int sample_rate = 0;
  int container_bits = 0;
  std::uint32_t period_frames = 0;
  std::int64_t packets = 0;           // capture: packets given; render: periods played
  std::int64_t packets_released = 0;  // capture packets released / render buffers released
  std::int64_t events = 0;            // event signals
  std::int64_t frames = 0;            // frames recorded (capture) or played (render)
  std::int64_t xruns = 0;             // capture overruns / render underrun periods
  std::int64_t underrun_frames = 0;   // render: zeros played for want of data
};
Sim_Side_Stats Sim_Audio_Stats(Audio_Direction direction);
