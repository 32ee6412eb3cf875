/*
 * Checks the text import from raw bytes to a finished curve, calling the conversion functions
 * directly without a dialog. Import_Data_Start finds the offset after the skipped lines,
 * Parse_Import_Rows turns the text into rows or a message, and Convert_Import_Cells averages those
 * rows onto a frequency grid. Import_Preview_Layout works beside that path and places the first
 * characters of a file for display. Most tests are tables of small inputs with results that can be
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/import_text_convert.h"
#include "tools/import_text_dialogs.h"

namespace {

// Three numbers per row, with the first three columns ticked: frequency, level and phase.
constexpr Import_Format kDefault{{1, 1, 1, 0, 0}, 3};

// Parses from offset 0 and hands back whatever rows came out. An empty message means success; a
// caller that passes no problem pointer does not see a refusal.
std::vector<Import_Row> Rows(const std::string& text, Import_Format format = kDefault,
                             std::string* problem = nullptr, std::size_t longest = 126) {
  std::vector<Import_Row> rows;
  const std::string p = Parse_Import_Rows(text.data(), text.size(), 0, format, longest, &rows);
  if (problem) *problem = p;
  return rows;
}

TEST(Import_Data_Start, Skips_Lines_Within_The_Data) {
  struct Case { const char* name; std::string text; int skip; std::size_t start; };
  const std::string long_line(200, 'x');
  // The start is a byte offset: two lines of 6 characters plus CR LF give 2 * 8 = 16, with LF
  // alone 2 * 7 = 14. An empty line does not use up a skip of its own, so one skip passes both it
  // and "head". When a line can't be skipped, the offset stays at the start of that line.
  const Case cases[] = {
      {"none", "a b\r\n1 2 3\r\n", 0, 0},
      {"negative", "a b\r\n1 2 3\r\n", -3, 0},
      {"two lines", "head 1\r\nhead 2\r\n1 2 3\r\n", 2, 16},
      {"LF only", "head 1\nhead 2\n1 2 3\n", 2, 14},
      {"mixed line ends", "head 1\nhead 2\r\n1 2 3\n", 2, 15},
      {"empty line merges with the next", "\r\nhead\r\n1 2 3\r\n", 1, 8},
      {"empty LF line merges with the next", "\nhead\n1 2 3\n", 1, 6},
      {"line past 128 characters stops", "h\r\n" + long_line + "\r\n1 2 3\r\n", 2, 3},
      {"more lines asked than the file has", "h\r\n1 2", 5, 3},
      {"file ends in CR", "h\r", 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Import_Data_Start(c.text.data(), c.text.size(), c.skip), c.start) << c.name;
}

TEST(Import_Rows, Good_Files_And_Column_Choices) {
  std::string problem;
  // Blanks, a tab and commas all separate numbers, and the empty line between the rows adds no
  // row.
  std::vector<Import_Row> rows = Rows("20 -1.5 10\r\n\r\n25.5\t-2e+00 -1.0E1\n30,1,2\r\n",
                                      kDefault, &problem);
  ASSERT_EQ(problem, "");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_FLOAT_EQ(rows[1].frequency, 25.5f);
  EXPECT_FLOAT_EQ(rows[1].level, -2.0f);
  EXPECT_FLOAT_EQ(rows[1].phase, -10.0f);
  EXPECT_FLOAT_EQ(rows[2].phase, 2.0f);

  // The first ticked column holds the frequency and the next two the level and phase, so the 9 and
  // the 7 at the ends are passed over.
  rows = Rows("9 100 80 -30 7\r\n", {{0, 1, 1, 1, 0}, 5}, &problem);
  ASSERT_EQ(rows.size(), 1u) << problem;
  EXPECT_FLOAT_EQ(rows[0].frequency, 100.0f);
  EXPECT_FLOAT_EQ(rows[0].level, 80.0f);
  EXPECT_FLOAT_EQ(rows[0].phase, -30.0f);

  rows = Rows("100 80\r\n", {{1, 1, 1, 0, 0}, 2}, &problem);  // no phase column: 0
  ASSERT_EQ(rows.size(), 1u) << problem;
  EXPECT_FLOAT_EQ(rows[0].phase, 0.0f);
  rows = Rows("100 80 45\r\n", {{1, 0, 1, 0, 0}, 3}, &problem);  // level not ticked: 0
  ASSERT_EQ(rows.size(), 1u) << problem;
  EXPECT_FLOAT_EQ(rows[0].level, 0.0f);
  EXPECT_FLOAT_EQ(rows[0].phase, 45.0f);
}

// Other programs' exports: titles, remarks and units around the numbers, exponents in either
// case, and rows that run over line breaks.
TEST(Import_Rows, Comments_Headers_And_Rows_Over_Line_Breaks) {
  // The remark after # holds three numbers and would make a row of its own if the mark did not
  // rule the line out. The second row is spread over three lines.
  const std::string text =
      "* Exported by a measuring program\r\n"
      "# date 2024 05 01\n"
      "; 3 columns\n"
      "Freq(Hz)  SPL(dB)  Phase(deg)\n"
      "  1.0e+02  8.0E1  -3.0e1\n"
      "200\n81\n-40\n"
      "\t300 82 -50\n";
  std::string problem;
  const std::vector<Import_Row> rows = Rows(text, kDefault, &problem);
  ASSERT_EQ(problem, "");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_FLOAT_EQ(rows[0].frequency, 100.0f);
  EXPECT_FLOAT_EQ(rows[0].level, 80.0f);
  EXPECT_FLOAT_EQ(rows[0].phase, -30.0f);
  EXPECT_FLOAT_EQ(rows[1].frequency, 200.0f);
  EXPECT_FLOAT_EQ(rows[1].phase, -40.0f);
  EXPECT_FLOAT_EQ(rows[2].level, 82.0f);
}

// A refusal names the line where the fault is.
TEST(Import_Rows, Refusals_Name_The_Line) {
  struct Case { const char* name; std::string text; const char* line; };
  const Case cases[] = {
      {"malformed number", "Freq dB Deg\n100 80 0\n200 8-1 0\n", "Line 3"},
      {"row not completed", "100 80 0\n200 81 0\n300 82\n", "Line 3"},
      {"row started on one line, left open", "100 80 0\r\n200\r\n\r\n81\r\n", "Line 2"},
  };
  for (const Case& c : cases) {
    std::string problem;
    Rows(c.text, kDefault, &problem);
    // Searching backwards from position 0 can match at the very start alone, so the message has to
    // begin with the line.
    EXPECT_EQ(problem.rfind(c.line, 0), 0u) << c.name << ": " << problem;
  }
}

TEST(Import_Rows, Bad_Files_And_Settings_Are_Refused) {
  struct Case { const char* name; std::string text; Import_Format format; std::size_t longest; };
  // In the first case rows run over line breaks, so 100, 80 and 200 fill one row and 81 is left
  // over. The binary text is given its length of 10, or it would end at the zero byte. The long
  // number is refused because its limit is lowered to 30 characters.
  const Case cases[] = {
      {"row left incomplete", "100 80\r\n200 81\r\n", kDefault, 126},
      {"stray letter in a row", "100 E 0\r\n", kDefault, 126},
      {"two points in a number", "100 1.2.3 0\r\n", kDefault, 126},
      {"stray minus", "100 - 0\r\n", kDefault, 126},
      {"empty", "", kDefault, 126},
      {"words only", "no numbers here\r\n", kDefault, 126},
      {"binary", std::string("100 80 0\0\x7f", 10), kDefault, 126},
      {"no frequency column", "100 80 0\r\n", {{0, 0, 0, 1, 1}, 3}, 126},
      {"six columns", "1 2 3 4 5 6\r\n", {{1, 1, 1, 0, 0}, 6}, 126},
      {"one column", "1\r\n", {{1, 1, 1, 0, 0}, 1}, 126},
      {"number too long", "100.0000000000000000000000000001 80 0\r\n", kDefault, 30},
      {"over-long line", std::string(5000, ' ') + "1 2 3\r\n", kDefault, 126},
  };
  for (const Case& c : cases) {
    std::string problem;
    Rows(c.text, c.format, &problem, c.longest);
    EXPECT_NE(problem, "") << c.name;
  }
}

// Cell k reaches from grid point k to the next, both ends included, and takes the mean level of
// its rows plus the corrections.
TEST(Import_Cells, Averages_Rows_Per_Cell_With_Corrections) {
  const float grid[] = {100, 200, 300, 400, 1000, 1100};
  float level[6], phase[6];
  Import_Corrections imp;
  imp.efficiency_db = 90;
  // Rows of 0 and -2 dB in cell 0; cell 1 empty; 300 lies on the border of cells 1 and 2.
  const std::vector<Import_Row> rows = {
      {150, 0, 10}, {180, -2, 20}, {300, 5, 30}, {350, 7, 40}, {1000, 0, 0}, {1050, -185, 0}};
  // Cell 0 averages 0 and -2 to -1, and 90 makes it 89. The row at 300 counts in both neighbours:
  // 5 + 90 = 95 in cell 1, (5 + 7) / 2 + 90 = 96 in cell 2. Cell 4 comes to -92.5 + 90 = -2.5 and
  // is raised to 1.
  Convert_Import_Cells(rows, grid, 6, 6, imp, level, phase);
  EXPECT_FLOAT_EQ(level[0], 89.0f);
  EXPECT_NEAR(phase[0], 20.0f * 57.288f / 57.29578f, 1e-3) << "the last row's phase";
  EXPECT_FLOAT_EQ(level[1], 95.0f) << "the border row counts here";
  EXPECT_FLOAT_EQ(level[2], 96.0f) << "and here";
  EXPECT_FLOAT_EQ(level[3], 90.0f);
  EXPECT_FLOAT_EQ(level[4], 1.0f) << "levels below 1 dB become 1 dB";
  EXPECT_FLOAT_EQ(level[5], 1.0f) << "the last point has no cell";
  EXPECT_FLOAT_EQ(phase[5], 0.0f);

  Import_Corrections delay;
  delay.delay_ms = 2.907;
  delay.scale_db = 3;
  // At 1000 Hz a delay of 2.907 ms turns the phase by 360 * 2.907 = 1046.52 degrees, and three
  // full turns less leave about -33.48. Cell 0 now gets -1 + 3 = 2 dB.
  Convert_Import_Cells(rows, grid, 6, 6, delay, level, phase);
  EXPECT_NEAR(phase[4], -33.476f, 0.01f) << "1046.52 degrees wrapped";
  EXPECT_FLOAT_EQ(level[0], 2.0f);
}

// The converter dialog's statics follow every point as it is converted, in order.
TEST(Import_Cells, Progress_Tells_Each_Point_As_It_Is_Converted) {
  const float grid[] = {100, 200, 300, 400};
  float level[4], phase[4];
  const std::vector<Import_Row> rows = {{150, 60, 10}, {350, 70, -20}};
  std::vector<Import_Row> told;
  std::vector<int> points;
  Convert_Import_Cells(rows, grid, 4, 4, {}, level, phase,
                       [&](int k, float f, float l, float p) {
                         points.push_back(k);
                         told.push_back({f, l, p});
                       });
  ASSERT_EQ(points, (std::vector<int>{0, 1, 2, 3}));
  for (int k = 0; k < 4; ++k) {
    // Exact comparison: the callback must be given the very values that end up in the arrays,
    // including those for the empty cell 1 and the last point.
    EXPECT_EQ(told[k].frequency, grid[k]) << k;
    EXPECT_EQ(told[k].level, level[k]) << k;
    EXPECT_EQ(told[k].phase, phase[k]) << k;
  }
  EXPECT_FLOAT_EQ(told[2].level, 70.0f);
}

TEST(Import_Cells, A_Cell_Reads_Rows_In_File_Order_Up_To_The_First_Above_It) {
  const float grid[] = {100, 200, 300};
  float level[3], phase[3];
  // Cell 0 takes the row at 150 and stops at 250, so it never meets the one at 160; reading on
  // would have given (60 + 80) / 2 = 70. Rows are not sorted first.
  const std::vector<Import_Row> rows = {{150, 60, 0}, {250, 70, 0}, {160, 80, 0}};
  Convert_Import_Cells(rows, grid, 3, 3, {}, level, phase);
  EXPECT_FLOAT_EQ(level[0], 60.0f) << "the row at 160 lies behind the one at 250";
  EXPECT_FLOAT_EQ(level[1], 70.0f);
  // With no rows at all the level falls to the 1 dB floor and the phase to 0.
  const std::vector<Import_Row> none;
  Convert_Import_Cells(none, grid, 3, 3, {}, level, phase);
  EXPECT_FLOAT_EQ(level[0], 1.0f);
  EXPECT_FLOAT_EQ(phase[0], 0.0f);
}

TEST(Import_Preview, Lines_Markers_And_The_End_Of_The_Data) {
  std::string text;
  for (int r = 0; r < 25; ++r) text += "ab\r\n";
  std::vector<Import_Preview_Text> items = Import_Preview_Layout(text.data(), text.size());
  ASSERT_EQ(items.size(), 21u * 2 + 1);
  EXPECT_EQ(items[1].x, 13);
  EXPECT_EQ(items[2].y, 17);
  EXPECT_EQ(items.back().text, "[.......]");
  EXPECT_EQ(items.back().y, 257);

  // Lines ended by LF alone are lines too.
  const std::string lf_lines = "ab\n\ncd\r\n";
  items = Import_Preview_Layout(lf_lines.data(), lf_lines.size());
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[1].text, "b");
  EXPECT_EQ(items[2].text, "\n") << "an empty line joins the next, as with CR LF";
  EXPECT_EQ(items[2].y, 17);
  EXPECT_EQ(items[3].text, "c");
  // The joined LF takes the first place on that line, which pushes the c to the second.
  EXPECT_EQ(items[3].x, 13);

  const std::string lf_only(300, 'x');
  items = Import_Preview_Layout(lf_only.data(), lf_only.size());
  // Without a line end, 128 characters are laid out and then the marker, back at the first line's
  // start because no line was completed.
  ASSERT_EQ(items.size(), 129u);
  EXPECT_EQ(items.back().x, 5);
  EXPECT_EQ(items.back().y, 5);

  const std::string short_text = "1 2\r\n3";
  items = Import_Preview_Layout(short_text.data(), short_text.size());
  // The blank is an item too, and the last line counts although nothing ends it.
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[3].text, "3");
  EXPECT_EQ(items.back().text, "[.......]");
  EXPECT_TRUE(Import_Preview_Layout(nullptr, 0).size() == 1);
}

}  // namespace
