/*
 * Turns a port's target spectrum into windowed FIR taps in a single pass from frequency to time
 * domain. The As_Built forms only gather a request from the project and the globals, so they need
 * a project and a filled window_buffer. The working memory comes from the caller, but spectra,
 * polarity and delay are read from globals, so concurrent runs need separate buffers and inputs
 * that stay unchanged meanwhile.
 */
#include "fir/port_ir_synthesis.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "design/solver.h"
#include "fir/complex_fft.h"
#include "records/engine_globals.h"
#include "records/ir_export_settings.h"
#include "records/project_record.h"
#include "records/shared_buffers.h"

namespace {
constexpr double PI = 3.14159265358979323846;
constexpr int SPECTRUM_CLEAR_POINTS = IR_SYNTHESIS_SPECTRUM_FLOATS / 2;
constexpr int LONG_CLEAR_FLOATS = IR_SYNTHESIS_LONG_FLOATS;

void Multiply(float* y, double re, double im) {
  // Both parts are copied first, because the second result still needs the old real part.
  const double a = y[0], b = y[1];
  y[0] = static_cast<float>(a * re - b * im);
  y[1] = static_cast<float>(a * im + b * re);
}
}  // namespace

int IR_Rotation_Floats(bool spl_only, int method, int block_frames) {
  // Counts floats, two per complex sample: method 1 with N = 2048 gives 1024 floats, or 512
  // samples; another method gives 128 samples.
  if (spl_only) return method == 1 ? block_frames / 2 : 256;
  return 8 * block_frames;
}

double Project_Sampling_Rate(int index) {
  if (index < 0 || index >= SAMPLING_RATE_COUNT) index = 1;
  return std::strtod(sampling_rate_texts[index], nullptr);
}

bool IR_Buffers_Ready(int N) {
  if (N != 512 && N != 1024 && N != 2048 && N != 4096) return false;
  // Buffers of all outputs must exist, not just those of the port shown.
  for (int c = 0; c < FIR_OUTPUTS; ++c)
    if (!fir_target_spectra[c] || !final_reference_spectra[c] || !fir_output_windows[c] ||
        !ir_export_buffers[c])
      return false;
  return ir_work_spectrum && fir_work_buffer && long_fft_buffer && window_buffer &&
         in_window_buffer;
}

IR_Synthesis_Buffers Shared_IR_Synthesis_Buffers() {
  return {ir_work_spectrum, fir_work_buffer, long_fft_buffer};
}

void Synthesise_Port_IR(const Port_IR_Request& r) { Synthesise_Port_IR(r, Shared_IR_Synthesis_Buffers()); }

void Synthesise_Port_IR(const Port_IR_Request& r, const IR_Synthesis_Buffers& buffers) {
  const int N = r.block_frames;
  const int c = r.port;
  float* T = buffers.spectrum;
  float* work = buffers.work;
  std::memset(work, 0, sizeof(float) * 32 * N);
  std::memset(T, 0, sizeof(float) * 2 * SPECTRUM_CLEAR_POINTS);
  std::memcpy(T, fir_target_spectra[c], sizeof(float) * 2 * (4 * N + 1));

  if (r.remove_excess_phase) {
    const float* R = final_reference_spectra[c];
    for (int k = 0; k <= 4 * N; ++k) {
      const float re = R[2 * k], im = R[2 * k + 1];
      const double phi = re == 0.0f ? 0.0 : std::atan2(double(im), double(re));
      // Turns the bin back by the reference's phase and keeps its magnitude.
      Multiply(T + 2 * k, std::cos(phi), -std::sin(phi));
    }
  }
  const double p = static_cast<double>(output_polarity[c]);
  const double d = output_delay_ms[c];
  const double bin_hz = r.sampling_rate / (8.0 * N);
  for (int k = 0; k <= 4 * N; ++k) {
    // The delay is in milliseconds: 1 ms at 250 Hz gives theta = pi / 2, a quarter turn backwards.
    const double theta = 2.0 * PI * bin_hz * k * d * 0.001;
    Multiply(T + 2 * k, p * std::cos(theta), -p * std::sin(theta));
  }
  // Conjugate symmetry makes the inverse transform real up to rounding. With N = 512, bin 2049 is
  // taken from bin 2047, and bin 2048 has no partner.
  for (int k = 4 * N + 1; k < 8 * N; ++k) {
    T[2 * k] = T[2 * (8 * N - k)];
    T[2 * k + 1] = -T[2 * (8 * N - k) + 1];
  }
  std::memcpy(work, T, sizeof(float) * 16 * N);
  Compute_Complex_FFT(work, 16 * N, +1);

  float* longb = buffers.long_buffer;
  std::memset(longb, 0, sizeof(float) * LONG_CLEAR_FLOATS);
  const int n = 16 * N;
  // The second remainder brings negative rotations into range: with n = 8192, -2 becomes 8190.
  const int S = ((r.rotation_floats % n) + n) % n;
  // The last S floats wrap to the front. S has to be even, or real and imaginary parts would
  // change places.
  std::memcpy(longb + S, work, sizeof(float) * (n - S));
  std::memcpy(longb, work + (n - S), sizeof(float) * S);
  for (int j = 0; j < n; ++j) {
    float v = longb[j] * r.window[j];
    if (r.output_window) v *= r.output_window[j];
    work[j] = v;
  }
  // Runs to sample 32N - 1, so work must hold 64N floats.
  for (int k = 0; k < 32 * N; ++k) work[2 * k + 1] = 0.0f;
}

void Synthesise_Port_IR_As_Built(int port, bool spl_only, const float* output_window) {
  Synthesise_Port_IR_As_Built(port, spl_only, output_window, Shared_IR_Synthesis_Buffers());
}

void Synthesise_Port_IR_As_Built(int port, bool spl_only, const float* output_window,
                                 const IR_Synthesis_Buffers& buffers) {
  Port_IR_Request request;
  request.port = port;
  request.block_frames = block_size;
  request.sampling_rate = Project_Sampling_Rate(pr_file->TQ_Sampling);
  // Phase removal goes together with the 8N-float rotation, which moves the peak to sample 4N.
  request.remove_excess_phase = !spl_only;
  request.rotation_floats = IR_Rotation_Floats(spl_only, ir_method, block_size);
  request.window = window_buffer;
  request.output_window = output_window;
  Synthesise_Port_IR(request, buffers);
}
