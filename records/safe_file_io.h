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
//
// Every reader of a file the user names opens it through Open_Regular_File (or the whole-file
// reads built on it), so a FIFO, a device or a directory is refused at once and the size is
// known, and checked against the largest file of its kind, before anything is allocated.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

enum class File_Result {
  ok,
  cannot_open,  // the file does not exist or cannot be opened / created
  wrong_size,   // exact read: the file's size is not the record's
  io_error,     // a read, write, flush, close or rename failed
  too_large,    // larger than the largest file of its kind: nothing was read
};

// The system's reason for the last failed write, open or rename of this thread's saves ("No
// space left on device", "Read-only file system", "Permission denied", "File name too
// long"...); empty when it gave none.
std::string Last_Write_Failure_Reason();
// `text` with the reason of the last failed save below it, for the failure boxes.
std::string With_Write_Failure_Reason(const std::string& text);

// A write beyond the process's file-size limit must fail as a checked write (EFBIG) rather
// than end the program with SIGXFSZ: start-up calls this once, the writers again.
void Ignore_File_Size_Signal();

// A save streamed in pieces with the same guarantees as Write_File_Atomically: the content
// goes to a temporary file beside the target (links followed), and only Commit renames it
// over the target; a writer destroyed before a successful Commit removes its temporary file
// and leaves the old file as it was. Failures stick: once one write fails the rest are
// skipped and Commit answers io_error.
class Atomic_File_Writer {
 public:
  // Creates the temporary file: cannot_open when it cannot be created.
  File_Result Begin(const std::string& path);
  bool Write(const void* data, std::size_t size);
  File_Result Commit();
  ~Atomic_File_Writer();

  Atomic_File_Writer() = default;
  Atomic_File_Writer(const Atomic_File_Writer&) = delete;
  Atomic_File_Writer& operator=(const Atomic_File_Writer&) = delete;

 private:
  void Abandon();
  std::string target_, folder_, temporary_;
  int fd_ = -1;
  bool good_ = false;
};

// Writes `size` bytes as the whole new content of `path`. The file keeps the permissions of
// the file it replaces (new files get the usual 0666 less the umask).
File_Result Write_File_Atomically(const std::string& path, const void* data, std::size_t size);

// Reads a regular file (anything else: cannot_open) whose size must be exactly `size` into `scratch` (at least `size` bytes).
// On any result but ok the content of `scratch` is unspecified.
File_Result Read_File_Exact(const std::string& path, void* scratch, std::size_t size);

// Reads at most `size` bytes from the start of a regular file (anything else: cannot_open) into `scratch`; `*bytes_read` tells
// how many arrived (the bytes behind them are left as they were). A shorter file is not an
// error; a failing read is, and so is one that gives fewer bytes than the file had when it
// was opened (cut short while read). A file larger than `largest_file` is refused (too_large)
// unread.
File_Result Read_File_Prefix(const std::string& path, void* scratch, std::size_t size,
                             std::size_t* bytes_read,
                             std::uint64_t largest_file = ~std::uint64_t{0});

struct Input_File_Closer {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using Input_File = std::unique_ptr<std::FILE, Input_File_Closer>;

// The one checked open of the readers: a regular file (anything else: cannot_open, without
// blocking on a FIFO), opened for buffered binary reading; `*size` is its size at opening.
// A file larger than `max_size` is closed again and answers too_large.
File_Result Open_Regular_File(const std::string& path, std::uint64_t max_size, Input_File* file,
                              std::uint64_t* size);

// Reads a whole regular file of at most `max_size` bytes into `*data` (emptied on any result
// but ok). A file that shrinks while it is read answers io_error.
File_Result Read_Whole_File(const std::string& path, std::size_t max_size, std::vector<char>* data);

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
