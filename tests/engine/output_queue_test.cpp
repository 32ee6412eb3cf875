/*
 * Exercises two ways of handing fixed-size byte blocks from one thread to another, both working in
 * storage the caller binds. The queue delivers each block once, in order, and refuses an append
 * when full; the mailbox keeps only the newest block and may skip or repeat. Each is checked first
 * on one thread for its exact results, then with a producer and a consumer running together.
 */
#include "engine/output_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Fills the whole block with the low byte of value, so 300 becomes 44. Uniform bytes let a reader
// recognise a block that mixes two writes.
std::vector<std::uint8_t> Block(int value, std::size_t bytes) {
  return std::vector<std::uint8_t>(bytes, static_cast<std::uint8_t>(value));
}

TEST(OutputBlockQueue, KeepsOrderRefusesWhenFullAndWhenEmpty) {
  for (int capacity : {1, 2, 6, 42}) {
    const std::size_t bytes = 64;
    std::vector<std::uint8_t> storage(capacity * bytes + 10);  // a partial block is unused
    Output_Block_Queue q;
    q.Bind(storage.data(), storage.size(), bytes);
    ASSERT_EQ(q.Capacity_Blocks(), capacity);
    std::vector<std::uint8_t> out(bytes);
    EXPECT_FALSE(q.Take(out.data()));
    // Wrap around several times with the ring kept between empty and full.
    int next_in = 0, next_out = 0;
    for (int round = 0; round < 5; ++round) {
      while (q.Blocks_Held() < capacity) ASSERT_TRUE(q.Append(Block(next_in++, bytes).data()));
      // A refused append must leave the held blocks alone: the drain below expects the oldest
      // value next, not 99.
      EXPECT_FALSE(q.Append(Block(99, bytes).data())) << capacity;
      while (q.Blocks_Held() > 0) {
        ASSERT_TRUE(q.Take(out.data()));
        ASSERT_EQ(out[0], static_cast<std::uint8_t>(next_out));
        ASSERT_EQ(out[bytes - 1], static_cast<std::uint8_t>(next_out));
        ++next_out;
      }
      EXPECT_FALSE(q.Take(out.data()));
    }
  }
}

// Producer and consumer on their own threads: every block arrives whole and in order.
TEST(OutputBlockQueue, ConcurrentProducerAndConsumerSeeWholeBlocks) {
  const std::size_t bytes = 256;
  std::vector<std::uint8_t> storage(4 * bytes);
  Output_Block_Queue q;
  q.Bind(storage.data(), storage.size(), bytes);
  // Far more blocks than the four the storage holds, so both sides keep meeting a full or empty
  // queue and every place is reused many times.
  const int total = 20000;
  std::atomic<bool> torn{false};
  std::thread consumer([&] {
    std::vector<std::uint8_t> out(bytes);
    // The index moves on only after a successful take, so an empty queue means a retry and never a
    // skipped number.
    for (int i = 0; i < total;) {
      if (!q.Take(out.data())) {
        std::this_thread::yield();
        continue;
      }
      // The expected byte comes from the index, so a lost or repeated block is caught here as well
      // as a torn one.
      for (std::size_t k = 0; k < bytes; ++k)
        if (out[k] != static_cast<std::uint8_t>(i)) torn = true;
      ++i;
    }
  });
  for (int i = 0; i < total;) {
    if (q.Append(Block(i, bytes).data())) {
      ++i;
    } else {
      std::this_thread::yield();
    }
  }
  // Nothing may return from the test before this join, which is why the loops use no ASSERT:
  // destroying a joinable std::thread ends the program.
  consumer.join();
  EXPECT_FALSE(torn.load());
}

TEST(LatestBlockMailbox, GivesTheNewestWholeBlock) {
  const std::size_t bytes = 32;
  std::vector<std::uint8_t> storage(3 * bytes);
  Latest_Block_Mailbox m;
  m.Bind(storage.data(), bytes);
  // The filler 0xEE equals none of the published values, so a take that reported success without
  // copying would fail the checks.
  std::vector<std::uint8_t> out(bytes, 0xEE);
  EXPECT_FALSE(m.Take_Latest(out.data()));
  m.Publish(Block(1, bytes).data());
  m.Publish(Block(2, bytes).data());
  ASSERT_TRUE(m.Take_Latest(out.data()));
  EXPECT_EQ(out[0], 2);
  ASSERT_TRUE(m.Take_Latest(out.data()));  // nothing new: the same block again
  EXPECT_EQ(out[0], 2);
  m.Publish(Block(3, bytes).data());
  ASSERT_TRUE(m.Take_Latest(out.data()));
  EXPECT_EQ(out[bytes - 1], 3);
}

TEST(LatestBlockMailbox, ConcurrentPublishNeverTearsABlock) {
  const std::size_t bytes = 512;
  std::vector<std::uint8_t> storage(3 * bytes);
  Latest_Block_Mailbox m;
  m.Bind(storage.data(), bytes);
  std::atomic<bool> done{false}, torn{false};
  std::thread consumer([&] {
    std::vector<std::uint8_t> out(bytes);
    while (!done.load()) {
      if (!m.Take_Latest(out.data())) continue;
      // Bytes are compared with the block's own first byte, not with a counter, because the
      // consumer may miss blocks or see one twice. Successive blocks differ in value, so a mix of
      // two neighbours shows.
      for (std::size_t k = 1; k < bytes; ++k)
        if (out[k] != out[0]) torn = true;
    }
  });
  for (int i = 0; i < 20000; ++i) m.Publish(Block(i & 0xFF, bytes).data());
  // Has to come before the join, since the consumer loops until it sees this flag.
  done = true;
  consumer.join();
  EXPECT_FALSE(torn.load());
}

}  // namespace
