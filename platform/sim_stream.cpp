// A stream on the simulated card. Each call checks what a real exclusive stream would
// refuse (order of calls, sizes, formats) so the code above is tested against the same
// rules it meets on a card.
#include <algorithm>
#include <cstring>

#include "platform/sim_card.h"
#include "platform/threads.h"

namespace {

// The card's shortest period: 3 ms, like a common exclusive-mode device.
constexpr std::int64_t SIM_MINIMUM_PERIOD = 30'000;
// Bounds what Initialize allocates: at this period a capture ring has 4 x 65,536 = 262,144 frames,
// which at 32 channels of 4 bytes is 32 MiB, and the staging buffer is as large again.
constexpr std::uint32_t SIM_MAX_PERIOD_FRAMES = 65'536;
constexpr int SIM_RATES[] = {44'100, 48'000, 88'200, 96'000, 192'000};
// Render queue: two periods, the one playing and the one being filled.
constexpr std::uint32_t RENDER_QUEUE_PERIODS = 2;
// Capture ring: four periods, so a late reader loses data only after three periods.
constexpr std::uint32_t CAPTURE_RING_PERIODS = 4;

// Is_Format_Supported and Initialize both ask here, so a format the query accepts is not refused
// later for its format. The limit of 32 channels also keeps a frame inside the SIM_MAX_CHANNELS
// array of Release_Render_Buffer.
bool Sim_Takes_Format(const Audio_Format& f) {
  if (f.channels < 1 || f.channels > 32) return false;
  if (std::find(std::begin(SIM_RATES), std::end(SIM_RATES), f.sample_rate) == std::end(SIM_RATES)) {
    return false;
  }
  return (f.container_bits == 32 && f.valid_bits == 24) || (f.container_bits == 16 && f.valid_bits == 16);
}

// One class serves both directions. What the card's clock shares with the stream lives in the
// card's Sim_Side under the card mutex; the stream itself keeps its set-up and the staging buffer
// the application reads or fills. The order is Initialize, Set_Event_Handle, Start, then pairs of
// Get and Release; calls out of order get an error code and change nothing.
class Sim_Stream final : public Audio_Stream {
 public:
  Sim_Stream(Audio_Direction direction, std::string id) : direction_(direction), id_(std::move(id)) {}

  ~Sim_Stream() override {
    Sim_Card& card = Sim_The_Card();
    std::lock_guard<std::mutex> lock(card.mutex);
    Sim_Side& side = card.Side(direction_);
    // A stream that never got through Initialize does not own the side, so destroying it leaves
    // another stream's running state alone.
    if (side.owner == this) {
      side.running = false;
      side.owner = nullptr;
      side.event = nullptr;
      side.outstanding = false;
      side.packets.clear();
    }
    // Just the streams counted in Initialize give their count back. With render and capture both
    // open the count is 2: the first to go leaves the routes in place, the second removes them.
    if (measuring_ && --card.measuring_streams == 0) Sim_Remove_Measuring_Model(card);
    card.changed.notify_all();
  }

  Audio_Direction Direction() const override { return direction_; }
  const std::string& Endpoint_Id() const override { return id_; }

  Audio_Result Get_Device_Period(std::int64_t* minimum_period) override {
    // Tested before the lock and the armed failure, so a call with a null pointer does not use up
    // an injected failure.
    if (!minimum_period) return E_POINTER;
    Locked l(direction_);
    // The injected failure comes before the checks of state in the set-up calls, Start and Stop,
    // so it is reported even by a stream that is not initialized. The buffer calls further down
    // check direction and order first.
    if (Audio_Result r = Sim_Take_Failure(l.side, Sim_Call::Get_Device_Period); r != S_OK) return r;
    *minimum_period = SIM_MINIMUM_PERIOD;
    return S_OK;
  }

  Audio_Result Is_Format_Supported(const Audio_Format& format) override {
    Locked l(direction_);
    if (Audio_Result r = Sim_Take_Failure(l.side, Sim_Call::Is_Format_Supported); r != S_OK) return r;
    return Sim_Takes_Format(format) ? S_OK : AUDCLNT_E_UNSUPPORTED_FORMAT;
  }

  // Claims the side for this stream. Every refusal comes before the first write to the side, so a
  // failed call leaves the side as it was and can be repeated with other arguments.
  Audio_Result Initialize(const Audio_Format& format, std::int64_t buffer_duration,
                          std::int64_t periodicity) override {
    Locked l(direction_);
    if (Audio_Result r = Sim_Take_Failure(l.side, Sim_Call::Initialize); r != S_OK) return r;
    if (initialized_) return AUDCLNT_E_ALREADY_INITIALIZED;
    if (l.side.owner && l.side.owner != this) return AUDCLNT_E_DEVICE_IN_USE;
    if (!Sim_Takes_Format(format)) return AUDCLNT_E_UNSUPPORTED_FORMAT;
    if (buffer_duration != periodicity) return AUDCLNT_E_BUFDURATION_PERIOD_NOT_EQUAL;
    if (buffer_duration < SIM_MINIMUM_PERIOD) return AUDCLNT_E_INVALID_DEVICE_PERIOD;
    // Durations count units of 100 ns: 30,000 units are 3 ms, or 144 frames at 48,000 Hz.
    const std::uint32_t period = Audio_Duration_To_Frames(buffer_duration, format.sample_rate);
    if (period == 0 || period > SIM_MAX_PERIOD_FRAMES) return AUDCLNT_E_BUFFER_SIZE_ERROR;

    Sim_Side& side = l.side;
    side.owner = this;
    side.running = false;
    side.format = format;
    side.period = period;
    side.event = nullptr;
    side.outstanding = false;
    side.packets.clear();
    // A period of 144 frames gives a render queue of 288 frames and a capture ring of 576.
    side.ring_frames = period * (direction_ == Audio_Direction::Render ? RENDER_QUEUE_PERIODS
                                                                        : CAPTURE_RING_PERIODS);
    side.ring.assign(std::size_t(side.ring_frames) * format.Block_Align(), 0);
    side.ring_read = side.ring_write = 0;
    const bool open = true;
    // Statistics start afresh with each stream, while the armed failures, stalls, size override
    // and drift stay, so a test can set them before the stream is opened.
    side.stats = Sim_Side_Stats{};
    side.stats.open = open;
    // As large as the whole ring, so a packet of any length the ring can hold fits in one straight
    // piece.
    staging_.assign(std::size_t(side.ring_frames) * format.Block_Align(), 0);
    // Has to follow the assignment of side.format, because the history is sized for the current
    // render format.
    if (direction_ == Audio_Direction::Render) Sim_Size_History(l.card);
    if (id_ == SIM_MEASURE_ENDPOINT_ID) {
      // Wired up at this stream's rate (both sides of a measurement share it).
      ++l.card.measuring_streams;
      measuring_ = true;
      // Installing replaces the earlier routes, so a second stream of the set-up raises the count
      // to 2 without doubling the loopbacks.
      Sim_Install_Measuring_Model(l.card, format.sample_rate);
    }
    format_ = format;
    period_ = period;
    initialized_ = true;
    return S_OK;
  }

  // The event is borrowed, not owned: it must stay alive until the stream is destroyed or given
  // another one. The side's copy is for signalling under the card mutex, the stream's own copy for
  // Wait_Packet, which takes no lock.
  Audio_Result Set_Event_Handle(Auto_Reset_Event* event) override {
    Locked l(direction_);
    if (Audio_Result r = Sim_Take_Failure(l.side, Sim_Call::Set_Event_Handle); r != S_OK) return r;
    if (!initialized_) return AUDCLNT_E_NOT_INITIALIZED;
    if (!event) return E_INVALIDARG;
    l.side.event = event;
    event_ = event;
    return S_OK;
  }

  // Reports one period, not the longer ring behind it. An override changes this answer alone;
  // Get_Render_Buffer still limits a request to the real period.
  Audio_Result Get_Buffer_Size(std::uint32_t* frames) override {
    if (!frames) return E_POINTER;
    Locked l(direction_);
    if (Audio_Result r = Sim_Take_Failure(l.side, Sim_Call::Get_Buffer_Size); r != S_OK) return r;
    if (!initialized_) return AUDCLNT_E_NOT_INITIALIZED;
    *frames = l.side.buffer_size_override ? l.side.buffer_size_override : period_;
    return S_OK;
  }

  Audio_Result Get_Service(Audio_Direction direction) override {
    Locked l(direction_);
    if (Audio_Result r = Sim_Take_Failure(l.side, Sim_Call::Get_Service); r != S_OK) return r;
    if (!initialized_) return AUDCLNT_E_NOT_INITIALIZED;
    return direction == direction_ ? S_OK : AUDCLNT_E_WRONG_ENDPOINT_TYPE;
  }

  Audio_Result Start() override {
    Locked l(direction_);
    if (Audio_Result r = Sim_Take_Failure(l.side, Sim_Call::Start); r != S_OK) return r;
    if (!initialized_) return AUDCLNT_E_NOT_INITIALIZED;
    Sim_Side& side = l.side;
    if (!side.event) return AUDCLNT_E_EVENTHANDLE_NOT_SET;
    if (side.running) return AUDCLNT_E_NOT_STOPPED;
    side.running = true;
    side.frame_credit = 0.0;
    side.frames_in_period = 0;
    side.period_index = 0;
    side.frames_total = 0;
    side.next_discontinuity = false;
    // Rounds to the nearest frame: 1.00001 s at 48,000 Hz is 48,000.48 frames and gives 48,000.
    side.start_card_frame =
        std::int64_t(l.card.card_seconds * format_.sample_rate + 0.5);
    // Capture drops packets left from an earlier run and counts positions from 0 again. Render
    // keeps its positions, because frames queued before Start are to be played.
    if (direction_ == Audio_Direction::Capture) {
      side.packets.clear();
      side.outstanding = false;
      side.ring_read = side.ring_write = 0;
    } else {
      l.card.history_written = 0;
      // Like a real card's double buffer (and the ALSA backend's primed period): the card
      // plays one period of silence first unless the owner already wrote one, so a packet
      // written on each event has a whole period to arrive before it is due.
      if (side.ring_write == side.ring_read) {
        const std::size_t align = format_.Block_Align();
        for (std::uint32_t f = 0; f < period_; ++f, ++side.ring_write) {
          std::fill_n(side.ring.data() + std::size_t(side.ring_write % side.ring_frames) * align, align,
                      std::uint8_t{0});
        }
      }
    }
    Sim_Clock_Side_Started(l.card);
    l.card.changed.notify_all();
    return S_OK;
  }

  // Halts the side but keeps its data: packets still waiting can be fetched after Stop, until the
  // next Start clears them. Stopping a stream that is not running gives S_FALSE, which is no
  // error.
  Audio_Result Stop() override {
    Locked l(direction_);
    if (Audio_Result r = Sim_Take_Failure(l.side, Sim_Call::Stop); r != S_OK) return r;
    if (!initialized_) return AUDCLNT_E_NOT_INITIALIZED;
    const bool was_running = l.side.running;
    l.side.running = false;
    l.card.changed.notify_all();
    return was_running ? S_OK : S_FALSE;
  }

  Audio_Result Get_Capture_Buffer(std::uint8_t** data, std::uint32_t* frames,
                                  std::uint32_t* flags) override {
    if (!data || !frames || !flags) return E_POINTER;
    Locked l(direction_);
    if (direction_ != Audio_Direction::Capture) return AUDCLNT_E_WRONG_ENDPOINT_TYPE;
    if (!initialized_) return AUDCLNT_E_NOT_INITIALIZED;
    Sim_Side& side = l.side;
    if (side.outstanding) return AUDCLNT_E_OUT_OF_ORDER;
    // Taken after the order checks, so a call refused as out of order does not use up the armed
    // failure.
    if (Audio_Result r = Sim_Take_Failure(side, Sim_Call::Get_Buffer); r != S_OK) return r;
    *data = staging_.data();
    // An empty result leaves outstanding false, so no release belongs to it; one would be refused
    // as out of order.
    if (side.packets.empty()) {
      *frames = 0;
      *flags = 0;
      return AUDCLNT_S_BUFFER_EMPTY;
    }
    const Sim_Packet& packet = side.packets.front();
    // The application reads the data after the lock is gone, so it gets a copy that the card's
    // later writes to the ring cannot touch. The packet itself stays at the front until it is
    // released.
    Copy_Out_Of_Ring(side, packet.first_frame, packet.frames);
    *frames = packet.frames;
    *flags = packet.flags;
    side.outstanding = true;
    return S_OK;
  }

  Audio_Result Release_Capture_Buffer(std::uint32_t frames) override {
    Locked l(direction_);
    if (direction_ != Audio_Direction::Capture) return AUDCLNT_E_WRONG_ENDPOINT_TYPE;
    if (!initialized_) return AUDCLNT_E_NOT_INITIALIZED;
    Sim_Side& side = l.side;
    if (!side.outstanding || side.packets.empty()) return AUDCLNT_E_OUT_OF_ORDER;
    if (Audio_Result r = Sim_Take_Failure(side, Sim_Call::Release_Buffer); r != S_OK) return r;
    // Copied, not referenced: the erase below destroys the element, and its position is needed
    // after that.
    const Sim_Packet packet = side.packets.front();
    // A packet is taken whole or not at all: one of 144 frames accepts 144 or 0, while 100 is
    // refused and leaves the packet outstanding for another try.
    if (frames != 0 && frames != packet.frames) return AUDCLNT_E_INVALID_SIZE;
    side.outstanding = false;
    if (frames == 0) {  // nothing taken: the same packet comes again
      if (side.event) side.event->Signal();
      l.card.changed.notify_all();
      return S_OK;
    }
    side.packets.erase(side.packets.begin());
    side.ring_read = packet.first_frame + packet.frames;
    ++side.stats.packets_released;
    // An auto-reset event holds a single signal however many packets arrived. Signalling again
    // lets a reader that takes one packet per wake-up reach the rest without waiting for the next
    // period.
    if (!side.packets.empty() && side.event) side.event->Signal();
    l.card.changed.notify_all();
    return S_OK;
  }

  Audio_Result Get_Render_Buffer(std::uint32_t frames, std::uint8_t** data) override {
    if (!data) return E_POINTER;
    Locked l(direction_);
    if (direction_ != Audio_Direction::Render) return AUDCLNT_E_WRONG_ENDPOINT_TYPE;
    if (!initialized_) return AUDCLNT_E_NOT_INITIALIZED;
    Sim_Side& side = l.side;
    if (side.outstanding) return AUDCLNT_E_OUT_OF_ORDER;
    if (Audio_Result r = Sim_Take_Failure(side, Sim_Call::Get_Buffer); r != S_OK) return r;
    // Free frames in the queue: with 288 in all and 144 waiting, 144 are left. The second limit
    // below matters when the queue is empty, as a request may still not exceed one period.
    const std::int64_t room = std::int64_t(side.ring_frames) - (side.ring_write - side.ring_read);
    if (std::int64_t(frames) > room || frames > period_) return AUDCLNT_E_BUFFER_TOO_LARGE;
    *data = staging_.data();
    // The staging buffer is handed out with its old contents, so the application must fill each
    // frame it releases or release with the silent flag.
    side.outstanding = true;
    outstanding_frames_ = frames;
    return S_OK;
  }

  Audio_Result Release_Render_Buffer(std::uint32_t frames, std::uint32_t flags) override {
    Locked l(direction_);
    if (direction_ != Audio_Direction::Render) return AUDCLNT_E_WRONG_ENDPOINT_TYPE;
    if (!initialized_) return AUDCLNT_E_NOT_INITIALIZED;
    Sim_Side& side = l.side;
    if (!side.outstanding) return AUDCLNT_E_OUT_OF_ORDER;
    if (Audio_Result r = Sim_Take_Failure(side, Sim_Call::Release_Buffer); r != S_OK) return r;
    // Fewer frames than requested are accepted, and just those enter the queue. Too many are
    // refused with the buffer still outstanding, so the release can be repeated.
    if (frames > outstanding_frames_) return AUDCLNT_E_INVALID_SIZE;
    side.outstanding = false;
    const int align = format_.Block_Align();
    if (flags & AUDCLNT_BUFFERFLAGS_SILENT) std::fill(staging_.begin(), staging_.begin() + std::size_t(frames) * align, 0);
    std::int32_t frame[SIM_MAX_CHANNELS];
    // Goes frame by frame because the queue may wrap in the middle of a packet. Each frame goes to
    // the ring for playing and, as one integer per channel, to the recording of what was written.
    for (std::uint32_t f = 0; f < frames; ++f) {
      const std::uint8_t* src = staging_.data() + std::size_t(f) * align;
      std::memcpy(side.ring.data() + std::size_t(side.ring_write % side.ring_frames) * align, src,
                  std::size_t(align));
      ++side.ring_write;
      for (int c = 0; c < format_.channels; ++c) {
        const std::uint8_t* p = src + c * format_.container_bits / 8;
        // The cast through int16 extends the sign: bytes FF FF become -1, not 65,535. A 32-bit
        // container is recorded whole, without shifting its 24 valid bits down.
        frame[c] = format_.container_bits == 16
                       ? std::int16_t(std::uint16_t(p[0] | (p[1] << 8)))
                       : std::int32_t(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) |
                                      (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24));
      }
      Sim_Sink_Recording& sink = l.card.written;
      // Samples are interleaved, so a recording cannot mix channel counts; a change starts it
      // again.
      if (sink.channels != format_.channels) {
        sink.channels = format_.channels;
        sink.samples.clear();
      }
      if (sink.Frames() < l.card.sink_capacity) {
        sink.samples.insert(sink.samples.end(), frame, frame + format_.channels);
      }
    }
    ++side.stats.packets_released;
    l.card.changed.notify_all();
    return S_OK;
  }

  // Repeats the limits of Sim_Takes_Format and SIM_RATES by hand, so a change there needs one
  // here.
  std::string Supported_Formats_Text() override {
    return "Simulated Sound Card: 1-32 channels; 44100, 48000, 88200, 96000, 192000 Hz; "
           "24 bits in 32, or 16 bits";
  }

  std::uint32_t Xrun_Count() const override {
    Locked l(direction_);
    // The statistics belong to the side, so a stream that does not own it reports 0 and not
    // another stream's count.
    return std::uint32_t(l.side.owner == this ? l.side.stats.xruns : 0);
  }

  Audio_Stream_Counters Counters() const override {
    Locked l(direction_);
    Audio_Stream_Counters c;
    if (l.side.owner != this) return c;
    const std::uint32_t xruns = std::uint32_t(l.side.stats.xruns);
    (direction_ == Audio_Direction::Render ? c.underruns : c.overruns) = xruns;
    c.frames_dropped = std::uint32_t(l.side.stats.underrun_frames);
    return c;
  }

  // The card signals the event once per period; nothing else to watch.
  Wait_Result Wait_Packet(std::uint32_t timeout_ms) override {
    // Waits without the card mutex, since holding it would shut out every other user of the card
    // for the whole timeout. With no event set it returns at once and does not sleep.
    return event_ ? event_->Wait(timeout_ms) : Wait_Result::Timed_Out;
  }

 private:
  // The card's lock and this stream's side of it.
  struct Locked {
    // Members are initialized in the order of their declaration, so the lock is held before the
    // side is looked up. The mutex is not recursive: a method holding a Locked must not call
    // another that makes one.
    explicit Locked(Audio_Direction direction)
        : card(Sim_The_Card()), lock(card.mutex), side(card.Side(direction)) {}
    Sim_Card& card;
    std::lock_guard<std::mutex> lock;
    Sim_Side& side;
  };

  // Positions grow without wrapping and the remainder picks the slot. In a ring of 576, a packet
  // of 144 from position 570 takes slots 570 to 575, then 0 to 137.
  void Copy_Out_Of_Ring(const Sim_Side& side, std::int64_t first, std::uint32_t frames) {
    const std::size_t align = std::size_t(format_.Block_Align());
    for (std::uint32_t f = 0; f < frames; ++f) {
      std::memcpy(staging_.data() + f * align,
                  side.ring.data() + std::size_t((first + f) % side.ring_frames) * align, align);
    }
  }

  Audio_Direction direction_;
  std::string id_;
  bool initialized_ = false;
  Audio_Format format_;
  std::uint32_t period_ = 0;
  // Size granted by the last Get_Render_Buffer, the upper limit for its release.
  std::uint32_t outstanding_frames_ = 0;
  std::vector<std::uint8_t> staging_;
  Auto_Reset_Event* event_ = nullptr;
  bool measuring_ = false;  // counted among the measuring set-up's streams
};

}  // namespace

// The new stream holds no side until Initialize, so several can exist for one direction and ask
// about periods and formats.
std::unique_ptr<Audio_Stream> Sim_Open_Stream(Audio_Direction direction, const std::string& id) {
  return std::make_unique<Sim_Stream>(direction, id);
}
