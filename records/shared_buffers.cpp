// Allocation of the shared buffers. Memory is taken with calloc: large blocks come straight
// from fresh zero pages that the kernel maps lazily, so "zeroed" costs nothing at start-up and
// only the pages a run touches become resident. The large buffers whose initial content is
// not zero (the channel records, the neutral spectra) are copies of one filled image each,
// which likewise cost nothing until written.
#include "records/shared_buffers.h"

#include <cstdlib>

#include "platform/image_memory.h"
#include "records/channel_defaults.h"

#include "records/driver_record.h"
#include "records/preferences_record.h"
#include "records/project_record.h"
#include "records/channel_record.h"
#include "records/diffraction_record.h"

// --- Allocate_Design_Buffers ---
Project_Record* pr_file = nullptr;
Driver_Record* driver_load_buffer = nullptr;
Channel_Record* channel_records[9] = {};
float* fir_target_spectra[TARGET_SPECTRUM_COUNT] = {};
float* ir_work_spectrum = nullptr;
float* work_spectrum = nullptr;
float* final_reference_spectra[TARGET_SPECTRUM_COUNT] = {};
float* fir_output_windows[TARGET_SPECTRUM_COUNT] = {};
Curve_Buffer* spl_curves[SPL_CURVE_COUNT] = {};
std::int32_t* incidence_matrix[SOLVER_SIZE] = {};
std::int32_t* incidence_transpose[SOLVER_SIZE] = {};
std::int32_t* split_incidence_matrix[SOLVER_SIZE] = {};
std::int32_t* split_incidence_transpose[SOLVER_SIZE] = {};
float* branch_matrix[SOLVER_SIZE] = {};
float* coupling_matrix[SOLVER_SIZE] = {};
float* node_matrix[SOLVER_SIZE] = {};
float* load_matrix[SOLVER_SIZE] = {};
float* product_matrix[SOLVER_SIZE] = {};
float* node_voltage_vector = nullptr;
float* node_current_vector = nullptr;
float* source_vector = nullptr;
float* output_filter_spectra[FIR_OUTPUTS] = {};
float* output_final_spectra[FIR_OUTPUTS] = {};

// --- Allocate_Record_Buffers ---
Curve_Buffer* diffraction_curves[DIFFRACTION_CURVE_COUNT] = {};
Curve_Buffer* mls_curves[MLS_CURVE_COUNT] = {};
Curve_Buffer* room_eq_curves[ROOM_EQ_CURVE_COUNT] = {};
float* ir_spl_curves[IR_SPL_CURVE_COUNT] = {};
Curve_Buffer* mls_process_curves[MLS_PROCESS_CURVE_COUNT] = {};
Preferences_Record* pref_data = nullptr;
Driver_Record* TQ_Driver_Data = nullptr;
Level_Phase_Point* ref_spectrum_log = nullptr;
Level_Phase_Point* in_spectrum_log = nullptr;
Level_Phase_Point* room_eq_response = nullptr;
Level_Phase_Point* mike_cal = nullptr;
Level_Phase_Point* preamp_cal = nullptr;
Diffraction_Record* diffraction_record = nullptr;

// --- Allocate_Engine_Buffers ---
float* ir_export_buffers[FIR_OUTPUTS] = {};
float* resample_scratch = nullptr;
float* ref_channel = nullptr;
float* in_channel = nullptr;
std::int32_t* mls_input_permutation = nullptr;
std::int32_t* mls_output_permutation = nullptr;
float* hadamard_work = nullptr;
float* window_buffer = nullptr;
float* in_window_buffer = nullptr;
float* long_fft_buffer = nullptr;
std::uint8_t* mls_bits = nullptr;
std::uint8_t* mls_render_buffer = nullptr;
float* mls_spectrum_work[4] = {};
float* input_blocks[11] = {};
float* overlap_tails[FIR_OUTPUTS] = {};
std::int32_t* fft_bitrev_table = nullptr;
float* fft_twiddles = nullptr;
float* input_spectra[144] = {};
float* output_spectra[FIR_OUTPUTS] = {};
float* fir_bank_lin[FIR_OUTPUTS][FIR_PARTITIONS] = {};
float* fir_bank_min[FIR_OUTPUTS][FIR_PARTITIONS] = {};
float* fir_work_buffer = nullptr;
float* ir_fft_work = nullptr;
int ir_cursor_bin = 50;
float* ir_dr_values = nullptr;

namespace {

constexpr std::size_t kComplexSpectrumFloats = 2 * SPECTRUM_POINTS;
constexpr std::size_t kOutputSpectrumFloats = 2 * OUTPUT_SPECTRUM_POINTS;
constexpr std::size_t kSolverComplexRow = 2 * SOLVER_SIZE;
constexpr std::size_t kMlsSamples = 1072000;
constexpr std::size_t BANK_ARRAYS = static_cast<std::size_t>(FIR_OUTPUTS) * FIR_PARTITIONS;

// Allocates one zeroed block of `count` elements into `p` unless it is already held, so a
// second call after a partial failure neither leaks nor re-zeroes. False when it failed.
template <class T>
bool Take(T*& p, std::size_t count) {
  if (p == nullptr) p = static_cast<T*>(std::calloc(count, sizeof(T)));
  return p != nullptr;
}

template <class T, std::size_t N>
bool Take_All(T* (&table)[N], std::size_t count) {
  for (T*& p : table)
    if (!Take(p, count)) return false;
  return true;
}

// The spectrum tables that the engine streams together (a line's eight slots, an output's
// eight partitions) each come as one zeroed block. Arrays of 2^k floats from separate
// allocations all start at the same offset within a page, so the engine's sixteen
// concurrent streams would fall into the same cache sets and evict one another; in one
// block every array starts SKEW bytes after the previous one's place.
constexpr std::size_t SKEW_FLOATS = 80;  // five cache lines

bool Take_Table(float** table, std::size_t arrays, std::size_t count) {
  if (table[0] != nullptr) return true;
  const std::size_t stride = count + SKEW_FLOATS;
  auto* block = static_cast<float*>(std::calloc(arrays * stride, sizeof(float)));
  if (block == nullptr) return false;
  for (std::size_t i = 0; i < arrays; ++i) table[i] = block + i * stride;
  return true;
}

void Release_Table(float** table, std::size_t arrays) {
  std::free(table[0]);
  for (std::size_t i = 0; i < arrays; ++i) table[i] = nullptr;
}

template <class T>
void Release(T*& p) {
  std::free(p);
  p = nullptr;
}

template <class T, std::size_t N>
void Release_All(T* (&table)[N]) {
  for (T*& p : table) Release(p);
}

void Fill_Complex(float* spectrum, float re) {
  for (std::size_t k = 0; k < kComplexSpectrumFloats; k += 2) {
    spectrum[k] = re;
    spectrum[k + 1] = 0.0f;
  }
}

// A spectrum whose every point is re + 0j, shared by all spectra of that value until one is
// written; plainly allocated and filled when no image memory is to be had.
struct Constant_Spectra {
  float re;
  Memory_Image* image = nullptr;
  int copies = 0;
};
Constant_Spectra neutral_targets{1.0f};
Constant_Spectra reference_floor{1e-7f};

bool Take_Constant(float*& p, Constant_Spectra& kind) {
  if (p != nullptr) return true;
  if (!kind.image)
    kind.image = Create_Memory_Image(kComplexSpectrumFloats * sizeof(float), [&kind](void* at) {
      Fill_Complex(static_cast<float*>(at), kind.re);
    });
  if (void* copy = Map_Image_Copy(kind.image)) {
    ++kind.copies;
    p = static_cast<float*>(copy);
    return true;
  }
  if (!Take(p, kComplexSpectrumFloats)) return false;
  Fill_Complex(p, kind.re);
  return true;
}

void Release_Constant(float*& p, Constant_Spectra& kind) {
  if (p != nullptr && Unmap_Image_Copy(p)) {
    if (--kind.copies == 0) {
      Release_Memory_Image(kind.image);
      kind.image = nullptr;
    }
    p = nullptr;
  }
  Release(p);
}

template <std::size_t N>
bool Take_Constants(float* (&table)[N], Constant_Spectra& kind) {
  for (float*& p : table)
    if (!Take_Constant(p, kind)) return false;
  return true;
}

template <std::size_t N>
void Release_Constants(float* (&table)[N], Constant_Spectra& kind) {
  for (float*& p : table) Release_Constant(p, kind);
}

template <std::size_t N>
bool Take_Records(Channel_Record* (&table)[N]) {
  for (Channel_Record*& r : table)
    if (r == nullptr && (r = Take_Channel_Record()) == nullptr) return false;
  return true;
}

template <std::size_t N>
void Release_Records(Channel_Record* (&table)[N]) {
  for (Channel_Record*& r : table) Release_Channel_Record(r);
}

}  // namespace

int Allocate_Design_Buffers() {
  int code = 0;
  // Each step returns early with its own number, so a failure report says which one.
  if (++code, !Take(pr_file, 1)) return code;
  if (++code, !Take(driver_load_buffer, 1)) return code;
  if (++code, !Take_Records(channel_records)) return code;
  if (++code, !Take_Constants(fir_target_spectra, neutral_targets)) return code;
  if (++code, !Take(ir_work_spectrum, kComplexSpectrumFloats)) return code;
  if (++code, !Take(work_spectrum, kComplexSpectrumFloats)) return code;
  if (++code, !Take_Constants(final_reference_spectra, reference_floor)) return code;
  if (++code, !Take_All(fir_output_windows, SPECTRUM_POINTS)) return code;
  if (++code, !Take_All(spl_curves, 1)) return code;
  if (++code, !Take_All(incidence_matrix, SOLVER_SIZE)) return code;
  if (++code, !Take_All(incidence_transpose, SOLVER_SIZE)) return code;
  if (++code, !Take_All(split_incidence_matrix, SOLVER_SIZE)) return code;
  if (++code, !Take_All(split_incidence_transpose, SOLVER_SIZE)) return code;
  if (++code, !Take_All(branch_matrix, kSolverComplexRow)) return code;
  if (++code, !Take_All(coupling_matrix, kSolverComplexRow)) return code;
  if (++code, !Take_All(node_matrix, kSolverComplexRow)) return code;
  if (++code, !Take_All(load_matrix, kSolverComplexRow)) return code;
  if (++code, !Take_All(product_matrix, kSolverComplexRow)) return code;
  if (++code, !Take(node_voltage_vector, 2 * 64)) return code;
  if (++code, !Take(node_current_vector, 2 * 256)) return code;
  if (++code, !Take(source_vector, 256)) return code;
  if (++code, !Take_All(output_filter_spectra, kOutputSpectrumFloats)) return code;
  if (++code, !Take_All(output_final_spectra, kOutputSpectrumFloats)) return code;
  return 0;
}

int Allocate_Record_Buffers() {
  int code = 0;
  if (++code, !Take_All(diffraction_curves, 1)) return code;
  if (++code, !Take_All(mls_curves, 1)) return code;
  if (++code, !Take_All(room_eq_curves, 1)) return code;
  if (++code, !Take_All(ir_spl_curves, IR_SPL_CURVE_LENGTH)) return code;
  ++code;
  for (int i = 0; i < MLS_PROCESS_CURVE_COUNT; ++i) {
    if (mls_process_curves[i] != nullptr) continue;
    if (!Take(mls_process_curves[i], 1)) return code;
    Curve_Buffer& curve = *mls_process_curves[i];
    // Buffers 0, 2, .., 10 start as 1.0 in every float: visible, width 1, solid, data.
    if (i % 2 == 0 && i <= 10)
      for (int k = 0; k < CURVE_LENGTH; ++k) curve[k] = 1.0f;
    if (i <= 11) curve.Red = curve.Green = curve.Blue = 255.0f;
  }
  if (++code, !Take(pref_data, 1)) return code;
  if (++code, !Take(TQ_Driver_Data, 1)) return code;
  if (++code, !Take(ref_spectrum_log, 3100)) return code;
  if (++code, !Take(in_spectrum_log, 3100)) return code;
  if (++code, !Take(room_eq_response, 131080)) return code;
  if (++code, !Take(mike_cal, CURVE_BINS)) return code;
  if (++code, !Take(preamp_cal, CURVE_BINS)) return code;
  if (++code, !Take(diffraction_record, 1)) return code;
  return 0;
}

// fft_bitrev_table and fft_twiddles are not allocated here: the FFT keeps its own tables,
// grown to the largest transform, and points these two globals at them.
int Allocate_Engine_Buffers() {
  int code = 0;
  if (++code, !Take_All(ir_export_buffers, IR_EXPORT_FLOATS)) return code;
  if (++code, !Take(resample_scratch, 4289024)) return code;
  if (++code, !Take(ref_channel, kMlsSamples)) return code;
  if (++code, !Take(in_channel, kMlsSamples)) return code;
  if (++code, !Take(mls_input_permutation, 268000)) return code;
  if (++code, !Take(mls_output_permutation, 268000)) return code;
  if (++code, !Take(hadamard_work, 2 * kMlsSamples)) return code;
  if (++code, !Take(window_buffer, kMlsSamples)) return code;
  if (++code, !Take(in_window_buffer, kMlsSamples)) return code;
  if (++code, !Take(long_fft_buffer, 2 * kMlsSamples)) return code;
  if (++code, !Take(mls_bits, 8576000)) return code;
  if (++code, !Take(mls_render_buffer, 4288000)) return code;
  if (++code, !Take_All(mls_spectrum_work, kMlsSamples)) return code;
  if (++code, !Take_Table(input_blocks, 11, 131072)) return code;
  if (++code, !Take_All(overlap_tails, 1048576)) return code;
  if (++code, !Take_Table(input_spectra, 144, FIR_PARTITION_FLOATS)) return code;
  if (++code, !Take_Table(output_spectra, FIR_OUTPUTS, FIR_PARTITION_FLOATS)) return code;
  if (++code, !Take_Table(&fir_bank_lin[0][0], BANK_ARRAYS, FIR_PARTITION_FLOATS)) return code;
  if (++code, !Take_Table(&fir_bank_min[0][0], BANK_ARRAYS, FIR_PARTITION_FLOATS)) return code;
  if (++code, !Take(fir_work_buffer, IR_EXPORT_FLOATS)) return code;
  if (++code, !Take(ir_fft_work, IR_EXPORT_FLOATS)) return code;
  if (++code, !Take(ir_dr_values, IR_EXPORT_FLOATS)) return code;
  return 0;
}

void Free_Design_Buffers() {
  Release(pr_file);
  Release(driver_load_buffer);
  Release_Records(channel_records);
  Release_Constants(fir_target_spectra, neutral_targets);
  Release(ir_work_spectrum);
  Release(work_spectrum);
  Release_Constants(final_reference_spectra, reference_floor);
  Release_All(fir_output_windows);
  Release_All(spl_curves);
  Release_All(incidence_matrix);
  Release_All(incidence_transpose);
  Release_All(split_incidence_matrix);
  Release_All(split_incidence_transpose);
  Release_All(branch_matrix);
  Release_All(coupling_matrix);
  Release_All(node_matrix);
  Release_All(load_matrix);
  Release_All(product_matrix);
  Release(node_voltage_vector);
  Release(node_current_vector);
  Release(source_vector);
  Release_All(output_filter_spectra);
  Release_All(output_final_spectra);
}

void Free_Record_Buffers() {
  Release_All(diffraction_curves);
  Release_All(mls_curves);
  Release_All(room_eq_curves);
  Release_All(ir_spl_curves);
  Release_All(mls_process_curves);
  Release(pref_data);
  Release(TQ_Driver_Data);
  Release(ref_spectrum_log);
  Release(in_spectrum_log);
  Release(room_eq_response);
  Release(mike_cal);
  Release(preamp_cal);
  Release(diffraction_record);
}

void Free_Engine_Buffers() {
  Release_All(ir_export_buffers);
  Release(resample_scratch);
  Release(ref_channel);
  Release(in_channel);
  Release(mls_input_permutation);
  Release(mls_output_permutation);
  Release(hadamard_work);
  Release(window_buffer);
  Release(in_window_buffer);
  Release(long_fft_buffer);
  Release(mls_bits);
  Release(mls_render_buffer);
  Release_All(mls_spectrum_work);
  Release_Table(input_blocks, 11);
  Release_All(overlap_tails);
  Release_Table(input_spectra, 144);
  Release_Table(output_spectra, FIR_OUTPUTS);
  Release_Table(&fir_bank_lin[0][0], BANK_ARRAYS);
  Release_Table(&fir_bank_min[0][0], BANK_ARRAYS);
  Release(fir_work_buffer);
  Release(ir_fft_work);
  Release(ir_dr_values);
}
