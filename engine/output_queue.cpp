/*
 * Passes fixed-size blocks from one thread to another without locks. In the queue each side
 * advances only its own counter, and the release store of that counter hands the copied bytes, or
 * the freed slot, to the other side. The mailbox instead swaps slot indices, so older blocks are
 * overwritten. Bind resets with relaxed stores and so must finish before either thread uses the
 * object.
 */
#include "engine/output_queue.h"

#include <cstring>

void Output_Block_Queue::Bind(std::uint8_t* storage, std::size_t capacity_bytes,
                              std::size_t block_bytes) {
  storage_ = storage;
  block_bytes_ = block_bytes;
  capacity_blocks_ = block_bytes ? static_cast<int>(capacity_bytes / block_bytes) : 0;
  appended_.store(0, std::memory_order_relaxed);
  taken_.store(0, std::memory_order_relaxed);
}

bool Output_Block_Queue::Append(const void* block) {
  const std::uint64_t a = appended_.load(std::memory_order_relaxed);
  const std::uint64_t t = taken_.load(std::memory_order_acquire);
  // The counters only grow: with capacity 3, 7 appended and 5 taken, 2 blocks are held and the
  // next goes to slot 7 % 3 = 1. Capacity 0 is refused before that modulo could divide by zero.
  if (capacity_blocks_ == 0 || a - t >= static_cast<std::uint64_t>(capacity_blocks_)) return false;
  std::memcpy(storage_ + (a % capacity_blocks_) * block_bytes_, block, block_bytes_);
  appended_.store(a + 1, std::memory_order_release);
  return true;
}

bool Output_Block_Queue::Take(void* block) {
  const std::uint64_t t = taken_.load(std::memory_order_relaxed);
  const std::uint64_t a = appended_.load(std::memory_order_acquire);
  if (a == t) return false;
  std::memcpy(block, storage_ + (t % capacity_blocks_) * block_bytes_, block_bytes_);
  taken_.store(t + 1, std::memory_order_release);
  return true;
}

int Output_Block_Queue::Blocks_Held() const {
  // Reading taken_ first means the later appended_ cannot lie behind it; blocks taken in between
  // only make the count too high.
  const std::uint64_t t = taken_.load(std::memory_order_acquire);
  const std::uint64_t a = appended_.load(std::memory_order_acquire);
  return a > t ? static_cast<int>(a - t) : 0;
}

void Latest_Block_Mailbox::Bind(std::uint8_t* storage, std::size_t block_bytes) {
  storage_ = storage;
  block_bytes_ = block_bytes;
  back_ = 0;
  front_ = 2;
  middle_.store(1, std::memory_order_relaxed);
  published_.store(false, std::memory_order_relaxed);
}

void Latest_Block_Mailbox::Publish(const void* block) {
  std::memcpy(storage_ + back_ * block_bytes_, block, block_bytes_);
  // Swap the filled slot into the middle; the slot that comes back is free to refill.
  const int previous = middle_.exchange(back_ | kFresh, std::memory_order_acq_rel);
  back_ = previous & ~kFresh;
  published_.store(true, std::memory_order_release);
}

bool Latest_Block_Mailbox::Take_Latest(void* block) {
  if (!published_.load(std::memory_order_acquire)) return false;
  // Without the flag front_ already holds the newest block, which is copied again. After Bind and
  // one Publish, middle_ is 0 | 4; the exchange leaves 2 there and makes front_ 0.
  if (middle_.load(std::memory_order_acquire) & kFresh) {
    const int previous = middle_.exchange(front_, std::memory_order_acq_rel);
    front_ = previous & ~kFresh;
  }
  std::memcpy(block, storage_ + front_ * block_bytes_, block_bytes_);
  return true;
}
