#include "players/record_save.h"

#include <cstdlib>
#include <cstring>

#include "engine/re_record.h"
#include "platform/modal_dialogs.h"
#include "records/frame_handles.h"
#include "records/message_boxes.h"
#include "records/safe_file_io.h"

namespace {

// The chunks live in one zeroed block: pages arrive only as the run fills them.
std::uint8_t* chunk_memory = nullptr;
int record_sample_rate = 48000;

void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// KSDATAFORMAT_SUBTYPE_PCM as it is stored.
constexpr std::uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                            0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

}  // namespace

std::array<std::uint8_t, RECORD_HEADER_BYTES> Record_Wav_Header(int sample_rate,
                                                                std::uint32_t data_bytes) {
  std::array<std::uint8_t, RECORD_HEADER_BYTES> h{};
  std::uint8_t* p = h.data();
  std::memcpy(p, "RIFF", 4);
  Put32(p + 4, 60u + data_bytes);
  std::memcpy(p + 8, "WAVEfmt ", 8);
  Put32(p + 16, 40);
  Put16(p + 20, 0xFFFE);
  Put16(p + 22, 2);
  Put32(p + 24, static_cast<std::uint32_t>(sample_rate));
  Put32(p + 28, static_cast<std::uint32_t>(sample_rate) * 8u);
  Put16(p + 32, 8);
  Put16(p + 34, 32);
  Put16(p + 36, 22);
  Put16(p + 38, 24);
  Put32(p + 40, 3);
  std::memcpy(p + 44, kPcmSubFormat, 16);
  std::memcpy(p + 60, "data", 4);
  Put32(p + 64, data_bytes);
  return h;
}

std::uint32_t Recorded_Bytes() {
  if (record_chunk_count <= 0) return 0;
  return static_cast<std::uint32_t>(record_chunk_count - 1) * RECORD_CHUNK_BYTES +
         static_cast<std::uint32_t>(record_last_chunk_bytes);
}

void Release_Recording_Table() {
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
  Release_Recording_Table();
}
