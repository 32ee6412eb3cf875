#pragma once
// Helpers of the record-file tests: a private temporary folder, whole-file reads and writes,
// sparse files of a given size, and a scoped file-size limit for failing saves.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

namespace records_test {

class Temp_Folder {
 public:
  Temp_Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tq-records-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    path_ = ::mkdtemp(name.data()) ? std::string(name.data()) : std::string();
  }
  ~Temp_Folder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  Temp_Folder(const Temp_Folder&) = delete;
  Temp_Folder& operator=(const Temp_Folder&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void Write_Bytes(const std::string& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::vector<unsigned char> Read_Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
}

// A file of `size` bytes that takes no disk space beyond its first block.
inline void Make_Sparse_File(const std::string& path, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  if (::ftruncate(fd, static_cast<off_t>(size)) != 0) { /* the size test will show it */ }
  ::close(fd);
}

inline bool Files_Equal(const std::string& a, const std::string& b) {
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  if (!fa || !fb) return false;
  std::vector<char> ba(1 << 20), bb(1 << 20);
  while (true) {
    fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
    fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
    if (fa.gcount() != fb.gcount()) return false;
    if (std::memcmp(ba.data(), bb.data(), static_cast<std::size_t>(fa.gcount())) != 0)
      return false;
    if (fa.gcount() == 0) return true;
  }
}

// While alive, files this process writes cannot grow beyond `bytes`.
class File_Size_Limit {
 public:
  explicit File_Size_Limit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~File_Size_Limit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
  File_Size_Limit(const File_Size_Limit&) = delete;
  File_Size_Limit& operator=(const File_Size_Limit&) = delete;

 private:
  rlimit saved_{};
};

// Zeroed memory for one record, released at scope end (lazy zero pages, like the program's).
template <class T>
struct Zeroed_Record {
  Zeroed_Record() : p(static_cast<T*>(std::calloc(1, sizeof(T)))) {}
  ~Zeroed_Record() { std::free(p); }
  Zeroed_Record(const Zeroed_Record&) = delete;
  Zeroed_Record& operator=(const Zeroed_Record&) = delete;
  T* operator->() const { return p; }
  T& operator*() const { return *p; }
  T* p;
};

// A zeroed record that a global pointer names while it lives (null afterwards).
template <class T>
struct Bound_Record : Zeroed_Record<T> {
  explicit Bound_Record(T*& global) : global_(global) { global_ = this->p; }
  ~Bound_Record() { global_ = nullptr; }

 private:
  T*& global_;
};

// Puts the given globals back, byte for byte, when it goes out of scope: a fixture member
// keeps a test's changes to the live settings from reaching the next test.
class Saved_Globals {
 public:
  template <class... T>
  explicit Saved_Globals(T&... globals) {
    (Save(globals), ...);
  }
  ~Saved_Globals() {
    for (const Saved& s : saved_) std::memcpy(s.where, s.bytes.data(), s.bytes.size());
  }
  Saved_Globals(const Saved_Globals&) = delete;
  Saved_Globals& operator=(const Saved_Globals&) = delete;

 private:
  struct Saved {
    void* where;
    std::vector<unsigned char> bytes;
  };
  template <class T>
  void Save(T& global) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* first = reinterpret_cast<const unsigned char*>(&global);
    saved_.push_back({static_cast<void*>(&global), {first, first + sizeof(T)}});
  }
  std::vector<Saved> saved_;
};

}  // namespace records_test
