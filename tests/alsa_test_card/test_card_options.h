#pragma once
// The options of a "tqcard" pcm in the ALSA configuration, all optional:
//
//   pcm.name {
//     type tqcard
//     capture "sine"        # what capture plays: "sine" (default), "silence", "wav", "loopback"
//     frequency 1000        # sine: Hz, the same on every channel
//     level 0.5             # sine: peak, 1 is full scale
//     file "/path/x.wav"    # wav: 16/24/32-bit PCM, looped; channel c plays the file's
//                           #      channel c (silence where the file has fewer)
//     latency 480           # loopback: capture hears render this many frames later
//     loop "name"           # loopback: the loop to join (default the pcm's name), in-process
//     drift 0.0             # the clock's deviation from CLOCK_MONOTONIC, ppm
//     state "/path"         # the state file (default: see test_card_shared.h)
//     ring 65536            # frames the state file's ring keeps
//     # faults (written into the control block at every open; see Test_Card_Control)
//     late_ms 30  late_at 20  late_every 50
//     xrun_at 10  suspend_at 10  gone_at 10  gone_error "EIO"   # or "ENODEV" (default)
//     pollerr_at 10  pollerr_count 1
//     refuse_rate 96000  refuse_format "S24_3LE"
//   }
#include <alsa/asoundlib.h>

#include <cstdint>
#include <optional>
#include <string>

#include "test_card_shared.h"
#include "test_card_sources.h"

enum class Test_Card_Source { Sine, Silence, Wav, Loopback };

struct Test_Card_Options {
  Test_Card_Source source = Test_Card_Source::Sine;
  double frequency = 1000.0;
  double level = 0.5;
  Test_Card_Wav wav;
  std::int64_t latency = 0;
  std::string loop;
  double drift_ppm = 0.0;
  std::string state_path;
  std::int64_t ring_frames = 1 << 16;
  // Faults the configuration names; each is written into the control block at open.
  std::optional<std::int64_t> late_ms, late_at, late_every, xrun_at, suspend_at, gone_at,
      gone_error, pollerr_at, pollerr_count, refuse_rate, refuse_format;
};

// Reads the pcm's options; 0, or a negative error after saying why through SNDERR.
int Test_Card_Parse_Options(snd_config_t* conf, Test_Card_Options* options);

// Writes the faults the options name into `control`.
void Test_Card_Apply_Faults(const Test_Card_Options& options, Test_Card_Control& control);
