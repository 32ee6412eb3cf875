// The preferences file through the program's reader: a short file keeps the defaults
// behind it, every field is unpacked into the live settings.
#include <cstdlib>

#include "fuzz_support.h"
#include "records/preferences_file.h"
#include "records/preferences_record.h"
#include "records/shared_buffers.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Start_Headless(argc, argv);
  pref_data = static_cast<Preferences_Record*>(std::calloc(1, sizeof(Preferences_Record)));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Default_Preferences(*pref_data);
  Read_Preferences_File(fuzz::As_File(data, size, "pre").c_str());
  return 0;
}
