#pragma once
// Gathers capture packets into whole blocks by the frame count each packet reports. A short
// packet leaves the block incomplete until the next one; a long one leaves its remainder
// for the next block; a packet flagged silent counts as zeros. Nothing is read past the
// frames a packet holds, and nothing is written past the storage.
#include <cstddef>
#include <cstdint>

class Capture_Assembler {
 public:
  void Bind(std::uint8_t* storage, std::size_t capacity_bytes, int frame_bytes);

  // Appends `frames` frames of `data` (zeros when `silent` or data is null). Returns the
  // frames that did not fit and were dropped.
  std::uint32_t Append(const std::uint8_t* data, std::uint32_t frames, bool silent);

  int Frames_Held() const { return held_; }
  const std::uint8_t* Data() const { return storage_; }
  // Drops the first `frames` frames (a block that was processed).
  void Consume(int frames);

 private:
  std::uint8_t* storage_ = nullptr;
  int capacity_frames_ = 0;
  int frame_bytes_ = 0;
  int held_ = 0;
};
