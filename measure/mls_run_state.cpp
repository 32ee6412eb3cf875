#include "measure/mls_run_state.h"

#include <new>

std::uint8_t* mls_capture_buffer = nullptr;
std::uint8_t* mls_saved_capture = nullptr;
std::atomic<int> mls_render_flag{0};
std::atomic<std::uint64_t> mls_capture_start_count{0};
std::atomic<std::uint64_t> mls_render_start_count{0};

void Free_MLS_Capture_Buffers() {
  delete[] mls_saved_capture;
  delete[] mls_capture_buffer;
  mls_saved_capture = nullptr;
  mls_capture_buffer = nullptr;
}

bool Allocate_MLS_Capture_Buffers() {
  Free_MLS_Capture_Buffers();
  mls_saved_capture = new (std::nothrow) std::uint8_t[MLS_CAPTURE_BYTES]();
  mls_capture_buffer = new (std::nothrow) std::uint8_t[MLS_CAPTURE_BYTES]();
  if (mls_saved_capture && mls_capture_buffer) return true;
  Free_MLS_Capture_Buffers();
  return false;
}
