// The measurement captures read from files: impulse responses as WAV, raw .RES captures and
// the room equaliser's location files. The first byte picks the reader; a .RES or location
// file is made the size of one of its known forms, with the input as its trailer end, so that
// the trailer fields are what varies.
#include <algorithm>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "measure/ir_imports.h"
#include "measure/raw_capture_file.h"
#include "measure/room_eq_location.h"

namespace {

constexpr std::size_t kKnownSizes[] = {1054007, 1054027, 2108007, 2108027};

std::string Capture_File(const std::uint8_t* data, std::size_t size, std::uint8_t form) {
  std::vector<std::uint8_t> file(kKnownSizes[form % 4] + (form & 4 ? 1 : 0));
  const std::size_t tail = std::min(size, file.size());
  std::copy(data + size - tail, data + size, file.end() - static_cast<std::ptrdiff_t>(tail));
  return fuzz::As_File(file.data(), file.size(), "res");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Start_Headless(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t choice = data[0], form = data[1];
  data += 2;
  size -= 2;
  switch (choice % 3) {
    case 0: {
      static std::unique_ptr<float[]> in(new float[IR_CHANNEL_SAMPLES]), ref(new float[IR_CHANNEL_SAMPLES]);
      const IR_Wav_File wav = Read_IR_Wav(fuzz::As_File(data, size, "wav"));
      if (wav.ok) Store_IR_Wav_Samples(wav, form & 1, in.get(), ref.get());
      break;
    }
    case 1: {
      static std::unique_ptr<std::uint8_t[]> capture(new std::uint8_t[MLS_CAPTURE_BYTES]);
      Load_Raw_Capture_File(Capture_File(data, size, form), (form >> 3) & 1, capture.get());
      break;
    }
    case 2:
      Read_Saved_Capture_File(Capture_File(data, size, form), (form >> 3) & 1);
      break;
  }
  return 0;
}
