// The capture thread: the clock and scheduler of the block cycle.
#include <cstring>

#include "records/engine_globals.h"
#include "engine/block_geometry.h"
#include "engine/capture_assembly.h"
#include "engine/engine_buffers.h"
#include "engine/engine_controls.h"
#include "engine/engine_run_state.h"
#include "engine/input_conversion.h"
#include "engine/level_meters.h"
#include "engine/re_record.h"
#include "engine/stream_setup.h"
#include "engine/test_tone.h"

namespace {

// Returned on every path of the thread body; the reason a run ended travels through End_Engine_Run
// instead.
constexpr int kExitCode = 10;

// One block from the assembled frames to the hand-over. False when the run must end.
bool Run_Block(Engine_Run& run, const std::uint8_t* frames, std::int64_t block_index,
               std::uint32_t& previous_start) {
  const Engine_Start_Settings& s = run.settings;
  const Engine_Controls& controls = *run.controls;
  const int n = s.block_frames;
  // Taken before the conversion, so the PT figure below spans conversion, both stages, the
  // hand-over and the meters.
  const std::uint32_t t0 = static_cast<std::uint32_t>(Read_Performance_Counter());

  Capture_Conversion conversion;
  conversion.input_layout = s.input_layout;
  conversion.samples_24_bit = s.capture_24_bit;
  conversion.center_to_lr = controls.center_to_lr.load(std::memory_order_relaxed) != 0;
  float* const* blocks = run.inputs.input_blocks;
  Convert_Capture_Block(frames, n, n, conversion, blocks, input_peaks);

  // Works on the blocks just converted, so it has to come after the conversion and before stage 1
  // hands them to the workers.
  Apply_Bass_Sums(Block_Bass_Management(run), n, blocks);
  Draw_Input_Meters(input_peaks);

  // Stage 1, then stage 2, by the output layout.
  const bool two_inputs = s.output_layout != 0;
  // Layout 0 runs one worker per stage and layout 1 runs two in both; any other value runs two in
  // stage 1 but one in stage 2.
  const bool two_outputs = s.output_layout == 1;
  // A stage that did not finish (the run is ending) leaves a worker still writing: its
  // block is neither toned, queued nor metered, so nothing reads what is being written.
  if (!Run_Engine_Stage(run, &run.fft_a, two_inputs ? &run.fft_b : nullptr)) return false;
  if (!Run_Engine_Stage(run, &run.conv_a, two_outputs ? &run.conv_b : nullptr)) return false;

  const int tone_port = controls.tone_port.load(std::memory_order_relaxed);
  // The tone is written after stage 2 has filled the frames and before the hand-over, so it
  // reaches the card in this same block. Port 0 or a value out of range leaves the frames as they
  // are.
  if (tone_port >= 1 && tone_port <= TONE_PORT_ALL) {
    Write_Test_Tone_Block(output_frames, n, run.frame_slots, tone_port,
                          controls.tone_frequency.load(std::memory_order_relaxed), s.sample_rate,
                          controls.master_volume.load(std::memory_order_relaxed), tone_phase);
  }

  bool keep_going = true;
  // Without a queue the render thread may start on the very first block, so block 0 gives the
  // signal.
  if (s.queue_depth == 0) {
    output_block_mailbox.Publish(output_frames);
    if (block_index == 0) run.first_block_event.Signal();
  } else {
    // A full queue ends the run, yet this block is still recorded and metered below; only the
    // return value stops the loop.
    if (!output_block_queue.Append(output_frames)) {
      End_Engine_Run(run, Engine_End::Queue_Full, 0);
      keep_going = false;
    } else if (block_index == s.queue_depth + 1) {
      // The render thread takes nothing before this signal, so a cushion builds up first: with a
      // depth of 2 it comes at block index 3, when four blocks are queued.
      run.first_block_event.Signal();
    }
  }

  if (controls.re_record.load(std::memory_order_relaxed)) {
    // The mix also fills output_peaks, which is why the peaks are measured separately only when
    // nothing is being recorded.
    Mix_Re_Record_Block(output_frames, n, run.frame_slots, run.re_record_mix, output_peaks);
    const bool stored = Store_Re_Record_Bytes(reinterpret_cast<const std::uint8_t*>(run.re_record_mix),
                                              static_cast<std::size_t>(n) * 8);
    // A failed store only raises this flag; playing goes on.
    if (!stored) engine_status.record_full.store(1, std::memory_order_relaxed);
    engine_status.record_chunks.store(record_chunk_count, std::memory_order_relaxed);
  } else {
    Measure_Output_Peaks(output_frames, n, run.frame_slots, output_peaks);
  }
  Draw_Output_Meters(output_peaks);

  const std::uint32_t t1 = static_cast<std::uint32_t>(Read_Performance_Counter());
  // Pairs with the render thread's acquire load, which measures D1 from this moment.
  capture_block_end_count.store(t1, std::memory_order_release);
  const float pt = Counter_Difference_Ms(run, t1, t0);
  engine_status.pt_ms.store(pt, std::memory_order_relaxed);
  if (pt > engine_status.worst_pt_ms.load(std::memory_order_relaxed)) {
    engine_status.worst_pt_ms.store(pt, std::memory_order_relaxed);  // this thread alone writes it
  }
  // LT is the time from one block's start to the next, so the first block, having no predecessor,
  // reports 0.
  engine_status.lt_ms.store(block_index ? Counter_Difference_Ms(run, t0, previous_start) : 0.0f,
                            std::memory_order_relaxed);
  engine_status.frame.store(static_cast<int>(block_index), std::memory_order_relaxed);
  // Counted up with release after the figures above, so a reader that acquires the new count also
  // sees them.
  engine_status.updates.fetch_add(1, std::memory_order_release);
  previous_start = t0;
  run.capture_blocks.store(block_index + 1, std::memory_order_relaxed);
  engine_status.card.side[0].packets.store(static_cast<int>(block_index + 1), std::memory_order_relaxed);
  return keep_going;
}

}  // namespace

int Engine_Capture_Thread_Body(Engine_Run& run) {
  const Engine_Start_Settings& s = run.settings;
  const bool debug = s.debug_lines;
  const Audio_Format format = Capture_Stream_Format(s.input_layout, s.capture_24_bit, s.sample_rate);

  Note_Thread_Priority();
  Audio_Side_Status& side = engine_status.card.side[0];
  Audio_Side_Status* lines = debug ? &side : nullptr;
  Audio_Run_Stream cs;
  Audio_Result r = Set_Up_Engine_Stream(Audio_Direction::Capture, s.capture_id, format,
                                        s.block_frames, &run.audio.Packet_Event(Audio_Direction::Capture), lines, cs);
  if (Audio_Failed(r)) {
    End_Engine_Run(run, Engine_End::Capture_Error, 0);
    return kExitCode;
  }

  // Start hand-shake: tell the render side, then start before or after it is ready.
  run.audio.capture_ready.Signal();
  auto wait_render_ready = [&] {
    return run.audio.render_ready.Wait(HANDSHAKE_WAIT_MS) == Wait_Result::Signalled;
  };
  bool ready = true;
  // With capture_timing set, the card starts only once the render side is ready; otherwise it
  // starts at once and the wait follows.
  if (s.capture_timing) {
    ready = wait_render_ready();
    if (ready) r = Start_Engine_Stream(cs, lines);
  } else {
    r = Start_Engine_Stream(cs, lines);
    // After a failed start the wait is skipped and ready stays true, so the error is reported
    // rather than a timeout.
    if (Audio_Succeeded(r)) ready = wait_render_ready();
  }
  if (Audio_Failed(r)) {
    End_Engine_Run(run, Engine_End::Capture_Error, 0);
    return kExitCode;
  }
  if (!ready) {
    // A stop while we waited is no fault.
    End_Engine_Run(run, Run_Playing(run) ? Engine_End::Handshake_Timeout : Engine_End::Stopped, 0);
    cs.stream->Stop();
    return kExitCode;
  }

  Capture_Assembler assembler;
  // Packets and blocks need not match in size: with 480-frame packets and a 1024-frame block, the
  // third packet brings 1440 frames, one block runs and 416 wait for the next.
  assembler.Bind(capture_buffer, CAPTURE_BUFFER_BYTES, format.Block_Align());
  std::int64_t block_index = 0;
  std::uint32_t previous_start = 0;
  // Stays Stopped when the playing flag drops, a block ends the run or the block limit is reached;
  // only a timeout or a failed packet call changes it.
  Engine_End end = Engine_End::Stopped;

  while (Run_Playing(run)) {
    if (cs.stream->Wait_Packet(PACKET_WAIT_MS) != Wait_Result::Signalled) {
      // A wait that fails after the run was stopped is no timeout.
      if (Run_Playing(run)) end = Engine_End::Capture_Timeout;
      break;
    }
    if (!Run_Playing(run)) break;
    // Take every packet the card holds: one event may stand for several (a short packet
    // and its remainder, or a late wake-up).
    bool keep_going = true;
    while (keep_going) {
      std::uint8_t* data = nullptr;
      std::uint32_t frames = 0, flags = 0;
      r = Note_Packet_Result(cs, side, cs.stream->Get_Capture_Buffer(&data, &frames, &flags));
      if (Audio_Failed(r)) {
        end = Engine_End::Capture_Error;
        break;
      }
      // An empty buffer is a success code, so it passes the failure test above and needs its own
      // exit back to the wait.
      if (r == AUDCLNT_S_BUFFER_EMPTY) break;
      // The frames must be taken over before the release below, after which the packet's memory
      // belongs to the device again.
      assembler.Append(data, frames, (flags & AUDCLNT_BUFFERFLAGS_SILENT) != 0);
      r = cs.stream->Release_Capture_Buffer(frames);
      if (Audio_Failed(r)) {
        end = Engine_End::Capture_Error;
        break;
      }
      while (keep_going && assembler.Frames_Held() >= s.block_frames) {
        keep_going = Run_Block(run, assembler.Data(), block_index, previous_start);
        // Consumed only after the block has run, because Run_Block reads the frames in place.
        assembler.Consume(s.block_frames);
        if (++block_index >= ENGINE_BLOCK_LIMIT) keep_going = false;
      }
      if (frames == 0) break;
    }
    // The breaks above leave only the packet loop, so the end of the run is tested again here.
    if (!keep_going || end == Engine_End::Capture_Error) break;
  }

  Publish_Stream_Counters(side, cs.stream->Counters());
  // A failed packet call ends without stopping the stream, as the device may be gone.
  if (end != Engine_End::Capture_Error) cs.stream->Stop();
  End_Engine_Run(run, end, 0);
  return kExitCode;
}
