#pragma once
// The test card's state file: what a test and the card share while a stream runs.
//
// Each opened pcm of type "tqcard" maps one file, shared between the card (inside
// alsa-lib, in whatever process opened it) and the test that reads it back:
//
//   <state folder>/<pcm name>.<playback|capture>.state
//
// The state folder is the environment's TQ_TEST_CARD_DIR (the test-support helper gives
// each test process its own); a pcm's `state "<path>"` option names the file directly.
// With neither, the card keeps the same record in private memory and nobody can read it.
//
// The file is created (zeroed) on the first open and kept across opens: its counters add
// up over every open in the folder, and a test may write the control block before the
// card is even opened. A test that wants a fresh record removes the file first.
//
// Layout: one Test_Card_Shared header, then a ring of `ring_frames` frames of
// TEST_CARD_RING_CHANNELS int32 samples each. The ring holds every frame that crossed the
// card, in stream order: what render was given, or what capture delivered. Samples are
// stored upper-aligned in 32 bits whatever the stream's format (an S16_LE sample is
// value << 16, an S24_3LE sample value << 8); channels beyond the stream's are zero.
// Frame n of the stream (counted over the file's life) sits at slot n % ring_frames;
// `frames` says how many have crossed, so the last ring_frames of them can be read back.
//
// Every field is a lock-free 64-bit atomic: the card writes the status with release
// order after the ring slots, a reader loads `frames` (acquire) before reading slots.
#include <atomic>
#include <cstddef>
#include <cstdint>

inline constexpr std::uint64_t TEST_CARD_MAGIC = 0x3164726163717454ull;  // "Ttqcard1"
inline constexpr int TEST_CARD_RING_CHANNELS = 16;
inline constexpr int TEST_CARD_EVENT_SLOTS = 256;

using Test_Card_Word = std::atomic<std::int64_t>;
static_assert(Test_Card_Word::is_always_lock_free);
static_assert(sizeof(Test_Card_Word) == 8);

// Faults to inject, written by the test (or set from the pcm's options at open). Period
// indices count the card's periods over the file's life (Test_Card_Status::periods), so
// "at period" means "when the card's clock has completed that many periods". -1 or 0
// leaves a fault off, as each field says.
struct Test_Card_Control {
  Test_Card_Word late_ms;        // how late the poll descriptor fires for a late period
  Test_Card_Word late_at;        // this period's wake-up is late (once); -1: none
  Test_Card_Word late_every;     // every K-th period's wake-up is late; 0: none
  Test_Card_Word xrun_at;        // an xrun (-EPIPE) at this period; -1: none
  Test_Card_Word suspend_at;     // a suspend (-ESTRPIPE until resumed); -1: none
  Test_Card_Word gone_at;        // the device is gone from this period on; -1: never
  Test_Card_Word gone_error;     // what a gone device answers: ENODEV or EIO (positive)
  Test_Card_Word pollerr_at;     // the poll descriptor reports POLLERR from this period
  Test_Card_Word pollerr_count;  // ... for this many wake-ups (0: none)
  Test_Card_Word refuse_rate;    // hw_params refuses this rate (Hz); 0: none
  Test_Card_Word refuse_format;  // hw_params refuses this snd_pcm_format_t; -1: none
  Test_Card_Word reserved[5];
};

// Kinds of entries in the event log.
enum class Test_Card_Event : std::int64_t {
  Start = 1,
  Stop,
  Prepare,
  Underrun,        // render ran out of frames (the client was late)
  Overrun,         // capture's buffer overflowed (the client was late)
  Injected_Xrun,   // value: 0
  Suspend,
  Resume,
  Gone,            // value: the error the device answers from now on
  Pollerr,
  Late_Injected,   // period: the late one; value: the injected delay, ns
  Late_Wake,       // a wake-up more than a quarter period after its due time; value: ns
  Refused_Params,  // value: the refused rate, or the format when the rate was fine
};

struct Test_Card_Log_Entry {
  Test_Card_Word kind;     // Test_Card_Event
  Test_Card_Word period;   // the card's period index when it happened
  Test_Card_Word frames;   // frames crossed (Test_Card_Status::frames) at that moment
  Test_Card_Word time_ns;  // CLOCK_MONOTONIC
  Test_Card_Word value;    // see the kind
};

// What the card did, written by the card.
struct Test_Card_Status {
  Test_Card_Word opens, hw_params, prepares, starts, stops;
  Test_Card_Word periods;  // periods the card's clock completed while running
  Test_Card_Word frames;   // frames that crossed the card (see the ring)
  Test_Card_Word underruns, overruns, injected_xruns, suspends, resumes, pollerrs;
  Test_Card_Word gone;            // 1 once the device is gone
  Test_Card_Word late_injected;   // wake-ups made late on purpose
  // Wake-ups: how long after the period was due the client asked the card (its poll
  // returned and it read the events), measured against the card's own clock. An injected
  // delay is not counted in these: they are the machine's (and the client's) lateness.
  Test_Card_Word wakes;
  Test_Card_Word wake_late_max_ns;
  Test_Card_Word wake_late_sum_ns;
  Test_Card_Word late_wakes;  // those later than a quarter period (also in the log)
  // The negotiated stream (after hw_params) and the running clock.
  Test_Card_Word channels, rate, format, period_size, buffer_size;
  Test_Card_Word start_card_frame;  // the card timeline's frame at the last start
  Test_Card_Word events;            // entries written to the log (slot = n % EVENT_SLOTS)
  Test_Card_Word reserved[14];
};

struct Test_Card_Shared {
  Test_Card_Word magic;
  Test_Card_Word ring_frames;
  Test_Card_Control control;
  Test_Card_Status status;
  Test_Card_Log_Entry log[TEST_CARD_EVENT_SLOTS];
};
static_assert(sizeof(Test_Card_Control) == 16 * 8);
static_assert(sizeof(Test_Card_Status) == 40 * 8);
static_assert(offsetof(Test_Card_Shared, control) == 16);
static_assert(offsetof(Test_Card_Shared, status) == 16 + 16 * 8);
static_assert(sizeof(Test_Card_Shared) % 8 == 0);

inline std::size_t Test_Card_File_Size(std::int64_t ring_frames) {
  return sizeof(Test_Card_Shared) +
         std::size_t(ring_frames) * TEST_CARD_RING_CHANNELS * sizeof(std::int32_t);
}

// The ring's first sample.
inline std::int32_t* Test_Card_Ring(Test_Card_Shared* shared) {
  return reinterpret_cast<std::int32_t*>(shared + 1);
}
