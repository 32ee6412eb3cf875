// The WAV player's costs:
//  - loading a 100 MB song against one plain read of the same file (aim: ratio <= 1.2);
//  - one block's conversion and bass sums at N = 512, 96 kHz, as a fraction of the period
//    (aim <= 2 %), for 16-bit stereo, 24-bit stereo and 24-bit six channels;
//  - what a song at another rate costs before it plays: the bin grid, nine channel solves
//    and both bank builds at N = 4096 (aim <= 500 ms).
//   bench_wav_player --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "records/engine_globals.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "design/channel_store.h"
#include "design/frequency_grids.h"
#include "design/solver.h"
#include "design/templates.h"
#include "engine/engine_start.h"
#include "engine/input_conversion.h"
#include "engine/wav_block_conversion.h"
#include "players/wav_song_reader.h"

namespace {

// A 100 MB 24-bit stereo song at 96 kHz, written once.
const std::string& Big_Song() {
  static const std::string path = [] {
    const std::string p = "/tmp/tq_bench_song_" + std::to_string(::getpid()) + ".wav";
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) std::abort();
    const std::uint32_t data = 100u * 1000 * 1000 / 6 * 6;
    auto u32 = [&](std::uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](std::uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(2);
    u32(96000);
    u32(96000 * 6);
    u16(6);
    u16(24);
    std::fwrite("data", 1, 4, f);
    u32(data);
    std::vector<unsigned char> chunk(1 << 20);
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<unsigned char>(i * 7);
    for (std::uint32_t left = data; left > 0;) {
      const std::uint32_t n = left < chunk.size() ? left : static_cast<std::uint32_t>(chunk.size());
      std::fwrite(chunk.data(), 1, n, f);
      left -= n;
    }
    std::fclose(f);
    std::atexit([] { std::remove(Big_Song().c_str()); });
    return p;
  }();
  return path;
}

void BM_Load_Song_100MB(benchmark::State& state) {
  const std::string& path = Big_Song();
  for (auto _ : state) {
    Wav_Song song;
    if (!Load_Wav_Song(path, "", &song).ok()) state.SkipWithError("load refused");
    benchmark::DoNotOptimize(song.data.get());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 100'000'000);
}
BENCHMARK(BM_Load_Song_100MB)->Unit(benchmark::kMillisecond);

// The yardstick: the whole file in one fread into a buffer of its size.
void BM_Plain_Read_100MB(benchmark::State& state) {
  const std::string& path = Big_Song();
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[size]);
    benchmark::DoNotOptimize(std::fread(buffer.get(), 1, size, f));
    std::fclose(f);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 100'000'000);
}
BENCHMARK(BM_Plain_Read_100MB)->Unit(benchmark::kMillisecond);

// Conversion and bass sums of one block; "period" is the share of the 96 kHz period.
void BM_Wav_Block_Conversion(benchmark::State& state) {
  constexpr int kN = 512;
  const Wav_Block_Format format{state.range(0) != 0, static_cast<int>(state.range(1))};
  std::vector<std::uint8_t> song(static_cast<std::size_t>(Wav_Frame_Bytes(format)) * kN);
  for (std::size_t i = 0; i < song.size(); ++i) song[i] = static_cast<std::uint8_t>(i * 13);
  std::vector<std::vector<float>> ports(9, std::vector<float>(2 * kN));
  float* blocks[9];
  for (int k = 0; k < 9; ++k) blocks[k] = ports[k].data();
  float peaks[8];
  Bass_Management bass;
  bass.input_layout = format.input_layout;
  bass.configuration_type = 4;
  bass.bass_mode = 1;
  for (auto _ : state) {
    Convert_Wav_Block(song.data(), song.size(), kN, format, blocks, peaks);
    Apply_Bass_Sums(bass, kN, blocks);
    benchmark::ClobberMemory();
  }
  const double period_s = static_cast<double>(kN) / 96000.0;
  state.counters["period_%"] = benchmark::Counter(static_cast<double>(state.iterations()) * period_s / 100.0,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Wav_Block_Conversion)
    ->ArgNames({"24bit", "layout"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 3});

// A song at 44.1 kHz in a 48 kHz project: the bin grid, nine solves of a 4-way channel and
// both banks, at N = 4096.
void BM_Rebuild_For_Song_Rate(benchmark::State& state) {
  static const bool ok = Allocate_Design_Buffers() == 0 && Allocate_Work_Channel() == 0 &&
                         Allocate_Engine_Buffers() == 0;
  if (!ok) {
    state.SkipWithError("no memory");
    return;
  }
  TQ_Buffer_Size = 3;
  Set_Block_Geometry(3);
  Reset_Work_Channel();
  Build_4_Way_Template();
  for (int d = 0; d < 4; ++d) output_polarity[d] = 1;
  bool rate_44 = true;
  for (auto _ : state) {
    // Alternate the two rates so every pass rebuilds.
    pr_file->TQ_Sampling = rate_44 ? 0 : 1;
    Build_Bin_Grid(rate_44 ? 44100 : 48000);
    for (int channel = 0; channel < 9; ++channel) benchmark::DoNotOptimize(Solve_Channel_Network());
    Build_Both_FIR_Banks();
    rate_44 = !rate_44;
  }
}
BENCHMARK(BM_Rebuild_For_Song_Rate)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

BENCHMARK_MAIN();
