/*
 * Mixes blocks of multi-slot frames down to stereo with peaks for metering, and packs a byte
 * stream into preallocated chunks. The chunk count and the fill of the last chunk are plain
 * globals carrying the write position from call to call, so storing needs a single thread at a
 * time.
 */
#include "engine/re_record.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

std::uint8_t** record_chunks = nullptr;
int record_chunk_count = 0;
int record_chunk_capacity = 0;
int record_last_chunk_bytes = RECORD_CHUNK_BYTES;

namespace {

// Four full-scale slots overflow 32 bits: the mix clips at full scale instead of wrapping
// round to the opposite sign.
inline std::int32_t Saturating_Sum(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  // Widening the first operand makes the whole sum 64-bit: 2,000,000,000 + 1,000,000,000 gives
  // 3,000,000,000, which is then limited to 2,147,483,647.
  const std::int64_t s = static_cast<std::int64_t>(a) + b + c + d;
  if (s > INT32_MAX) return INT32_MAX;
  if (s < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(s);
}

inline void Peak(float& peak, std::int32_t v) {
  const float f = static_cast<float>(v);
  if (f > peak) peak = f;
}

}  // namespace

void Mix_Re_Record_Block(const std::int32_t* frames, int n, int slots, std::int32_t* stereo,
                         float peaks[16]) {
  for (int k = 0; k < 16; ++k) peaks[k] = 0.0f;
  for (int f = 0; f < n; ++f) {
    const std::int32_t* frame = frames + static_cast<std::size_t>(f) * slots;
    // With 8 slots per frame, slots 14 and 15 read as 0 here instead of reaching into the next
    // frame.
    auto slot = [&](int k) { return k < slots ? frame[k] : 0; };
    for (int k : {0, 1, 4, 5, 14, 15}) Peak(peaks[k], slot(k));
    const std::int32_t l = Saturating_Sum(slot(0), slot(1), slot(14), slot(15));
    const std::int32_t r = Saturating_Sum(slot(4), slot(5), slot(14), slot(15));
    Peak(peaks[10], l);
    Peak(peaks[11], r);
    stereo[2 * f] = l;
    stereo[2 * f + 1] = r;
  }
}

bool Store_Re_Record_Bytes(const std::uint8_t* data, std::size_t bytes) {
  while (bytes > 0) {
    if (record_chunk_count == 0 || record_last_chunk_bytes == RECORD_CHUNK_BYTES) {
      // The chunks were all taken at Play on the UI thread: nothing is allocated here.
      if (!record_chunks || record_chunk_count >= record_chunk_capacity) return false;
      if (!record_chunks[record_chunk_count]) return false;
      // Counted only after the table and pointer checks, so a refusal leaves the position valid;
      // bytes copied by earlier passes of the loop stay stored.
      ++record_chunk_count;
      record_last_chunk_bytes = 0;
    }
    std::uint8_t* chunk = record_chunks[record_chunk_count - 1];
    const std::size_t room = RECORD_CHUNK_BYTES - static_cast<std::size_t>(record_last_chunk_bytes);
    // From an empty table, 10,000 bytes fill one chunk with 8192 and put 1808 into the second.
    const std::size_t take = bytes < room ? bytes : room;
    std::memcpy(chunk + record_last_chunk_bytes, data, take);
    record_last_chunk_bytes += static_cast<int>(take);
    data += take;
    bytes -= take;
  }
  return true;
}
