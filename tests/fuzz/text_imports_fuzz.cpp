// The text readers: the measurement-import converter (header skip, rows, cells), the SPL and
// calibration curve reader, and the impulse-response text import. The first byte picks the
// reader, the next few its settings; the rest is the file.
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "measure/ir_imports.h"
#include "records/engine_globals.h"
#include "records/shared_buffers.h"
#include "tools/import_text_convert.h"
#include "tools/spl_text_files.h"
#include "tools/spl_text_read_file.h"

namespace {

// One fewer than the entries in the frequency grid: Import_Converter fills 401 grid values but
// room for only 400 levels and phases.
constexpr int kGridPoints = 400;

// Reads settings[0] to settings[4], the five bytes between the selector and the text, so the
// caller must have checked for six bytes first.
void Import_Converter(const std::uint8_t* settings, const char* text, std::size_t length) {
  Import_Format format{};
  // The low five bits each switch one entry, so a settings byte of 5 includes entries 0 and 2
  // only.
  for (int i = 0; i < 5; ++i) format.include[i] = (settings[0] >> i) & 1;
  format.column_count = 1 + settings[1] % 6;
  const std::size_t start = Import_Data_Start(text, length, settings[2] % 8);
  std::vector<Import_Row> rows;
  // A non-empty result ends the run here, so the conversion sees only rows that were parsed
  // without complaint.
  if (!Parse_Import_Rows(text, length, start, format, 38, &rows).empty()) return;
  static float grid[kGridPoints + 1], levels[kGridPoints], phases[kGridPoints];
  // Rises evenly from 10 at k = 0 to 4010 at k = 400.
  for (int k = 0; k <= kGridPoints; ++k) grid[k] = 10.0f * static_cast<float>(k + 1);
  Import_Corrections corrections;
  // Read as signed bytes, so the delay runs from -12.8 to 12.7 ms and the scale from -128 to 127
  // dB.
  corrections.delay_ms = static_cast<std::int8_t>(settings[3]) * 0.1;
  corrections.scale_db = static_cast<std::int8_t>(settings[4]);
  Convert_Import_Cells(rows, grid, kGridPoints + 1, kGridPoints, corrections, levels, phases);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::Start_Headless(argc, argv);
  // Bin 0 gets 0.01 instead of 0, which keeps every frequency in the grid above zero.
  for (int k = 0; k < FFT_BINS; ++k) bin_freq_grid[k] = k == 0 ? 0.01f : 0.18f * k;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One selector byte and five settings bytes are needed; an input of exactly six bytes gives an
  // empty file.
  if (size < 6) return 0;
  const std::uint8_t* settings = data + 1;
  const std::uint8_t* file = data + 6;
  const std::size_t length = size - 6;
  switch (data[0] % 3) {
    case 0: {
      // Through the file, as the import dialogs read it.
      std::vector<char> text;
      if (Read_Text_File(fuzz::As_File(file, length, "txt"), &text).empty())
        Import_Converter(settings, text.data(), text.size());
      break;
    }
    case 1: {
      // Static, so the buffer is allocated once and still holds the previous input's points when
      // the next one is parsed.
      static std::unique_ptr<Level_Phase_Point[]> curve(new Level_Phase_Point[FFT_BINS]);
      std::vector<char> text;
      if (Read_Text_File(fuzz::As_File(file, length, "trg"), &text).empty())
        Parse_SPL_Phase_Text(text.data(), text.size(), settings[0] % 2 ? 38 : 126, curve.get());
      break;
    }
    case 2: {
      static std::unique_ptr<float[]> in(new float[IR_CHANNEL_SAMPLES]), ref(new float[IR_CHANNEL_SAMPLES]);
      Import_IR_Text(fuzz::As_File(file, length, "txt"), in.get(), ref.get());
      break;
    }
  }
  return 0;
}
