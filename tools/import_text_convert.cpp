#include "tools/import_text_convert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numeric>
#include <string_view>

#include "tools/spl_text_numbers.h"
#include "tools/text_lines.h"

namespace {

constexpr std::size_t kLineScan = 128;
constexpr std::size_t kLongestLine = 2048;

std::string Line_Text(std::size_t line) { return "Line " + std::to_string(line); }

// Column of frequency, level and phase (-1: none) from the ticked boxes.
void Column_Map(const Import_Format& format, int* f, int* a, int* p) {
  const std::int32_t* in = format.include;
  *f = *a = *p = -1;
  for (int first = 0; first < 3; ++first) {
    if (in[first] != 1) continue;
    *f = first;
    if (in[first + 1] == 1) *a = first + 1;
    if (in[first + 2] == 1) *p = first + 2;
    return;
  }
}

}  // namespace

std::size_t Import_Data_Start(const char* data, std::size_t length, int skip_lines) {
  std::size_t start = 0;
  for (int line = 0; line < skip_lines; ++line) {
    std::size_t at = 0, next = 0;
    if (!Find_Line_Break(data, length, start, kLineScan, &at, &next)) break;
    start = next;
  }
  return start;
}

std::string Parse_Import_Rows(const char* data, std::size_t length, std::size_t start,
                              const Import_Format& format, std::size_t longest_number,
                              std::vector<Import_Row>* rows) {
  rows->clear();
  const int columns = format.column_count;
  if (columns < 2 || columns > 5)
    return "The Total Number of Columns must be 2 to 5.";
  int f_column, a_column, p_column;
  Column_Map(format, &f_column, &a_column, &p_column);
  if (f_column < 0 || f_column >= columns)
    return "No frequency column: tick \"Include Column\" for the frequency.";
  if (length == 0) return "The file is empty.";
  if (std::memchr(data, '\0', length)) return "The file is not a text file.";

  std::size_t line = 1;
  for (std::size_t i = 0; i < start && i < length; ++i)
    if (data[i] == '\n') ++line;
  // Rows are read as a stream of numbers: a row may run over line breaks, as other programs'
  // exports sometimes do. Comment and header lines between them are passed over.
  float values[5] = {0, 0, 0, 0, 0};
  int pending = 0;
  std::size_t pending_line = line;
  for (std::size_t at = start; at < length; ++line) {
    const Text_Line text = Next_Text_Line(data, length, at);
    at = text.next;
    if (text.end - text.begin > kLongestLine) return Line_Text(line) + " is too long.";
    if (Is_Comment_Line(data, text)) continue;
    float numbers[kLongestLine / 2 + 1];
    int count = 0;
    const std::string_view bad = Scan_Number_Line(data, text.begin, text.end, longest_number,
                                                  numbers, static_cast<int>(std::size(numbers)),
                                                  &count);
    if (!bad.empty())
      return Line_Text(line) + ": \"" + std::string(bad.substr(0, 40)) +
             "\" is not a number (erase header lines with \"Erase Lines\").";
    for (int n = 0; n < count; ++n) {
      if (pending == 0) pending_line = line;
      values[pending++] = numbers[n];
      if (pending < columns) continue;
      rows->push_back({values[f_column], a_column >= 0 && a_column < columns ? values[a_column] : 0,
                       p_column >= 0 && p_column < columns ? values[p_column] : 0});
      pending = 0;
    }
  }
  if (pending != 0)
    return Line_Text(pending_line) + " starts a row of " + std::to_string(pending) +
           " numbers that the file does not complete to the " + std::to_string(columns) +
           " of \"Total Number of Columns\".";
  if (rows->empty()) return "The file holds no rows of numbers.";
  return {};
}

void Convert_Import_Cells(const std::vector<Import_Row>& rows, const float* grid,
                          int grid_size, int point_count, const Import_Corrections& corrections,
                          float* levels, float* phases, const Import_Progress& progress) {
  const std::size_t n = rows.size();
  // A cell reads rows in file order until one lies above its upper end; with the running
  // maximum of the frequencies that stop is a binary search, and the rows inside the cell
  // come from the rows sorted by frequency, so a pass costs about n log n, not cells x n.
  std::vector<float> running_max(n);
  float highest = -INFINITY;
  for (std::size_t i = 0; i < n; ++i) running_max[i] = highest = std::max(highest, rows[i].frequency);
  std::vector<std::size_t> by_frequency(n);
  std::iota(by_frequency.begin(), by_frequency.end(), std::size_t{0});
  std::stable_sort(by_frequency.begin(), by_frequency.end(), [&](std::size_t x, std::size_t y) {
    return rows[x].frequency < rows[y].frequency;
  });

  constexpr float kDegToRad = 0.017453286279273523f;
  // The rows of cell k averaged into levels[k] and phases[k]; an empty cell leaves them as set.
  const auto convert_cell = [&](int k) {
    if (k + 1 >= grid_size) return;
    const float low = grid[k], high = grid[k + 1];
    const std::size_t stop = static_cast<std::size_t>(
        std::upper_bound(running_max.begin(), running_max.end(), high) - running_max.begin());
    auto first = std::lower_bound(by_frequency.begin(), by_frequency.end(), low,
                                  [&](std::size_t i, float f) { return rows[i].frequency < f; });
    int count = 0;
    double sum = 0;
    std::size_t last = 0;
    for (auto it = first; it != by_frequency.end() && rows[*it].frequency <= high; ++it) {
      if (*it >= stop) continue;
      ++count;
      sum += rows[*it].level;
      last = std::max(last, *it + 1);
    }
    if (count == 0) return;
    float level = static_cast<float>(sum / count + corrections.scale_db + corrections.efficiency_db);
    const float phi = static_cast<float>(corrections.delay_ms * 0.001 * 360.0 * low +
                                         rows[last - 1].phase);
    float c = std::cos(phi * kDegToRad);
    if (c == 0.0f) c = 1e-9f;
    levels[k] = level < 1.0f ? 1.0f : level;
    phases[k] = std::atan2(std::sin(phi * kDegToRad), c) * 57.288f;
  };
  for (int k = 0; k < point_count; ++k) {
    levels[k] = 1.0f;
    phases[k] = 0.0f;
    convert_cell(k);
    if (progress) progress(k, grid[k], levels[k], phases[k]);
  }
}
