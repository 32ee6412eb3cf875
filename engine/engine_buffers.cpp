/*
 * Holds the memory that the block cycle's threads share and brings it to a known state between
 * runs. The capture, frame and queue buffers live on the heap from allocation to freeing, while
 * the rings, spectrum line views, flags and peaks are static. Freeing joins the threads before it
 * releases anything; a reset joins those of a stopped run, or returns at once while one plays. A
 * reset also binds the spectrum lines before clearing them, since the clearing goes through those
 * pointers.
 */
#include "engine/engine_buffers.h"

#include <cstdlib>
#include <cstring>

#include "records/engine_globals.h"
#include "records/shared_buffers.h"
#include "engine/engine_run.h"

std::uint8_t* capture_buffer = nullptr;
std::int32_t* output_frames = nullptr;
std::uint8_t* output_queue = nullptr;

std::int32_t delay_rings[16][DELAY_RING_SAMPLES];
int delay_ring_positions[16];
Spectrum_Line spectrum_lines[9];

std::atomic<int> input_fft_busy_a{0};
std::atomic<int> input_fft_busy_b{0};
std::atomic<int> conv_busy_a{0};
std::atomic<int> conv_busy_b{0};

Output_Block_Queue output_block_queue;
Latest_Block_Mailbox output_block_mailbox;

float input_peaks[8];
float output_peaks[16];
std::atomic<std::uint32_t> capture_block_end_count{0};

int Allocate_Player_Engine_Buffers(bool with_queue) {
  // Freeing the earlier set first keeps a second call from leaking, and leaves output_queue null
  // when with_queue is false.
  Free_Player_Engine_Buffers();
  capture_buffer = static_cast<std::uint8_t*>(std::calloc(CAPTURE_BUFFER_BYTES, 1));
  output_frames = static_cast<std::int32_t*>(std::calloc(OUTPUT_FRAMES_BYTES, 1));
  if (with_queue) output_queue = static_cast<std::uint8_t*>(std::calloc(OUTPUT_QUEUE_BYTES, 1));
  if (!capture_buffer || !output_frames || (with_queue && !output_queue)) {
    Free_Player_Engine_Buffers();
    return 1;
  }
  return 0;
}

void Free_Player_Engine_Buffers() {
  // The threads use these buffers: a run still going is ended and joined first.
  Stop_Engine_Threads();
  std::free(capture_buffer);
  std::free(output_frames);
  std::free(output_queue);
  capture_buffer = nullptr;
  output_frames = nullptr;
  output_queue = nullptr;
}

void Bind_Spectrum_Lines() {
  for (int port = 1; port <= 9; ++port) {
    Spectrum_Line& line = spectrum_lines[port - 1];
    const int base = SPECTRUM_LINE_POSITION[port - 1] * INPUT_SPECTRA_SLOTS_PER_LINE;
    for (int s = 0; s < SPECTRUM_LINE_SLOTS; ++s) line.arrays[s] = input_spectra[base + s];
    line.oldest = 0;
  }
}

void Reset_Engine_State(int n) {
  // Threads of a stopped run may still be ending: join them before clearing what they use.
  // A run that still plays is left alone (Play never resets while playing).
  if (Engine_Threads_Exist()) {
    if (playing_flag.load() != 0) return;
    Stop_Engine_Threads();
  }
  const auto floats = static_cast<std::size_t>(4 * n) * sizeof(float);
  Bind_Spectrum_Lines();
  for (Spectrum_Line& line : spectrum_lines) Clear_Spectrum_Line(line, 4 * n);
  for (int o = 0; o < FIR_OUTPUTS; ++o) {
    if (output_spectra[o]) std::memset(output_spectra[o], 0, floats);
    if (overlap_tails[o]) std::memset(overlap_tails[o], 0, static_cast<std::size_t>(n) * sizeof(float));
  }
  std::memset(delay_rings, 0, sizeof(delay_rings));
  for (int o = 0; o < 16; ++o) delay_ring_positions[o] = Ring_Start(o);
  // These sizes grow with n: at n = 8192 the factors 1360, 136 and 48 give 11141120, 1114112 and
  // 393216 bytes, exactly what was allocated, so a larger n would write past the end.
  if (output_queue) std::memset(output_queue, 0, static_cast<std::size_t>(1360) * n);
  if (output_frames) std::memset(output_frames, 0, static_cast<std::size_t>(136) * n);
  if (capture_buffer) std::memset(capture_buffer, 0, static_cast<std::size_t>(48) * n);
}
