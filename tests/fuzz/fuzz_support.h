#pragma once
// What the fuzz targets share: a headless windowing layer (boxes answer "cancelled"), the
// input as a file the program's own loader opens, and a record image patched in memory
// (a project file is 303 MB: mutating the few bytes that matter beats writing it whole).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/application.h"

namespace fuzz {

inline void Start_Headless(int* argc, char*** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  Platform_Initialise(*argc, *argv);
}

// The input written to one file of this process (under $TQ_FUZZ_DIR, which scripts/fuzz.sh
// makes on /dev/shm and removes, else the temporary folder), whose path is returned; the
// loaders open it as they would a user's file.
inline std::string As_File(const std::uint8_t* data, std::size_t size, const std::string& extension) {
  static const std::string folder = [] {
    const char* chosen = std::getenv("TQ_FUZZ_DIR");
    const std::filesystem::path base = chosen ? chosen : std::filesystem::temp_directory_path();
    const std::filesystem::path dir = base / ("tq-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
  }();
  const std::string path = folder + "/input." + extension;
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

// Patches of a record image: each is a 4-byte little-endian offset, a 1-byte length and that
// many bytes. An offset with its top bit clear lands in the focus span (the settings, which
// the loader interprets), one with it set anywhere in the image. Undo puts back what the
// patches covered; the caller restores whatever the loader itself rewrote.
class Patched_Image {
 public:
  Patched_Image(std::uint8_t* image, std::size_t size, std::size_t focus_begin, std::size_t focus_size)
      : image_(image), size_(size), focus_begin_(focus_begin), focus_size_(focus_size) {}

  void Apply(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 0;
    while (at + 5 <= size) {
      std::uint32_t offset = 0;
      std::memcpy(&offset, data + at, 4);
      std::size_t length = data[at + 4];
      at += 5;
      length = std::min(length, size - at);
      const bool anywhere = (offset & 0x80000000u) != 0;
      std::size_t place = anywhere ? (offset & 0x7FFFFFFFu) % size_ : focus_begin_ + offset % focus_size_;
      length = std::min(length, size_ - place);
      if (length == 0) continue;
      saved_.push_back({place, std::vector<std::uint8_t>(image_ + place, image_ + place + length)});
      std::memcpy(image_ + place, data + at, length);
      at += length;
    }
  }
  void Undo() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      std::memcpy(image_ + it->place, it->bytes.data(), it->bytes.size());
    saved_.clear();
  }

 private:
  struct Saved {
    std::size_t place;
    std::vector<std::uint8_t> bytes;
  };
  std::uint8_t* image_;
  std::size_t size_, focus_begin_, focus_size_;
  std::vector<Saved> saved_;
};

}  // namespace fuzz
