// Real-time soak of the WAV run on the simulated card (minutes; not run by CI): the card's
// clock runs in real time and a song held in memory plays through the four workers into 16
// outputs, one song after another, as the WAV player chains them. At the end the program
// reports the card's underruns (per song, and whether each fell at a song's start, in its
// middle or after its last block), the songs played and the worst processing time.
//
//   bench_wav_player_soak [seconds (default 120)] [block frames (1024)] [rate (96000)]
//                         [24-bit six channels (1), else 16-bit stereo]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "records/engine_globals.h"
#include "records/shared_buffers.h"
#include "engine/engine_buffers.h"
#include "engine/engine_controls.h"
#include "engine/engine_run.h"
#include "engine/wav_block_conversion.h"
#include "engine/wav_run.h"
#include "platform/audio_endpoints.h"
#include "platform/sim_audio.h"
#include "support/soak_engine.h"

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 120;
  const int n = argc > 2 ? std::atoi(argv[2]) : 1024;
  const int rate = argc > 3 ? std::atoi(argv[3]) : 96000;
  const bool six = argc > 4 ? std::atoi(argv[4]) != 0 : true;

  if (!Prepare_Soak_Engine(n, /*with_output_queue=*/false)) return 1;

  // A 20-second song of a ramp pattern.
  const Wav_Block_Format format{six, six ? 3 : 0};
  std::vector<std::uint8_t> song(static_cast<std::size_t>(Wav_Frame_Bytes(format)) * rate * 20);
  for (std::size_t i = 0; i < song.size(); ++i) song[i] = static_cast<std::uint8_t>(i * 31);

  Sim_Audio_Reset();
  Sim_Audio_Set_Sink_Capacity(0);
  Sim_Audio_Set_Clock_Mode(Sim_Clock_Mode::Real_Time);

  Wav_Run_Settings s;
  s.engine.block_frames = n;
  s.engine.sample_rate = rate;
  s.engine.output_layout = 1;
  s.engine.configuration_type = 4;
  s.engine.render_id = SIM_AUDIO_ENDPOINT_ID;
  s.song = {song.data(), song.size(), six, format.input_layout};

  playing_flag.store(1);
  int songs = 0;
  long long underruns = 0, underrun_frames = 0;  // of the songs that ended
  float worst_pt = 0.0f;
  // Where the underruns fall in a song, by the period the card was playing when each was
  // seen: the first few periods (stream start and the first blocks), the rest of the song,
  // or after the song's last block (the stream running on until it is stopped).
  const std::int64_t song_periods =
      static_cast<std::int64_t>((song.size() + static_cast<std::size_t>(Wav_Frame_Bytes(format)) * n - 1) /
                                (static_cast<std::size_t>(Wav_Frame_Bytes(format)) * n));
  constexpr std::int64_t kStartPeriods = 4;
  long long at_start = 0, mid_song = 0, at_end = 0;
  std::vector<long long> first_periods;  // of the mid-song ones, a few for the report
  auto place = [&](long long count, std::int64_t period) {
    if (period < kStartPeriods) at_start += count;
    else if (period > song_periods) at_end += count;
    else {
      mid_song += count;
      if (first_periods.size() < 12) first_periods.push_back(period);
    }
  };
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end && playing_flag.load()) {
    if (Start_Wav_Engine_Threads(s) != Engine_Start_Result::Ok) {
      std::fprintf(stderr, "the WAV run did not start\n");
      return 1;
    }
    ++songs;
    long long seen = 0;
    while (wav_run_status.end.load() == static_cast<int>(Wav_Run_End::Running) &&
           std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const float pt = wav_run_status.pt_ms.load();
      if (pt > worst_pt) worst_pt = pt;
      const Sim_Side_Stats now = Sim_Audio_Stats(Audio_Direction::Render);
      if (now.xruns > seen) place(now.xruns - seen, now.packets);
      seen = now.xruns;
    }
    if (wav_run_status.end.load() == static_cast<int>(Wav_Run_End::Running)) break;
    Join_Ended_Engine_Run();  // the next song follows at once
    const Sim_Side_Stats song_stats = Sim_Audio_Stats(Audio_Direction::Render);
    if (song_stats.xruns > seen) place(song_stats.xruns - seen, song_periods + 1);
    std::printf("song %d: %lld underrun periods, %lld periods played (the silence ahead included) for %lld blocks\n", songs,
                static_cast<long long>(song_stats.xruns), static_cast<long long>(song_stats.packets),
                static_cast<long long>(song_periods));
    underruns += song_stats.xruns;
    underrun_frames += song_stats.underrun_frames;
  }
  const int end_reason = wav_run_status.end.load();
  const Sim_Side_Stats last = Sim_Audio_Stats(Audio_Direction::Render);
  Stop_Engine_Threads();
  if (end_reason == static_cast<int>(Wav_Run_End::Running)) {
    underruns += last.xruns;
    underrun_frames += last.underrun_frames;
  }
  std::printf("underruns at a song's start %lld, mid-song %lld, after its last block %lld\n",
              at_start, mid_song, at_end);
  if (!first_periods.empty()) {
    std::printf("mid-song underruns seen at periods");
    for (long long p : first_periods) std::printf(" %lld", p);
    std::printf("\n");
  }
  const double period_ms = 1000.0 * n / rate;
  std::printf("WAV soak: %d s, N=%d, %d Hz, %s -> 16 out, %d song runs\n", seconds, n, rate,
              six ? "24-bit six channels" : "16-bit stereo", songs);
  std::printf("render underrun periods %lld (%lld frames of silence)\n", underruns, underrun_frames);
  std::printf("worst sampled block %.3f ms of a %.3f ms period (%.1f %%), last end %d\n", worst_pt,
              period_ms, 100.0 * worst_pt / period_ms, end_reason);
  Free_Player_Engine_Buffers();
  return 0;
}
