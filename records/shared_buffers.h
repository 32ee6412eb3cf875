#pragma once
// The large shared buffers and record images of the whole program. They are allocated
// once at start-up (design, then records, then engine), live at fixed addresses for the
// whole run and are released once at the confirmed exit. Every subsystem reads and writes
// them in place through these pointers; there are no locks around them (the UI thread
// writes the FIR banks and spectra only while no audio runs).
//
// Complex arrays are interleaved (real, imaginary) single-precision floats: a
// "complex f32[K]" buffer holds 2*K floats.
#include <cstddef>
#include <cstdint>

struct Project_Record;
struct Driver_Record;
struct Channel_Record;
struct Preferences_Record;
struct Diffraction_Record;

// One plotted curve: a value per analysis bin, then the plot attributes. All floats.
inline constexpr int CURVE_BINS = 131072;
inline constexpr int CURVE_LENGTH = 131080;
struct Curve_Buffer {
  float values[CURVE_BINS];
  float reserved;   // never read or written
  float Visible;    // 1 = drawn
  float Red, Green, Blue;
  float Thickness;  // pen width in pixels
  float Type;       // 1 (or 0) solid, 2 dotted, 3 dashed
  float Has_Data;   // 1 = holds a measurement
  float& operator[](std::size_t i) { return reinterpret_cast<float*>(this)[i]; }
  const float& operator[](std::size_t i) const { return reinterpret_cast<const float*>(this)[i]; }
};
static_assert(sizeof(Curve_Buffer) == CURVE_LENGTH * sizeof(float));
static_assert(offsetof(Curve_Buffer, Visible) == 131073 * sizeof(float));
static_assert(offsetof(Curve_Buffer, Has_Data) == 131079 * sizeof(float));

// A level in dB and a phase in degrees.
struct Level_Phase_Point {
  float Level_dB;
  float Phase_Deg;
};
static_assert(sizeof(Level_Phase_Point) == 8);

// One curve of the impulse-response SPL plot: 3100 values on log_freq_grid, then attributes.
inline constexpr int IR_SPL_CURVE_LENGTH = 3110;
using IR_SPL_Curve = float[IR_SPL_CURVE_LENGTH];

inline constexpr int SPL_CURVE_COUNT = 170;
inline constexpr int DIFFRACTION_CURVE_COUNT = 15;
inline constexpr int MLS_CURVE_COUNT = 53;
inline constexpr int ROOM_EQ_CURVE_COUNT = 40;
inline constexpr int IR_SPL_CURVE_COUNT = 138;
inline constexpr int MLS_PROCESS_CURVE_COUNT = 18;

inline constexpr int SPECTRUM_POINTS = 262144;        // complex points per target spectrum
inline constexpr int TARGET_SPECTRUM_COUNT = 17;      // entry port - 1 for ports 1..16
inline constexpr int OUTPUT_SPECTRUM_POINTS = 131074; // complex points per solver output
inline constexpr int SOLVER_SIZE = 64;
inline constexpr int FIR_OUTPUTS = 16;
inline constexpr int FIR_PARTITIONS = 8;
inline constexpr int FIR_PARTITION_FLOATS = 32768;
inline constexpr int FFT_TABLE_LENGTH = 1310720;
inline constexpr int IR_EXPORT_FLOATS = 532480;

// --- Allocate_Design_Buffers ---
extern Project_Record* pr_file;
extern Driver_Record* driver_load_buffer;
extern Channel_Record* channel_records[9];  // index = channel number - 1
extern float* fir_target_spectra[TARGET_SPECTRUM_COUNT];
extern float* ir_work_spectrum;
extern float* work_spectrum;
extern float* final_reference_spectra[TARGET_SPECTRUM_COUNT];
extern float* fir_output_windows[TARGET_SPECTRUM_COUNT];
extern Curve_Buffer* spl_curves[SPL_CURVE_COUNT];
extern std::int32_t* incidence_matrix[SOLVER_SIZE];
extern std::int32_t* incidence_transpose[SOLVER_SIZE];
extern std::int32_t* split_incidence_matrix[SOLVER_SIZE];
extern std::int32_t* split_incidence_transpose[SOLVER_SIZE];
extern float* branch_matrix[SOLVER_SIZE];   // complex f32[64] per row
extern float* coupling_matrix[SOLVER_SIZE];
extern float* node_matrix[SOLVER_SIZE];
extern float* load_matrix[SOLVER_SIZE];
extern float* product_matrix[SOLVER_SIZE];
extern float* node_voltage_vector;   // complex f32[64]
extern float* node_current_vector;   // complex f32[256]
extern float* source_vector;         // f32[256]
extern float* output_filter_spectra[FIR_OUTPUTS];  // complex f32[131074]
extern float* output_final_spectra[FIR_OUTPUTS];

// --- Allocate_Record_Buffers ---
extern Curve_Buffer* diffraction_curves[DIFFRACTION_CURVE_COUNT];
extern Curve_Buffer* mls_curves[MLS_CURVE_COUNT];
extern Curve_Buffer* room_eq_curves[ROOM_EQ_CURVE_COUNT];
extern float* ir_spl_curves[IR_SPL_CURVE_COUNT];   // each an IR_SPL_Curve
extern Curve_Buffer* mls_process_curves[MLS_PROCESS_CURVE_COUNT];
extern Preferences_Record* pref_data;
extern Driver_Record* TQ_Driver_Data;
extern Level_Phase_Point* ref_spectrum_log;   // [3100]
extern Level_Phase_Point* in_spectrum_log;    // [3100]
extern Level_Phase_Point* room_eq_response;   // [131080]
extern Level_Phase_Point* mike_cal;           // [131072]
extern Level_Phase_Point* preamp_cal;         // [131072]
extern Diffraction_Record* diffraction_record;

// --- Allocate_Engine_Buffers ---
extern float* ir_export_buffers[FIR_OUTPUTS];   // f32[532480]
extern float* resample_scratch;                 // f32[4289024]
extern float* ref_channel;                      // f32[1072000]
extern float* in_channel;                       // f32[1072000]
// The MLS page's cursor: a sample index into in_channel (50 at start-up).
extern int ir_cursor_bin;
extern std::int32_t* mls_input_permutation;     // i32[268000]
extern std::int32_t* mls_output_permutation;    // i32[268000]
extern float* hadamard_work;                    // f32[2144000]
extern float* window_buffer;                    // f32[1072000]
extern float* in_window_buffer;                 // f32[1072000]
extern float* long_fft_buffer;                  // f32[2144000]
extern std::uint8_t* mls_bits;                  // 8576000 bytes
extern std::uint8_t* mls_render_buffer;         // 4288000 bytes
extern float* mls_spectrum_work[4];             // f32[1072000]
extern float* input_blocks[11];                 // f32[131072]
extern float* overlap_tails[FIR_OUTPUTS];       // f32[1048576]
// The FFT's own tables (fir/complex_fft.h keeps and grows them and points these at them;
// the allocation routine leaves them alone).
extern std::int32_t* fft_bitrev_table;          // i32[1310720]
extern float* fft_twiddles;                     // f32[1310720]
extern float* input_spectra[144];               // 9 input lines x 16 slots, f32[32768]
extern float* output_spectra[FIR_OUTPUTS];      // f32[32768]
extern float* fir_bank_lin[FIR_OUTPUTS][FIR_PARTITIONS];  // f32[32768]
extern float* fir_bank_min[FIR_OUTPUTS][FIR_PARTITIONS];
extern float* fir_work_buffer;                  // f32[532480]
extern float* ir_fft_work;                      // f32[532480]
extern float* ir_dr_values;                     // f32[532480]

// Each returns 0 when every buffer was obtained, else a small positive code (the buffers
// obtained before stay allocated and are released by the matching free routine).
int Allocate_Design_Buffers();
int Allocate_Record_Buffers();
int Allocate_Engine_Buffers();
// Release what the matching routine allocated; safe to call twice or after a failure.
void Free_Design_Buffers();
void Free_Record_Buffers();
void Free_Engine_Buffers();
