// Real-time soak of the live engine on the simulated card (minutes; not run by CI): the
// card's clock runs in real time, the engine convolves 9 inputs into 16 outputs, and at the
// end the program reports underruns, overruns, the worst block time and the queue fill.
//
//   bench_engine_soak [seconds (default 120)] [block frames (1024)] [rate (96000)] [queue (1)]
//                     [render timing: start the card at the first block (1)]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "records/engine_globals.h"
#include "records/shared_buffers.h"
#include "engine/engine_buffers.h"
#include "engine/engine_controls.h"
#include "engine/engine_run.h"
#include "engine/engine_status.h"
#include "engine/input_lines.h"
#include "platform/audio_endpoints.h"
#include "platform/sim_audio.h"
#include "support/soak_engine.h"

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 120;
  const int n = argc > 2 ? std::atoi(argv[2]) : 1024;
  const int rate = argc > 3 ? std::atoi(argv[3]) : 96000;
  const int queue = argc > 4 ? std::atoi(argv[4]) : 1;
  const bool render_timing = argc > 5 ? std::atoi(argv[5]) != 0 : true;

  if (!Prepare_Soak_Engine(n, /*with_output_queue=*/true)) return 1;

  Sim_Audio_Reset();
  Sim_Audio_Set_Sink_Capacity(0);  // a soak records nothing: minutes of 16 channels would not fit
  Sim_Audio_Set_Clock_Mode(Sim_Clock_Mode::Real_Time);
  Sim_Audio_Set_All_Sources(Sim_Sine(1000000.0, 997.0));

  Engine_Start_Settings s;
  s.block_frames = n;
  s.sample_rate = rate;
  s.input_layout = 1;
  s.output_layout = 1;
  s.queue_depth = queue;
  s.render_timing = render_timing;
  s.capture_id = s.render_id = SIM_AUDIO_ENDPOINT_ID;
  if (Start_Engine_Threads(s) != Engine_Start_Result::Ok) {
    std::fprintf(stderr, "the engine did not start\n");
    return 1;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end && playing_flag.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  const bool ended_early = playing_flag.load() == 0;
  const float worst = engine_status.worst_pt_ms.load();
  const int held = engine_status.buffers.load();
  Stop_Engine_Threads();
  const Sim_Side_Stats render = Sim_Audio_Stats(Audio_Direction::Render);
  const Sim_Side_Stats capture = Sim_Audio_Stats(Audio_Direction::Capture);
  const double period_ms = 1000.0 * n / rate;
  std::printf("soak: %d s, N=%d, %d Hz, queue %d, 12 in -> 16 out\n", seconds, n, rate, queue);
  std::printf("blocks %lld, render packets %lld%s\n", static_cast<long long>(Engine_Capture_Blocks()),
              static_cast<long long>(Engine_Render_Packets()), ended_early ? " (the run ended early)" : "");
  std::printf("render underrun periods %lld (%lld frames of silence), capture overruns %lld\n",
              static_cast<long long>(render.xruns), static_cast<long long>(render.underrun_frames),
              static_cast<long long>(capture.xruns));
  std::printf("worst block %.3f ms of a %.3f ms period (%.1f %%), queue held %d at the end\n", worst,
              period_ms, 100.0 * worst / period_ms, held);
  std::printf("end: %s\n", *Engine_Status_Title(engine_status).c_str() ? Engine_Status_Title(engine_status).c_str() : "normal");
  Free_Player_Engine_Buffers();
  return 0;
}
