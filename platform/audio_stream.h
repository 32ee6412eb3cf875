#pragma once
// Exclusive, event-driven sound-card streams (the thin-wrapper stratum of the audio layer).
//
// One interface for the real card (ALSA) and the simulated card. The call order mirrors a
// stream's life, one call per set-up step so each step can report its own result:
//
//   Open_Audio_Stream(direction, id, &stream)   -- E_NOTFOUND when the id names no device
//   stream->Get_Device_Period(&minimum)          -- 100-ns units
//   stream->Is_Format_Supported(format)          -- exact match only: no conversion, no mixing
//   stream->Initialize(format, duration, period) -- takes the device exclusively;
//                                                   AUDCLNT_E_DEVICE_IN_USE when it is busy
//   stream->Set_Event_Handle(&event)             -- signalled once per period
//   stream->Get_Buffer_Size(&frames)             -- frames per period (= per packet)
//   stream->Get_Service(direction)               -- checks the direction
//   stream->Start() ... packets ... stream->Stop()
//
// The owner waits for each packet with stream->Wait_Packet: on a real card it sleeps on the
// device's own descriptors and on the event at once, so a Signal of the event (a stop)
// wakes it as well; on the simulated card it waits on the event the card signals. A wake-up
// without a whole packet (a stop, an early signal) is harmless: a render get then answers
// AUDCLNT_E_BUFFER_TOO_LARGE and the owner simply waits again.
//
// The period is the buffer duration converted to frames at the format's rate (rounded to
// the nearest frame): 213,334 at 48 kHz is 1,024 frames. Every period the stream signals
// its event once; the owner then takes one packet:
//   capture: Get_Capture_Buffer (data, frame count, flags) ... Release_Capture_Buffer(frames)
//   render:  Get_Render_Buffer(frames, &data) ... Release_Render_Buffer(frames, flags)
// A capture packet's frame count is what the device delivered (it may be short, or 0 with
// AUDCLNT_S_BUFFER_EMPTY); never read past it. A packet flagged AUDCLNT_BUFFERFLAGS_SILENT
// is to be taken as zeros whatever its data holds. A render release with the SILENT flag
// plays zeros.
//
// Samples are interleaved little-endian integers: 32-bit containers with 24 valid bits
// hold the sample in the upper 24 bits (value x 256), 16-bit samples are plain int16.
//
// Threading: a stream belongs to the thread that opened it; only the event is shared.
// Packet calls never wait on the UI and, on a real card, allocate nothing (the simulated
// card's recordings grow as they record). Destroying a stream stops it and releases the
// device.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio_results.h"
#include "platform/threads.h"

struct Audio_Format {
  int channels = 2;
  int sample_rate = 48000;         // Hz
  int container_bits = 32;         // 32 or 16
  int valid_bits = 24;             // 24 in a 32-bit container, or 16 in 16
  std::uint32_t channel_mask = 0;  // speaker positions; informative only here

  int Block_Align() const { return channels * container_bits / 8; }  // bytes per frame
  int Average_Bytes_Per_Second() const { return Block_Align() * sample_rate; }
};

// Packet flags.
inline constexpr std::uint32_t AUDCLNT_BUFFERFLAGS_DATA_DISCONTINUITY = 0x1;  // frames were lost before this packet
inline constexpr std::uint32_t AUDCLNT_BUFFERFLAGS_SILENT = 0x2;

// What a stream recovered from since Initialize (each field counts up only). Read by any
// thread while the owner runs: the fields are copied from atomics one by one.
struct Audio_Stream_Counters {
  std::uint32_t underruns = 0;       // render ran dry and was restarted
  std::uint32_t overruns = 0;        // capture overflowed and was restarted
  std::uint32_t suspends = 0;        // the device was suspended and resumed
  std::uint32_t frames_dropped = 0;  // capture frames lost to overruns, render zeros played
  std::uint32_t frames_refused = 0;  // render frames the device would not take
  std::uint32_t late_wakeups = 0;    // the owner woke more than half a period after its packet
  std::uint32_t worst_late_us = 0;   // the latest of those wake-ups, microseconds
  std::uint32_t poll_errors = 0;     // passing error reports of a device that went on
  std::uint32_t Recoveries() const { return underruns + overruns + suspends; }
};

// Converts between buffer durations in 100-ns units and frames.
// Duration of n frames, rounded up (512 frames at 44,100 Hz: 116,100).
std::int64_t Audio_Frames_To_Duration(std::uint32_t frames, int sample_rate);
// Frames of a duration, rounded to the nearest frame (213,334 at 48,000 Hz: 1,024).
std::uint32_t Audio_Duration_To_Frames(std::int64_t duration, int sample_rate);

class Audio_Stream {
 public:
  virtual ~Audio_Stream() = default;

  virtual Audio_Direction Direction() const = 0;
  virtual const std::string& Endpoint_Id() const = 0;

  // Set-up, in this order.
  // The device's shortest period, 100-ns units.
  virtual Audio_Result Get_Device_Period(std::int64_t* minimum_period) = 0;
  // S_OK when the device takes this format exactly; else AUDCLNT_E_UNSUPPORTED_FORMAT
  // (Supported_Formats_Text then says what it does take). A device that is busy cannot
  // be asked and answers S_OK; Initialize then reports AUDCLNT_E_DEVICE_IN_USE.
  virtual Audio_Result Is_Format_Supported(const Audio_Format& format) = 0;
  // Opens the device exclusively for `format` with one period of buffer_duration
  // (periodicity must equal it: else AUDCLNT_E_BUFDURATION_PERIOD_NOT_EQUAL).
  virtual Audio_Result Initialize(const Audio_Format& format, std::int64_t buffer_duration,
                                  std::int64_t periodicity) = 0;
  // The event signalled once per period (not owned; must outlive the stream's run).
  virtual Audio_Result Set_Event_Handle(Auto_Reset_Event* event) = 0;
  // Frames per period: the frame count of every render get and of a full capture packet.
  virtual Audio_Result Get_Buffer_Size(std::uint32_t* frames) = 0;
  // S_OK when the stream is of `direction`, else AUDCLNT_E_WRONG_ENDPOINT_TYPE.
  virtual Audio_Result Get_Service(Audio_Direction direction) = 0;

  // Waits at most timeout_ms for the next packet: capture data or a period of render room,
  // a device fault (the next packet call meets it), or a Signal of the event. Signalled or
  // Timed_Out. The owner's thread only, while the stream runs.
  virtual Wait_Result Wait_Packet(std::uint32_t timeout_ms) = 0;

  virtual Audio_Result Start() = 0;
  // Stops the stream (S_FALSE when it was not running); it may be started again.
  virtual Audio_Result Stop() = 0;

  // Capture packets. On success *data points at *frames frames (valid until the release).
  virtual Audio_Result Get_Capture_Buffer(std::uint8_t** data, std::uint32_t* frames,
                                          std::uint32_t* flags) = 0;
  virtual Audio_Result Release_Capture_Buffer(std::uint32_t frames) = 0;

  // Render packets: room for `frames` frames (at most one period); fill, then release.
  virtual Audio_Result Get_Render_Buffer(std::uint32_t frames, std::uint8_t** data) = 0;
  virtual Audio_Result Release_Render_Buffer(std::uint32_t frames, std::uint32_t flags) = 0;

  // Diagnostics. What the device takes (channels, rates, sample formats), one line.
  virtual std::string Supported_Formats_Text() = 0;
  // Over- and underruns (and, on a real card, suspends) the stream recovered from since
  // Initialize.
  virtual std::uint32_t Xrun_Count() const = 0;
  // Everything it recovered from since Initialize.
  virtual Audio_Stream_Counters Counters() const = 0;
};

// Opens the endpoint `id` for `direction`. S_OK with *stream set; E_NOTFOUND when no such
// endpoint exists (*stream is then empty); E_POINTER when stream is null.
Audio_Result Open_Audio_Stream(Audio_Direction direction, const std::string& id,
                               std::unique_ptr<Audio_Stream>* stream);
