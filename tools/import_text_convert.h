#pragma once
// The measurement-import conversion without its dialog: the header skip, the rows of
// numbers, and the averaging of the rows onto the cells of a frequency grid with the
// user's delay, scale and efficiency corrections. Pure functions over caller memory.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Which columns give frequency, level and phase (the "Include Column:" boxes, 1 = ticked)
// and how many numbers a row holds ("Total Number of Columns").
struct Import_Format {
  std::int32_t include[5];
  std::int32_t column_count;
};

struct Import_Row {
  float frequency;
  float level;
  float phase;
};

struct Import_Corrections {
  double delay_ms = 0;       // phase += 360 * f * delay / 1000 degrees
  double scale_db = 0;       // added to every level
  double efficiency_db = 0;  // added to every level as well (IMP only; 0 for the others)
};

// Where the data starts after erasing `skip_lines` lines from the start. A line ends at an LF,
// with or without a CR before it, after its first character (an empty line joins the next);
// a line with no line end within 128 characters (or before the end of the data) stops the
// skipping at its start.
std::size_t Import_Data_Start(const char* data, std::size_t length, int skip_lines);

// Reads every row from `start` on: the numbers of the data lines as one stream, each
// `column_count` of them a row (line breaks do not matter). Comment and header lines (see
// text_lines.h) are passed over. Every token of number characters ('0'..'9', '+', '-', '.',
// 'E', 'e') in a data line must be a number no longer than `longest_number` characters, and
// the last row must be complete; a refusal names the line. A column not ticked, or beyond the
// row, gives 0. Returns an empty text on success, else the reason (`rows` is unspecified).
std::string Parse_Import_Rows(const char* data, std::size_t length, std::size_t start,
                              const Import_Format& format, std::size_t longest_number,
                              std::vector<Import_Row>* rows);

// For each point k < point_count: the rows read in file order up to the first whose
// frequency is above grid[k + 1] that fall in [grid[k], grid[k + 1]] are averaged (level),
// the last one's phase is taken, corrections applied and the phase wrapped to -180..180.
// A point with no row, or without an upper neighbour (k + 1 >= grid_size), gets 1.0 dB and
// 0 degrees; levels below 1.0 dB become 1.0.
// `progress`, when given, is told each point as it is converted (its frequency grid[k], then
// its level and phase), in point order.
using Import_Progress = std::function<void(int k, float frequency, float level, float phase)>;
void Convert_Import_Cells(const std::vector<Import_Row>& rows, const float* grid,
                          int grid_size, int point_count, const Import_Corrections& corrections,
                          float* levels, float* phases, const Import_Progress& progress = {});
