/*
 * Lists the chunks of a RIFF through a read callback, so bytes in memory and an open file share
 * one walk. The walk reads headers only and skips over bodies by their declared sizes.
 */
#include "platform/riff_chunks.h"

#include <algorithm>
#include <cstring>

// Ids have no terminator, so exactly four bytes are compared and `four` must supply them, as in
// "fmt " with its space.
bool Riff_Chunk::Is(const char* four) const { return std::memcmp(id, four, 4) == 0; }

bool Riff_Layout::Is_Form(const char* four) const {
  return is_riff && std::memcmp(form, four, 4) == 0;
}

const Riff_Chunk* Riff_Layout::Find(const char* four) const {
  for (const Riff_Chunk& c : chunks) {
    if (c.Is(four)) return &c;
  }
  return nullptr;
}

Riff_Layout Walk_Riff(const Riff_Read& read, std::uint64_t file_size) {
  Riff_Layout layout;
  std::uint8_t header[12];
  if (file_size < 12 || read(0, header, 12) != 12 || std::memcmp(header, "RIFF", 4) != 0) {
    return layout;
  }
  layout.is_riff = true;
  std::memcpy(layout.form, header + 8, 4);
  // The RIFF's own size bounds its chunks; a file cut short bounds them sooner.
  const std::uint64_t end = std::min<std::uint64_t>(file_size, 8 + std::uint64_t(Riff_U32(header + 4)));
  std::uint64_t pos = 12;
  while (pos < end && layout.chunks.size() < RIFF_MAX_CHUNKS) {
    std::uint8_t h[8];
    if (end - pos < 8 || read(pos, h, 8) != 8) {
      layout.truncated = true;
      break;
    }
    Riff_Chunk c;
    std::memcpy(c.id, h, 4);
    c.declared_size = Riff_U32(h + 4);
    c.body_offset = pos + 8;
    // The check above left at least 8 bytes, so this subtraction cannot wrap below zero.
    c.present_size = std::min<std::uint64_t>(c.declared_size, end - c.body_offset);
    layout.chunks.push_back(c);
    if (c.truncated()) {
      layout.truncated = true;
      break;
    }
    // An odd body has a pad byte: a body at 20 of size 5 puts the next header at 26.
    pos = c.body_offset + c.declared_size + (c.declared_size & 1u);
  }
  return layout;
}

Riff_Layout Walk_Riff_Bytes(const std::uint8_t* data, std::size_t size) {
  return Walk_Riff(
      [data, size](std::uint64_t offset, void* dst, std::size_t n) -> std::size_t {
        // Without this test the subtraction below would wrap for an offset past the end.
        if (offset >= size) return 0;
        const std::size_t take = std::min<std::uint64_t>(n, size - offset);
        std::memcpy(dst, data + offset, take);
        return take;
      },
      size);
}

Riff_Layout Walk_Riff_File(std::FILE* file, std::uint64_t file_size) {
  return Walk_Riff(
      [file](std::uint64_t offset, void* dst, std::size_t n) -> std::size_t {
        if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return 0;
        return std::fread(dst, 1, n, file);
      },
      file_size);
}
