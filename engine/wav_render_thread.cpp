// The WAV player's render thread: the clock and scheduler of the block cycle when songs
// play. Each block is cut from the song in memory, converted, taken through the workers
// and written to the card at its next period. It publishes only into atomics (the run's
// owner posts the end message once it returns); it never touches a window and never
// allocates.
#include <cstring>

#include "records/engine_globals.h"
#include "engine/block_geometry.h"
#include "engine/engine_buffers.h"
#include "engine/engine_controls.h"
#include "engine/engine_run_state.h"
#include "engine/input_conversion.h"
#include "engine/level_meters.h"
#include "engine/stream_setup.h"
#include "engine/wav_block_conversion.h"
#include "engine/wav_run.h"

namespace {

constexpr int kExitCode = 20;

// Writes one block of output frames into the card's buffer.
Audio_Result Hand_Over(Audio_Run_Stream& rs, const void* frames, std::size_t bytes) {
  std::uint8_t* data = nullptr;
  Audio_Side_Status& side = engine_status.card.side[1];
  Audio_Result r = Note_Packet_Result(rs, side, rs.stream->Get_Render_Buffer(rs.buffer_frames, &data));
  if (Audio_Failed(r) || data == nullptr) return Audio_Failed(r) ? r : E_POINTER;
  std::memcpy(data, frames, bytes);
  return Note_Packet_Result(rs, side, rs.stream->Release_Render_Buffer(rs.buffer_frames, 0));
}

// Converts the block at `position`, forms the bass sums, runs both stages. False when a
// stage did not finish (the run is ending).
bool Process_Block(Engine_Run& run, std::size_t position) {
  const Engine_Start_Settings& s = run.settings;
  const Wav_Song_View& song = run.wav.song;
  const int n = s.block_frames;
  const Wav_Block_Format format{song.samples_24_bit, song.input_layout};
  float* const* blocks = run.inputs.input_blocks;
  Convert_Wav_Block(song.data + position, song.size - position, n, format, blocks, input_peaks);
  Draw_Input_Meters(input_peaks);

  Apply_Bass_Sums(Block_Bass_Management(run), n, blocks);

  // Stage 1 by the song's channels (stage-1 B serves ports 4, 6, 7, 8), stage 2 by the
  // output layout ("8 + SPDIF" is served by convolution A alone).
  const bool six = song.input_layout == 3;
  if (!Run_Engine_Stage(run, &run.fft_a, six ? &run.fft_b : nullptr)) return false;
  if (!Run_Engine_Stage(run, &run.conv_a, s.output_layout == 1 ? &run.conv_b : nullptr)) return false;
  Measure_Output_Peaks(output_frames, n, run.frame_slots, output_peaks);
  Draw_Output_Meters(output_peaks);
  return true;
}

// Waits for the card's next period signal and hands it `frames`. Running when handed over;
// `now` is the time of the signal.
Wav_Run_End Hand_Over_At_Signal(const Engine_Run& run, Audio_Run_Stream& rs, const void* frames,
                                std::size_t bytes, std::uint32_t& now) {
  for (;;) {
    if (rs.stream->Wait_Packet(PACKET_WAIT_MS) != Wait_Result::Signalled) {
      return Run_Playing(run) ? Wav_Run_End::Device_Timeout : Wav_Run_End::Stopped;
    }
    if (!Run_Playing(run)) return Wav_Run_End::Stopped;
    now = static_cast<std::uint32_t>(Read_Performance_Counter());
    const Audio_Result r = Hand_Over(rs, frames, bytes);
    // The card has no room for a whole block yet (the signal came early): the block
    // waits for the next one.
    if (r == AUDCLNT_E_BUFFER_TOO_LARGE) continue;
    if (Audio_Failed(r)) return Wav_Run_End::Device_Error;
    return Wav_Run_End::Running;
  }
}

// After the song's last block the card still holds it and the block before: a block of
// silence keeps the card fed while they play, and the stream stops once the last one has.
Wav_Run_End Play_Out(Engine_Run& run, Audio_Run_Stream& rs) {
  const std::size_t block_bytes = static_cast<std::size_t>(run.block_bytes);
  std::memset(output_frames, 0, block_bytes);
  std::uint32_t now = 0;
  Wav_Run_End end = Hand_Over_At_Signal(run, rs, output_frames, block_bytes, now);
  if (end != Wav_Run_End::Running) return end;
  if (rs.stream->Wait_Packet(PACKET_WAIT_MS) != Wait_Result::Signalled) {
    return Run_Playing(run) ? Wav_Run_End::Device_Timeout : Wav_Run_End::Stopped;
  }
  return Run_Playing(run) ? Wav_Run_End::Song_End : Wav_Run_End::Stopped;
}

// Plays the song block by block. The stream starts only once the first block is in the
// card behind the block of silence, so from then on the card always holds the block after
// the one it plays: a wake-up late by less than a period costs nothing.
Wav_Run_End Stream_Song(Engine_Run& run, Audio_Run_Stream& rs) {
  const Engine_Start_Settings& s = run.settings;
  const Wav_Song_View& song = run.wav.song;
  const int n = s.block_frames;
  const std::size_t block_bytes = static_cast<std::size_t>(run.block_bytes);
  const std::size_t song_block =
      static_cast<std::size_t>(n) * Wav_Frame_Bytes({song.samples_24_bit, song.input_layout});
  std::size_t position = 0;
  std::uint32_t previous_event = static_cast<std::uint32_t>(Read_Performance_Counter());
  int lt_slot = 0;

  for (std::int64_t block = 0;; ++block) {
    if (!Run_Playing(run)) return Wav_Run_End::Stopped;
    if (position >= song.size) return block == 0 ? Wav_Run_End::Song_End : Play_Out(run, rs);
    if (new_song_request.load(std::memory_order_acquire) == 1) return Wav_Run_End::Song_Picked;
    if (block >= ENGINE_BLOCK_LIMIT) return Wav_Run_End::Block_Limit;

    const std::size_t take = song.size - position < song_block ? song.size - position : song_block;
    if (!Process_Block(run, position)) {
      return Run_Playing(run) ? Wav_Run_End::Worker_Failed : Wav_Run_End::Stopped;
    }
    position += take;
    wav_run_status.played_tenths.store(static_cast<int>(position * 1000 / song.size),
                                       std::memory_order_relaxed);
    wav_run_status.frame.store(static_cast<int>(block), std::memory_order_relaxed);
    const std::uint32_t done = static_cast<std::uint32_t>(Read_Performance_Counter());
    wav_run_status.pt_ms.store(Counter_Difference_Ms(run, done, previous_event), std::memory_order_relaxed);
    wav_run_status.updates.fetch_add(1, std::memory_order_release);

    std::uint32_t now = 0;
    if (block == 0) {
      now = done;
      if (Audio_Failed(Hand_Over(rs, output_frames, block_bytes))) return Wav_Run_End::Device_Error;
      if (Audio_Failed(Start_Engine_Stream(rs, s.debug_lines ? &engine_status.card.side[1] : nullptr))) return Wav_Run_End::Setup_Failed;
    } else {
      const Wav_Run_End end = Hand_Over_At_Signal(run, rs, output_frames, block_bytes, now);
      if (end != Wav_Run_End::Running) return end;
    }
    wav_run_status.lt_ms.store(Counter_Difference_Ms(run, now, previous_event), std::memory_order_relaxed);
    wav_run_status.lt_slot.store(lt_slot, std::memory_order_relaxed);
    lt_slot ^= 1;
    previous_event = now;
    run.render_packets.store(block + 1, std::memory_order_relaxed);
    engine_status.card.side[1].packets.store(static_cast<int>(block + 1), std::memory_order_relaxed);
  }
}

}  // namespace

int Wav_Render_Thread_Body(Engine_Run& run) {
  const Engine_Start_Settings& s = run.settings;
  const Audio_Format format = Render_Stream_Format(s.output_layout, s.sample_rate);
  Note_Thread_Priority();
  Audio_Side_Status& side = engine_status.card.side[1];
  Audio_Run_Stream rs;
  Audio_Result r = Set_Up_Engine_Stream(Audio_Direction::Render, s.render_id, format, s.block_frames,
                                        &run.audio.Packet_Event(Audio_Direction::Render), s.debug_lines ? &side : nullptr, rs);
  // Every period carries one whole block: a card buffer of another size is refused.
  if (Audio_Succeeded(r) && rs.buffer_frames != static_cast<std::uint32_t>(s.block_frames)) {
    r = AUDCLNT_E_BUFFER_SIZE_ERROR;
  }
  Wav_Run_End end = Wav_Run_End::Setup_Failed;
  if (Audio_Succeeded(r)) {
    // One block of silence ahead of the first period; the song starts the stream.
    std::memset(output_frames, 0, static_cast<std::size_t>(run.block_bytes));
    r = Hand_Over(rs, output_frames, static_cast<std::size_t>(run.block_bytes));
    if (Audio_Succeeded(r)) {
      end = Stream_Song(run, rs);
      if (end != Wav_Run_End::Device_Error) rs.stream->Stop();
    }
  }
  if (rs.stream) Publish_Stream_Counters(side, rs.stream->Counters());
  rs.stream.reset();

  wav_run_status.end.store(static_cast<int>(end), std::memory_order_release);
  wav_run_status.updates.fetch_add(1, std::memory_order_release);
  if (end == Wav_Run_End::Setup_Failed || end == Wav_Run_End::Worker_Failed) {
    // A card that cannot be opened fails every song alike: playback ends here.
    End_Engine_Run(run, end == Wav_Run_End::Setup_Failed ? Engine_End::Render_Error : Engine_End::Worker_Failed, 1);
  } else {
    if (end == Wav_Run_End::Stopped || end == Wav_Run_End::Block_Limit) {
      engine_status.end.store(static_cast<int>(Engine_End::Stopped));
    }
    End_Wav_Run(run);
  }
  return kExitCode;
}
