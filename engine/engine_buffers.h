#pragma once
// The engine's own buffers, flags and per-run state (the large input, spectrum, tail and
// bank buffers are the shared ones of records/shared_buffers.h).
//
// capture_buffer, output_frames and output_queue belong to a live player dialog: it
// allocates them when it opens (Allocate_Player_Engine_Buffers) and frees them when it
// closes (Free_Player_Engine_Buffers, which first ends and joins any run).
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/output_assembly.h"
#include "engine/output_queue.h"
#include "engine/input_lines.h"

inline constexpr std::size_t CAPTURE_BUFFER_BYTES = 393216;   // two largest blocks
inline constexpr std::size_t OUTPUT_FRAMES_BYTES = 1114112;
inline constexpr std::size_t OUTPUT_QUEUE_BYTES = 11141120;

extern std::uint8_t* capture_buffer;
extern std::int32_t* output_frames;
extern std::uint8_t* output_queue;

// Per output port: the delay line of finished samples (circular; see output_assembly.h)
// and the ring index of the current block's first sample.
//
// The rings lie a power of two apart, so the same index in every ring falls into the same
// cache set; a run starts each ring at its own place (Ring_Start), so that the block's
// interleave, which reads eight rings side by side, does not evict its own lines.
inline constexpr int Ring_Start(int port_index) { return port_index * 208; }  // 13 lines apart
extern std::int32_t delay_rings[16][DELAY_RING_SAMPLES];
extern int delay_ring_positions[16];

// Per input port: the view of its spectrum line in input_spectra.
extern Spectrum_Line spectrum_lines[9];

// Busy flags of the four workers: 1 from the hand-over of a block until the worker is done.
// The worker clears with release, the block cycle polls with acquire.
extern std::atomic<int> input_fft_busy_a;
extern std::atomic<int> input_fft_busy_b;
extern std::atomic<int> conv_busy_a;
extern std::atomic<int> conv_busy_b;

// The hand-over to the render thread (the queue with Output_Queue > 0, else the mailbox).
extern Output_Block_Queue output_block_queue;
extern Latest_Block_Mailbox output_block_mailbox;

// Block peaks of the capture cycle (input ports 1..8, frame slots 0..15).
extern float input_peaks[8];
extern float output_peaks[16];

// Low 32 bits of the counter at the end of the capture cycle's last block (for "D1=").
extern std::atomic<std::uint32_t> capture_block_end_count;

// Allocates (zero-filled) the dialog's buffers; the queue only when with_queue. 0 on
// success, else 1 (whatever was obtained is freed again).
int Allocate_Player_Engine_Buffers(bool with_queue);
void Free_Player_Engine_Buffers();

// Points spectrum_lines at input_spectra (storage order of the lines) and restarts them.
void Bind_Spectrum_Lines();

// Clears what a run of block size N uses, so nothing of an earlier run is heard: the
// spectra lines, output spectra, tails, delay rings, the queue, the frames and the
// captured block. Only the buffers that exist are touched. A stopped run's threads are
// joined first; while a run still plays nothing is cleared.
void Reset_Engine_State(int block_frames);
