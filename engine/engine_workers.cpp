// The four DSP workers and the block cycle's hand-over to them.
#include "records/engine_globals.h"
#include "engine/convolution_block.h"
#include "engine/convolution_mac.h"
#include "engine/engine_buffers.h"
#include "engine/engine_controls.h"
#include "engine/engine_run_state.h"
#include "engine/input_fft_step.h"

namespace {

bool Worker_Active(const Engine_Worker& self) {
  return self.playing->load(std::memory_order_acquire) != 0 &&
         !self.run_ending->load(std::memory_order_acquire);
}

// Waits for a block or the stop signal; never ends on a quiet spell alone.
template <typename Work>
int Worker_Loop(Engine_Worker& self, Work work) {
  // alive was set by the start, before this thread existed, so an early stage never
  // mistakes a worker that has not yet run for a dead one.
  std::int64_t blocks = 0;
  while (Worker_Active(self)) {
    if (self.wake.Wait(WORKER_IDLE_WAIT_MS) != Wait_Result::Signalled) continue;
    if (!Worker_Active(self)) break;
    work();
    self.busy->store(0, std::memory_order_release);
    self.done.Signal();
    if (++blocks >= ENGINE_BLOCK_LIMIT) break;
  }
  self.alive.store(false, std::memory_order_release);
  return self.exit_code;
}

Assembly_Settings Current_Assembly_Settings(const Engine_Run& run) {
  const Engine_Controls& c = *run.controls;
  const Engine_Run_Inputs& in = run.inputs;
  Assembly_Settings s;
  s.bass_mode = c.bass_mode.load(std::memory_order_relaxed);
  s.bbm_gain = c.bbm_gain.load(std::memory_order_relaxed);
  for (int i = 0; i < 2; ++i) {
    s.bbm_output_ports[i] = in.bbm_output_ports[i];
    s.sub_ports[i] = in.sub_ports[i];
  }
  s.master_gain = c.master_gain.load(std::memory_order_relaxed);
  for (int o = 0; o < 16; ++o) {
    s.output_gains[o] = c.output_gains[o].load(std::memory_order_relaxed);
    s.delay_samples[o] = in.delay_samples[o];
  }
  return s;
}

void Convolve_Block(Engine_Run& run, bool worker_b) {
  const int n = run.settings.block_frames;
  const Assembly_Instance& instance = worker_b ? run.instance_b : run.instance_a;
  std::uint8_t* bank_of_bin = worker_b ? run.bank_of_bin_b : run.bank_of_bin_a;
  Sample_Phase_Mode_Per_Bin(run.controls->phase_mode, bank_of_bin, 2 * n);

  Engine_Run_Inputs& in = run.inputs;
  const Mac_Sources sources{spectrum_lines, in.bank_lin, in.bank_min, in.route};
  const Assembly_Settings settings = Current_Assembly_Settings(run);
  const Assembly_Buffers buffers{in.output_spectra, in.overlap_tails, delay_rings, delay_ring_positions,
                                 output_frames};
  Run_Convolution_Block(sources, instance, settings, buffers, bank_of_bin, n);
}

}  // namespace

int Convolution_Thread_Body(Engine_Run& run, Engine_Worker& self, bool worker_b) {
  return Worker_Loop(self, [&] { Convolve_Block(run, worker_b); });
}

int Input_FFT_Thread_Body(Engine_Run& run, Engine_Worker& self, bool worker_b) {
  const int* ports = worker_b ? INPUT_FFT_PORTS_B : INPUT_FFT_PORTS_A;
  const int count = worker_b ? 4 : 5;
  const int n = run.settings.block_frames;
  return Worker_Loop(self, [&] { Run_Input_FFT_Step(ports, count, run.inputs.input_blocks, spectrum_lines, n, run.inputs.route); });
}

bool Run_Engine_Stage(Engine_Run& run, Engine_Worker* first, Engine_Worker* second) {
  Engine_Worker* workers[2] = {first, second};
  for (Engine_Worker* w : workers) {
    if (!w) continue;
    w->done.Reset();
    w->busy->store(1, std::memory_order_release);
  }
  for (Engine_Worker* w : workers) {
    if (w) w->wake.Signal();
  }
  auto finished = [&] {
    for (Engine_Worker* w : workers) {
      if (w && w->busy->load(std::memory_order_acquire) != 0) return false;
    }
    return true;
  };

  // Spin briefly: a stage normally ends well within the period, and spinning keeps the
  // scheduler out of the hand-over.
  const std::uint64_t spin_start = Read_Performance_Counter();
  while (Read_Performance_Counter() - spin_start < STAGE_SPIN_TICKS) {
    if (finished()) return true;
    if (!Run_Playing(run)) return false;
  }
  // Then block on the workers' signals, so no real-time thread spins for long.
  const std::uint64_t deadline =
      spin_start + static_cast<std::uint64_t>(STAGE_DEADLINE_MS) * Performance_Counter_Frequency() / 1000;
  for (;;) {
    for (Engine_Worker* w : workers) {
      if (w && w->busy->load(std::memory_order_acquire) != 0) w->done.Wait(5);
    }
    if (finished()) return true;
    if (!Run_Playing(run)) return false;
    bool dead = false;
    for (Engine_Worker* w : workers) {
      if (w && !w->alive.load(std::memory_order_acquire)) dead = true;
    }
    if (dead || Read_Performance_Counter() > deadline) {
      End_Engine_Run(run, Engine_End::Worker_Failed, 0);
      return false;
    }
  }
}
