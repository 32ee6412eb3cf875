// An exclusive stream on an ALSA pcm device.
//
// The device is opened non-blocking with every automatic conversion off, so "hw" devices
// are used as they are: the format must match exactly (no resampling, no mixing). The
// period is the packet; the buffer holds two periods. The owner's thread does everything:
// it sleeps in Wait_Packet on the pcm's own poll descriptors and on its event's descriptor
// (which a stop signals), and reads, writes and recovers in the packet calls. No second
// thread touches the device, so no hand-over state can be lost between them.
//
// Recovery: an underrun, an overrun or a suspend restarts the stream (render re-primed
// with one period of silence), is counted, and the run goes on; any other error means the
// device is gone and the packet call reports AUDCLNT_E_DEVICE_INVALIDATED.
#include "platform/alsa_stream.h"
#include "platform/device_reservation.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/threads.h"

namespace {

// Shortest period we answer when the device cannot be asked (busy): 3 ms.
constexpr std::int64_t DEFAULT_MINIMUM_PERIOD = 30'000;
constexpr unsigned BUFFER_PERIODS = 2;
// Error reports in a row from a device whose state is healthy before it counts as broken.
constexpr int POLL_ERRORS_TOLERATED = 8;
constexpr int OPEN_MODE = SND_PCM_NONBLOCK | SND_PCM_NO_AUTO_RESAMPLE | SND_PCM_NO_AUTO_CHANNELS |
                          SND_PCM_NO_AUTO_FORMAT | SND_PCM_NO_SOFTVOL;

snd_pcm_stream_t Alsa_Direction(Audio_Direction direction) {
  return direction == Audio_Direction::Capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK;
}

// A lost device, as opposed to an xrun we recover from.
Audio_Result Device_Error(int err) {
  if (err == -ENOMEM) return E_OUTOFMEMORY;
  return AUDCLNT_E_DEVICE_INVALIDATED;
}

// The sample formats we can offer for a stream format, in order of preference. 24 valid
// bits in 32: the upper-aligned S32_LE is our own layout; S24_LE (lower-aligned) is
// shifted by the wrapper.
struct Format_Choice {
  snd_pcm_format_t format;
  bool low_aligned_24;
};

std::vector<Format_Choice> Choices_For(const Audio_Format& f) {
  if (f.container_bits == 32 && f.valid_bits == 24) {
    return {{SND_PCM_FORMAT_S32_LE, false}, {SND_PCM_FORMAT_S24_LE, true}};
  }
  if (f.container_bits == 16 && f.valid_bits == 16) return {{SND_PCM_FORMAT_S16_LE, false}};
  return {};
}

struct Hw_Params {
  snd_pcm_hw_params_t* p = nullptr;
  Hw_Params() { snd_pcm_hw_params_malloc(&p); }
  ~Hw_Params() { snd_pcm_hw_params_free(p); }
};

class Alsa_Stream final : public Audio_Stream {
 public:
  Alsa_Stream(Audio_Direction direction, std::string name)
      : direction_(direction), name_(std::move(name)) {}

  ~Alsa_Stream() override {
    Stop();
    if (pcm_) snd_pcm_close(pcm_);
  }

  Audio_Direction Direction() const override { return direction_; }
  const std::string& Endpoint_Id() const override { return name_; }

  Audio_Result Get_Device_Period(std::int64_t* minimum_period) override {
    if (!minimum_period) return E_POINTER;
    *minimum_period = DEFAULT_MINIMUM_PERIOD;
    if (Open_Device() < 0) return S_OK;  // busy: Initialize will say so
    Hw_Params hw;
    if (snd_pcm_hw_params_any(pcm_, hw.p) < 0) return S_OK;
    unsigned us = 0;
    int dir = 0;
    if (snd_pcm_hw_params_get_period_time_min(hw.p, &us, &dir) == 0 && us > 0) {
      *minimum_period = std::int64_t(us) * 10;
    }
    return S_OK;
  }

  Audio_Result Is_Format_Supported(const Audio_Format& format) override {
    const int err = Open_Device();
    if (err == -EBUSY || err == -EAGAIN) return S_OK;  // cannot ask a busy device
    if (err < 0) return Device_Error(err);
    Hw_Params hw;
    return Choose_Format(hw.p, format, nullptr);
  }

  Audio_Result Initialize(const Audio_Format& format, std::int64_t buffer_duration,
                          std::int64_t periodicity) override {
    if (initialized_) return AUDCLNT_E_ALREADY_INITIALIZED;
    if (buffer_duration != periodicity) return AUDCLNT_E_BUFDURATION_PERIOD_NOT_EQUAL;
    if (buffer_duration <= 0) return E_INVALIDARG;
    if (Is_Audio_Device_Refused(name_)) return AUDCLNT_E_DEVICE_IN_USE;
    const int err = Open_Device();
    if (err == -EBUSY || err == -EAGAIN) return AUDCLNT_E_DEVICE_IN_USE;
    if (err < 0) return Device_Error(err);

    Hw_Params hw;
    Format_Choice choice{};
    if (Audio_Result r = Choose_Format(hw.p, format, &choice); r != S_OK) return r;
    snd_pcm_uframes_t period = Audio_Duration_To_Frames(buffer_duration, format.sample_rate);
    if (period == 0) return AUDCLNT_E_BUFFER_SIZE_ERROR;
    if (snd_pcm_hw_params_set_period_size(pcm_, hw.p, period, 0) < 0) {
      return AUDCLNT_E_BUFFER_SIZE_NOT_ALIGNED;
    }
    snd_pcm_uframes_t buffer = period * BUFFER_PERIODS;
    if (snd_pcm_hw_params_set_buffer_size_near(pcm_, hw.p, &buffer) < 0 || buffer < 2 * period) {
      return AUDCLNT_E_BUFFER_SIZE_ERROR;
    }
    if (snd_pcm_hw_params(pcm_, hw.p) < 0) return AUDCLNT_E_ENDPOINT_CREATE_FAILED;

    snd_pcm_sw_params_t* sw = nullptr;
    if (snd_pcm_sw_params_malloc(&sw) < 0) return E_OUTOFMEMORY;
    bool sw_ok = snd_pcm_sw_params_current(pcm_, sw) == 0 &&
                 snd_pcm_sw_params_set_avail_min(pcm_, sw, period) == 0 &&
                 // We start explicitly (Start), never on a fill level.
                 snd_pcm_sw_params_set_start_threshold(pcm_, sw, buffer * 2) == 0 &&
                 snd_pcm_sw_params_set_stop_threshold(pcm_, sw, buffer) == 0 &&
                 snd_pcm_sw_params(pcm_, sw) == 0;
    snd_pcm_sw_params_free(sw);
    if (!sw_ok) return AUDCLNT_E_ENDPOINT_CREATE_FAILED;
    if (snd_pcm_prepare(pcm_) < 0) return AUDCLNT_E_ENDPOINT_CREATE_FAILED;

    format_ = format;
    low_aligned_24_ = choice.low_aligned_24;
    period_ = std::uint32_t(period);
    buffer_ = std::uint32_t(buffer);
    staging_.assign(std::size_t(period_) * format.Block_Align(), 0);
    silence_.assign(std::size_t(period_) * format.Block_Align(), 0);
    initialized_ = true;
    return S_OK;
  }

  Audio_Result Set_Event_Handle(Auto_Reset_Event* event) override {
    if (!initialized_) return AUDCLNT_E_NOT_INITIALIZED;
    if (!event) return E_INVALIDARG;
    if (event->Poll_Descriptor() < 0) return E_OUTOFMEMORY;
    event_ = event;
    return S_OK;
  }

  Audio_Result Get_Buffer_Size(std::uint32_t* frames) override {
    if (!frames) return E_POINTER;
    if (!initialized_) return AUDCLNT_E_NOT_INITIALIZED;
    *frames = period_;
    return S_OK;
  }

  Audio_Result Get_Service(Audio_Direction direction) override {
    if (!initialized_) return AUDCLNT_E_NOT_INITIALIZED;
    return direction == direction_ ? S_OK : AUDCLNT_E_WRONG_ENDPOINT_TYPE;
  }

  Audio_Result Start() override {
    if (!initialized_) return AUDCLNT_E_NOT_INITIALIZED;
    if (!event_) return AUDCLNT_E_EVENTHANDLE_NOT_SET;
    if (running_) return AUDCLNT_E_NOT_STOPPED;
    if (snd_pcm_state(pcm_) != SND_PCM_STATE_PREPARED) {
      if (int err = snd_pcm_prepare(pcm_); err < 0) return Device_Error(err);
    }
    if (direction_ == Audio_Direction::Render) {
      // Prime one period of silence unless the owner already wrote one: a fixed, known
      // latency, and room left for the first packet.
      if (Audio_Result r = Prime_Render(); Audio_Failed(r)) return r;
    }
    if (Audio_Result r = Gather_Descriptors(); r != S_OK) return r;
    if (int err = snd_pcm_start(pcm_); err < 0) return Device_Error(err);
    running_ = true;
    pending_error_ = 0;
    last_wake_ = 0;
    return S_OK;
  }

  Audio_Result Stop() override {
    if (!initialized_) return AUDCLNT_E_NOT_INITIALIZED;
    if (!running_) return S_FALSE;
    snd_pcm_drop(pcm_);
    snd_pcm_prepare(pcm_);
    running_ = false;
    outstanding_ = false;
    written_since_prepare_ = 0;
    return S_OK;
  }

  Audio_Result Get_Capture_Buffer(std::uint8_t** data, std::uint32_t* frames,
                                  std::uint32_t* flags) override {
    if (!data || !frames || !flags) return E_POINTER;
    if (direction_ != Audio_Direction::Capture) return AUDCLNT_E_WRONG_ENDPOINT_TYPE;
    if (!initialized_) return AUDCLNT_E_NOT_INITIALIZED;
    if (outstanding_) return AUDCLNT_E_OUT_OF_ORDER;
    *data = staging_.data();
    *flags = 0;
    if (held_frames_ == 0) {
      if (Audio_Result r = Take_Pending_Error(); Audio_Failed(r)) return r;
      snd_pcm_sframes_t got = snd_pcm_readi(pcm_, staging_.data(), period_);
      if (got < 0 && got != -EAGAIN) {
        if (Audio_Result r = Recover(int(got)); Audio_Failed(r)) return r;
        got = -EAGAIN;  // the restarted device has nothing yet
      }
      if (got == -EAGAIN || got == 0) {
        *frames = 0;
        return AUDCLNT_S_BUFFER_EMPTY;
      }
      held_frames_ = std::uint32_t(got);
      if (low_aligned_24_) Shift_Samples(held_frames_, true);
    }
    if (discontinuity_) *flags |= AUDCLNT_BUFFERFLAGS_DATA_DISCONTINUITY;
    *frames = held_frames_;
    outstanding_ = true;
    return S_OK;
  }

  Audio_Result Release_Capture_Buffer(std::uint32_t frames) override {
    if (direction_ != Audio_Direction::Capture) return AUDCLNT_E_WRONG_ENDPOINT_TYPE;
    if (!initialized_) return AUDCLNT_E_NOT_INITIALIZED;
    if (!outstanding_) return AUDCLNT_E_OUT_OF_ORDER;
    if (frames != 0 && frames != held_frames_) return AUDCLNT_E_INVALID_SIZE;
    outstanding_ = false;
    if (frames != 0) {  // 0 keeps the packet for the next get
      held_frames_ = 0;
      discontinuity_ = false;
    }
    return S_OK;
  }

  Audio_Result Get_Render_Buffer(std::uint32_t frames, std::uint8_t** data) override {
    if (!data) return E_POINTER;
    if (direction_ != Audio_Direction::Render) return AUDCLNT_E_WRONG_ENDPOINT_TYPE;
    if (!initialized_) return AUDCLNT_E_NOT_INITIALIZED;
    if (outstanding_) return AUDCLNT_E_OUT_OF_ORDER;
    if (frames > period_) return AUDCLNT_E_BUFFER_TOO_LARGE;
    if (running_) {
      if (Audio_Result r = Take_Pending_Error(); Audio_Failed(r)) return r;
      snd_pcm_sframes_t room = snd_pcm_avail_update(pcm_);
      if (room < 0) {
        if (Audio_Result r = Recover(int(room)); Audio_Failed(r)) return r;
        room = snd_pcm_avail_update(pcm_);
      }
      // Not yet room for it (woken early, or by a stop): the owner waits again.
      if (room < snd_pcm_sframes_t(frames)) return AUDCLNT_E_BUFFER_TOO_LARGE;
    } else if (written_since_prepare_ + frames > buffer_) {
      return AUDCLNT_E_BUFFER_TOO_LARGE;
    }
    *data = staging_.data();
    outstanding_ = true;
    requested_frames_ = frames;
    return S_OK;
  }

  Audio_Result Release_Render_Buffer(std::uint32_t frames, std::uint32_t flags) override {
    if (direction_ != Audio_Direction::Render) return AUDCLNT_E_WRONG_ENDPOINT_TYPE;
    if (!initialized_) return AUDCLNT_E_NOT_INITIALIZED;
    if (!outstanding_) return AUDCLNT_E_OUT_OF_ORDER;
    if (frames > requested_frames_) return AUDCLNT_E_INVALID_SIZE;
    outstanding_ = false;
    if (flags & AUDCLNT_BUFFERFLAGS_SILENT) {
      std::memset(staging_.data(), 0, std::size_t(frames) * format_.Block_Align());
    } else if (low_aligned_24_) {
      Shift_Samples(frames, false);
    }
    return Write_All(staging_.data(), frames);
  }

  std::string Supported_Formats_Text() override {
    if (Open_Device() < 0) return name_ + ": busy or absent, cannot be asked";
    Hw_Params hw;
    if (snd_pcm_hw_params_any(pcm_, hw.p) < 0) return name_ + ": no parameters";
    unsigned cmin = 0, cmax = 0, rmin = 0, rmax = 0;
    int dir = 0;
    snd_pcm_hw_params_get_channels_min(hw.p, &cmin);
    snd_pcm_hw_params_get_channels_max(hw.p, &cmax);
    snd_pcm_hw_params_get_rate_min(hw.p, &rmin, &dir);
    snd_pcm_hw_params_get_rate_max(hw.p, &rmax, &dir);
    std::string text = name_ + ": " + std::to_string(cmin) + "-" + std::to_string(cmax) +
                       " channels, " + std::to_string(rmin) + "-" + std::to_string(rmax) + " Hz,";
    for (snd_pcm_format_t f : {SND_PCM_FORMAT_S32_LE, SND_PCM_FORMAT_S24_LE, SND_PCM_FORMAT_S16_LE}) {
      if (snd_pcm_hw_params_test_format(pcm_, hw.p, f) == 0) {
        text += std::string(" ") + snd_pcm_format_name(f);
      }
    }
    return text;
  }

  std::uint32_t Xrun_Count() const override { return Counters().Recoveries(); }

  Audio_Stream_Counters Counters() const override {
    Audio_Stream_Counters c;
    c.underruns = underruns_.load(std::memory_order_relaxed);
    c.overruns = overruns_.load(std::memory_order_relaxed);
    c.suspends = suspends_.load(std::memory_order_relaxed);
    c.frames_dropped = frames_dropped_.load(std::memory_order_relaxed);
    c.frames_refused = frames_refused_.load(std::memory_order_relaxed);
    c.late_wakeups = late_wakeups_.load(std::memory_order_relaxed);
    c.worst_late_us = worst_late_us_.load(std::memory_order_relaxed);
    c.poll_errors = poll_errors_.load(std::memory_order_relaxed);
    return c;
  }

  Wait_Result Wait_Packet(std::uint32_t timeout_ms) override {
    if (!event_) return Wait_Result::Timed_Out;
    if (!running_) return event_->Wait(timeout_ms);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      if (event_->Wait(0) == Wait_Result::Signalled) return Wait_Result::Signalled;
      if (pending_error_ != 0) return Wait_Result::Signalled;
      const snd_pcm_sframes_t avail = snd_pcm_avail_update(pcm_);
      if (avail < 0) return Wait_Result::Signalled;  // the packet call recovers or reports it
      if (avail >= snd_pcm_sframes_t(period_)) {
        Note_Wake(std::uint32_t(avail));
        return Wait_Result::Signalled;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return Wait_Result::Timed_Out;
      for (pollfd& p : fds_) p.revents = 0;
      const int n = poll(fds_.data(), nfds_t(fds_.size()), int(left.count()) + 1);
      if (n < 0 && errno != EINTR) {
        pending_error_ = -errno;
        return Wait_Result::Signalled;
      }
      if (n <= 0) continue;
      unsigned short revents = 0;
      if (snd_pcm_poll_descriptors_revents(pcm_, fds_.data(), pcm_fds_, &revents) < 0) {
        revents = POLLERR;
      }
      if (revents & (POLLERR | POLLNVAL)) {
        // The state says which fault. A healthy state is given a few chances (a passing
        // error report is counted and the wait goes on); one that keeps reporting errors
        // is a broken device, as alsa-lib's own wait reads it.
        const int err = State_Error();
        if (err != -EIO || ++poll_errors_in_row_ > POLL_ERRORS_TOLERATED) {
          poll_errors_in_row_ = 0;
          pending_error_ = err;
          return Wait_Result::Signalled;
        }
        poll_errors_.fetch_add(1, std::memory_order_relaxed);
        continue;
      }
      poll_errors_in_row_ = 0;
    }
  }

 private:
  int Open_Device() {
    if (pcm_) return 0;
    if (Is_Audio_Device_Refused(name_)) return -EBUSY;
    return snd_pcm_open(&pcm_, name_.c_str(), Alsa_Direction(direction_), OPEN_MODE);
  }

  // Fills `hw` for `format` in the fixed order channels, rate, sample format.
  Audio_Result Choose_Format(snd_pcm_hw_params_t* hw, const Audio_Format& format, Format_Choice* chosen) {
    if (snd_pcm_hw_params_any(pcm_, hw) < 0) return AUDCLNT_E_DEVICE_INVALIDATED;
    if (snd_pcm_hw_params_set_access(pcm_, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0 ||
        snd_pcm_hw_params_set_rate_resample(pcm_, hw, 0) < 0 ||
        format.channels <= 0 ||
        snd_pcm_hw_params_set_channels(pcm_, hw, unsigned(format.channels)) < 0 ||
        format.sample_rate <= 0 ||
        snd_pcm_hw_params_set_rate(pcm_, hw, unsigned(format.sample_rate), 0) < 0) {
      return AUDCLNT_E_UNSUPPORTED_FORMAT;
    }
    for (const Format_Choice& choice : Choices_For(format)) {
      if (snd_pcm_hw_params_test_format(pcm_, hw, choice.format) == 0 &&
          snd_pcm_hw_params_set_format(pcm_, hw, choice.format) == 0) {
        if (chosen) *chosen = choice;
        return S_OK;
      }
    }
    return AUDCLNT_E_UNSUPPORTED_FORMAT;
  }

  // 24 valid bits: between our upper-aligned layout and the device's lower-aligned one.
  void Shift_Samples(std::uint32_t frames, bool to_upper) {
    const std::size_t n = std::size_t(frames) * std::size_t(format_.channels);
    for (std::size_t i = 0; i < n; ++i) {
      std::int32_t v;
      std::memcpy(&v, staging_.data() + 4 * i, 4);
      if (to_upper) {
        v = std::int32_t(std::uint32_t(v) << 8);
      } else {
        v >>= 8;
      }
      std::memcpy(staging_.data() + 4 * i, &v, 4);
    }
  }

  Audio_Result Prime_Render() {
    if (written_since_prepare_ >= period_) return S_OK;
    const Audio_Result r = Write_All(silence_.data(), period_ - written_since_prepare_);
    return r;
  }

  // Writes `frames` frames; never blocks (the room was checked).
  Audio_Result Write_All(const std::uint8_t* data, std::uint32_t frames) {
    const std::size_t align = std::size_t(format_.Block_Align());
    std::uint32_t done = 0;
    int attempts = 0;
    while (done < frames && attempts++ < 4) {
      const snd_pcm_sframes_t n = snd_pcm_writei(pcm_, data + done * align, frames - done);
      if (n == -EAGAIN) {
        // No room: the rest is dropped rather than waited for, and counted.
        frames_refused_.fetch_add(frames - done, std::memory_order_relaxed);
        break;
      }
      if (n < 0) {
        if (Audio_Result r = Recover(int(n)); Audio_Failed(r)) return r;
        continue;
      }
      done += std::uint32_t(n);
    }
    if (!running_) written_since_prepare_ += done;
    return S_OK;
  }

  // Recovers from an xrun or a suspend, counting it; a lost device is reported.
  Audio_Result Recover(int err) {
    if (err == -EPIPE) {
      if (direction_ == Audio_Direction::Render) {
        underruns_.fetch_add(1, std::memory_order_relaxed);
      } else {
        overruns_.fetch_add(1, std::memory_order_relaxed);
        // What the full ring held is gone, and whatever came while it was full.
        frames_dropped_.fetch_add(buffer_, std::memory_order_relaxed);
      }
      discontinuity_ = true;
      if (snd_pcm_recover(pcm_, err, 1) < 0) return Device_Gone();
      return Restart_After_Prepare();
    }
    if (err == -ESTRPIPE) {
      suspends_.fetch_add(1, std::memory_order_relaxed);
      discontinuity_ = true;
      // Our own bounded resume: snd_pcm_recover would sleep whole seconds on this thread.
      int r = -EAGAIN;
      for (int tries = 0; tries < 100 && r == -EAGAIN; ++tries) {
        r = snd_pcm_resume(pcm_);
        if (r == -EAGAIN) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (r < 0) {
        if (snd_pcm_prepare(pcm_) < 0) return Device_Gone();
        return Restart_After_Prepare();
      }
      return S_OK;
    }
    if (err == -EINTR) return S_OK;
    return Device_Gone();
  }

  Audio_Result Device_Gone() { return AUDCLNT_E_DEVICE_INVALIDATED; }

  // A fault the wait found, met by the next packet call.
  Audio_Result Take_Pending_Error() {
    const int err = pending_error_;
    if (err == 0) return S_OK;
    pending_error_ = 0;
    return Recover(err);
  }

  int State_Error() {
    switch (snd_pcm_state(pcm_)) {
      case SND_PCM_STATE_XRUN: return -EPIPE;
      case SND_PCM_STATE_SUSPENDED: return -ESTRPIPE;
      case SND_PCM_STATE_DISCONNECTED: return -ENODEV;
      default: return -EIO;
    }
  }

  // A wake-up is late by the frames ready beyond one period, or, where the device's
  // pointer moves a whole period at a time, by the time beyond one period since the last
  // wake-up; more than half a period of either is counted.
  void Note_Wake(std::uint32_t avail) {
    const std::int64_t now = std::int64_t(Read_Performance_Counter());
    const std::int64_t period_ticks = std::int64_t(period_) * std::int64_t(PERFORMANCE_COUNTER_FREQUENCY) /
                                      format_.sample_rate;
    std::int64_t late = std::int64_t(avail - period_) * std::int64_t(PERFORMANCE_COUNTER_FREQUENCY) /
                        format_.sample_rate;
    if (last_wake_ > 0) late = std::max(late, now - last_wake_ - period_ticks);
    last_wake_ = now;
    if (late <= period_ticks / 2) return;
    late_wakeups_.fetch_add(1, std::memory_order_relaxed);
    const std::uint32_t us = std::uint32_t(late / 10);
    if (us > worst_late_us_.load(std::memory_order_relaxed)) worst_late_us_.store(us, std::memory_order_relaxed);
  }

  // The pcm's descriptors and then the event's, for Wait_Packet (taken before the start, as
  // the layer allocates nothing during the run).
  Audio_Result Gather_Descriptors() {
    const int count = snd_pcm_poll_descriptors_count(pcm_);
    if (count < 0) return Device_Error(count);
    fds_.assign(std::size_t(count) + 1, pollfd{});
    if (count > 0 && snd_pcm_poll_descriptors(pcm_, fds_.data(), unsigned(count)) < 0) {
      return AUDCLNT_E_DEVICE_INVALIDATED;
    }
    pcm_fds_ = unsigned(count);
    fds_.back() = {event_->Poll_Descriptor(), POLLIN, 0};
    return S_OK;
  }

  // After a prepare in a running stream: refill render to one period and start again.
  Audio_Result Restart_After_Prepare() {
    if (!running_) return S_OK;
    last_wake_ = 0;  // the restarted clock owes us nothing from before
    if (direction_ == Audio_Direction::Render) {
      const snd_pcm_sframes_t n = snd_pcm_writei(pcm_, silence_.data(), period_);
      if (n < 0 && n != -EAGAIN) return Device_Gone();
    }
    if (snd_pcm_start(pcm_) < 0) return Device_Gone();
    return S_OK;
  }

  Audio_Direction direction_;
  std::string name_;
  snd_pcm_t* pcm_ = nullptr;
  bool initialized_ = false;
  bool running_ = false;
  Audio_Format format_;
  bool low_aligned_24_ = false;
  std::uint32_t period_ = 0;
  std::uint32_t buffer_ = 0;
  Auto_Reset_Event* event_ = nullptr;
  std::vector<std::uint8_t> staging_;
  std::vector<std::uint8_t> silence_;
  bool outstanding_ = false;
  std::uint32_t held_frames_ = 0;
  std::uint32_t requested_frames_ = 0;
  std::uint32_t written_since_prepare_ = 0;
  bool discontinuity_ = false;
  int pending_error_ = 0;  // a fault Wait_Packet saw, for the next packet call
  std::vector<pollfd> fds_;
  unsigned pcm_fds_ = 0;

  std::atomic<std::uint32_t> underruns_{0}, overruns_{0}, suspends_{0};
  std::atomic<std::uint32_t> frames_dropped_{0}, frames_refused_{0};
  std::atomic<std::uint32_t> late_wakeups_{0}, worst_late_us_{0}, poll_errors_{0};
  int poll_errors_in_row_ = 0;
  std::int64_t last_wake_ = 0;  // counter ticks of the last packet wake-up; 0: none yet
};

}  // namespace

namespace {

// ALSA prints its own complaints to stderr; we report through our results instead.
void Quiet_Alsa_Errors(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

Audio_Result Alsa_Open_Stream(Audio_Direction direction, const std::string& pcm_name,
                              std::unique_ptr<Audio_Stream>* stream) {
  if (!stream) return E_POINTER;
  static const bool quiet = (snd_lib_error_set_handler(Quiet_Alsa_Errors), true);
  (void)quiet;
  // A card the desktop's sound server would not give up is its own: we leave it alone and
  // Initialize says it is in use.
  if (Is_Audio_Device_Refused(pcm_name)) {
    *stream = std::make_unique<Alsa_Stream>(direction, pcm_name);
    return S_OK;
  }
  snd_pcm_t* probe = nullptr;
  const int err = snd_pcm_open(&probe, pcm_name.c_str(), Alsa_Direction(direction), OPEN_MODE);
  if (err == 0) {
    snd_pcm_close(probe);
  } else if (err != -EBUSY && err != -EAGAIN) {
    return E_NOTFOUND;
  }
  *stream = std::make_unique<Alsa_Stream>(direction, pcm_name);
  return S_OK;
}
