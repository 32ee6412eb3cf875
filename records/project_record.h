#pragma once
// The whole design in one fixed-size record: nine channel blocks and a settings tail. Its
// memory image, little-endian and byte for byte, is the project file (.HIF); a file is
// recognised by its exact size alone. One record exists (pr_file), allocated at start-up.
//
// The channel blocks are only the file image: a save fills them from channel_records, a load
// copies them out. The tail fields are read and written in place by their users; fields that
// audio threads read while the UI writes them (Phase_Mode, BBM_Gain, Master_Volume, ...) go
// through Load_Shared / Store_Shared.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "records/output_window.h"
#include "records/channel_record.h"

inline constexpr std::size_t PROJECT_FILE_SIZE = 303332072;
inline constexpr std::size_t PROJECT_TAIL = 303325200;
inline constexpr std::size_t PROJECT_TAIL_SIZE = 6872;

inline constexpr int PORT_TEXT_COUNT = 20;
inline constexpr std::size_t PORT_TEXT_SIZE = 20;

// Ranges of the settings (stored values outside them are brought back when a file is loaded).
inline constexpr int SAMPLING_INDEX_COUNT = 3;    // 0 "44100", 1 "48000", 2 "96000"
inline constexpr int CONFIGURATION_TYPE_COUNT = 7;
inline constexpr int BUFFER_SIZE_INDEX_COUNT = 4;  // 512 .. 4096 frames
inline constexpr int INPUT_LAYOUT_COUNT = 4;
inline constexpr int OUTPUT_LAYOUT_COUNT = 3;
inline constexpr int BASS_MODE_COUNT = 4;
inline constexpr int IR_METHOD_COUNT = 2;
inline constexpr int MASTER_VOLUME_MAX = 66;       // gain in dB = position - 51
inline constexpr int OUTPUT_QUEUE_MAX = 4;
inline constexpr float DEFAULT_BBM_GAIN = 0.5f;

struct Project_Record {
  Channel_Record Channel_Blocks[CHANNEL_COUNT];  // block k = channel number k + 1

  // --- settings tail ---
  char Project_Path[2048];          // set by the frame after an open; nothing reads it
  std::uint8_t Reserved_2048[3180]; // never written
  std::uint8_t Reserved_5228[16];   // zeroed by the defaults
  std::int32_t TQ_Sampling;         // 0 "44100", 1 "48000", 2 "96000"
  std::int32_t Reserved_5248;
  std::int32_t Configuration_Type;  // System_Configuration 0..6
  std::int32_t Reserved_5256;
  std::int32_t Master_Volume;       // 0..66, gain in dB = position - 51
  std::int32_t Phase_Mode;          // 0 linear-phase set, else minimum-phase set
  std::int32_t SPL_Only_EQ;
  std::int32_t Bass_Mode;           // copy of bass_mode
  std::uint8_t Reserved_5276[4];    // never written
  std::int32_t Wide_Window;         // copy of wide_window
  std::int32_t Input_Layout;        // copy of input_layout
  std::int32_t Output_Layout;       // copy of output_layout
  std::int32_t Capture_24_Bit;      // copy of capture_24_bit
  std::uint8_t Reserved_5296[8];    // never written
  std::int32_t Capture_Device;      // copy of capture_device_index
  std::uint8_t Reserved_5308[28];   // zeroed by every save
  std::int32_t Render_Device;       // copy of render_device_index
  std::int32_t Spare_Setting;       // copy of spare_setting
  std::uint8_t Reserved_5344[24];   // zeroed by every save
  char Port_Texts[PORT_TEXT_COUNT][PORT_TEXT_SIZE];  // decimal output-port numbers
  std::int32_t Buffer_Size_Index;   // copy of TQ_Buffer_Size
  std::int32_t Render_Timing;
  std::int32_t Output_Queue;        // 0..4 extra blocks of output latency
  std::int32_t Capture_Timing;
  std::uint8_t Reserved_5784[24];
  float BBM_Gain;                   // linear 0.1..1.0
  std::uint8_t Reserved_5812[36];
  Output_Window Output_Windows[OUTPUT_WINDOW_COUNT];

  // Copy of ir_method; it lies on the first word of Output_Windows entry 17.
  std::int32_t& IR_Method() { return Output_Windows[IR_METHOD_WINDOW_ENTRY].IR_Window_Length; }
  const std::int32_t& IR_Method() const {
    return Output_Windows[IR_METHOD_WINDOW_ENTRY].IR_Window_Length;
  }
};

static_assert(sizeof(Project_Record) == PROJECT_FILE_SIZE);
static_assert(alignof(Project_Record) == 4);
static_assert(offsetof(Project_Record, Channel_Blocks) == 0);
static_assert(offsetof(Project_Record, Project_Path) == PROJECT_TAIL);
static_assert(PROJECT_TAIL + PROJECT_TAIL_SIZE == PROJECT_FILE_SIZE);
#define TQ_TAIL_OFFSET(field, at) \
  static_assert(offsetof(Project_Record, field) == PROJECT_TAIL + (at), #field)
TQ_TAIL_OFFSET(Reserved_2048, 2048);
TQ_TAIL_OFFSET(Reserved_5228, 5228);
TQ_TAIL_OFFSET(TQ_Sampling, 5244);
TQ_TAIL_OFFSET(Reserved_5248, 5248);
TQ_TAIL_OFFSET(Configuration_Type, 5252);
TQ_TAIL_OFFSET(Reserved_5256, 5256);
TQ_TAIL_OFFSET(Master_Volume, 5260);
TQ_TAIL_OFFSET(Phase_Mode, 5264);
TQ_TAIL_OFFSET(SPL_Only_EQ, 5268);
TQ_TAIL_OFFSET(Bass_Mode, 5272);
TQ_TAIL_OFFSET(Reserved_5276, 5276);
TQ_TAIL_OFFSET(Wide_Window, 5280);
TQ_TAIL_OFFSET(Input_Layout, 5284);
TQ_TAIL_OFFSET(Output_Layout, 5288);
TQ_TAIL_OFFSET(Capture_24_Bit, 5292);
TQ_TAIL_OFFSET(Reserved_5296, 5296);
TQ_TAIL_OFFSET(Capture_Device, 5304);
TQ_TAIL_OFFSET(Reserved_5308, 5308);
TQ_TAIL_OFFSET(Render_Device, 5336);
TQ_TAIL_OFFSET(Spare_Setting, 5340);
TQ_TAIL_OFFSET(Reserved_5344, 5344);
TQ_TAIL_OFFSET(Port_Texts, 5368);
TQ_TAIL_OFFSET(Buffer_Size_Index, 5768);
TQ_TAIL_OFFSET(Render_Timing, 5772);
TQ_TAIL_OFFSET(Output_Queue, 5776);
TQ_TAIL_OFFSET(Capture_Timing, 5780);
TQ_TAIL_OFFSET(Reserved_5784, 5784);
TQ_TAIL_OFFSET(BBM_Gain, 5808);
TQ_TAIL_OFFSET(Reserved_5812, 5812);
TQ_TAIL_OFFSET(Output_Windows, 5848);
#undef TQ_TAIL_OFFSET
static_assert(offsetof(Project_Record, Output_Windows) +
                  IR_METHOD_WINDOW_ENTRY * sizeof(Output_Window) ==
              PROJECT_TAIL + 6392);

// Relaxed atomic access to a record field that an audio thread reads while the UI thread
// writes it (the record itself stays a plain memory image).
template <class T>
inline T Load_Shared(T& field) {
  return std::atomic_ref<T>(field).load(std::memory_order_relaxed);
}
template <class T>
inline void Store_Shared(T& field, T value) {
  std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}
