#pragma once
// A live engine run on the simulated card with a stepped clock, on test-sized buffers:
// the shared engine buffers are pointed at small arrays for block size N, the card's
// capture sources are set by the test, and the render sink records what was written.
#include <gtest/gtest.h>

#include <vector>

#include "records/engine_globals.h"
#include "records/shared_buffers.h"
#include "engine/engine_buffers.h"
#include "engine/engine_controls.h"
#include "engine/engine_run.h"
#include "engine/engine_status.h"
#include "engine/input_lines.h"
#include "engine_test_buffers.h"
#include "fir/complex_fft.h"
#include "platform/audio_endpoints.h"
#include "platform/sim_audio.h"
#include "support/eventually.h"

// A filter whose taps reach into the second partition.
inline std::vector<double> Test_FIR(int n) {
  std::vector<double> h(8 * n, 0.0);
  h[0] = 0.5;
  h[3] = -0.25;
  h[n + 1] = 0.125;
  return h;
}

class Engine_Run_Test : public ::testing::Test {
 protected:
  static constexpr int kN = 512;

  Small_Engine_Buffers buffers{kN};
  Engine_Start_Settings settings;

  void SetUp() override {
    Sim_Audio_Reset();
    Sim_Audio_Set_Hardware_Listed(false);
    Sim_Audio_Set_Clock_Mode(Sim_Clock_Mode::Stepped);
    for (int o = 0; o < 16; ++o) {
      engine_controls.output_gains[o].store(1.0f);
      cabs_enable[o] = 0;
      cabs_delay_samples[o] = 0;
    }
    engine_controls.master_gain.store(1.0f);
    std::memset(route_matrix, 0, sizeof(route_matrix));
    engine_controls.tone_port = 0;
    bass_mode = 0;
    center_to_lr = 0;
    ASSERT_EQ(Allocate_Player_Engine_Buffers(true), 0);
    settings.block_frames = kN;
    settings.sample_rate = 48000;
    settings.capture_id = SIM_AUDIO_ENDPOINT_ID;
    settings.render_id = SIM_AUDIO_ENDPOINT_ID;
  }

  void TearDown() override {
    Stop_Engine_Threads();
    Free_Player_Engine_Buffers();
    Sim_Audio_Reset();
  }

  // Cuts 8N taps into the partitions of one output in both banks.
  void Set_FIR(int output_port, const std::vector<double>& taps) {
    for (float* const (*bank)[8] : {fir_bank_lin, fir_bank_min}) {
      for (int p = 0; p < 8; ++p) {
        float* part = bank[output_port - 1][p];
        std::fill(part, part + 4 * kN, 0.0f);
        for (int j = 0; j < kN; ++j) {
          const std::size_t t = static_cast<std::size_t>(p) * kN + j;
          if (t < taps.size()) part[2 * j] = static_cast<float>(taps[t]);
        }
        Compute_Complex_FFT(part, 4 * kN, -1);
      }
    }
  }

  // The engine's own threads get there by themselves; the test only needs to know when.
  template <typename Condition>
  static bool Eventually(Condition c, int limit_ms = 5000) {
    return Eventually_Holds(c, limit_ms);
  }

  static bool Both_Sides_Running() {
    return Sim_Audio_Stats(Audio_Direction::Capture).running &&
           Sim_Audio_Stats(Audio_Direction::Render).running;
  }

  // Starts the run and steps `periods` periods, each once the engine has taken the capture
  // packet and refilled the render side.
  void Start_And_Run(int periods) {
    ASSERT_EQ(Start_Engine_Threads(settings), Engine_Start_Result::Ok);
    ASSERT_TRUE(Eventually([] { return Sim_Audio_Stats(Audio_Direction::Capture).running; }));
    for (int i = 0; i < periods; ++i) {
      Sim_Audio_Step(1);
      ASSERT_TRUE(Sim_Audio_Wait_Capture_Taken(5000)) << "period " << i;
      // The render side is refilled once the block of this period has been handed over.
      ASSERT_TRUE(Eventually([&] { return Engine_Capture_Blocks() >= Blocks_Expected(i); }));
      // With a queue the render side starts once Q + 2 blocks are queued.
      if (i >= settings.queue_depth + 1) {
        ASSERT_TRUE(Sim_Audio_Wait_Render_Filled(5000)) << "period " << i;
      }
    }
  }

  virtual std::int64_t Blocks_Expected(int period) const { return period + 1; }

  static Engine_End Last_End() { return static_cast<Engine_End>(engine_status.end.load()); }
};
