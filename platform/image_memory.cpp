#include "platform/image_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

struct Memory_Image {
  int fd = -1;
  std::size_t bytes = 0;   // as asked
  std::size_t mapped = 0;  // rounded up to whole pages
};

namespace {

struct Live_Copy {
  void* at;
  std::size_t mapped;
  Memory_Image* image;  // nullptr once the image was released
};

std::vector<Live_Copy>& Copies() {
  static std::vector<Live_Copy> copies;
  return copies;
}

Live_Copy* Find_Copy(const void* memory) {
  for (Live_Copy& c : Copies())
    if (c.at == memory) return &c;
  return nullptr;
}

std::size_t Page_Size() {
  static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return page;
}

// Which pages of [at, at + pages) the process owns privately, from the kernel's page map:
// a page that was never touched, or that is still mapped from the image, reads as the
// image; a page that is anonymous (present or swapped out) was written. When the map
// cannot be read, or does not tell a written page from an untouched one, every page counts
// as owned, which only costs a full copy.
std::vector<bool> Read_Owned_Pages(const void* at, std::size_t pages) {
  std::vector<bool> owned(pages, true);
  const int fd = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return owned;
  std::vector<std::uint64_t> entries(pages);
  const off_t first = static_cast<off_t>(reinterpret_cast<std::uintptr_t>(at) / Page_Size() * 8);
  const std::size_t want = pages * sizeof(std::uint64_t);
  std::size_t got = 0;
  while (got < want) {
    const ssize_t n = pread(fd, reinterpret_cast<char*>(entries.data()) + got, want - got,
                            first + static_cast<off_t>(got));
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  if (got != want) return owned;
  constexpr std::uint64_t PRESENT = 1ull << 63, SWAPPED = 1ull << 62, FILE_PAGE = 1ull << 61;
  for (std::size_t i = 0; i < pages; ++i) {
    const std::uint64_t e = entries[i];
    const bool image = (e & PRESENT) ? (e & FILE_PAGE) != 0 : (e & SWAPPED) == 0;
    owned[i] = !image;
  }
  return owned;
}

// Whether the page map tells a written page of a copy from an untouched one: tried once on
// a copy of two pages, one of them written. (A system may hide the map or fill it with zeros,
// and a copy that trusted it then would lose what was written.)
bool Page_Map_Answers_Truly() {
  static const bool truthful = [] {
    const std::size_t page = Page_Size();
    const int fd = memfd_create("tq-image-probe", MFD_CLOEXEC);
    if (fd < 0) return false;
    bool ok = false;
    if (ftruncate(fd, static_cast<off_t>(2 * page)) == 0) {
      void* at = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
      if (at != MAP_FAILED) {
        auto* bytes = static_cast<volatile unsigned char*>(at);
        bytes[0] = 1;
        (void)bytes[page];
        const std::vector<bool> owned = Read_Owned_Pages(at, 2);
        ok = owned[0] && !owned[1];
        munmap(at, 2 * page);
      }
    }
    close(fd);
    return ok;
  }();
  return truthful;
}

std::vector<bool> Owned_Pages(const void* at, std::size_t pages) {
  if (!Page_Map_Answers_Truly()) return std::vector<bool>(pages, true);
  return Read_Owned_Pages(at, pages);
}

}  // namespace

Memory_Image* Create_Memory_Image(std::size_t bytes, const std::function<void(void*)>& fill) {
  if (bytes == 0) return nullptr;
  const std::size_t page = Page_Size();
  const std::size_t mapped = (bytes + page - 1) / page * page;
  const int fd = memfd_create("tq-image", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, static_cast<off_t>(mapped)) != 0) {
    close(fd);
    return nullptr;
  }
  // Populated at once: the image is filled whole, and one call beats a fault per page.
  void* at = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
  if (at == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  if (fill) fill(at);
  munmap(at, mapped);
  return new Memory_Image{fd, bytes, mapped};
}

void Release_Memory_Image(Memory_Image* image) {
  if (!image) return;
  for (Live_Copy& c : Copies())
    if (c.image == image) c.image = nullptr;
  close(image->fd);
  delete image;
}

void* Map_Image_Copy(Memory_Image* image) {
  if (!image) return nullptr;
  void* at = mmap(nullptr, image->mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE, image->fd, 0);
  if (at == MAP_FAILED) return nullptr;
  Copies().push_back({at, image->mapped, image});
  return at;
}

bool Is_Image_Copy(const void* memory) { return memory && Find_Copy(memory); }

bool Restore_Image_Copy(void* memory) {
  Live_Copy* c = Find_Copy(memory);
  if (!c || !c->image) return false;
  // Dropping the copy's private pages shows the image's own pages there again; the mapping
  // itself stays, so a failure cannot leave the memory unmapped.
  return madvise(memory, c->mapped, MADV_DONTNEED) == 0;
}

bool Copy_Image_Copy(void* destination, const void* source) {
  Live_Copy* d = Find_Copy(destination);
  const Live_Copy* s = Find_Copy(source);
  if (!d || !s || !d->image || d->image != s->image) return false;
  if (destination == source) return true;
  const Memory_Image& image = *d->image;
  const std::size_t page = Page_Size();
  const std::vector<bool> owned = Owned_Pages(source, image.mapped / page);
  if (!Restore_Image_Copy(destination)) return false;
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
  for (std::size_t i = 0; i < owned.size(); ++i)
    if (owned[i]) std::memcpy(to + i * page, from + i * page, page);
  return true;
}

std::size_t Owned_Image_Bytes(const void* memory) {
  const Live_Copy* c = Find_Copy(memory);
  if (!c || !c->image) return 0;
  std::size_t n = 0;
  for (bool owned : Owned_Pages(memory, c->image->mapped / Page_Size())) n += owned;
  return n * Page_Size();
}

bool Unmap_Image_Copy(void* memory) {
  auto& copies = Copies();
  for (auto it = copies.begin(); it != copies.end(); ++it) {
    if (it->at != memory) continue;
    munmap(memory, it->mapped);
    copies.erase(it);
    return true;
  }
  return false;
}
