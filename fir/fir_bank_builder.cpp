#include "fir/fir_bank_builder.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "records/engine_globals.h"
#include "records/output_window.h"
#include "records/project_record.h"
#include "records/record_settings.h"
#include "records/shared_buffers.h"
#include "design/solver.h"
#include "fir/complex_fft.h"
#include "fir/fir_windows.h"
#include "records/ir_export_settings.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int LONG_BUFFER_CLEAR_FLOATS = 268000;

// fs of the project's TQ_Sampling; an index outside the list gives the default 48 kHz.
double Sampling_Rate_Of(int index) {
  if (index < 0 || index >= SAMPLING_RATE_COUNT) index = 1;
  return std::strtod(sampling_rate_texts[index], nullptr);
}

bool Valid_Block(int N) { return N == 512 || N == 1024 || N == 2048 || N == 4096; }

// Y[j] := Y[j] * (re + i im).
void Rotate(float* y, float re, float im) {
  const float a = y[0], b = y[1];
  y[0] = a * re - b * im;
  y[1] = a * im + b * re;
}

// Steps a to d: the port's 8N-point spectrum in Y (first 16N floats of the work buffer).
void Synthesise_Spectrum(float* Y, int c, int N, bool spl_only, float bin_hz) {
  std::memset(Y, 0, sizeof(float) * 32 * N);
  std::memcpy(Y, fir_target_spectra[c], sizeof(float) * 2 * (4 * N + 1));
  if (!spl_only) {
    // Remove the final response's phase and add a constant 0.001 rad.
    const float* R = final_reference_spectra[c];
    for (int j = 0; j <= 4 * N; ++j) {
      const float re = R[2 * j], im = R[2 * j + 1];
      const float phi = re == 0.0f ? 0.0f : static_cast<float>(-std::atan2(im, re));
      const double theta = double(phi) + 0.001;
      Rotate(Y + 2 * j, static_cast<float>(std::cos(theta)), static_cast<float>(std::sin(theta)));
    }
  }
  const float P = static_cast<float>(output_polarity[c]);
  const double d = output_delay_ms[c];
  for (int j = 0; j <= 4 * N; ++j) {
    Y[2 * j] *= P;
    Y[2 * j + 1] *= P;
    const float psi = static_cast<float>(0.001 * 2.0 * PI * double(bin_hz) * j * d);
    Rotate(Y + 2 * j, static_cast<float>(std::cos(psi)), -static_cast<float>(std::sin(psi)));
  }
  for (int j = 4 * N + 1; j < 8 * N; ++j) {
    Y[2 * j] = Y[2 * (8 * N - j)];
    Y[2 * j + 1] = -Y[2 * (8 * N - j) + 1];
  }
}

// Steps h: partition p holds the transform of taps pN .. pN + N - 1 padded with N zeros.
void Write_Partitions(float* const* bank, const float* h, int N) {
  for (int p = 0; p < FIR_PARTITIONS; ++p) {
    float* part = bank[p];
    std::memset(part, 0, sizeof(float) * 4 * N);
    if (!h) continue;  // a silent port
    for (int k = 0; k < N; ++k) part[2 * k] = h[2 * (p * N + k)];
    Compute_Complex_FFT(part, 4 * N, -1);
  }
}

}  // namespace

FIR_Bank_Settings Current_FIR_Bank_Settings() {
  FIR_Bank_Settings s{};
  s.block_frames = block_size;
  s.buffer_size_index = TQ_Buffer_Size;
  s.sampling_rate = Sampling_Rate_Of(pr_file->TQ_Sampling);
  s.spl_only_eq = pr_file->SPL_Only_EQ;
  s.method = ir_method;
  s.wide_window = wide_window;
  s.windows = pr_file->Output_Windows;
  return s;
}

int FIR_Peak_Delay(const FIR_Bank_Settings& s) {
  if (s.spl_only_eq != 0) return s.method == 1 ? s.block_frames / 4 : 128;
  constexpr int centre[4] = {2048, 4096, 8192, 16384};
  const int i = s.buffer_size_index;
  return (i >= 0 && i < 4) ? centre[i] : 4 * s.block_frames;
}

int Build_FIR_Banks() { return Build_FIR_Banks_With(Current_FIR_Bank_Settings()); }

int Build_FIR_Banks_With(const FIR_Bank_Settings& s) {
  const int N = s.block_frames;
  if (!Valid_Block(N)) return 0;
  const bool spl_only = s.spl_only_eq != 0;
  const float bin_hz = static_cast<float>(s.sampling_rate / (8.0 * N));
  const int taps = 8 * N;
  const int shift = FIR_Peak_Delay(s) % taps;

  for (int c = 0; c < FIR_OUTPUTS; ++c) {
    float* v = fir_output_windows[c];
    for (int i = 0; i < OUTPUT_WINDOW_FLOATS - 1; ++i) v[i] = 1.0f;
    if (spl_only) {
      // A stored length beyond the longest any method makes is brought back to it.
      int L = s.windows[c].IR_Window_Length;
      if (L > MAX_IR_WINDOW_LENGTH) L = MAX_IR_WINDOW_LENGTH;
      Fill_Output_Fade_In(v, L, s.windows[c].IR_Window_Type);
    }
  }
  Fill_Common_FIR_Window_Into(window_buffer, N, spl_only, s.wide_window != 0);
  // The 16N-float inverse transforms run first, so the engine's smaller ones never grow
  // the tables.
  Prepare_FFT_Tables(16 * N);

  for (int c = 0; c < FIR_OUTPUTS; ++c) {
    if (output_polarity[c] == 0) {  // no driver on this port: silence, whatever the spectra
      Write_Partitions(fir_bank_lin[c], nullptr, N);
      continue;
    }
    float* Y = fir_work_buffer;
    Synthesise_Spectrum(Y, c, N, spl_only, bin_hz);
    Compute_Complex_FFT(Y, 16 * N, +1);
    float* z = long_fft_buffer;
    std::memset(z, 0, sizeof(float) * LONG_BUFFER_CLEAR_FLOATS);
    // z[n] = y[(n - S) mod 8N]
    std::memcpy(z + 2 * shift, Y, sizeof(float) * 2 * (taps - shift));
    std::memcpy(z, Y + 2 * (taps - shift), sizeof(float) * 2 * shift);
    const float* w = window_buffer;
    const float* v = fir_output_windows[c];
    for (int i = 0; i < 2 * taps; ++i) Y[i] = z[i] * w[i] * v[i];
    Write_Partitions(fir_bank_lin[c], Y, N);
  }

  if (s.spl_only_eq == 1)
    for (int c = 0; c < FIR_OUTPUTS; ++c)
      for (int p = 0; p < FIR_PARTITIONS; ++p)
        std::memcpy(fir_bank_min[c][p], fir_bank_lin[c][p], sizeof(float) * 4 * N);
  return 0;
}
