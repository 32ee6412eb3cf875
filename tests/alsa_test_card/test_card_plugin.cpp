// The test card: a pcm of type "tqcard" that alsa-lib loads through its external-plugin
// interface, so tests reach it through the same snd_pcm_* calls a real card takes.
//
// It offers what the multichannel cards we drive offer: capture 2, 8 or 10 channels,
// render 2, 8 or 16; S32_LE, S24_3LE or S16_LE; 44.1, 48 or 96 kHz; 512 to 4096 frames a
// period and 2 to 4 periods a buffer. hw_params refuses anything else, as a card would.
//
// Its clock is real time: the position advances a whole period at a time, as a card
// reporting at its period interrupts does, at the rate (less or more by the configured
// drift) measured on CLOCK_MONOTONIC. The poll descriptor is a timerfd set to fire when
// the client's avail_min is reached; it stays readable while that holds (level-triggered,
// like a card's), and reports POLLERR in an xrun, a suspend or when the device is gone.
// Underruns and overruns happen as on a card: when the available room or data reaches the
// stop threshold. Faults are injected from the state file's control block (see
// test_card_shared.h and test_card_options.h), which a test may write while the stream
// runs; the card checks it as each period passes.
#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "test_card_device.h"
#include "test_card_options.h"
#include "test_card_samples.h"
#include "test_card_shared.h"
#include "test_card_sources.h"
#include "test_card_state_file.h"

namespace {

constexpr snd_pcm_uframes_t MIN_PERIOD = 512, MAX_PERIOD = 4096;
constexpr unsigned MIN_PERIODS = 2, MAX_PERIODS = 4;

Test_Card_Device* Of(snd_pcm_ioplug_t* io) { return static_cast<Test_Card_Device*>(io->private_data); }

int Gone_Result(const Test_Card_Device& c) { return c.fault == Test_Card_Fault::Gone ? -c.gone_error : 0; }

int Card_Start(snd_pcm_ioplug_t* io) {
  Test_Card_Device& c = *Of(io);
  std::lock_guard<std::mutex> lock(c.mutex);
  if (int err = Gone_Result(c)) return err;
  const std::int64_t now = Test_Card_Now_Ns();
  c.running = true;
  c.draining = false;
  c.t0 = now;
  c.periods_at_start = c.status().periods.load();
  c.run_periods = 0;
  c.start_card_frame = c.Card_Frame(now);
  c.status().start_card_frame.store(c.start_card_frame);
  if (c.loop && !c.capture && !c.pending.empty()) {
    c.loop->Put(c.start_card_frame, c.pending.data(), std::int64_t(c.pending.size()) / c.channels, c.channels);
    c.pending.clear();
  }
  c.status().starts.fetch_add(1);
  c.Log(Test_Card_Event::Start, 0, now);
  c.Rearm(now);
  return 0;
}

int Card_Stop(snd_pcm_ioplug_t* io) {
  Test_Card_Device& c = *Of(io);
  std::lock_guard<std::mutex> lock(c.mutex);
  c.Disarm();
  if (!c.running) return 0;  // a drop after a drain, or of a stream never started
  const std::int64_t now = Test_Card_Now_Ns();
  c.Advance(now);
  c.running = false;
  c.status().stops.fetch_add(1);
  c.Log(Test_Card_Event::Stop, 0, now);
  return 0;
}

snd_pcm_sframes_t Card_Pointer(snd_pcm_ioplug_t* io) {
  Test_Card_Device& c = *Of(io);
  std::lock_guard<std::mutex> lock(c.mutex);
  c.Advance(Test_Card_Now_Ns());
  if (c.fault == Test_Card_Fault::Xrun) return -EPIPE;
  if (c.fault == Test_Card_Fault::Gone && c.gone_error == EIO) return -EIO;
  const snd_pcm_uframes_t wrap = c.boundary ? c.boundary : c.buffer;
  return wrap ? snd_pcm_sframes_t(c.hw % wrap) : 0;
}

snd_pcm_sframes_t Card_Transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas,
                                snd_pcm_uframes_t offset, snd_pcm_uframes_t size) {
  Test_Card_Device& c = *Of(io);
  std::lock_guard<std::mutex> lock(c.mutex);
  c.Advance(Test_Card_Now_Ns());
  if (int err = Gone_Result(c)) return err;
  const std::size_t ch = std::size_t(c.channels);
  if (c.scratch.size() < size * ch) c.scratch.resize(size * ch);
  std::int32_t* s = c.scratch.data();
  if (c.capture) {
    c.Generate(s, size);
    for (snd_pcm_uframes_t i = 0; i < size; ++i) {
      for (std::size_t k = 0; k < ch; ++k) {
        Test_Card_Pack(s[i * ch + k], Test_Card_Area_Sample(areas[k], offset + i), c.format);
      }
    }
  } else {
    for (snd_pcm_uframes_t i = 0; i < size; ++i) {
      for (std::size_t k = 0; k < ch; ++k) {
        s[i * ch + k] = Test_Card_Unpack(Test_Card_Area_Sample(areas[k], offset + i), c.format);
      }
    }
    if (c.loop) {
      if (c.running) {
        c.loop->Put(c.start_card_frame + std::int64_t(c.appl), s, std::int64_t(size), c.channels);
      } else {
        c.pending.insert(c.pending.end(), s, s + size * ch);
      }
    }
  }
  c.Keep(s, size);
  c.appl += size;
  return snd_pcm_sframes_t(size);
}

int Card_Close(snd_pcm_ioplug_t* io) {
  Test_Card_Device* c = Of(io);
  if (c->timer_fd >= 0) close(c->timer_fd);
  if (c->shared) munmap(c->shared, c->shared_size);
  delete c;
  return 0;
}

int Card_Hw_Params(snd_pcm_ioplug_t* io, snd_pcm_hw_params_t* params) {
  Test_Card_Device& c = *Of(io);
  std::lock_guard<std::mutex> lock(c.mutex);
  if (int err = Gone_Result(c)) return err;
  snd_pcm_format_t format = SND_PCM_FORMAT_UNKNOWN;
  unsigned channels = 0, rate = 0;
  snd_pcm_uframes_t period = 0, buffer = 0;
  int dir = 0;
  if (snd_pcm_hw_params_get_format(params, &format) < 0 ||
      snd_pcm_hw_params_get_channels(params, &channels) < 0 ||
      snd_pcm_hw_params_get_rate(params, &rate, &dir) < 0 ||
      snd_pcm_hw_params_get_period_size(params, &period, &dir) < 0 ||
      snd_pcm_hw_params_get_buffer_size(params, &buffer) < 0) {
    return -EINVAL;
  }
  if (period < MIN_PERIOD || period > MAX_PERIOD || buffer % period != 0 ||
      buffer / period < MIN_PERIODS || buffer / period > MAX_PERIODS) {
    SNDERR("tqcard: %lu frames a period, %lu a buffer: not offered", period, buffer);
    return -EINVAL;
  }
  const Test_Card_Control& ctl = c.control();
  const bool rate_refused = ctl.refuse_rate.load() == std::int64_t(rate);
  if (rate_refused || ctl.refuse_format.load() == std::int64_t(format)) {
    c.Log(Test_Card_Event::Refused_Params, rate_refused ? rate : std::int64_t(format), Test_Card_Now_Ns());
    return -EINVAL;
  }
  c.format = format;
  c.channels = int(channels);
  c.rate = int(rate);
  c.period = period;
  c.buffer = buffer;
  c.avail_min = period;
  c.stop_threshold = buffer;
  c.frames_per_ns = static_cast<long double>(rate) * (1.0L + static_cast<long double>(c.options.drift_ppm) * 1e-6L) / 1e9L;
  c.scratch.assign(std::size_t(buffer) * channels, 0);
  Test_Card_Status& s = c.status();
  s.hw_params.fetch_add(1);
  s.channels.store(channels);
  s.rate.store(rate);
  s.format.store(format);
  s.period_size.store(std::int64_t(period));
  s.buffer_size.store(std::int64_t(buffer));
  return 0;
}

int Card_Sw_Params(snd_pcm_ioplug_t* io, snd_pcm_sw_params_t* params) {
  Test_Card_Device& c = *Of(io);
  std::lock_guard<std::mutex> lock(c.mutex);
  snd_pcm_uframes_t v = 0;
  if (snd_pcm_sw_params_get_avail_min(params, &v) == 0) c.avail_min = std::max<snd_pcm_uframes_t>(v, 1);
  if (snd_pcm_sw_params_get_stop_threshold(params, &v) == 0) c.stop_threshold = v;
  if (snd_pcm_sw_params_get_boundary(params, &v) == 0) c.boundary = v;
  return 0;
}

int Card_Prepare(snd_pcm_ioplug_t* io) {
  Test_Card_Device& c = *Of(io);
  std::lock_guard<std::mutex> lock(c.mutex);
  if (int err = Gone_Result(c)) return err;
  const std::int64_t now = Test_Card_Now_Ns();
  c.running = false;
  c.draining = false;
  c.hw = 0;
  c.appl = 0;
  c.fault = Test_Card_Fault::None;
  c.pending.clear();
  c.status().prepares.fetch_add(1);
  c.Log(Test_Card_Event::Prepare, 0, now);
  c.Rearm(now);
  return 0;
}

// Render plays out what it holds; capture just stops.
int Card_Drain(snd_pcm_ioplug_t* io) {
  Test_Card_Device& c = *Of(io);
  std::int64_t until = 0;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    if (int err = Gone_Result(c)) return err;
    if (c.running && !c.capture && c.fault == Test_Card_Fault::None) {
      c.draining = true;
      until = c.Due_Ns((c.appl + c.period - 1) / c.period * c.period);
    }
  }
  if (until > 0) {
    timespec ts{until / 1'000'000'000, long(until % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
  }
  std::lock_guard<std::mutex> lock(c.mutex);
  c.Disarm();
  if (!c.running) return 0;
  const std::int64_t now = Test_Card_Now_Ns();
  c.Advance(now);
  c.running = false;
  c.draining = false;
  c.status().stops.fetch_add(1);
  c.Log(Test_Card_Event::Stop, 0, now);
  return 0;
}

int Card_Resume(snd_pcm_ioplug_t* io) {
  Test_Card_Device& c = *Of(io);
  std::lock_guard<std::mutex> lock(c.mutex);
  if (int err = Gone_Result(c)) return err;
  if (c.fault != Test_Card_Fault::Suspended) return 0;
  const std::int64_t now = Test_Card_Now_Ns();
  c.t0 = now - c.suspended_elapsed;  // the clock stood still while suspended
  c.fault = Test_Card_Fault::None;
  snd_pcm_ioplug_set_state(io, c.state_before_suspend);
  c.status().resumes.fetch_add(1);
  c.Log(Test_Card_Event::Resume, 0, now);
  c.Rearm(now);
  return 0;
}

int Card_Poll_Revents(snd_pcm_ioplug_t* io, struct pollfd* pfd, unsigned int nfds,
                      unsigned short* revents) {
  Test_Card_Device& c = *Of(io);
  std::lock_guard<std::mutex> lock(c.mutex);
  *revents = 0;
  if (nfds < 1 || !(pfd[0].revents & POLLIN)) return 0;
  std::uint64_t expirations = 0;
  (void)!read(c.timer_fd, &expirations, sizeof expirations);
  const std::int64_t now = Test_Card_Now_Ns();
  c.Advance(now);
  if (c.fault != Test_Card_Fault::None) {
    *revents = POLLERR;
    c.Rearm(now);
    return 0;
  }
  if (c.running && c.awaiting && now < c.expiry_ns) {  // not yet: a late wake-up waits on
    c.Arm_At(c.expiry_ns);
    return 0;
  }
  if (c.Avail() >= std::int64_t(c.avail_min)) {
    c.Record_Wake(now);
    if (c.pollerr_left > 0) {
      --c.pollerr_left;
      c.status().pollerrs.fetch_add(1);
      c.Log(Test_Card_Event::Pollerr, 0, now);
      *revents = POLLERR;
    } else {
      *revents = c.capture ? POLLIN : POLLOUT;
    }
    c.Arm_At(1);  // stays readable until the client takes what is there
    return 0;
  }
  c.Rearm(now);
  return 0;
}

const snd_pcm_ioplug_callback_t CALLBACKS = [] {
  snd_pcm_ioplug_callback_t cb{};
  cb.start = Card_Start;
  cb.stop = Card_Stop;
  cb.pointer = Card_Pointer;
  cb.transfer = Card_Transfer;
  cb.close = Card_Close;
  cb.hw_params = Card_Hw_Params;
  cb.sw_params = Card_Sw_Params;
  cb.prepare = Card_Prepare;
  cb.drain = Card_Drain;
  cb.resume = Card_Resume;
  cb.poll_revents = Card_Poll_Revents;
  return cb;
}();

std::string State_Path(const Test_Card_Device& c) {
  if (!c.options.state_path.empty()) return c.options.state_path;
  const char* dir = getenv("TQ_TEST_CARD_DIR");
  if (!dir || !*dir) return {};
  return std::string(dir) + "/" + c.name + (c.capture ? ".capture" : ".playback") + ".state";
}

int Set_Constraints(snd_pcm_ioplug_t* io, bool capture) {
  static const unsigned access[] = {SND_PCM_ACCESS_RW_INTERLEAVED};
  static const unsigned formats[] = {SND_PCM_FORMAT_S16_LE, SND_PCM_FORMAT_S24_3LE, SND_PCM_FORMAT_S32_LE};
  static const unsigned capture_channels[] = {2, 8, 10};
  static const unsigned render_channels[] = {2, 8, 16};
  static const unsigned rates[] = {44100, 48000, 96000};
  // Bytes, for the smallest and the largest frame: the frame counts are checked at hw_params.
  const unsigned min_period_bytes = MIN_PERIOD * 2 * 2, max_period_bytes = MAX_PERIOD * 16 * 4;
  int err = 0;
  if ((err = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_ACCESS, 1, access)) < 0 ||
      (err = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_FORMAT, 3, formats)) < 0 ||
      (err = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_CHANNELS, 3,
                                           capture ? capture_channels : render_channels)) < 0 ||
      (err = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_RATE, 3, rates)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, min_period_bytes,
                                             max_period_bytes)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_BUFFER_BYTES,
                                             min_period_bytes * MIN_PERIODS,
                                             max_period_bytes * MAX_PERIODS)) < 0 ||
      (err = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIODS, MIN_PERIODS, MAX_PERIODS)) < 0) {
    return err;
  }
  return 0;
}

}  // namespace

extern "C" SND_PCM_PLUGIN_DEFINE_FUNC(tqcard) {
  (void)root;
  auto card = std::make_unique<Test_Card_Device>();
  card->name = name ? name : "tqcard";
  card->capture = stream == SND_PCM_STREAM_CAPTURE;
  if (int err = Test_Card_Parse_Options(conf, &card->options); err < 0) return err;
  if (card->options.source == Test_Card_Source::Loopback || !card->options.loop.empty()) {
    card->loop = Test_Card_Loop::Named(card->options.loop.empty() ? card->name : card->options.loop);
  }
  const std::string path = State_Path(*card);
  card->shared = path.empty() ? Test_Card_Map_Private(card->options.ring_frames, &card->shared_size)
                              : Test_Card_Map_State(path, card->options.ring_frames, &card->shared_size);
  if (!card->shared) {
    SNDERR("tqcard: cannot map the state file %s", path.c_str());
    return -errno ? -errno : -ENOMEM;
  }
  Test_Card_Apply_Faults(card->options, card->control());
  card->status().opens.fetch_add(1);
  card->timer_fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (card->timer_fd < 0) {
    const int err = -errno;
    munmap(card->shared, card->shared_size);
    return err;
  }

  snd_pcm_ioplug_t& io = card->io;
  io.version = SND_PCM_IOPLUG_VERSION;
  io.name = "Tessaline test card";
  io.flags = SND_PCM_IOPLUG_FLAG_BOUNDARY_WA | SND_PCM_IOPLUG_FLAG_MONOTONIC;
  io.poll_fd = card->timer_fd;
  io.poll_events = POLLIN;
  io.mmap_rw = 0;
  io.callback = &CALLBACKS;
  io.private_data = card.get();
  if (int err = snd_pcm_ioplug_create(&io, name, stream, mode); err < 0) {
    close(card->timer_fd);
    munmap(card->shared, card->shared_size);
    return err;
  }
  if (int err = Set_Constraints(&io, card->capture); err < 0) {
    snd_pcm_ioplug_delete(&io);  // closes, and the close callback frees the card
    card.release();
    return err;
  }
  *pcmp = io.pcm;
  card.release();  // the close callback frees it
  return 0;
}

extern "C" {
SND_PCM_PLUGIN_SYMBOL(tqcard)
}
