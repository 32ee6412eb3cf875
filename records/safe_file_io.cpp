#include "records/safe_file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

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

std::string Name_Of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a save really replaces: a symbolic link is followed (link by link, so that a link
// to a file not yet created works too), so the link stays and its target gets the new content.
std::string Save_Target(const std::string& path) {
  std::string target = path;
  for (int hops = 0; hops < 40; ++hops) {  // the kernel's own limit on links in a row
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
    std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4095) + 1, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size()) return target;
    link.resize(static_cast<std::size_t>(n));
    target = link[0] == '/' ? link : Folder_Of(target) + "/" + link;
  }
  return target;
}

// Opens a file for reading only when it is a regular file: a FIFO or device in its place
// would block the open or the read for ever. Non-blocking, so that a FIFO swapped in after
// the check cannot block either; fstat then confirms what was opened. -1 when refused.
int Open_Regular_For_Reading(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Makes the rename itself durable; a failure here does not undo a completed save.
void Sync_Folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The reason of the last failed save on this thread, for the failure boxes.
thread_local int last_write_errno = 0;

void Note_Failure(int error) {
  if (last_write_errno == 0) last_write_errno = error;
}

File_Result Failed(int error, File_Result result) {
  Note_Failure(error);
  return result;
}

}  // namespace

std::string Last_Write_Failure_Reason() {
  return last_write_errno != 0 ? std::generic_category().message(last_write_errno) : std::string();
}

std::string With_Write_Failure_Reason(const std::string& text) {
  const std::string reason = Last_Write_Failure_Reason();
  return reason.empty() ? text : text + "\n\n" + reason;
}

void Ignore_File_Size_Signal() { std::signal(SIGXFSZ, SIG_IGN); }

File_Result Atomic_File_Writer::Begin(const std::string& link_or_path) {
  Abandon();
  last_write_errno = 0;
  if (link_or_path.empty()) return Failed(ENOENT, File_Result::cannot_open);
  target_ = Save_Target(link_or_path);
  if (Name_Of(target_).empty()) return Failed(EISDIR, File_Result::cannot_open);
  folder_ = Folder_Of(target_);
  Ignore_File_Size_Signal();
  // A new short name beside the target (a target name near the length limit leaves no room
  // for a suffix), created with the usual 0666 less the umask.
  static unsigned serial = 0;
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temporary_ = folder_ + "/.tq-save-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) return Failed(errno, File_Result::cannot_open);
  // A replaced file keeps its permissions.
  struct stat old_file {};
  const bool replacing = ::stat(target_.c_str(), &old_file) == 0;
  good_ = !replacing || ::fchmod(fd_, old_file.st_mode & 07777) == 0 || errno == EPERM;
  if (!good_) Note_Failure(errno);
  return File_Result::ok;
}

bool Atomic_File_Writer::Write(const void* data, std::size_t size) {
  if (fd_ < 0 || !good_) return false;
  good_ = Write_All(fd_, static_cast<const unsigned char*>(data), size);
  if (!good_) Note_Failure(errno);
  return good_;
}

File_Result Atomic_File_Writer::Commit() {
  if (fd_ < 0) return File_Result::cannot_open;
  bool good = good_ && (::fsync(fd_) == 0 || (Note_Failure(errno), false));
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && good) good = (Note_Failure(errno), false);
  if (good && ::rename(temporary_.c_str(), target_.c_str()) != 0) good = (Note_Failure(errno), false);
  if (!good) {
    ::unlink(temporary_.c_str());
    return File_Result::io_error;
  }
  Sync_Folder(folder_);
  return File_Result::ok;
}

void Atomic_File_Writer::Abandon() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(temporary_.c_str());
}

Atomic_File_Writer::~Atomic_File_Writer() { Abandon(); }

File_Result Write_File_Atomically(const std::string& link_or_path, const void* data,
                                  std::size_t size) {
  Atomic_File_Writer writer;
  const File_Result opened = writer.Begin(link_or_path);
  if (opened != File_Result::ok) return opened;
  writer.Write(data, size);
  return writer.Commit();
}

File_Result Open_Regular_File(const std::string& path, std::uint64_t max_size, Input_File* file,
                              std::uint64_t* size) {
  file->reset();
  *size = 0;
  const int fd = Open_Regular_For_Reading(path);
  if (fd < 0) return File_Result::cannot_open;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    return File_Result::io_error;
  }
  const auto bytes = static_cast<std::uint64_t>(info.st_size);
  if (bytes > max_size) {
    ::close(fd);
    return File_Result::too_large;
  }
  std::FILE* stream = ::fdopen(fd, "rb");
  if (stream == nullptr) {
    ::close(fd);
    return File_Result::cannot_open;
  }
  file->reset(stream);
  *size = bytes;
  return File_Result::ok;
}

File_Result Read_Whole_File(const std::string& path, std::size_t max_size, std::vector<char>* data) {
  data->clear();
  Input_File file;
  std::uint64_t size = 0;
  const File_Result opened = Open_Regular_File(path, max_size, &file, &size);
  if (opened != File_Result::ok) return opened;
  data->resize(static_cast<std::size_t>(size));
  const long long got =
      Read_Up_To(::fileno(file.get()), reinterpret_cast<unsigned char*>(data->data()), data->size());
  if (got != static_cast<long long>(data->size())) {
    data->clear();
    return File_Result::io_error;
  }
  return File_Result::ok;
}

File_Result Read_File_Exact(const std::string& path, void* scratch, std::size_t size) {
  const int fd = Open_Regular_For_Reading(path);
  if (fd < 0) return File_Result::cannot_open;
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    return File_Result::io_error;
  }
  if (static_cast<unsigned long long>(info.st_size) != size) {
    ::close(fd);
    return File_Result::wrong_size;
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
                             std::size_t* bytes_read, std::uint64_t largest_file) {
  *bytes_read = 0;
  const int fd = Open_Regular_For_Reading(path);
  if (fd < 0) return File_Result::cannot_open;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || static_cast<std::uint64_t>(info.st_size) > largest_file) {
    ::close(fd);
    return File_Result::too_large;
  }
  const long long got = Read_Up_To(fd, static_cast<unsigned char*>(scratch), size);
  ::close(fd);
  // Fewer bytes than the file had when it was opened: it was cut short while it was read.
  const auto expected = std::min<std::uint64_t>(size, static_cast<std::uint64_t>(info.st_size));
  if (got < 0 || static_cast<std::uint64_t>(got) < expected) return File_Result::io_error;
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
