/*
 * Checks a WAV file step by step and, for playing, copies its samples into memory. The header-only
 * read and the full load share one path: name, open, RIFF form, format chunk, then data chunk,
 * where the first failure ends the work. Failures come back as a code with a ready message box,
 * and showing it is left to the caller. Only a format that passed every check reaches the frame
 * arithmetic, which divides by its block size.
 */
#include "players/wav_song_reader.h"

#include <cctype>
#include <cstdio>
#include <new>

#include "platform/riff_chunks.h"
#include "platform/wav_header.h"
#include "records/engine_globals.h"
#include "records/record_file_dialog.h"
#include "records/safe_file_io.h"

namespace {

// The loader's format texts carry no icon; the name and open texts carry the warning.
constexpr std::uint32_t PLAIN_BOX = MB_OK;

Checked_Result Refuse(int code, std::string text, std::uint32_t style = PLAIN_BOX) {
  return Checked_Result{code, Box_Message{std::move(text), TQ_MESSAGE_CAPTION, style}};
}

// The pattern must hold exactly one %lld, matching the long long passed on. Text beyond 63
// characters is cut.
std::string Format(const char* pattern, long long value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

using File = Input_File;

// The format chunk read and judged; `fmt` holds its first 40 bytes (zero beyond its size).
Checked_Result Judge_Format(const std::uint8_t* fmt, std::uint32_t size, Wav_Song_Format* out) {
  // This tests the size the chunk declares, since the buffer is always 40 bytes long. The fields
  // read below end at byte 16.
  if (size < 16) return Refuse(WAV_BAD_FMT, "Error reading 'fmt' chunk");
  std::uint16_t tag = Riff_U16(fmt);
  const int channels = Riff_U16(fmt + 2);
  const std::uint32_t rate = Riff_U32(fmt + 4);
  const int block_align = Riff_U16(fmt + 12);
  const int bits = Riff_U16(fmt + 14);
  // An extensible header keeps its real format tag in the sub-format GUID at byte 24, so the whole
  // 40-byte form must be there before the tag is replaced.
  if (tag == WAV_FORMAT_EXTENSIBLE) {
    if (size < 40) return Refuse(WAV_BAD_FMT, "Error reading 'fmt' chunk");
    tag = Riff_U16(fmt + 24);  // first word of the sub-format GUID
  }
  // The limit comes before the cast: a rate of 4,294,967,295 would otherwise become -1 as an int.
  const int index = rate <= 96000 ? Sampling_Index_For_Rate(static_cast<int>(rate)) : -1;
  if (index < 0) return Refuse(WAV_BAD_RATE, Format("Sampling = %lld", rate));
  // 16-bit samples play as stereo frames only, so six 16-bit channels are refused too.
  if ((channels != 2 && channels != 6) || (channels == 6 && bits == 16)) {
    return Refuse(WAV_BAD_CHANNELS, Format("Channels = %lld", channels));
  }
  if (bits != 16 && bits != 24) return Refuse(WAV_BAD_BITS, Format("Bits Per Channel = %lld", bits));
  // Samples must be packed: 24-bit stereo needs 2 * 24 / 8 = 6 bytes a frame, so a file storing
  // them in 8 is refused. After this test block_align can only be 4, 6 or 18, never zero.
  if (tag != WAV_FORMAT_PCM || block_align != channels * bits / 8) {
    return Refuse(WAV_BAD_FMT, "Error reading 'fmt' chunk");
  }
  // The output is written only after the last check, so a refused format leaves it untouched.
  out->channels = channels;
  out->sample_rate = static_cast<int>(rate);
  out->bits_per_sample = bits;
  out->block_align = block_align;
  out->sampling_index = index;
  out->input_layout = channels == 6 ? 3 : 0;
  out->samples_24_bit = bits == 24;
  return {};
}

Checked_Result Open_And_Read_Header(const std::string& path, const std::string& open_failure_text,
                                    File* file, Wav_Song_Header* header) {
  // The name is judged first, so a file with another ending is never opened.
  if (!Has_Wav_Name(path)) {
    return Refuse(WAV_BAD_NAME, path + " file is not a WAV file", WARNING_BOX);
  }
  *header = Wav_Song_Header{};
  const File_Result opened = Open_Regular_File(path, RIFF_LARGEST_FILE, file, &header->file_size);
  if (opened == File_Result::too_large) return Refuse(WAV_OPEN_FAILED, Too_Large_Text(path), WARNING_BOX);
  if (opened != File_Result::ok) return Refuse(WAV_OPEN_FAILED, open_failure_text, WARNING_BOX);

  const Riff_Layout riff = Walk_Riff_File(file->get(), header->file_size);
  if (!riff.Is_Form("WAVE")) return Refuse(WAV_NOT_RIFF_WAVE, "Not a WAV-audio file");
  const Riff_Chunk* fmt = riff.Find("fmt ");
  if (!fmt) return Refuse(WAV_NO_FMT, "Unable to locate 'fmt' chunk");
  // A cut-off format chunk is refused, while a cut-off data chunk is accepted below with the bytes
  // it has.
  if (fmt->truncated()) return Refuse(WAV_BAD_FMT, "Error reading 'fmt' chunk");
  std::uint8_t bytes[40] = {};
  const std::size_t want = fmt->declared_size < sizeof bytes ? fmt->declared_size : sizeof bytes;
  if (fseeko(file->get(), static_cast<off_t>(fmt->body_offset), SEEK_SET) != 0 ||
      std::fread(bytes, 1, want, file->get()) != want) {
    return Refuse(WAV_BAD_FMT, "Error reading 'fmt' chunk");
  }
  Checked_Result judged = Judge_Format(bytes, fmt->declared_size, &header->format);
  if (!judged.ok()) return judged;

  const Riff_Chunk* data = riff.Find("data");
  if (!data) return Refuse(WAV_NO_DATA, "Unable to locate 'data' chunk");
  header->data_offset = data->body_offset;
  const auto align = static_cast<std::uint64_t>(header->format.block_align);
  // Counts the bytes present, not those declared, and drops a partial last frame: 1003 bytes with
  // 4-byte frames become 1000.
  header->data_bytes = data->present_size - data->present_size % align;
  return {};
}

}  // namespace

bool Has_Wav_Name(const std::string& path) {
  if (path.size() < 3) return false;
  // Only the last three letters count, in either case; no dot is required. The unsigned char casts
  // matter because std::tolower is undefined for negative values other than EOF.
  const char* tail = path.c_str() + path.size() - 3;
  return std::tolower(static_cast<unsigned char>(tail[0])) == 'w' &&
         std::tolower(static_cast<unsigned char>(tail[1])) == 'a' &&
         std::tolower(static_cast<unsigned char>(tail[2])) == 'v';
}

Checked_Result Read_Wav_Song_Header(const std::string& path, const std::string& open_failure_text,
                                    Wav_Song_Header* header) {
  File file;
  return Open_And_Read_Header(path, open_failure_text, &file, header);
}

Checked_Result Load_Wav_Song(const std::string& path, const std::string& open_failure_text,
                             Wav_Song* song) {
  *song = Wav_Song{};
  File file;
  Wav_Song_Header header;
  Checked_Result result = Open_And_Read_Header(path, open_failure_text, &file, &header);
  // The song was emptied on entry, so a failure leaves no earlier samples in it.
  if (!result.ok()) return result;
  const std::size_t size = static_cast<std::size_t>(header.data_bytes);
  // The non-throwing new turns a lack of memory into a message instead of an exception. The two
  // extra bytes hold the zeros written after the samples.
  std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[size + 2]);
  if (!data) return Refuse(WAV_NO_MEMORY, "Unable to Allocate 'data' chunk");
  std::size_t got = 0;
  if (fseeko(file.get(), static_cast<off_t>(header.data_offset), SEEK_SET) == 0) {
    got = std::fread(data.get(), 1, size, file.get());
  }
  // A short read is not an error: the song keeps the whole frames that arrived. With 6-byte
  // frames, 1000 bytes read become 996. A failed seek leaves 0 bytes and still returns success.
  got -= got % static_cast<std::size_t>(header.format.block_align);
  // The zeros follow the last kept frame, and as got never exceeds size, both fit in the
  // allocation.
  data[got] = 0;
  data[got + 1] = 0;
  song->data = std::move(data);
  song->size = got;
  song->format = header.format;
  return {};
}
