#pragma once
#include <cstddef>
// The analysis windows applied to the impulse responses before they become spectra:
// window_buffer for the reference (Ref) response, in_window_buffer for the measured (In)
// response. Half windows start at their maximum at index 0 and reach ~0 at the width W;
// the "Symm" types give the In response a window that rises and falls over 2b samples.
inline constexpr int TIME_WINDOW_TYPES = 10;
extern const char* const MLS_WINDOW_NAMES[TIME_WINDOW_TYPES];
// Entries of both buffers cleared on every build (the windows themselves cover 2^order).
inline constexpr int TIME_WINDOW_CLEARED = 268000;
// Largest order whose windows fit the buffers (1,072,000 floats each).
inline constexpr int TIME_WINDOW_MAX_ORDER = 20;

// Fills window[0..cleared-1] and in_window[0..cleared-1], cleared = max(268000, 2^order),
// for a width text and a window type 0..9. An order outside 1..20 or a type outside 0..9
// leaves both buffers as they are.
void Fill_Time_Windows(int order, const char* width_text, std::size_t width_size, int type,
                       float* window, float* in_window);

// Fill_Time_Windows over window_buffer and in_window_buffer from mls_order,
// window_width_text and window_type. Returns 0.
int Build_Time_Windows();
