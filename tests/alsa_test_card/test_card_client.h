#pragma once
// A plain snd_pcm client for the card's own tests: opens a pcm non-blocking, sets it up,
// and streams period by period, recovering as the alsa-lib documentation says and noting
// every error it met.
#include <alsa/asoundlib.h>

#include <chrono>
#include <cstring>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Client_Setup {
  unsigned channels = 2;
  unsigned rate = 48000;
  snd_pcm_format_t format = SND_PCM_FORMAT_S32_LE;
  snd_pcm_uframes_t period = 1024;
  unsigned periods = 2;
};

class Client_Pcm {
 public:
  Client_Pcm(const std::string& name, bool capture) : capture_(capture) {
    open_error_ = snd_pcm_open(&pcm_, name.c_str(), capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK,
                               SND_PCM_NONBLOCK);
  }
  ~Client_Pcm() {
    if (pcm_) snd_pcm_close(pcm_);
  }
  Client_Pcm(const Client_Pcm&) = delete;
  Client_Pcm& operator=(const Client_Pcm&) = delete;

  // Render: fills each period before it is written (else zeros); `first` counts frames.
  std::function<void(std::uint8_t* data, snd_pcm_uframes_t frames, std::int64_t first)> fill;
  // Capture: sees each period read.
  std::function<void(const std::uint8_t* data, snd_pcm_uframes_t frames)> take;

  int Open_Error() const { return open_error_; }
  snd_pcm_t* Pcm() const { return pcm_; }

  // hw and sw params; the error of the first call that failed, or 0.
  int Set_Up(const Client_Setup& s) {
    setup_ = s;
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    snd_pcm_uframes_t period = s.period, buffer = s.period * s.periods;
    int err = 0;
    if ((err = snd_pcm_hw_params_any(pcm_, hw)) < 0 ||
        (err = snd_pcm_hw_params_set_access(pcm_, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0 ||
        (err = snd_pcm_hw_params_set_format(pcm_, hw, s.format)) < 0 ||
        (err = snd_pcm_hw_params_set_channels(pcm_, hw, s.channels)) < 0 ||
        (err = snd_pcm_hw_params_set_rate(pcm_, hw, s.rate, 0)) < 0 ||
        (err = snd_pcm_hw_params_set_period_size(pcm_, hw, period, 0)) < 0 ||
        (err = snd_pcm_hw_params_set_buffer_size(pcm_, hw, buffer)) < 0 ||
        (err = snd_pcm_hw_params(pcm_, hw)) < 0) {
      return err;
    }
    snd_pcm_sw_params_t* sw = nullptr;
    snd_pcm_sw_params_alloca(&sw);
    if ((err = snd_pcm_sw_params_current(pcm_, sw)) < 0 ||
        (err = snd_pcm_sw_params_set_avail_min(pcm_, sw, period)) < 0 ||
        (err = snd_pcm_sw_params_set_start_threshold(pcm_, sw, capture_ ? 1 : period)) < 0 ||
        (err = snd_pcm_sw_params(pcm_, sw)) < 0) {
      return err;
    }
    frame_bytes_ = std::size_t(snd_pcm_format_physical_width(s.format) / 8) * s.channels;
    buffer_.assign(std::size_t(period) * frame_bytes_, 0);
    return snd_pcm_prepare(pcm_);
  }

  struct Run {
    std::vector<int> errors;        // every error met, in order
    std::vector<std::int64_t> at;   // ... and the frames moved before it
    std::vector<double> wake_ms;    // when each wait returned, ms after the first
    std::int64_t frames = 0;
    int end_error = 0;              // the error that ended the run (0: it ran to its end)
  };

  // Moves `frames` frames a period at a time. `before_period` runs before each wait (it
  // may sleep to make the client late, or write the card's control block).
  Run Stream(std::int64_t frames, const std::function<void(std::int64_t)>& before_period = {}) {
    Run run;
    const auto t0 = std::chrono::steady_clock::now();
    if (capture_) snd_pcm_start(pcm_);
    int timeouts = 0;
    while (run.frames < frames && run.end_error == 0) {
      if (before_period) before_period(run.frames);
      const int w = snd_pcm_wait(pcm_, 1000);
      run.wake_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      if (w == 0) {
        if (++timeouts == 3) run.end_error = -ETIMEDOUT;
        continue;
      }
      if (w < 0) {
        Failed(run, w);
        continue;
      }
      if (!capture_ && fill && !filled_) {
        fill(buffer_.data(), setup_.period, run.frames);
        filled_ = true;
      }
      const snd_pcm_sframes_t n = capture_ ? snd_pcm_readi(pcm_, buffer_.data(), setup_.period)
                                           : snd_pcm_writei(pcm_, buffer_.data(), setup_.period);
      if (n == -EAGAIN) continue;
      if (n < 0) {
        Failed(run, int(n));
        continue;
      }
      if (capture_ && take) take(buffer_.data(), snd_pcm_uframes_t(n));
      filled_ = false;  // a short write drops the rest; the next fill starts at the frame due
      run.frames += n;
    }
    return run;
  }

 private:
  void Failed(Run& run, int err) {
    run.errors.push_back(err);
    run.at.push_back(run.frames);
    const int r = snd_pcm_recover(pcm_, err, 1);
    if (r < 0) {
      run.end_error = r;
      return;
    }
    if (capture_ && snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm_);
  }

  bool capture_;
  snd_pcm_t* pcm_ = nullptr;
  int open_error_ = 0;
  Client_Setup setup_;
  std::size_t frame_bytes_ = 0;
  std::vector<std::uint8_t> buffer_;
  bool filled_ = false;
};
