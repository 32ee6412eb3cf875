#pragma once
// Mapping the test card's state file (test_card_shared.h), for the card and for tests.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

#include "test_card_shared.h"

// A fresh record: everything zero, every fault off.
inline void Test_Card_Init_State(Test_Card_Shared* s, std::int64_t ring_frames) {
  s->ring_frames.store(ring_frames);
  Test_Card_Control& c = s->control;
  for (Test_Card_Word* w : {&c.late_at, &c.xrun_at, &c.suspend_at, &c.gone_at, &c.pollerr_at,
                            &c.refuse_format}) {
    w->store(-1);
  }
  c.gone_error.store(ENODEV);
  s->magic.store(std::int64_t(TEST_CARD_MAGIC), std::memory_order_release);
}

// Maps the file at `path`, creating it (with room for `ring_frames`) when it is absent or
// not a state file; an existing one keeps its record and its ring size. Null on failure.
inline Test_Card_Shared* Test_Card_Map_State(const std::string& path, std::int64_t ring_frames,
                                             std::size_t* mapped_size) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  struct stat st {};
  bool fresh = fstat(fd, &st) != 0 || std::size_t(st.st_size) < sizeof(Test_Card_Shared);
  std::size_t size = fresh ? Test_Card_File_Size(ring_frames) : std::size_t(st.st_size);
  if (!fresh) {
    Test_Card_Shared head{};
    fresh = pread(fd, &head, sizeof head, 0) != ssize_t(sizeof head) ||
            std::uint64_t(head.magic.load()) != TEST_CARD_MAGIC ||
            Test_Card_File_Size(head.ring_frames.load()) != size;
    if (fresh) size = Test_Card_File_Size(ring_frames);
  }
  if (fresh && (ftruncate(fd, 0) != 0 || ftruncate(fd, off_t(size)) != 0)) {
    close(fd);
    return nullptr;
  }
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (p == MAP_FAILED) return nullptr;
  auto* shared = static_cast<Test_Card_Shared*>(p);
  if (fresh) Test_Card_Init_State(shared, ring_frames);
  *mapped_size = size;
  return shared;
}

// The same record in private memory, for a card nobody reads.
inline Test_Card_Shared* Test_Card_Map_Private(std::int64_t ring_frames, std::size_t* mapped_size) {
  const std::size_t size = Test_Card_File_Size(ring_frames);
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  auto* shared = static_cast<Test_Card_Shared*>(p);
  Test_Card_Init_State(shared, ring_frames);
  *mapped_size = size;
  return shared;
}
