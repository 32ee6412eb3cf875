#include "records/safe_file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Largest single read/write request: keeps each system call well inside what every kernel
// handles in one go, without slowing large transfers down.
constexpr std::size_t kChunk = std::size_t{64} << 20;

bool Write_All(int fd, const unsigned char* p, std::size_t size) {
  while (size > 0) {
    const std::size_t want = size < kChunk ? size : kChunk;
    const ssize_t n = ::write(fd, p, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Reads until `size` bytes or end of file. Returns the count, or -1 on a read error.
long long Read_Up_To(int fd, unsigned char* p, std::size_t size) {
  std::size_t total = 0;
  while (total < size) {
    const std::size_t left = size - total;
    const ssize_t n = ::read(fd, p + total, left < kChunk ? left : kChunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
  }
  return static_cast<long long>(total);
}

std::string Folder_Of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Makes the rename itself durable; a failure here does not undo a completed save.
void Sync_Folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

File_Result Write_File_Atomically(const std::string& path, const void* data, std::size_t size) {
  if (path.empty()) return File_Result::cannot_open;
  // A write beyond the process's file-size limit must fail as a checked write (EFBIG), not
  // end the program with SIGXFSZ and take the user's other unsaved work with it.
  static const bool xfsz_ignored = std::signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
  (void)xfsz_ignored;
  // A new name next to the target, created with the usual 0666 less the umask.
  static unsigned serial = 0;
  std::string name;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    name = path + ".tq-save-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return File_Result::cannot_open;

  // A replaced file keeps its permissions.
  struct stat old_file {};
  const bool replacing = ::stat(path.c_str(), &old_file) == 0;
  bool good = !replacing || ::fchmod(fd, old_file.st_mode & 07777) == 0 || errno == EPERM;
  good = good && Write_All(fd, static_cast<const unsigned char*>(data), size);
  good = good && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  good = good && closed;
  good = good && ::rename(name.c_str(), path.c_str()) == 0;
  if (!good) {
    ::unlink(name.c_str());
    return File_Result::io_error;
  }
  Sync_Folder(Folder_Of(path));
  return File_Result::ok;
}

File_Result Read_File_Exact(const std::string& path, void* scratch, std::size_t size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return File_Result::cannot_open;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    return File_Result::io_error;
  }
  if (!S_ISREG(info.st_mode) || static_cast<unsigned long long>(info.st_size) != size) {
    ::close(fd);
    return S_ISREG(info.st_mode) ? File_Result::wrong_size : File_Result::cannot_open;
  }
  const long long got = Read_Up_To(fd, static_cast<unsigned char*>(scratch), size);
  // One more byte tells a file that grew while it was read from one of the right size.
  unsigned char extra = 0;
  const long long more = got == static_cast<long long>(size) ? Read_Up_To(fd, &extra, 1) : 0;
  ::close(fd);
  if (got < 0 || more < 0) return File_Result::io_error;
  if (got != static_cast<long long>(size) || more != 0) return File_Result::wrong_size;
  return File_Result::ok;
}

File_Result Read_File_Prefix(const std::string& path, void* scratch, std::size_t size,
                             std::size_t* bytes_read) {
  *bytes_read = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return File_Result::cannot_open;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return File_Result::cannot_open;
  }
  const long long got = Read_Up_To(fd, static_cast<unsigned char*>(scratch), size);
  ::close(fd);
  if (got < 0) return File_Result::io_error;
  *bytes_read = static_cast<std::size_t>(got);
  return File_Result::ok;
}

Scratch_Memory::Scratch_Memory(std::size_t size) : size_(size) {
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return;
#ifdef MADV_HUGEPAGE
  ::madvise(p, size, MADV_HUGEPAGE);  // a hint only; ignored where unsupported
#endif
  data_ = p;
}

Scratch_Memory::~Scratch_Memory() {
  if (data_ != nullptr) ::munmap(data_, size_);
}
