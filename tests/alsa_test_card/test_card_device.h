#pragma once
// One opened side of the test card: its clock, its faults, its poll timer and what crosses
// it. The ioplug callbacks (test_card_plugin.cpp) drive it under its mutex.
//
// Positions count frames since the last prepare; the position moves a whole period at a
// time. Faults happen as each period passes (Advance); the poll timer is set for the first
// period at which the client's avail_min is reached (Rearm), a late wake-up added.
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>
#include <sys/timerfd.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "test_card_options.h"
#include "test_card_shared.h"
#include "test_card_sources.h"

inline std::int64_t Test_Card_Now_Ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

enum class Test_Card_Fault { None, Xrun, Suspended, Gone };

struct Test_Card_Device {
  snd_pcm_ioplug_t io{};
  Test_Card_Options options;
  std::string name;
  bool capture = false;
  int timer_fd = -1;
  Test_Card_Shared* shared = nullptr;
  std::size_t shared_size = 0;
  std::shared_ptr<Test_Card_Loop> loop;
  std::mutex mutex;  // innermost: some callbacks run outside alsa-lib's own lock

  // The negotiated stream.
  snd_pcm_format_t format = SND_PCM_FORMAT_UNKNOWN;
  int channels = 0;
  int rate = 0;
  snd_pcm_uframes_t period = 0, buffer = 0;
  snd_pcm_uframes_t avail_min = 1, stop_threshold = 0, boundary = 0;

  // The run. Positions count frames since the last prepare.
  bool running = false;
  bool draining = false;
  std::int64_t t0 = 0;           // when position 0 played (moved on by a resume)
  long double frames_per_ns = 0;
  std::uint64_t hw = 0;          // the card's position (whole periods)
  std::uint64_t appl = 0;        // frames the client wrote or read
  std::int64_t periods_at_start = 0;
  std::uint64_t run_periods = 0;  // periods of this run already accounted
  Test_Card_Fault fault = Test_Card_Fault::None;
  int gone_error = 0;
  snd_pcm_state_t state_before_suspend = SND_PCM_STATE_RUNNING;
  std::int64_t suspended_elapsed = 0;
  int pollerr_left = 0;
  std::int64_t start_card_frame = 0;
  std::int64_t source_frame = 0;  // capture frames generated since open

  // The wake-up being waited for: when its period was due and when the timer fires.
  bool awaiting = false;
  std::int64_t due_ns = 0, expiry_ns = 0;

  std::vector<std::int32_t> scratch;      // one transfer, upper-aligned, interleaved
  std::vector<std::int32_t> pending;      // render frames written before the start (loop)

  Test_Card_Status& status() { return shared->status; }
  Test_Card_Control& control() { return shared->control; }

  // `period`: the one the entry is about, when not the card's current one.
  void Log(Test_Card_Event kind, std::int64_t value, std::int64_t now, std::int64_t period = -1) {
    Test_Card_Status& s = status();
    const std::int64_t n = s.events.load(std::memory_order_relaxed);
    Test_Card_Log_Entry& e = shared->log[n % TEST_CARD_EVENT_SLOTS];
    e.kind.store(std::int64_t(kind), std::memory_order_relaxed);
    e.period.store(period >= 0 ? period : s.periods.load(std::memory_order_relaxed), std::memory_order_relaxed);
    e.frames.store(s.frames.load(std::memory_order_relaxed), std::memory_order_relaxed);
    e.time_ns.store(now, std::memory_order_relaxed);
    e.value.store(value, std::memory_order_relaxed);
    s.events.store(n + 1, std::memory_order_release);
  }

  std::uint64_t Elapsed_Frames(std::int64_t now) const {
    if (now <= t0) return 0;
    return std::uint64_t(static_cast<long double>(now - t0) * frames_per_ns);
  }
  std::int64_t Due_Ns(std::uint64_t frame) const {
    return t0 + std::int64_t(std::ceil(static_cast<long double>(frame) / frames_per_ns));
  }
  // The card's timeline, shared by every stream in every process: frames of CLOCK_MONOTONIC.
  std::int64_t Card_Frame(std::int64_t ns) const {
    return std::int64_t(static_cast<__int128>(ns) * rate / 1'000'000'000);
  }

  // Frames the client may write (render) or read (capture) now; negative never.
  std::int64_t Avail() const {
    const std::int64_t in_flight = std::int64_t(appl) - std::int64_t(hw);
    return capture ? -in_flight : std::int64_t(buffer) - in_flight;
  }

  void Go_Wrong(Test_Card_Fault f, Test_Card_Event kind, std::int64_t value, std::int64_t now) {
    fault = f;
    Log(kind, value, now);
    switch (f) {
      case Test_Card_Fault::Xrun:
        snd_pcm_ioplug_set_state(&io, SND_PCM_STATE_XRUN);
        break;
      case Test_Card_Fault::Suspended:
        state_before_suspend = io.state;
        suspended_elapsed = now - t0;
        snd_pcm_ioplug_set_state(&io, SND_PCM_STATE_SUSPENDED);
        break;
      case Test_Card_Fault::Gone:
        status().gone.store(1);
        if (gone_error == ENODEV) snd_pcm_ioplug_set_state(&io, SND_PCM_STATE_DISCONNECTED);
        break;
      case Test_Card_Fault::None: break;
    }
  }

  // Moves the clock on to `now`, one period at a time, and lets each period's faults
  // happen: those the control block asks for, and the xruns a late client causes.
  void Advance(std::int64_t now) {
    if (!running || fault != Test_Card_Fault::None) return;
    const std::uint64_t target = Elapsed_Frames(now) / period;
    Test_Card_Control& c = control();
    while (run_periods < target && fault == Test_Card_Fault::None) {
      ++run_periods;
      hw = run_periods * period;
      const std::int64_t p = periods_at_start + std::int64_t(run_periods);
      status().periods.store(p, std::memory_order_relaxed);
      const std::int64_t avail = Avail();
      if (!draining && stop_threshold < boundary && avail >= std::int64_t(stop_threshold)) {
        status().underruns.fetch_add(capture ? 0 : 1);
        status().overruns.fetch_add(capture ? 1 : 0);
        Go_Wrong(Test_Card_Fault::Xrun, capture ? Test_Card_Event::Overrun : Test_Card_Event::Underrun, 0, now);
      } else if (c.gone_at.load() >= 0 && p >= c.gone_at.load()) {
        gone_error = int(c.gone_error.load()) == EIO ? EIO : ENODEV;
        Go_Wrong(Test_Card_Fault::Gone, Test_Card_Event::Gone, gone_error, now);
      } else if (p == c.xrun_at.load()) {
        status().injected_xruns.fetch_add(1);
        Go_Wrong(Test_Card_Fault::Xrun, Test_Card_Event::Injected_Xrun, 0, now);
      } else if (p == c.suspend_at.load()) {
        status().suspends.fetch_add(1);
        Go_Wrong(Test_Card_Fault::Suspended, Test_Card_Event::Suspend, 0, now);
      } else if (p == c.pollerr_at.load()) {
        pollerr_left = int(c.pollerr_count.load());
      }
    }
  }

  bool Late_Period(std::int64_t p) {
    const Test_Card_Control& c = control();
    if (c.late_ms.load() <= 0) return false;
    const std::int64_t every = c.late_every.load();
    return p == c.late_at.load() || (every > 0 && p > 0 && p % every == 0);
  }

  void Arm_At(std::int64_t ns) {
    itimerspec its{};
    ns = std::max<std::int64_t>(ns, 1);
    its.it_value.tv_sec = ns / 1'000'000'000;
    its.it_value.tv_nsec = ns % 1'000'000'000;
    timerfd_settime(timer_fd, TFD_TIMER_ABSTIME, &its, nullptr);
  }
  void Disarm() {
    itimerspec its{};
    timerfd_settime(timer_fd, 0, &its, nullptr);
    awaiting = false;
  }

  // Sets the poll descriptor for the state the stream is in now.
  void Rearm(std::int64_t now) {
    awaiting = false;
    if (fault != Test_Card_Fault::None) return Arm_At(1);  // readable at once: POLLERR
    if (!running) {
      if (Avail() >= std::int64_t(avail_min) && period) return Arm_At(1);
      return Disarm();
    }
    // The first whole period at which avail reaches avail_min.
    const std::int64_t need = capture ? std::int64_t(appl + avail_min)
                                      : std::int64_t(appl + avail_min) - std::int64_t(buffer);
    const std::uint64_t frame = need <= 0 ? 0 : (std::uint64_t(need) + period - 1) / period * period;
    if (frame <= hw) return Arm_At(1);
    due_ns = Due_Ns(frame);
    expiry_ns = due_ns;
    const std::int64_t p = periods_at_start + std::int64_t(frame / period);
    if (Late_Period(p)) {
      const std::int64_t late = control().late_ms.load() * 1'000'000;
      expiry_ns += late;
      status().late_injected.fetch_add(1);
      Log(Test_Card_Event::Late_Injected, late, now, p);
    }
    awaiting = true;
    Arm_At(expiry_ns);
  }

  // A wake-up the client took: how late after its period (the injected delay aside).
  void Record_Wake(std::int64_t now) {
    if (!awaiting) return;
    awaiting = false;
    Test_Card_Status& s = status();
    const std::int64_t late = std::max<std::int64_t>(0, now - expiry_ns);
    s.wakes.fetch_add(1, std::memory_order_relaxed);
    s.wake_late_sum_ns.fetch_add(late, std::memory_order_relaxed);
    if (late > s.wake_late_max_ns.load(std::memory_order_relaxed)) {
      s.wake_late_max_ns.store(late, std::memory_order_relaxed);
    }
    const std::int64_t quarter = std::int64_t(1e9 / 4 * double(period) / rate);
    if (late > quarter) {
      s.late_wakes.fetch_add(1, std::memory_order_relaxed);
      Log(Test_Card_Event::Late_Wake, late, now);
    }
  }

  void Keep(const std::int32_t* samples, snd_pcm_uframes_t frames) {
    Test_Card_Status& s = status();
    const std::int64_t ring = shared->ring_frames.load(std::memory_order_relaxed);
    std::int32_t* out = Test_Card_Ring(shared);
    std::int64_t n = s.frames.load(std::memory_order_relaxed);
    for (snd_pcm_uframes_t i = 0; i < frames; ++i, ++n) {
      std::int32_t* slot = out + (n % ring) * TEST_CARD_RING_CHANNELS;
      for (int c = 0; c < TEST_CARD_RING_CHANNELS; ++c) {
        slot[c] = c < channels ? samples[i * std::size_t(channels) + std::size_t(c)] : 0;
      }
    }
    s.frames.store(n, std::memory_order_release);
  }

  void Generate(std::int32_t* out, snd_pcm_uframes_t frames) {
    const std::size_t count = std::size_t(frames) * std::size_t(channels);
    switch (options.source) {
      case Test_Card_Source::Silence: std::fill(out, out + count, 0); break;
      case Test_Card_Source::Sine:
        for (snd_pcm_uframes_t i = 0; i < frames; ++i) {
          const double cycles = std::fmod(options.frequency * double(source_frame + std::int64_t(i)) / rate, 1.0);
          const double v = std::clamp(options.level, -1.0, 1.0) * std::sin(2 * M_PI * cycles);
          const auto sample = std::int32_t(std::lround(std::clamp(v * 2147483648.0, -2147483648.0, 2147483647.0)));
          std::fill(out + i * std::size_t(channels), out + (i + 1) * std::size_t(channels), sample);
        }
        break;
      case Test_Card_Source::Wav: {
        const Test_Card_Wav& w = options.wav;
        for (snd_pcm_uframes_t i = 0; i < frames; ++i) {
          const std::int64_t f = (source_frame + std::int64_t(i)) % w.Frames();
          for (int c = 0; c < channels; ++c) {
            out[i * std::size_t(channels) + std::size_t(c)] =
                c < w.channels ? w.samples[std::size_t(f * w.channels + c)] : 0;
          }
        }
        break;
      }
      case Test_Card_Source::Loopback:
        loop->Get(start_card_frame + std::int64_t(appl) - options.latency, out, std::int64_t(frames), channels);
        break;
    }
    source_frame += std::int64_t(frames);
  }
};
