#pragma once
// "Re-Record": while the toolbox plays, the capture cycle mixes every finished block down to
// a stereo pair and keeps it in chunks that the toolbox writes to a WAV file after STOP.
// L = slots 0 + 1 + 14 + 15, R = slots 4 + 5 + 14 + 15 (sums saturated to 32 bits), stored
// as interleaved int32 pairs. The pairs stream through the chunks whatever the block size, so
// every chunk but the last is full and no block is written past a buffer.
#include <cstddef>
#include <cstdint>

inline constexpr int RECORD_MAX_CHUNKS = 15000;
inline constexpr int RECORD_CHUNK_BYTES = 8192;

// Whether to record is engine_controls.re_record (engine/engine_controls.h).
// The chunk table (record_chunk_capacity entries, every entry a zeroed chunk taken at Play
// on the UI thread) and how many chunks hold data; the toolbox frees them after saving.
extern std::uint8_t** record_chunks;
extern int record_chunk_count;
extern int record_chunk_capacity;
// Bytes used in the last chunk (RECORD_CHUNK_BYTES when it is full).
extern int record_last_chunk_bytes;

// Mixes N frames of S slots (slots at or beyond S count as 0) into N stereo int32 pairs and
// sets the Re-Record peaks: slots 0, 1, 4, 5, 14, 15 their own, 10 and 11 the mix; the
// other peaks 0. Only positive values count.
void Mix_Re_Record_Block(const std::int32_t* frames, int block_frames, int frame_slots,
                         std::int32_t* stereo, float peaks[16]);

// Appends `bytes` of mix to the chunks (RECORD_CHUNK_BYTES each), never allocating.
// Returns false when the table is full or has no chunk left: what did not fit is dropped
// and the chunks stored stay as they are.
bool Store_Re_Record_Bytes(const std::uint8_t* data, std::size_t bytes);
