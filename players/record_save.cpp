/*
 * Keeps a recording in memory during a run and writes it out as a WAV file afterwards.
 * Prepare_Recording_Table allocates every chunk in advance, and Save_Recording works out the
 * length from the chunk count and the fill of the last chunk, writes the file and frees the
 * memory. The pointers in record_chunks all lead into the single block chunk_memory, so chunks
 * must not be freed one by one.
 */
#include "players/record_save.h"

#include <cstdlib>
#include <cstring>

#include "engine/re_record.h"
#include "platform/modal_dialogs.h"
#include "platform/wav_header.h"
#include "records/frame_handles.h"
#include "records/message_boxes.h"
#include "records/safe_file_io.h"

// Write_Wav_Header fills an array of RECORD_HEADER_BYTES, so the two sizes have to match.
static_assert(RECORD_HEADER_BYTES == WAV_EXTENSIBLE_HEADER_BYTES);

namespace {

// The chunks live in one zeroed block: pages arrive only as the run fills them.
std::uint8_t* chunk_memory = nullptr;
int record_sample_rate = 48000;

}  // namespace

std::array<std::uint8_t, RECORD_HEADER_BYTES> Record_Wav_Header(int sample_rate,
                                                                std::uint32_t data_bytes) {
  Wav_Header_Format format;
  format.format_tag = WAV_FORMAT_EXTENSIBLE;
  format.channels = 2;
  format.samples_per_second = static_cast<std::uint32_t>(sample_rate);
  // Samples occupy 4 bytes although 24 bits are valid, which makes a stereo frame 8 bytes.
  format.bits_per_sample = 32;
  format.valid_bits = 24;
  format.channel_mask = 3;  // front left and right
  std::array<std::uint8_t, RECORD_HEADER_BYTES> h{};
  Write_Wav_Header(format, data_bytes, h.data());
  return h;
}

std::uint32_t Recorded_Bytes() {
  // Three chunks hold two full ones plus record_last_chunk_bytes. The empty case needs its own
  // exit because record_last_chunk_bytes starts as a full chunk, not as 0.
  if (record_chunk_count <= 0) return 0;
  return static_cast<std::uint32_t>(record_chunk_count - 1) * RECORD_CHUNK_BYTES +
         static_cast<std::uint32_t>(record_last_chunk_bytes);
}

void Release_Recording_Table() {
  // Freeing a null pointer does nothing and both pointers are cleared below, so this may be called
  // again or with nothing held.
  std::free(chunk_memory);
  std::free(record_chunks);
  chunk_memory = nullptr;
  record_chunks = nullptr;
  record_chunk_count = 0;
  record_chunk_capacity = 0;
  record_last_chunk_bytes = RECORD_CHUNK_BYTES;
}

bool Prepare_Recording_Table(int sample_rate) {
  Release_Recording_Table();
  auto* table = static_cast<std::uint8_t**>(std::calloc(RECORD_MAX_CHUNKS, sizeof(std::uint8_t*)));
  auto* memory = static_cast<std::uint8_t*>(
      std::calloc(static_cast<std::size_t>(RECORD_MAX_CHUNKS), RECORD_CHUNK_BYTES));
  // One allocation may have succeeded where the other failed, so both are freed. The globals are
  // still in their released state at this point.
  if (!table || !memory) {
    std::free(table);
    std::free(memory);
    Show_Warning(frame_window, "FATAL ERROR, Could Not Allocate WAV Memory");
    return false;
  }
  for (int i = 0; i < RECORD_MAX_CHUNKS; ++i)
    table[i] = memory + static_cast<std::size_t>(i) * RECORD_CHUNK_BYTES;
  chunk_memory = memory;
  record_chunks = table;
  record_chunk_count = 0;
  record_last_chunk_bytes = RECORD_CHUNK_BYTES;
  // A rate of 0 or less is replaced by 48000. The value is kept here because the header is written
  // only after the run.
  record_sample_rate = sample_rate > 0 ? sample_rate : 48000;
  record_chunk_capacity = RECORD_MAX_CHUNKS;
  return true;
}

std::string Write_Recording_File(const std::string& path) {
  Atomic_File_Writer file;
  if (file.Begin(path) != File_Result::ok) return With_Write_Failure_Reason("Failed to open file");
  const std::uint32_t bytes = Recorded_Bytes();
  const auto header = Record_Wav_Header(record_sample_rate, bytes);
  bool ok = file.Write(header.data(), header.size());
  std::uint32_t left = bytes;
  for (int i = 0; ok && i < record_chunk_count; ++i) {
    // With two and a half chunks recorded, the loop writes a full chunk, another full chunk and
    // then the remaining half, so the unused end of the last chunk stays out of the file.
    const std::size_t take = left < RECORD_CHUNK_BYTES ? left : RECORD_CHUNK_BYTES;
    ok = file.Write(record_chunks[i], take);
    left -= static_cast<std::uint32_t>(take);
  }
  if (file.Commit() != File_Result::ok) return With_Write_Failure_Reason("Failed to write file\n" + path);
  return "";
}

void Save_Recording() {
  if (!record_chunks) return;
  File_Dialog_Request request;
  request.owner = frame_window;
  request.filter = {{"Wave Files (*.wav)", "*.wav"}};
  request.default_extension = "wav";
  request.prompt_overwrite = true;
  const std::optional<std::string> path = Show_Save_File_Dialog(request);
  if (path) {
    const std::string failure = Write_Recording_File(*path);
    if (!failure.empty()) Show_Warning(frame_window, failure);
  }
  // After this record_chunks is null, so a second call returns at once and another recording needs
  // a new Prepare_Recording_Table.
  Release_Recording_Table();
}
