/*
 * Defines the state a capture run shares between threads, and allocates and frees its two buffers
 * so that repeated calls neither leak nor free twice.
 */
#include "measure/mls_run_state.h"

#include <cstdlib>

std::uint8_t* mls_capture_buffer = nullptr;
std::uint8_t* mls_saved_capture = nullptr;
std::atomic<int> mls_render_flag{0};
std::atomic<std::uint32_t> mls_capture_start_count{0};
std::atomic<std::uint32_t> mls_render_start_count{0};

bool Allocate_MLS_Capture_Buffers() {
  for (std::uint8_t** buffer : {&mls_capture_buffer, &mls_saved_capture})
    if (!*buffer) *buffer = static_cast<std::uint8_t*>(std::calloc(MLS_CAPTURE_BYTES, 1));
  // After a partial failure the buffer that was obtained stays allocated, and the next call
  // requests only the other.
  return mls_capture_buffer && mls_saved_capture;
}

void Free_MLS_Capture_Buffers() {
  for (std::uint8_t** buffer : {&mls_capture_buffer, &mls_saved_capture}) {
    std::free(*buffer);
    *buffer = nullptr;
  }
}
