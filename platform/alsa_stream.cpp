// An exclusive stream on an ALSA pcm device.
//
// The device is opened non-blocking with every automatic conversion off, so "hw" devices
// are used as they are: the format must match exactly (no resampling, no mixing). The
// period is the packet; the buffer holds two periods. A small poll thread watches the
// device and signals the owner's event once per period of room (render) or data
// (capture); it then waits until the owner has taken that packet, so the device is never
// touched by two threads at a time except for Stop. All reading, writing and xrun
// recovery happens on the owner's thread, in the packet calls.
#include "platform/alsa_stream.h"
#include "platform/device_reservation.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/threads.h"

namespace {

// Shortest period we answer when the device cannot be asked (busy): 3 ms.
constexpr std::int64_t DEFAULT_MINIMUM_PERIOD = 30'000;
constexpr unsigned BUFFER_PERIODS = 2;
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
    if (int err = snd_pcm_start(pcm_); err < 0) return Device_Error(err);
    running_ = true;
    Start_Poller();
    return S_OK;
  }

  Audio_Result Stop() override {
    if (!initialized_) return AUDCLNT_E_NOT_INITIALIZED;
    if (!running_) return S_FALSE;
    Stop_Poller();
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
      snd_pcm_sframes_t got = snd_pcm_readi(pcm_, staging_.data(), period_);
      if (got < 0 && got != -EAGAIN) {
        if (Audio_Result r = Recover(int(got)); Audio_Failed(r)) return r;
        got = -EAGAIN;  // the restarted device has nothing yet
      }
      if (got == -EAGAIN || got == 0) {
        *frames = 0;
        Rearm();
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
    Rearm();
    return S_OK;
  }

  Audio_Result Get_Render_Buffer(std::uint32_t frames, std::uint8_t** data) override {
    if (!data) return E_POINTER;
    if (direction_ != Audio_Direction::Render) return AUDCLNT_E_WRONG_ENDPOINT_TYPE;
    if (!initialized_) return AUDCLNT_E_NOT_INITIALIZED;
    if (outstanding_) return AUDCLNT_E_OUT_OF_ORDER;
    if (frames > period_) return AUDCLNT_E_BUFFER_TOO_LARGE;
    if (running_) {
      snd_pcm_sframes_t room = snd_pcm_avail_update(pcm_);
      if (room < 0) {
        if (Audio_Result r = Recover(int(room)); Audio_Failed(r)) return r;
        room = snd_pcm_avail_update(pcm_);
      }
      if (room >= 0 && room < snd_pcm_sframes_t(frames)) {
        // The event that woke the owner was for room it has already filled (its first
        // packet after the start, say): wait, at most two periods, for the real room.
        snd_pcm_wait(pcm_, int(2 * 1000 * std::int64_t(period_) / format_.sample_rate) + 1);
        room = snd_pcm_avail_update(pcm_);
        if (room < 0) {
          if (Audio_Result r = Recover(int(room)); Audio_Failed(r)) return r;
          room = snd_pcm_avail_update(pcm_);
        }
        if (room < snd_pcm_sframes_t(frames)) return AUDCLNT_E_BUFFER_TOO_LARGE;
      }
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
    const Audio_Result r = Write_All(staging_.data(), frames);
    // A signal still pending from before this write would announce room that no longer
    // exists; the poll thread signals afresh once a period has played.
    if (running_ && snd_pcm_avail_update(pcm_) < snd_pcm_sframes_t(period_)) event_->Reset();
    Rearm();
    return r;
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

  std::uint32_t Xrun_Count() const override { return xruns_.load(); }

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
      if (n == -EAGAIN) break;  // no room: the rest is dropped rather than waited for
      if (n < 0) {
        if (Audio_Result r = Recover(int(n)); Audio_Failed(r)) return r;
        continue;
      }
      done += std::uint32_t(n);
    }
    if (!running_) written_since_prepare_ += done;
    return S_OK;
  }

  // Recovers from an xrun or a suspend; a lost device is reported.
  Audio_Result Recover(int err) {
    if (err == -EPIPE) {
      ++xruns_;
      discontinuity_ = true;
      if (snd_pcm_prepare(pcm_) < 0) return AUDCLNT_E_DEVICE_INVALIDATED;
      return Restart_After_Prepare();
    }
    if (err == -ESTRPIPE) {
      ++xruns_;
      discontinuity_ = true;
      int r = -EAGAIN;
      for (int tries = 0; tries < 100 && r == -EAGAIN; ++tries) {
        r = snd_pcm_resume(pcm_);
        if (r == -EAGAIN) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (r < 0) {
        if (snd_pcm_prepare(pcm_) < 0) return AUDCLNT_E_DEVICE_INVALIDATED;
        return Restart_After_Prepare();
      }
      return S_OK;
    }
    return Device_Error(err);
  }

  // After a prepare in a running stream: refill render to one period and start again.
  Audio_Result Restart_After_Prepare() {
    if (!running_) return S_OK;
    if (direction_ == Audio_Direction::Render) {
      const snd_pcm_sframes_t n = snd_pcm_writei(pcm_, silence_.data(), period_);
      if (n < 0 && n != -EAGAIN) return AUDCLNT_E_DEVICE_INVALIDATED;
    }
    if (snd_pcm_start(pcm_) < 0) return AUDCLNT_E_DEVICE_INVALIDATED;
    return S_OK;
  }

  // ---- the poll thread ----------------------------------------------------------------

  void Start_Poller() {
    wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    quit_ = false;
    armed_ = true;
    poller_ = std::thread([this] { Poll_Loop(); });
  }

  void Stop_Poller() {
    if (!poller_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    armed_changed_.notify_all();
    const std::uint64_t one = 1;
    if (wake_fd_ >= 0) (void)!write(wake_fd_, &one, sizeof one);
    poller_.join();
    if (wake_fd_ >= 0) close(wake_fd_);
    wake_fd_ = -1;
  }

  void Rearm() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      armed_ = true;
    }
    armed_changed_.notify_one();
  }

  void Poll_Loop() {
    Set_Current_Thread_Name("alsa poll");
    Request_Thread_Priority(Thread_Priority::Time_Critical);
    const int count = snd_pcm_poll_descriptors_count(pcm_);
    std::vector<pollfd> fds(std::size_t(count > 0 ? count : 0) + 1);
    if (count > 0) snd_pcm_poll_descriptors(pcm_, fds.data(), unsigned(count));
    fds[std::size_t(count > 0 ? count : 0)] = {wake_fd_, POLLIN, 0};
    const unsigned pcm_fds = unsigned(count > 0 ? count : 0);
    for (;;) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        armed_changed_.wait(lock, [this] { return quit_ || armed_; });
        if (quit_) return;
      }
      bool ready = false;
      for (pollfd& p : fds) p.revents = 0;
      const int n = poll(fds.data(), fds.size(), 100);
      if (n < 0 && errno != EINTR) {
        ready = true;  // let the owner find the error
      } else if (n > 0) {
        if (fds.back().revents) return;  // woken to quit
        unsigned short revents = 0;
        snd_pcm_poll_descriptors_revents(pcm_, fds.data(), pcm_fds, &revents);
        const snd_pcm_sframes_t avail = snd_pcm_avail_update(pcm_);
        ready = (revents & POLLERR) || avail < 0 || avail >= snd_pcm_sframes_t(period_);
      }
      if (!ready) continue;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (quit_) return;
        armed_ = false;
      }
      event_->Signal();
    }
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
  std::atomic<std::uint32_t> xruns_{0};

  std::thread poller_;
  std::mutex mutex_;
  std::condition_variable armed_changed_;
  bool armed_ = false;
  bool quit_ = false;
  int wake_fd_ = -1;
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
