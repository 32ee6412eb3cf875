#pragma once
// Whole-record file transfers that never leave a half-written file or a half-loaded record.
//
// Saving writes a temporary file in the same folder as the target, checks every write, the
// flush to disk and the close, and only then renames it over the target; on any failure the
// temporary file is removed and the old file is untouched. A save through a symbolic link
// replaces the file the link points to (the temporary file goes beside that file, under a
// short name of its own, so any legal target name saves) and keeps the file's permission bits.
// Loading refuses anything but a regular file before reading (a FIFO would block), and reads
// into the caller's scratch memory, so the caller copies into the live record only once the
// read is complete.
#include <cstddef>
#include <string>

enum class File_Result {
  ok,
  cannot_open,  // the file does not exist or cannot be opened / created
  wrong_size,   // exact read: the file's size is not the record's
  io_error,     // a read, write, flush, close or rename failed
};

// Writes `size` bytes as the whole new content of `path`. The file keeps the permissions of
// the file it replaces (new files get the usual 0666 less the umask).
File_Result Write_File_Atomically(const std::string& path, const void* data, std::size_t size);

// Reads a regular file (anything else: cannot_open) whose size must be exactly `size` into `scratch` (at least `size` bytes).
// On any result but ok the content of `scratch` is unspecified.
File_Result Read_File_Exact(const std::string& path, void* scratch, std::size_t size);

// Reads at most `size` bytes from the start of a regular file (anything else: cannot_open) into `scratch`; `*bytes_read` tells
// how many arrived (the bytes behind them are left as they were). A shorter file is not an
// error; a failing read is.
File_Result Read_File_Prefix(const std::string& path, void* scratch, std::size_t size,
                             std::size_t* bytes_read);

// Scratch memory for one whole-record read: mapped fresh (zero pages, in huge pages where the
// system offers them, which makes the first touch of a 300 MB image much cheaper) and
// released when it goes out of scope.
class Scratch_Memory {
 public:
  explicit Scratch_Memory(std::size_t size);
  ~Scratch_Memory();
  Scratch_Memory(const Scratch_Memory&) = delete;
  Scratch_Memory& operator=(const Scratch_Memory&) = delete;

  void* data() const { return data_; }
  explicit operator bool() const { return data_ != nullptr; }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
};
