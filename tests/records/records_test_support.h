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

// While alive, the soft limit of one resource of this process is `value`; the previous
// limits come back at scope end.
class Resource_Limit {
 public:
  Resource_Limit(int resource, rlim_t value) : resource_(resource) {
    if (::getrlimit(resource_, &saved_) != 0) return;
    rlimit limit = saved_;
    limit.rlim_cur = value;
    applied_ = ::setrlimit(resource_, &limit) == 0;
  }
  ~Resource_Limit() {
    if (applied_) ::setrlimit(resource_, &saved_);
  }
  Resource_Limit(const Resource_Limit&) = delete;
  Resource_Limit& operator=(const Resource_Limit&) = delete;

  bool applied() const { return applied_; }

 private:
  int resource_;
  rlimit saved_{};
  bool applied_ = false;
};

// While alive, files this process writes cannot grow beyond `bytes`.
class File_Size_Limit : public Resource_Limit {
 public:
  explicit File_Size_Limit(rlim_t bytes) : Resource_Limit(RLIMIT_FSIZE, bytes) {}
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

}  // namespace records_test
