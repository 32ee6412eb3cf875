// The render thread: hands the card one finished block per packet.
#include <cstring>

#include "records/engine_globals.h"
#include "engine/engine_buffers.h"
#include "engine/engine_controls.h"
#include "engine/engine_run_state.h"
#include "engine/stream_setup.h"

namespace {

constexpr int kExitCode = 20;
constexpr int kNoPartnerExitCode = 1;

}  // namespace

int Engine_Render_Thread_Body(Engine_Run& run) {
  const Engine_Start_Settings& s = run.settings;
  const bool debug = s.debug_lines;

  if (run.audio.capture_ready.Wait(HANDSHAKE_WAIT_MS) != Wait_Result::Signalled) {
    End_Engine_Run(run, Run_Playing(run) ? Engine_End::Handshake_Timeout : Engine_End::Stopped, 1);
    return kNoPartnerExitCode;
  }
  if (!Run_Playing(run)) return kNoPartnerExitCode;

  const Audio_Format format = Render_Stream_Format(s.output_layout, s.sample_rate);
  Note_Thread_Priority();
  Audio_Side_Status& side = engine_status.card.side[1];
  Audio_Side_Status* lines = debug ? &side : nullptr;
  Audio_Run_Stream rs;
  Audio_Result r = Set_Up_Engine_Stream(Audio_Direction::Render, s.render_id, format,
                                        s.block_frames, &run.audio.Packet_Event(Audio_Direction::Render), lines, rs);
  // Every packet carries one whole block: a card buffer of another size is refused here
  // rather than written past its end or left part-filled.
  if (Audio_Succeeded(r) && rs.buffer_frames != static_cast<std::uint32_t>(s.block_frames)) {
    r = AUDCLNT_E_BUFFER_SIZE_ERROR;
  }
  if (Audio_Failed(r)) {
    End_Engine_Run(run, Engine_End::Render_Error, 1);
    return kExitCode;
  }

  run.audio.render_ready.Signal();
  auto wait_first_block = [&] {
    return run.first_block_event.Wait(HANDSHAKE_WAIT_MS) == Wait_Result::Signalled;
  };
  bool ready = true;
  if (s.render_timing) {
    ready = wait_first_block();
    if (ready) r = Start_Engine_Stream(rs, lines);
  } else {
    r = Start_Engine_Stream(rs, lines);
    if (Audio_Succeeded(r)) ready = wait_first_block();
  }
  if (Audio_Failed(r)) {
    End_Engine_Run(run, Engine_End::Render_Error, 1);
    return kExitCode;
  }
  if (!ready || !Run_Playing(run)) {
    rs.stream->Stop();
    End_Engine_Run(run, Run_Playing(run) ? Engine_End::Handshake_Timeout : Engine_End::Stopped, 1);
    return kExitCode;
  }

  // Periods the card played while we waited for the first block left their signal behind;
  // the first packet below answers the start, later ones each answer one period.
  run.audio.Packet_Event(Audio_Direction::Render).Reset();
  const std::size_t block_bytes = static_cast<std::size_t>(run.block_bytes);
  int d1_slot = 0;
  bool failed = false;
  for (std::int64_t packet = 0; packet < ENGINE_BLOCK_LIMIT; ++packet) {
    if (packet > 0) {
      if (!Run_Playing(run)) break;
      if (rs.stream->Wait_Packet(PACKET_WAIT_MS) != Wait_Result::Signalled) {
        if (Run_Playing(run)) End_Engine_Run(run, Engine_End::Render_Timeout, 1);
        break;
      }
      if (!Run_Playing(run)) break;
    }

    const std::uint32_t now = static_cast<std::uint32_t>(Read_Performance_Counter());
    engine_status.d1_ms.store(
        Counter_Difference_Ms(run, now, capture_block_end_count.load(std::memory_order_acquire)),
        std::memory_order_relaxed);
    engine_status.d1_slot.store(d1_slot, std::memory_order_relaxed);
    d1_slot ^= 1;

    std::uint8_t* data = nullptr;
    r = Note_Packet_Result(rs, side, rs.stream->Get_Render_Buffer(rs.buffer_frames, &data));
    // The card has no room for a whole block yet (woken early): nothing is written, the
    // block waits for the next packet.
    if (r == AUDCLNT_E_BUFFER_TOO_LARGE) continue;
    if (Audio_Failed(r) || data == nullptr) {
      failed = true;
      break;
    }
    std::uint32_t flags = 0;
    int held = 0;
    if (s.queue_depth == 0) {
      if (!output_block_mailbox.Take_Latest(data)) {
        std::memset(data, 0, block_bytes);
        flags = AUDCLNT_BUFFERFLAGS_SILENT;
      }
    } else {
      held = output_block_queue.Blocks_Held();
      if (!output_block_queue.Take(data)) {
        // The block due now was never made: play silence, not stale data, and end the run.
        std::memset(data, 0, block_bytes);
        rs.stream->Release_Render_Buffer(rs.buffer_frames, AUDCLNT_BUFFERFLAGS_SILENT);
        End_Engine_Run(run, Engine_End::Queue_Underrun, 1);
        return kExitCode;
      }
    }
    r = Note_Packet_Result(rs, side, rs.stream->Release_Render_Buffer(rs.buffer_frames, flags));
    if (Audio_Failed(r)) {
      failed = true;
      break;
    }
    engine_status.buffers.store(held, std::memory_order_relaxed);
    engine_status.updates.fetch_add(1, std::memory_order_release);
    run.render_packets.store(packet + 1, std::memory_order_relaxed);
    side.packets.store(static_cast<int>(packet + 1), std::memory_order_relaxed);
  }

  Publish_Stream_Counters(side, rs.stream->Counters());
  if (failed) {
    // The render side alone does not end the run; the title says what happened.
    engine_status.render_title.store(static_cast<int>(Engine_End::Render_Error));
    return kExitCode;
  }
  rs.stream->Stop();
  return kExitCode;
}
