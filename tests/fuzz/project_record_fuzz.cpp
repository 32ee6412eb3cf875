// The project record as a loaded file gives it to the program: the image patched in memory
// (its settings tail mostly), then unpacked into the live settings as Load does.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "records/project_file.h"
#include "records/project_record.h"
#include "records/shared_buffers.h"

namespace {
std::vector<std::uint8_t> default_tail;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Start_Headless(argc, argv);
  pr_file = static_cast<Project_Record*>(std::calloc(1, sizeof(Project_Record)));  // lazy zero pages
  Default_Project_Settings(*pr_file);
  const auto* image = reinterpret_cast<const std::uint8_t*>(pr_file);
  default_tail.assign(image + PROJECT_TAIL, image + PROJECT_FILE_SIZE);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto* image = reinterpret_cast<std::uint8_t*>(pr_file);
  fuzz::Patched_Image patched(image, PROJECT_FILE_SIZE, PROJECT_TAIL, PROJECT_TAIL_SIZE);
  patched.Apply(data, size);
  Unpack_Project_Record();
  patched.Undo();
  std::memcpy(image + PROJECT_TAIL, default_tail.data(), default_tail.size());  // Sanitise rewrote it
  return 0;
}
