#pragma once
// Streaming through the ALSA test card (tests/alsa_test_card): a pcm plugin alsa-lib
// loads itself, so the real snd_pcm_* path runs against a clock in real time.
//
//   ASSERT_TRUE(Use_Test_Card());                 // before the test's first ALSA call
//   Test_Card_State render("tq_card", false);     // a fresh record for that pcm's render side
//   ... Open_Audio_Stream(Audio_Direction::Render, "tq_card", &stream) ... stream ...
//   render.Status().underruns, render.Frames(0, n), render.Events() ...
//
// Use_Test_Card points ALSA_CONFIG_PATH at the build's private configuration (the
// system's own plus the card's type and the test pcms: tq_card plays a sine, tq_loop loops
// render back to capture 480 frames later, tq_wav plays source.wav from the state folder,
// tq_fast runs 5% fast, tq_drift 200 ppm slow and silent, tq_late50 wakes every 50th
// period 5 ms late, tq_no96k refuses 96 kHz; see tests/alsa_test_card/asound.conf.in)
// and gives this process its own state folder (TQ_TEST_CARD_DIR), so test programs
// running side by side never share a card's record. alsa-lib reads its configuration
// again when the path changes, so a process that already used ALSA may still switch.
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/mman.h>
#include <vector>

#include "alsa_test_card/test_card_shared.h"
#include "alsa_test_card/test_card_state_file.h"

#ifndef TQ_TEST_CARD_CONFIG
#error "TQ_TEST_CARD_CONFIG names the test card's configuration (set by tests/CMakeLists.txt)"
#endif

inline const std::string& Test_Card_Config_Path() {
  static const std::string path = TQ_TEST_CARD_CONFIG;
  return path;
}

// This process's state folder, made on first use and emptied when the process ends.
inline const std::string& Test_Card_Dir() {
  static const std::string dir = [] {
    char name[] = "/tmp/tq-test-card-XXXXXX";
    std::string made = mkdtemp(name) ? name : "/tmp";
    if (made != "/tmp") {
      static std::string to_remove;
      to_remove = made;
      std::atexit([] {
        if (DIR* d = opendir(to_remove.c_str())) {
          while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.') unlink((to_remove + "/" + e->d_name).c_str());
          }
          closedir(d);
        }
        rmdir(to_remove.c_str());
      });
    }
    return made;
  }();
  return dir;
}

// Points ALSA at the test card. False when the build has no test card configuration.
inline bool Use_Test_Card() {
  if (access(Test_Card_Config_Path().c_str(), R_OK) != 0) return false;
  setenv("ALSA_CONFIG_PATH", Test_Card_Config_Path().c_str(), 1);
  setenv("TQ_TEST_CARD_DIR", Test_Card_Dir().c_str(), 1);
  return true;
}

// The state file of one side of a test pcm.
inline std::string Test_Card_State_Path(const std::string& pcm, bool capture) {
  return Test_Card_Dir() + "/" + pcm + (capture ? ".capture" : ".playback") + ".state";
}

// One side's record, mapped for the test: the faults to write, what the card did, and the
// frames that crossed it. Fresh (the old record removed) unless asked to keep it.
class Test_Card_State {
 public:
  Test_Card_State(const std::string& pcm, bool capture, bool fresh = true,
                  std::int64_t ring_frames = 1 << 16)
      : path_(Test_Card_State_Path(pcm, capture)) {
    if (fresh) unlink(path_.c_str());
    shared_ = Test_Card_Map_State(path_, ring_frames, &size_);
  }
  ~Test_Card_State() {
    if (shared_) munmap(shared_, size_);
  }
  Test_Card_State(const Test_Card_State&) = delete;
  Test_Card_State& operator=(const Test_Card_State&) = delete;

  bool Mapped() const { return shared_ != nullptr; }
  const std::string& Path() const { return path_; }
  Test_Card_Control& Control() { return shared_->control; }
  const Test_Card_Status& Status() const { return shared_->status; }

  // Frames [first, first + count) of the ring, TEST_CARD_RING_CHANNELS samples each;
  // fewer when the card has not had them or the ring no longer holds them.
  std::vector<std::int32_t> Frames(std::int64_t first, std::int64_t count) const {
    const std::int64_t have = shared_->status.frames.load(std::memory_order_acquire);
    const std::int64_t ring = shared_->ring_frames.load();
    if (first < have - ring) first = have - ring;
    if (first < 0) first = 0;
    if (first + count > have) count = have - first;
    std::vector<std::int32_t> out;
    if (count <= 0) return out;
    out.reserve(std::size_t(count) * TEST_CARD_RING_CHANNELS);
    const std::int32_t* ring_data = Test_Card_Ring(shared_);
    for (std::int64_t n = first; n < first + count; ++n) {
      const std::int32_t* slot = ring_data + (n % ring) * TEST_CARD_RING_CHANNELS;
      out.insert(out.end(), slot, slot + TEST_CARD_RING_CHANNELS);
    }
    return out;
  }

  struct Event {
    Test_Card_Event kind;
    std::int64_t period, frames, time_ns, value;
  };
  // The log, oldest first (the last TEST_CARD_EVENT_SLOTS entries).
  std::vector<Event> Events() const {
    const std::int64_t n = shared_->status.events.load(std::memory_order_acquire);
    std::vector<Event> out;
    for (std::int64_t i = n > TEST_CARD_EVENT_SLOTS ? n - TEST_CARD_EVENT_SLOTS : 0; i < n; ++i) {
      const Test_Card_Log_Entry& e = shared_->log[i % TEST_CARD_EVENT_SLOTS];
      out.push_back({Test_Card_Event(e.kind.load()), e.period.load(), e.frames.load(),
                     e.time_ns.load(), e.value.load()});
    }
    return out;
  }
  // How many logged events are of `kind`.
  int Count(Test_Card_Event kind) const {
    int n = 0;
    for (const Event& e : Events()) n += e.kind == kind;
    return n;
  }

 private:
  std::string path_;
  Test_Card_Shared* shared_ = nullptr;
  std::size_t size_ = 0;
};
