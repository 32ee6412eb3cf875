#pragma once
// Hand-over of finished output blocks from the capture cycle to the render thread.
//
// Output_Block_Queue: a bounded single-producer single-consumer ring of whole blocks with
// atomic indices. The capture thread appends, the render thread takes; neither ever waits
// for the other, nothing is moved, and a full ring refuses the append (the run then ends)
// instead of writing past its storage.
//
// Latest_Block_Mailbox: the hand-over without a queue. Three block slots: the producer
// fills one that nobody reads and publishes it; the consumer takes the newest published
// block. So the render side always copies one whole finished block, never one being written.
#include <atomic>
#include <cstddef>
#include <cstdint>

class Output_Block_Queue {
 public:
  // Uses `storage` (capacity_bytes) for as many blocks of block_bytes as fit; empties it.
  void Bind(std::uint8_t* storage, std::size_t capacity_bytes, std::size_t block_bytes);

  // Producer. False when the ring is full (nothing written).
  bool Append(const void* block);
  // Consumer. False when the ring is empty (nothing copied).
  bool Take(void* block);

  // Blocks held now (either side may ask; a snapshot).
  int Blocks_Held() const;
  int Capacity_Blocks() const { return capacity_blocks_; }
  std::size_t Block_Bytes() const { return block_bytes_; }

 private:
  std::uint8_t* storage_ = nullptr;
  std::size_t block_bytes_ = 0;
  int capacity_blocks_ = 0;
  std::atomic<std::uint64_t> appended_{0};  // written by the producer only
  std::atomic<std::uint64_t> taken_{0};     // written by the consumer only
};

class Latest_Block_Mailbox {
 public:
  // Needs 3 * block_bytes of storage.
  void Bind(std::uint8_t* storage, std::size_t block_bytes);

  // Producer: copies `block` into a free slot and makes it the newest.
  void Publish(const void* block);
  // Consumer: copies the newest published block; false (nothing copied) before the first.
  bool Take_Latest(void* block);

 private:
  static constexpr int kFresh = 4;  // flag bit beside the slot index in middle_
  std::uint8_t* storage_ = nullptr;
  std::size_t block_bytes_ = 0;
  int back_ = 0;                    // producer's slot
  int front_ = 2;                   // consumer's slot
  std::atomic<int> middle_{1};      // last published slot, | kFresh when not yet taken
  std::atomic<bool> published_{false};
};
