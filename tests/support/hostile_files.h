#pragma once
// What the file tables of the loaders and writers are made of: the special files a user can
// pick in place of a real one, and small file systems that are full or read-only.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

namespace hostile {

// A private folder under the temporary directory, removed with everything in it.
class Folder {
 public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tq-hostile-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    path_ = ::mkdtemp(name.data()) ? std::string(name.data()) : std::string();
  }
  ~Folder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The kinds of file a loader is handed instead of one it can read.
enum class Special { fifo, directory, link_to_dev_zero, link_loop, missing, sparse_huge, cut_short };

struct Special_Case {
  Special kind;
  const char* name;
};

inline constexpr Special_Case SPECIAL_CASES[] = {
    {Special::fifo, "Fifo"},
    {Special::directory, "Directory"},
    {Special::link_to_dev_zero, "Link_To_Dev_Zero"},
    {Special::link_loop, "Link_Loop"},
    {Special::missing, "Missing"},
    {Special::sparse_huge, "Sparse_Larger_Than_Memory"},
    {Special::cut_short, "Cut_Short_While_Read"},
};

inline void PrintTo(const Special_Case& c, std::ostream* out) { *out << c.name; }

// A file the system says is larger than the bytes it gives: sysfs files are 4,096 bytes by
// their size and a few by their content, so every read of one ends early, as one of a file
// cut short while it is read does.
inline std::string Short_Reading_File() {
  for (const char* candidate : {"/sys/kernel/mm/transparent_hugepage/enabled", "/sys/power/state",
                                "/sys/kernel/profiling", "/sys/devices/system/cpu/online"}) {
    struct stat info {};
    if (::stat(candidate, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 4096)
      return candidate;
  }
  return {};
}

// Makes the special file named `name` (with the extension the loader wants) in `folder` and
// returns its path; empty when this machine cannot make it (the case is then skipped).
inline std::string Make_Special(const Folder& folder, Special kind, const std::string& name) {
  const std::string path = folder.File(name);
  std::error_code error;
  switch (kind) {
    case Special::fifo:
      return ::mkfifo(path.c_str(), 0600) == 0 ? path : std::string();
    case Special::directory:
      return std::filesystem::create_directory(path, error) ? path : std::string();
    case Special::link_to_dev_zero:
      std::filesystem::create_symlink("/dev/zero", path, error);
      return error ? std::string() : path;
    case Special::link_loop:
      std::filesystem::create_symlink(name, path, error);  // points at itself
      return error ? std::string() : path;
    case Special::missing:
      return path;
    case Special::sparse_huge: {
      // 1.5 TB of holes: far more than any machine's memory, no disk space taken.
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0) return {};
      const bool sized = ::ftruncate(fd, static_cast<off_t>(1500) << 30) == 0;
      ::close(fd);
      return sized ? path : std::string();
    }
    case Special::cut_short: {
      const std::string source = Short_Reading_File();
      if (source.empty()) return {};
      std::filesystem::create_symlink(source, path, error);
      return error ? std::string() : path;
    }
  }
  return {};
}

// While alive, a load that blocks for more than a few seconds ends the test program with a
// message naming it, instead of hanging the run until ctest's timeout.
class Watchdog {
 public:
  explicit Watchdog(std::string what) : what_(std::move(what)), thread_([this] { Watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!wake_.wait_for(lock, std::chrono::seconds(5), [this] { return done_; })) {
      std::fprintf(stderr, "blocked for 5 s: %s\n", what_.c_str());
      std::abort();
    }
  }
  std::string what_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};

// Runs `load` under a watchdog and returns how long it took.
template <class Load>
std::chrono::duration<double> Timed_Load(const std::string& what, Load&& load) {
  const Watchdog watchdog(what);
  const auto start = std::chrono::steady_clock::now();
  load();
  return std::chrono::steady_clock::now() - start;
}

// The special file `special`, made as "picked.<extension>" in a fresh folder, handed to
// `refuses` (path -> true when the loader refused it as it should) under the watchdog: it
// must be refused within a second. Skips the case where this machine cannot make the file.
template <class Refuses>
void Expect_Refused_Within_A_Second(const Special_Case& special, const std::string& loader,
                                    const std::string& extension, Refuses&& refuses) {
  Folder folder;
  const std::string path = Make_Special(folder, special.kind, "picked." + extension);
  if (path.empty()) GTEST_SKIP() << "this machine cannot make a " << special.name;
  bool refused = false;
  const auto took = Timed_Load(loader + " of " + special.name, [&] { refused = refuses(path); });
  EXPECT_TRUE(refused) << loader << " of " << special.name;
  EXPECT_LT(took.count(), 1.0);
}

// A small tmpfs mounted on a folder of its own while alive (root only; else mounted() is
// false and the caller falls back or skips). Read_Only() remounts it so.
class Small_File_System {
 public:
  explicit Small_File_System(std::size_t bytes) {
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    mounted_ = !folder_.path().empty() &&
               ::mount("tmpfs", folder_.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                       options.c_str()) == 0;
  }
  ~Small_File_System() {
    if (mounted_) ::umount2(folder_.path().c_str(), MNT_DETACH);
  }
  Small_File_System(const Small_File_System&) = delete;
  Small_File_System& operator=(const Small_File_System&) = delete;

  bool mounted() const { return mounted_; }
  bool Read_Only() {
    return mounted_ && ::mount(nullptr, folder_.path().c_str(), nullptr,
                               MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
  }
  std::string File(const std::string& name) const { return folder_.File(name); }

 private:
  Folder folder_;
  bool mounted_ = false;
};

}  // namespace hostile
