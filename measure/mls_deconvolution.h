#pragma once
// From a two-channel MLS capture to the Ref and In impulse responses: de-interleaving with
// polarity and read offset, the start-offset shift, and the two-pass deconvolution that
// makes the single played period circular before correlating it with the sequence.
// The arrays are the caller's; one deconvolution at a time works on a set of them.
#include <cstddef>
#include <cstdint>

// Frames of each channel taken from a capture, and the samples each channel array must hold.
inline constexpr int MLS_SPLIT_FRAMES = 263499;
inline constexpr int MLS_CHANNEL_CLEARED = 536000;
// The responses start after this many zero samples; the Ref peak lands 10 samples later.
inline constexpr int MLS_LEAD_IN = 50;
// A live capture's 24-in-32 sample counts (s >> 8) / 102; a stored file's (s >> 8) / 205.
inline constexpr float MLS_LIVE_DIVISOR = 102.0f;
inline constexpr float MLS_FILE_DIVISOR = 205.0f;

struct MLS_Split_Peaks {
  float ref = 0.0f;  // largest |Ref| before the polarity factor
  float in = 0.0f;
};

// Capture samples to skip on the In channel: 2 x trunc(fs x 0.001 x delay_ms) when
// delay_read is 1 (at most 192,000), else 0.
int MLS_Read_Offset(int delay_read, double delay_ms, int sample_rate);

// De-interleaves MLS_SPLIT_FRAMES frames: ref[f] = ref_sign x sample 2f, in[f] = in_sign x
// sample 2f + offset + 1. The peaks cover every frame of a 24-in-32 capture, the first
// 131,750 frames of a 16-bit one. `capture` holds at least MLS_CAPTURE_BYTES.
MLS_Split_Peaks Split_MLS_Capture(const std::uint8_t* capture, int capture_24_bit,
                                  float divisor_24, int read_offset, int ref_sign, int in_sign,
                                  float* ref, float* in);

// The start offset Od in ms from the two start counts, and the samples both channels are
// then shifted left: trunc(fs x 9 x Od x 0.0001) when Od >= 11, else 0.
int MLS_Start_Offset_Ms(std::uint32_t render_count, std::uint32_t capture_count, double ms_per_tick);
int MLS_Start_Shift(int offset_ms, int sample_rate);
// x[j] := x[j + k] for j < MLS_CHANNEL_CLEARED (x holds MLS_CHANNEL_CLEARED + k samples).
void Shift_Channel_Left(float* x, int k);

// Deconvolves channel x (at least MLS_CHANNEL_CLEARED samples) in place with the generated
// sequence of `order` and returns the first-pass peak index (the first largest |value|
// below 100,000). p_ref < 0 marks the Ref pass (it aligns on its own peak and clears what
// precedes it); the In pass aligns on the Ref peak it is given. `copy` and `scratch` hold
// 268,000 + 100,000 floats. *first_pass_peak_value receives the first-pass value at the peak.
int Deconvolve_MLS_Channel(int order, float* x, int p_ref, float* copy, float* scratch,
                           float* first_pass_peak_value);
// Its two halves, for a caller that judges the first-pass peak before going on: the first
// pass leaves x as it was (its copy in `copy`, the correlation in `scratch`); the second
// pass takes both as the first left them.
int MLS_First_Pass(int order, const float* x, float* copy, float* scratch,
                   float* first_pass_peak_value);
void MLS_Second_Pass(int order, float* x, int peak, int p_ref, float* copy, float* scratch);
