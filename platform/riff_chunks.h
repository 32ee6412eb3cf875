#pragma once
// Walks the chunks of a RIFF file: the 12-byte "RIFF" header with its form type, then the
// chunks inside it one after another, each an id, a 32-bit little-endian size and a body
// padded to an even length. The walker only lists what is there; every caller applies its
// own acceptance rules (which chunks it needs, which formats it takes).
//
// A chunk whose body runs past the end of the file (or of the RIFF's own size) is listed
// with the bytes really present and marked truncated; the walk ends there.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct Riff_Chunk {
  char id[4] = {};
  std::uint64_t body_offset = 0;    // from the start of the file
  std::uint32_t declared_size = 0;  // as the chunk header gives it
  std::uint64_t present_size = 0;   // bytes of the body inside the file
  bool truncated() const { return present_size < declared_size; }
  bool Is(const char* four) const;
};

struct Riff_Layout {
  bool is_riff = false;  // "RIFF" header present and complete
  char form[4] = {};     // form type, "WAVE" for a wave file
  std::vector<Riff_Chunk> chunks;
  bool truncated = false;  // the last chunk's header or body runs past the end

  bool Is_Form(const char* four) const;
  // The first chunk with this id inside the RIFF, or null.
  const Riff_Chunk* Find(const char* four) const;
};

// Reads up to `n` bytes at `offset` into `dst`, returning how many it read.
using Riff_Read = std::function<std::size_t(std::uint64_t offset, void* dst, std::size_t n)>;

// The largest file a RIFF can be: its header and a 32-bit size of what follows it.
inline constexpr std::uint64_t RIFF_LARGEST_FILE = 8 + std::uint64_t{0xFFFFFFFF};

// At most this many chunks are listed; a real file has a handful.
inline constexpr std::size_t RIFF_MAX_CHUNKS = 4096;

Riff_Layout Walk_Riff(const Riff_Read& read, std::uint64_t file_size);
Riff_Layout Walk_Riff_Bytes(const std::uint8_t* data, std::size_t size);
// From an open file of known size; the file position is left undefined.
Riff_Layout Walk_Riff_File(std::FILE* file, std::uint64_t file_size);

inline std::uint16_t Riff_U16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
inline std::uint32_t Riff_U32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}
