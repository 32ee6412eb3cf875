// The simulated sound card: its clock, what it records and plays, and its test controls.
#include "platform/sim_card.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/threads.h"

namespace {

constexpr double TWO_PI = 6.283185307179586476925286766559;

// Bytes are read little-endian, and a width other than 16 is taken as four bytes. The 16-bit path
// goes through int16 so that the sign carries over: bytes 00 80 become -32768, not 32768.
std::int32_t Read_Container(const std::uint8_t* p, int container_bits) {
  if (container_bits == 16) {
    return std::int16_t(std::uint16_t(p[0] | (p[1] << 8)));
  }
  return std::int32_t(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) |
                      (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24));
}

// In a 32-bit container the sample sits in the top valid_bits and the low bits are zero. With 24
// valid bits the value 1 becomes 256, stored as 00 01 00 00. The shift is done unsigned so that
// negative values keep their bit pattern. The 16-bit path does not use valid_bits.
void Write_Sample(std::uint8_t* p, std::int64_t value, int container_bits, int valid_bits) {
  if (container_bits == 16) {
    const std::uint16_t v = std::uint16_t(std::int16_t(value));
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    return;
  }
  const std::uint32_t v = std::uint32_t(std::int32_t(value)) << (32 - valid_bits);
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
  p[2] = std::uint8_t(v >> 16);
  p[3] = std::uint8_t(v >> 24);
}

// A container value as a fraction of full scale.
double Container_Fraction(std::int32_t value, int container_bits) {
  // The 32-bit divisor does not depend on the valid bits, because Write_Sample aligns samples to
  // the top of the container.
  return container_bits == 16 ? value / 32768.0 : value / 2147483648.0;
}

// The result is in units of the capture format's sample codes, not yet rounded or clamped;
// Record_Frames does both. Impulse, sine and DC amplitudes are therefore codes too: 16384 is half
// scale at 16 bits.
double Source_Value(const Sim_Loaded_Source& loaded, std::int64_t frame, int rate,
                    double full_scale) {
  const Sim_Source& s = loaded.source;
  switch (s.kind) {
    case Sim_Source_Kind::Silence:
      return 0.0;
    case Sim_Source_Kind::Impulse:
      if (frame == s.at_frame) return s.amplitude;
      // With at_frame 100 and repeat 50 the impulse falls on frames 100, 150, 200 and so on. The
      // repeat > 0 test comes first, so a zero repeat gives a single impulse and never reaches the
      // modulo.
      if (s.repeat > 0 && frame > s.at_frame && (frame - s.at_frame) % s.repeat == 0) {
        return s.amplitude;
      }
      return 0.0;
    case Sim_Source_Kind::Sine: {
      // Phase from the frame number modulo the rate keeps the argument small on long runs.
      const double cycles = std::fmod(s.frequency * double(frame % (std::int64_t(rate) * 1000)) / rate, 1.0);
      return s.amplitude * std::sin(TWO_PI * cycles);
    }
    case Sim_Source_Kind::DC:
      return s.amplitude;
    case Sim_Source_Kind::Counter: {
      // Wraps within the valid range: full_scale + 1 is 2^(valid bits - 1).
      const std::int64_t span = 2 * (std::int64_t(full_scale) + 1);
      std::int64_t v = (s.start + s.step * frame) % span;
      // The remainder takes the sign of the dividend, so it is first moved into 0..span-1 and then
      // the upper half is folded to negative codes. At 16 bits span is 65536: 32768 becomes
      // -32768, and -1 goes to 65535 and back to -1.
      if (v < 0) v += span;
      if (v > std::int64_t(full_scale)) v -= span;
      return double(v);
    }
    case Sim_Source_Kind::Wav_File: {
      const auto& samples = loaded.file_samples;
      if (samples.empty()) return 0.0;
      std::int64_t i = frame;
      // Looping wraps the index before the end check, so frame 2500 of a 1000-sample file reads
      // sample 500. Without looping, frames past the end are silent.
      if (s.loop) i %= std::int64_t(samples.size());
      if (i >= std::int64_t(samples.size())) return 0.0;
      // File samples are scaled by 2^(valid bits - 1), so 0.5 becomes 16384 at 16 bits.
      return samples[std::size_t(i)] * (full_scale + 1.0);
    }
  }
  return 0.0;
}

// A negative `from` switches the range off, and a negative count leaves it open-ended. From 3 with
// count 2 matches 3 and 4; count 0 matches nothing.
bool In_Range(std::int64_t index, std::int64_t from, std::int64_t count) {
  return from >= 0 && index >= from && (count < 0 || index < from + count);
}

void Record(Sim_Sink_Recording& sink, std::int64_t capacity, int channels, const std::int32_t* frame) {
  // Samples are interleaved with one channel count for the whole recording, so a change of channel
  // count drops what was recorded before.
  if (sink.channels != channels) {
    sink.channels = channels;
    sink.samples.clear();
  }
  // A full recording keeps its earliest frames and ignores later ones.
  if (sink.Frames() >= capacity) return;
  sink.samples.insert(sink.samples.end(), frame, frame + channels);
}

// ---- playing and recording -----------------------------------------------------------

void Play_Frames(Sim_Card& card, Sim_Side& side, std::uint32_t frames) {
  const int channels = side.format.channels;
  const int bits = side.format.container_bits;
  const int align = side.format.Block_Align();
  std::int32_t frame[SIM_MAX_CHANNELS];
  for (std::uint32_t f = 0; f < frames; ++f) {
    // ring_write and ring_read are running totals that are not wrapped; their difference is the
    // queued amount, and the modulo finds the slot. With a 960-frame ring, ring_read 1000 is slot
    // 40.
    if (side.ring_write > side.ring_read) {
      const std::uint8_t* p =
          side.ring.data() + std::size_t(side.ring_read % side.ring_frames) * align;
      for (int c = 0; c < channels; ++c) frame[c] = Read_Container(p + c * bits / 8, bits);
      ++side.ring_read;
    } else {
      // An underrun plays zeros. The frame still goes to the recording and the history and still
      // counts as time, so later frames keep their position. period_short makes Run_Side count one
      // xrun for the period, however many frames were missing.
      std::fill(frame, frame + channels, 0);
      ++side.stats.underrun_frames;
      side.period_short = true;
    }
    Record(card.played, card.sink_capacity, channels, frame);
    // The history is a second ring, holding the latest history_frames played frames for
    // Loopback_Value to read.
    if (card.history_frames > 0) {
      std::int32_t* h = card.history.data() +
                        std::size_t(card.history_written % card.history_frames) * channels;
      std::copy(frame, frame + channels, h);
      ++card.history_written;
    }
    ++side.frames_total;
    ++side.stats.frames;
  }
}

// The loopback contribution to capture channel `channel` at capture frame `frame`.
double Loopback_Value(Sim_Card& card, const Sim_Side& capture, int channel, std::int64_t frame,
                      double full_scale) {
  const Sim_Side& render = card.Side(Audio_Direction::Render);
  // Without a history there is nothing to hear, and the modulo below would divide by zero.
  if (card.history_frames == 0 || render.format.channels == 0) return 0.0;
  double sum = 0.0;
  for (const Sim_Loopback& route : card.loopbacks) {
    if (route.capture_channel != channel || route.render_channel >= render.format.channels) continue;
    // Both sides count frames from their own start, so the capture frame is moved onto the render
    // side's count. If capture started at card frame 1000, render at 400 and latency is 100,
    // capture frame 0 hears render frame 500.
    const std::int64_t base = frame + capture.start_card_frame - render.start_card_frame - route.latency;
    for (std::size_t j = 0; j < route.response.size(); ++j) {
      // This is a convolution: response[j] weights the frame played j frames before the base
      // frame.
      const std::int64_t p = base - std::int64_t(j);
      // Skips frames from before the start, frames not played yet, and frames the history ring has
      // already overwritten.
      if (p < 0 || p >= card.history_written || p < card.history_written - card.history_frames) continue;
      const std::int32_t v = card.history[std::size_t(p % card.history_frames) * render.format.channels +
                                          route.render_channel];
      // The render sample becomes a fraction first and is then scaled to the capture format, so
      // the two sides may differ in bit depth.
      sum += route.response[j] * Container_Fraction(v, render.format.container_bits) * (full_scale + 1.0);
    }
  }
  return sum;
}

void Record_Frames(Sim_Card& card, Sim_Side& side, std::uint32_t frames) {
  const int channels = side.format.channels;
  const int bits = side.format.container_bits;
  const int valid = side.format.valid_bits;
  const int align = side.format.Block_Align();
  const double full_scale = double((std::int64_t(1) << (valid - 1)) - 1);
  for (std::uint32_t f = 0; f < frames; ++f) {
    // The frame number advances even when the frame is lost below, so sources and loopbacks stay
    // tied to card time. After an overrun a counter source shows a jump the size of the loss.
    const std::int64_t q = side.frames_total++;
    if (side.ring_write - side.ring_read >= side.ring_frames) {
      // Nobody took the packets: the card overruns and this frame is lost.
      side.period_short = true;
      side.next_discontinuity = true;
      continue;
    }
    std::uint8_t* p = side.ring.data() + std::size_t(side.ring_write % side.ring_frames) * align;
    for (int c = 0; c < channels; ++c) {
      double v = c < SIM_MAX_CHANNELS ? Source_Value(card.sources[c], q, side.format.sample_rate, full_scale) : 0.0;
      if (!card.loopbacks.empty()) v += Loopback_Value(card, side, c, q, full_scale);
      if (c == card.model_noise_channel) v += Sim_Model_Noise(card, full_scale);
      // Rounding comes before clamping, and the limits are the signed range of the valid bits,
      // -32768 to 32767 at 16 bits. Loopbacks and noise can push the sum past full scale, and
      // without the clamp it would wrap in Write_Sample.
      const double clamped = std::clamp(std::nearbyint(v), -full_scale - 1.0, full_scale);
      Write_Sample(p + c * bits / 8, std::int64_t(clamped), bits, valid);
    }
    ++side.ring_write;
    ++side.period_written;
    ++side.stats.frames;
  }
}

// The event is counted even when no event object is attached.
void Signal(Sim_Side& side) {
  ++side.stats.events;
  if (side.event) side.event->Signal();
}

void Finish_Capture_Period(Sim_Card& card, Sim_Side& side) {
  if (side.period_short) ++side.stats.xruns;
  const std::uint32_t written = side.period_written;
  // A period lost entirely gives no packet and no signal. next_discontinuity stays set, so the
  // first later period that holds data carries the flag.
  if (written == 0) return;
  std::uint32_t flags = 0;
  if (side.next_discontinuity) {
    flags |= AUDCLNT_BUFFERFLAGS_DATA_DISCONTINUITY;
    side.next_discontinuity = false;
  }
  // Only the flag is set; the samples in the ring stay as recorded.
  if (In_Range(side.period_index, card.silent_from, card.silent_count)) flags |= AUDCLNT_BUFFERFLAGS_SILENT;
  const std::int64_t first = side.ring_write - written;
  // The chosen period is split in two with the same flags. For 480 frames and a short length of
  // 100, the packets hold 100 and 380 frames. A short length of 0, or one not below the period's
  // frames, leaves a single packet. Either way there is one event and stats.packets rises by one.
  if (side.period_index == card.short_packet_index && card.short_packet_frames < written) {
    const std::uint32_t head = card.short_packet_frames;
    if (head > 0) side.packets.push_back({first, head, flags});
    side.packets.push_back({first + head, written - head, flags});
  } else {
    side.packets.push_back({first, written, flags});
  }
  ++side.stats.packets;
  Signal(side);
}

// Runs one side for `frames` frames, period by period.
void Run_Side(Sim_Card& card, Audio_Direction direction, std::int64_t frames) {
  Sim_Side& side = card.Side(direction);
  // The period test matters: with a zero period each chunk would be empty and the loop would not
  // end.
  while (frames > 0 && side.running && side.period > 0) {
    // Whether a period stalls is settled at its first frame and holds to its end, so a stall set
    // in mid-period takes effect from the next one.
    if (side.frames_in_period == 0) {
      side.period_stalled = In_Range(side.period_index, side.stall_from, side.stall_count);
      side.period_short = false;
      side.period_written = 0;
    }
    // Chunks stop at period boundaries. With period 480, 300 frames already done and 400 to run,
    // the chunks are 180 and 220.
    const std::uint32_t chunk =
        std::uint32_t(std::min<std::int64_t>(frames, side.period - side.frames_in_period));
    // A stalled render side leaves its ring unread and does not count the frames. Neither
    // direction signals or counts a packet for a stalled period.
    if (side.period_stalled) {
      if (direction == Audio_Direction::Capture) side.frames_total += chunk;  // time passes, data is lost
    } else if (direction == Audio_Direction::Render) {
      Play_Frames(card, side, chunk);
    } else {
      Record_Frames(card, side, chunk);
    }
    side.frames_in_period += chunk;
    frames -= chunk;
    if (side.frames_in_period == side.period) {
      side.frames_in_period = 0;
      if (!side.period_stalled) {
        if (direction == Audio_Direction::Render) {
          ++side.stats.packets;
          if (side.period_short) ++side.stats.xruns;
          Signal(side);
        } else {
          Finish_Capture_Period(card, side);
        }
      }
      // Stalled periods count too; otherwise the index would never leave the stall range.
      ++side.period_index;
    }
  }
}

// The card's clock moves by `seconds`: render plays first, then capture records.
void Advance(Sim_Card& card, double seconds) {
  // Both callers hold card.mutex, which everything below relies on.
  card.card_seconds += seconds;
  // Render goes first so that a loopback with little or no latency finds the frames played in this
  // same advance already in the history.
  for (Audio_Direction direction : {Audio_Direction::Render, Audio_Direction::Capture}) {
    Sim_Side& side = card.Side(direction);
    if (!side.running) continue;
    // Credit carries the fraction of a frame left from one call to the next, so short steps lose
    // no time. A drift of 100 ppm at 48000 Hz adds 4.8 frames a second.
    side.frame_credit += seconds * side.format.sample_rate * (1.0 + side.drift_ppm * 1e-6);
    // The small margin absorbs floating-point error: a step meant to be 480 frames may come out
    // just under 480 and would otherwise floor to 479. The credit may end slightly below zero,
    // which the next call evens out.
    const std::int64_t frames = std::int64_t(std::floor(side.frame_credit + 1e-6));
    side.frame_credit -= double(frames);
    Run_Side(card, direction, frames);
  }
  // Wakes the Sim_Audio_Wait_ functions, which test their conditions again under the mutex.
  card.changed.notify_all();
}

// ---- the real-time clock thread -------------------------------------------------------

class Real_Time_Clock {
 public:
  explicit Real_Time_Clock(Sim_Card& card) : card_(card), thread_([this] { Run(); }) {}
  ~Real_Time_Clock() {
    {
      // quit_ is set under the mutex so the thread cannot miss it between testing its condition
      // and going to sleep. The lock must be released before the join, since the thread needs it
      // to leave its wait or finish its sleep.
      std::lock_guard<std::mutex> lock(card_.mutex);
      quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void Wake() { wake_.notify_all(); }

 private:
  // Reads card state, so the card mutex must be held.
  bool Has_Work() const {
    return card_.mode == Sim_Clock_Mode::Real_Time &&
           (card_.sides[0].running || card_.sides[1].running);
  }
  void Run() {
    Set_Current_Thread_Name("sim clock");
    // The clock stands in for a card's own hardware clock, which never waits for the
    // scheduler: a late wake-up here would move the card several periods at once.
    Request_Thread_Priority(Thread_Priority::Time_Critical);
    std::unique_lock<std::mutex> lock(card_.mutex);
    auto last = std::chrono::steady_clock::now();
    while (!quit_) {
      if (!Has_Work()) {
        wake_.wait(lock, [this] { return quit_ || Has_Work(); });
        // Restarts the time base, so the idle spell is not played back as one large jump.
        last = std::chrono::steady_clock::now();
        continue;
      }
      // The mutex is free during the sleep, which lets streams and test controls get at the card.
      lock.unlock();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
      lock.lock();
      if (!Has_Work()) continue;  // stepped, or stopped, while we slept: no time passes
      // The card moves by the time measured, not by the sleep asked for: a sleep that takes 2 ms
      // advances it 2 ms.
      const auto now = std::chrono::steady_clock::now();
      Advance(card_, std::chrono::duration<double>(now - last).count());
      last = now;
    }
  }

  Sim_Card& card_;
  bool quit_ = false;
  std::condition_variable wake_;
  // Declared last so that quit_ and wake_ are constructed before the thread starts using them.
  std::thread thread_;
};

struct Sim_Card_Holder {
  Sim_Card card;
  // Declared after the card, so it is destroyed first and its thread is joined while the card and
  // its mutex still exist.
  std::unique_ptr<Real_Time_Clock> clock;  // made on first need, with the card mutex held
  // Atomic because it is read and written without the card mutex.
  std::atomic<bool> hardware_listed{true};
};

// A function-local static is built on first use, and the language makes that safe when several
// threads arrive together.
Sim_Card_Holder& Holder() {
  static Sim_Card_Holder holder;
  return holder;
}

Sim_Side& Side_Of(Audio_Direction direction) { return Holder().card.Side(direction); }

// A stall_from of -1 switches the stall off, as In_Range rejects a negative start.
void Reset_Side_Faults(Sim_Side& side) {
  for (Sim_Armed_Failure& f : side.failures) f = Sim_Armed_Failure{};
  side.stall_from = -1;
  side.stall_count = 0;
  side.buffer_size_override = 0;
  side.drift_ppm = 0.0;
}

}  // namespace

Sim_Card& Sim_The_Card() { return Holder().card; }

// S_OK means no injected failure is due. With calls_to_skip 2, the first two calls pass and the
// third fails; a sticky failure then goes on failing, while a plain one disarms itself.
Audio_Result Sim_Take_Failure(Sim_Side& side, Sim_Call call) {
  Sim_Armed_Failure& f = side.failures[int(call)];
  if (!f.armed) return S_OK;
  if (f.calls_to_skip > 0) {
    --f.calls_to_skip;
    return S_OK;
  }
  if (!f.sticky) f.armed = false;
  return f.result;
}

void Sim_Clock_Side_Started(Sim_Card& card) {
  Sim_Card_Holder& holder = Holder();
  // Only the shared card is driven by the clock thread; another Sim_Card instance gets none.
  if (&card != &holder.card) return;
  if (!holder.clock) holder.clock = std::make_unique<Real_Time_Clock>(card);
  holder.clock->Wake();
}

void Sim_Size_History(Sim_Card& card) {
  const Sim_Side& render = card.Side(Audio_Direction::Render);
  if (card.loopbacks.empty() || render.format.channels == 0 || render.period == 0) {
    card.history.clear();
    card.history.shrink_to_fit();
    card.history_frames = 0;
    return;
  }
  // The ring must reach back over the longest latency plus response, with four render periods to
  // spare. Latency 100, response 50 and period 480 need 2070 frames, which rounds up to 4096.
  std::int64_t need = 4 * std::int64_t(render.period);
  for (const Sim_Loopback& route : card.loopbacks) {
    need = std::max<std::int64_t>(need, route.latency + std::int64_t(route.response.size()) +
                                            4 * std::int64_t(render.period));
  }
  std::int64_t frames = 1;
  while (frames < need) frames *= 2;
  // If the size already fits, the history is kept, so routes can change without wiping what has
  // been played.
  if (frames == card.history_frames &&
      card.history.size() == std::size_t(frames) * render.format.channels) {
    return;
  }
  card.history.assign(std::size_t(frames) * render.format.channels, 0);
  card.history_frames = frames;
  card.history_written = 0;
}

// Picks one channel out of the interleaved samples: with two channels, channel 1 is samples 1, 3,
// 5 and so on. An index out of range gives an empty list.
std::vector<std::int32_t> Sim_Sink_Recording::Channel(int channel) const {
  std::vector<std::int32_t> out;
  if (channel < 0 || channel >= channels) return out;
  out.reserve(std::size_t(Frames()));
  for (std::size_t i = std::size_t(channel); i < samples.size(); i += std::size_t(channels)) {
    out.push_back(samples[i]);
  }
  return out;
}

// ---- controls -------------------------------------------------------------------------

void Sim_Audio_Reset() {
  Sim_Card& card = Sim_The_Card();
  std::lock_guard<std::mutex> lock(card.mutex);
  card.mode = Sim_Clock_Mode::Real_Time;
  for (Sim_Side& side : card.sides) {
    Reset_Side_Faults(side);
    // Streams stay open across a reset, so these two flags are carried over while the counters go
    // back to their defaults.
    const bool open = side.stats.open, running = side.stats.running;
    side.stats = Sim_Side_Stats{};
    side.stats.open = open;
    side.stats.running = running;
  }
  for (Sim_Loaded_Source& s : card.sources) s = Sim_Loaded_Source{};
  // The measuring set-up's routes belong to its open streams and stay with them.
  card.loopbacks.erase(std::remove_if(card.loopbacks.begin(), card.loopbacks.end(),
                                      [](const Sim_Loopback& l) { return !l.measuring_model; }),
                       card.loopbacks.end());
  // Must follow the removal of routes, since the size depends on those that remain.
  Sim_Size_History(card);
  card.played = Sim_Sink_Recording{};
  card.written = Sim_Sink_Recording{};
  card.sink_capacity = SIM_DEFAULT_SINK_FRAMES;
  card.extra_endpoints[0].clear();
  card.extra_endpoints[1].clear();
  card.short_packet_index = -1;
  card.short_packet_frames = 0;
  card.silent_from = -1;
  card.silent_count = 0;
  // The mode is real-time again, so a clock thread that was waiting in stepped mode has to look
  // again.
  if (Holder().clock) Holder().clock->Wake();
}

void Sim_Audio_Set_Clock_Mode(Sim_Clock_Mode mode) {
  Sim_Card& card = Sim_The_Card();
  std::lock_guard<std::mutex> lock(card.mutex);
  card.mode = mode;
  // Makes the clock thread if there is none yet and wakes it, so a running side starts moving as
  // soon as the mode becomes real-time.
  Sim_Clock_Side_Started(card);
}

Sim_Clock_Mode Sim_Audio_Clock_Mode() {
  Sim_Card& card = Sim_The_Card();
  std::lock_guard<std::mutex> lock(card.mutex);
  return card.mode;
}

void Sim_Audio_Step(int periods) {
  Sim_Card& card = Sim_The_Card();
  std::lock_guard<std::mutex> lock(card.mutex);
  // In real-time mode this does nothing, as the clock thread is moving the card.
  if (card.mode != Sim_Clock_Mode::Stepped || periods <= 0) return;
  const Sim_Side& capture = card.Side(Audio_Direction::Capture);
  const Sim_Side& render = card.Side(Audio_Direction::Render);
  // A running capture side sets the length of a step, otherwise a running render side does; with
  // neither running there is no step.
  const Sim_Side* reference = capture.running ? &capture : render.running ? &render : nullptr;
  if (!reference || reference->period == 0) return;
  for (int i = 0; i < periods; ++i) {
    // The step is a length of time, so each side moves by its own rate. A 480-frame period at
    // 48000 Hz is 10 ms, in which a 44100 Hz side without drift moves 441 frames.
    Advance(card, double(reference->period) / reference->format.sample_rate);
  }
}

// True once every capture packet has been taken and none is outstanding, or the side is not
// running; false on timeout. The wait releases the card mutex, so the reader can work meanwhile.
bool Sim_Audio_Wait_Capture_Taken(std::uint32_t timeout_ms) {
  Sim_Card& card = Sim_The_Card();
  std::unique_lock<std::mutex> lock(card.mutex);
  const Sim_Side& side = card.Side(Audio_Direction::Capture);
  return card.changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
    return !side.running || (side.packets.empty() && !side.outstanding);
  });
}

// True once at least one full period is queued, so the next step can play without an underrun. A
// side that is not running also ends the wait.
bool Sim_Audio_Wait_Render_Filled(std::uint32_t timeout_ms) {
  Sim_Card& card = Sim_The_Card();
  std::unique_lock<std::mutex> lock(card.mutex);
  const Sim_Side& side = card.Side(Audio_Direction::Render);
  return card.changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
    return !side.running || side.ring_write - side.ring_read >= std::int64_t(side.period);
  });
}

// `periods` is compared with the running packet total, not with packets from now on. Stalled
// periods do not count, and a stopped side does not end the wait early.
bool Sim_Audio_Wait_Periods(Audio_Direction direction, std::int64_t periods, std::uint32_t timeout_ms) {
  Sim_Card& card = Sim_The_Card();
  std::unique_lock<std::mutex> lock(card.mutex);
  const Sim_Side& side = card.Side(direction);
  return card.changed.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                               [&] { return side.stats.packets >= periods; });
}

// Returns how many periods were completed with their waits met. A result of 3 when 10 were asked
// for means a wait timed out after the fourth step.
int Sim_Audio_Run_Periods(int periods, unsigned wait, std::uint32_t timeout_ms) {
  for (int i = 0; i < periods; ++i) {
    Sim_Audio_Step(1);
    if ((wait & SIM_WAIT_CAPTURE) && !Sim_Audio_Wait_Capture_Taken(timeout_ms)) return i;
    if ((wait & SIM_WAIT_RENDER) && !Sim_Audio_Wait_Render_Filled(timeout_ms)) return i;
  }
  return periods;
}

Sim_Source Sim_Impulse(double amplitude, std::int64_t at_frame, std::int64_t repeat) {
  Sim_Source s;
  s.kind = Sim_Source_Kind::Impulse;
  s.amplitude = amplitude;
  s.at_frame = at_frame;
  s.repeat = repeat;
  return s;
}

Sim_Source Sim_Sine(double amplitude, double frequency) {
  Sim_Source s;
  s.kind = Sim_Source_Kind::Sine;
  s.amplitude = amplitude;
  s.frequency = frequency;
  return s;
}

// The level is kept in amplitude, which Source_Value returns unchanged on every frame.
Sim_Source Sim_DC(double value) {
  Sim_Source s;
  s.kind = Sim_Source_Kind::DC;
  s.amplitude = value;
  return s;
}

Sim_Source Sim_Counter(std::int64_t start, std::int64_t step) {
  Sim_Source s;
  s.kind = Sim_Source_Kind::Counter;
  s.start = start;
  s.step = step;
  return s;
}

// Only describes the source; the file is read when the source is set on a channel, and that is
// where a read error is reported.
Sim_Source Sim_Wav(const std::string& path, int file_channel, bool loop) {
  Sim_Source s;
  s.kind = Sim_Source_Kind::Wav_File;
  s.path = path;
  s.file_channel = file_channel;
  s.loop = loop;
  return s;
}

namespace {

bool Load_Source(const Sim_Source& source, Sim_Loaded_Source* loaded, std::string* error) {
  loaded->source = source;
  loaded->file_samples.clear();
  if (source.kind != Sim_Source_Kind::Wav_File) return true;
  return Sim_Read_Wav_Channel(source.path, source.file_channel, &loaded->file_samples, error);
}

}  // namespace

bool Sim_Audio_Set_Source(int channel, const Sim_Source& source, std::string* error) {
  if (channel < 0 || channel >= SIM_MAX_CHANNELS) {
    if (error) *error = "capture channel out of range";
    return false;
  }
  Sim_Loaded_Source loaded;
  if (!Load_Source(source, &loaded, error)) return false;  // read outside the card's lock
  Sim_Card& card = Sim_The_Card();
  std::lock_guard<std::mutex> lock(card.mutex);
  // Nothing on the card changes until loading has succeeded, so a failed load leaves the old
  // source playing.
  card.sources[channel] = std::move(loaded);
  return true;
}

bool Sim_Audio_Set_All_Sources(const Sim_Source& source, std::string* error) {
  Sim_Loaded_Source loaded;
  if (!Load_Source(source, &loaded, error)) return false;
  Sim_Card& card = Sim_The_Card();
  std::lock_guard<std::mutex> lock(card.mutex);
  // The file is read once and its samples are copied to each channel.
  for (Sim_Loaded_Source& s : card.sources) s = loaded;
  return true;
}

void Sim_Audio_Add_Loopback(int render_channel, int capture_channel, std::int64_t latency_frames,
                            const std::vector<double>& response) {
  // Invalid routes are dropped silently. A render channel above the current format's count is
  // accepted here, and Loopback_Value skips it.
  if (render_channel < 0 || capture_channel < 0 || capture_channel >= SIM_MAX_CHANNELS ||
      latency_frames < 0) {
    return;
  }
  Sim_Card& card = Sim_The_Card();
  std::lock_guard<std::mutex> lock(card.mutex);
  card.loopbacks.push_back({render_channel, capture_channel, latency_frames, response});
  // A longer latency or response may need a larger history.
  Sim_Size_History(card);
}

void Sim_Audio_Clear_Loopbacks() {
  Sim_Card& card = Sim_The_Card();
  std::lock_guard<std::mutex> lock(card.mutex);
  card.loopbacks.clear();
  Sim_Size_History(card);
}

// Returns a copy, so the caller can examine it while the card goes on recording.
Sim_Sink_Recording Sim_Audio_Sink_Played() {
  Sim_Card& card = Sim_The_Card();
  std::lock_guard<std::mutex> lock(card.mutex);
  return card.played;
}

Sim_Sink_Recording Sim_Audio_Sink_Written() {
  Sim_Card& card = Sim_The_Card();
  std::lock_guard<std::mutex> lock(card.mutex);
  return card.written;
}

void Sim_Audio_Set_Sink_Capacity(std::int64_t frames) {
  Sim_Card& card = Sim_The_Card();
  std::lock_guard<std::mutex> lock(card.mutex);
  // A negative capacity counts as zero. Lowering it does not trim frames already recorded.
  card.sink_capacity = std::max<std::int64_t>(0, frames);
}

void Sim_Audio_Clear_Sink() {
  Sim_Card& card = Sim_The_Card();
  std::lock_guard<std::mutex> lock(card.mutex);
  card.played.samples.clear();
  card.written.samples.clear();
}

void Sim_Audio_Inject_Failure(Audio_Direction direction, Sim_Call call, Audio_Result result,
                              int after_calls, bool sticky) {
  Sim_Card& card = Sim_The_Card();
  std::lock_guard<std::mutex> lock(card.mutex);
  // There is one slot per side and call, so arming again replaces the earlier failure and its skip
  // count.
  Sim_Armed_Failure& f = Side_Of(direction).failures[int(call)];
  f.armed = true;
  f.result = result;
  f.calls_to_skip = std::max(0, after_calls);
  f.sticky = sticky;
}

void Sim_Audio_Fault_Device_In_Use(Audio_Direction direction) {
  Sim_Audio_Inject_Failure(direction, Sim_Call::Initialize, AUDCLNT_E_DEVICE_IN_USE);
}

// Both calls are armed, so the refusal is met whether or not the client asks about the format
// before it initializes.
void Sim_Audio_Fault_Format_Refused(Audio_Direction direction) {
  Sim_Audio_Inject_Failure(direction, Sim_Call::Is_Format_Supported, AUDCLNT_E_UNSUPPORTED_FORMAT);
  Sim_Audio_Inject_Failure(direction, Sim_Call::Initialize, AUDCLNT_E_UNSUPPORTED_FORMAT);
}

// Packets are numbered by period_index, which counts stalled periods too. A negative count stalls
// for good, and a negative start turns the stall off.
void Sim_Audio_Fault_Stall(Audio_Direction direction, std::int64_t from_packet, std::int64_t packets) {
  Sim_Card& card = Sim_The_Card();
  std::lock_guard<std::mutex> lock(card.mutex);
  Sim_Side& side = Side_Of(direction);
  side.stall_from = from_packet;
  side.stall_count = packets;
}

void Sim_Audio_Fault_Short_Packet(std::int64_t packet, std::uint32_t frames) {
  Sim_Card& card = Sim_The_Card();
  std::lock_guard<std::mutex> lock(card.mutex);
  card.short_packet_index = packet;
  card.short_packet_frames = frames;
}

void Sim_Audio_Fault_Buffer_Size(Audio_Direction direction, std::uint32_t frames) {
  Sim_Card& card = Sim_The_Card();
  std::lock_guard<std::mutex> lock(card.mutex);
  Side_Of(direction).buffer_size_override = frames;
}

void Sim_Audio_Set_Drift_Ppm(Audio_Direction direction, double ppm) {
  Sim_Card& card = Sim_The_Card();
  std::lock_guard<std::mutex> lock(card.mutex);
  Side_Of(direction).drift_ppm = ppm;
}

void Sim_Audio_Fault_Silent_Packets(std::int64_t from_packet, std::int64_t packets) {
  Sim_Card& card = Sim_The_Card();
  std::lock_guard<std::mutex> lock(card.mutex);
  card.silent_from = from_packet;
  card.silent_count = packets;
}

void Sim_Audio_Add_Endpoint(Audio_Direction direction, const std::string& id,
                            const std::string& friendly_name) {
  Sim_Card& card = Sim_The_Card();
  std::lock_guard<std::mutex> lock(card.mutex);
  card.extra_endpoints[int(direction)].push_back({id, friendly_name});
}

// Removes every added endpoint with this id. The two built-in endpoints are not in this list, so
// they stay.
void Sim_Audio_Remove_Endpoint(Audio_Direction direction, const std::string& id) {
  Sim_Card& card = Sim_The_Card();
  std::lock_guard<std::mutex> lock(card.mutex);
  auto& list = card.extra_endpoints[int(direction)];
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const Audio_Endpoint& e) { return e.id == id; }),
             list.end());
}

void Sim_Audio_Set_Hardware_Listed(bool listed) { Holder().hardware_listed = listed; }

bool Sim_Hardware_Listed() { return Holder().hardware_listed; }

// Appends to the caller's list without clearing it: the two built-in endpoints first, then those
// added for this direction.
void Sim_List_Endpoints(Audio_Direction direction, std::vector<Audio_Endpoint>& endpoints) {
  Sim_Card& card = Sim_The_Card();
  std::lock_guard<std::mutex> lock(card.mutex);
  endpoints.push_back({SIM_AUDIO_ENDPOINT_ID, SIM_AUDIO_ENDPOINT_NAME});
  endpoints.push_back({SIM_MEASURE_ENDPOINT_ID, SIM_MEASURE_ENDPOINT_NAME});
  for (const Audio_Endpoint& e : card.extra_endpoints[int(direction)]) endpoints.push_back(e);
}

bool Sim_Is_Endpoint(Audio_Direction direction, const std::string& id) {
  // The built-in ids are valid in both directions and need no lock.
  if (id == SIM_AUDIO_ENDPOINT_ID || id == SIM_MEASURE_ENDPOINT_ID) return true;
  Sim_Card& card = Sim_The_Card();
  std::lock_guard<std::mutex> lock(card.mutex);
  for (const Audio_Endpoint& e : card.extra_endpoints[int(direction)]) {
    if (e.id == id) return true;
  }
  return false;
}

Sim_Side_Stats Sim_Audio_Stats(Audio_Direction direction) {
  Sim_Card& card = Sim_The_Card();
  std::lock_guard<std::mutex> lock(card.mutex);
  const Sim_Side& side = Side_Of(direction);
  // The stored counters are copied, then the state and format fields are overwritten from the live
  // side, so they are current at the time of the call.
  Sim_Side_Stats stats = side.stats;
  stats.open = side.owner != nullptr;
  stats.running = side.running;
  stats.channels = side.format.channels;
  stats.sample_rate = side.format.sample_rate;
  stats.container_bits = side.format.container_bits;
  stats.period_frames = side.period;
  return stats;
}
