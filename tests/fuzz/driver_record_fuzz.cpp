// The driver record as a loaded file gives it to the program: the image patched in memory,
// sanitised and its baffle snapshot unpacked as Load does, then drawn as the baffle editor
// and the HBT editor draw it (onto a recording surface).
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "platform/recording_drawing.h"
#include "records/diffraction_record.h"
#include "records/driver_file.h"
#include "records/driver_record.h"
#include "records/engine_globals.h"
#include "records/gdi_objects.h"
#include "records/shared_buffers.h"
#include "tools/baffle_canvas.h"
#include "tools/hbt_editor_plot.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Start_Headless(argc, argv);
  Create_Frame_GDI_Objects();
  TQ_Driver_Data = static_cast<Driver_Record*>(std::calloc(1, sizeof(Driver_Record)));
  diffraction_record = static_cast<Diffraction_Record*>(std::calloc(1, sizeof(Diffraction_Record)));
  Default_Driver_Record(*TQ_Driver_Data);
  Default_Diffraction_Record();
  for (int j = 0; j < LOG_GRID_POINTS; ++j) log_freq_grid[j] = 10.0f + 10.0f * j;
  for (int k = 0; k < FFT_BINS; ++k) bin_freq_grid[k] = k == 0 ? 0.01f : 0.18f * k;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto* image = reinterpret_cast<std::uint8_t*>(TQ_Driver_Data);
  // The settings block holds every field the loader interprets: patch there mostly.
  fuzz::Patched_Image patched(image, DRIVER_FILE_SIZE, offsetof(Driver_Record, dr), sizeof(Driver_Settings));
  patched.Apply(data, size);
  Sanitise_Driver_Record(*TQ_Driver_Data);
  Unpack_Baffle_Snapshot(*TQ_Driver_Data);
  Recording_Drawing_Context dc;
  Paint_Baffle(dc);
  Paint_Baffle_Elements(dc);
  Paint_HBT_Plot(dc, 0);  // the log view: the linear one draws 65,536 bins, too slow to fuzz
  // The defaults are all in range, so the loader changed only what the patches covered.
  patched.Undo();
  Default_Diffraction_Record();
  return 0;
}
