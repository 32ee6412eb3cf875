// Real-time soak of the live engine through the ALSA test card, beside the same run on the
// simulated card (minutes; not run by CI): alsa-lib's real path with the card's clock in
// real time, 8 inputs into 16 outputs, N = 1024 at 96 kHz and N = 512 at 48 kHz (the
// engine takes no 512-frame blocks at 96 kHz). For each it
// reports the worst block time against the period, how late the owner woke after the
// card's period (the card measures it against its own clock), and the recoveries.
// Aims: no recovery, worst block under 25 % of the period.
//
//   bench_engine_soak_test_card [seconds per run (default 600)]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/engine_buffers.h"
#include "engine/engine_controls.h"
#include "engine/engine_run.h"
#include "engine/engine_status.h"
#include "platform/audio_endpoints.h"
#include "platform/sim_audio.h"
#include "records/engine_globals.h"
#include "support/soak_engine.h"
#include "support/test_card.h"

namespace {

struct Soak_Figures {
  bool ran = false;
  double worst_block_ms = 0.0;
  double worst_wake_ms = -1.0;  // test card only
  double mean_wake_ms = -1.0;
  std::uint32_t recoveries = 0;
  std::string end;
};

Soak_Figures Soak(const std::string& endpoint, int n, int rate, int seconds) {
  Soak_Figures f;
  if (!Prepare_Soak_Engine(n, /*with_output_queue=*/true)) return f;
  const bool card = endpoint != SIM_AUDIO_ENDPOINT_ID;
  Test_Card_State render(card ? endpoint : "unused", false);
  Sim_Audio_Reset();
  Sim_Audio_Set_Sink_Capacity(0);
  Sim_Audio_Set_Clock_Mode(Sim_Clock_Mode::Real_Time);
  Sim_Audio_Set_All_Sources(Sim_Sine(1000000.0, 997.0));

  Engine_Start_Settings s;
  s.block_frames = n;
  s.sample_rate = rate;
  s.input_layout = 2;   // 8 inputs: what the card's capture offers
  s.output_layout = 1;  // 16 outputs
  s.queue_depth = 1;
  s.render_timing = true;
  s.capture_id = s.render_id = endpoint;
  s.debug_lines = true;  // the set-up's lines say why a run did not start
  if (Start_Engine_Threads(s) != Engine_Start_Result::Ok) return f;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end && playing_flag.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  f.worst_block_ms = engine_status.worst_pt_ms.load();
  Stop_Engine_Threads();
  f.ran = true;
  for (const Card_Side_Status& side : engine_status.card.side) {
    f.recoveries += side.underruns.load() + side.overruns.load() + side.suspends.load();
  }
  if (card) {
    const Test_Card_Status& st = render.Status();
    f.worst_wake_ms = st.wake_late_max_ns.load() / 1e6;
    const std::int64_t wakes = st.wakes.load();
    f.mean_wake_ms = wakes > 0 ? st.wake_late_sum_ns.load() / 1e6 / double(wakes) : 0.0;
  } else {
    f.recoveries = std::uint32_t(Sim_Audio_Stats(Audio_Direction::Render).xruns +
                                 Sim_Audio_Stats(Audio_Direction::Capture).xruns);
  }
  f.end = Engine_Status_Title_With_Card(engine_status);
  if (!f.end.empty()) {
    for (const Status_Line& line : Ready_Status_Lines()) f.end += " | " + line.text;
  }
  Free_Player_Engine_Buffers();
  return f;
}

void Print(const char* where, int n, int rate, const Soak_Figures& f) {
  const double period_ms = 1000.0 * n / rate;
  if (!f.ran) {
    std::printf("%-16s N=%4d at %d Hz: did not run\n", where, n, rate);
    return;
  }
  std::printf("%-16s N=%4d at %d Hz: worst block %.3f ms of %.3f (%.1f %%), recoveries %u", where, n, rate,
              f.worst_block_ms, period_ms, 100.0 * f.worst_block_ms / period_ms, f.recoveries);
  if (f.worst_wake_ms >= 0) std::printf(", wake-up late by %.3f ms at most, %.3f ms on average", f.worst_wake_ms, f.mean_wake_ms);
  std::printf("%s%s\n", f.end.empty() ? "" : ", end: ", f.end.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
  if (!Use_Test_Card()) {
    std::fprintf(stderr, "no test card configuration in this build\n");
    return 1;
  }
  std::printf("soak: %d s per run, 8 in -> 16 out, queue 1\n", seconds);
  const struct { int n, rate; } runs[] = {{512, 48000}, {1024, 96000}};
  for (const auto& run : runs) {
    const int n = run.n;
    const Soak_Figures card = Soak("tq_card", n, run.rate, seconds);
    const Soak_Figures sim = Soak(SIM_AUDIO_ENDPOINT_ID, n, run.rate, seconds);
    Print("test card", n, run.rate, card);
    Print("simulated card", n, run.rate, sim);
    if (card.ran && sim.ran && sim.worst_block_ms > 0) {
      std::printf("                 ratio of worst blocks (test card / simulated): %.2f\n",
                  card.worst_block_ms / sim.worst_block_ms);
    }
  }
  return 0;
}
