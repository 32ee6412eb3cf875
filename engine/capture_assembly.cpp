/*
 * Keeps the held frames packed at the front of storage the caller owns: Append writes behind them
 * and Consume moves the remainder back to the start.
 */
#include "engine/capture_assembly.h"

#include <cstring>

void Capture_Assembler::Bind(std::uint8_t* storage, std::size_t capacity_bytes, int frame_bytes) {
  storage_ = storage;
  frame_bytes_ = frame_bytes;
  // Rounds down to whole frames, so 100 bytes at 24 per frame hold 4; a frame size of 0 leaves no
  // room and Append drops everything.
  capacity_frames_ = frame_bytes > 0 ? static_cast<int>(capacity_bytes / frame_bytes) : 0;
  held_ = 0;
}

std::uint32_t Capture_Assembler::Append(const std::uint8_t* data, std::uint32_t frames, bool silent) {
  const auto room = static_cast<std::uint32_t>(capacity_frames_ - held_);
  const std::uint32_t take = frames < room ? frames : room;
  std::uint8_t* at = storage_ + static_cast<std::size_t>(held_) * frame_bytes_;
  const std::size_t bytes = static_cast<std::size_t>(take) * frame_bytes_;
  if (silent || data == nullptr) {
    std::memset(at, 0, bytes);
  } else {
    std::memcpy(at, data, bytes);
  }
  held_ += static_cast<int>(take);
  return frames - take;
}

void Capture_Assembler::Consume(int frames) {
  if (frames >= held_) {
    held_ = 0;
    return;
  }
  if (frames <= 0) return;
  // The ranges overlap when more frames stay than go, as with 1200 held and 512 consumed, so
  // memcpy would not do.
  std::memmove(storage_, storage_ + static_cast<std::size_t>(frames) * frame_bytes_,
               static_cast<std::size_t>(held_ - frames) * frame_bytes_);
  held_ -= frames;
}
