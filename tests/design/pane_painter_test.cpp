// What a pane paints, recorded call by call, and the element glyphs.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "design/design_fixture.h"
#include "design/element_symbols.h"
#include "design/filter_blocks.h"
#include "design/pane_painter.h"
#include "design/pane_state.h"
#include "platform/recording_drawing.h"
#include "platform/windows.h"
#include "records/engine_globals.h"
#include "records/gdi_objects.h"
#include "support/scoped_global.h"

namespace {

// Matches a whole recorded call, arguments included, anywhere in the list. It says nothing about
// order, so tests that care about sequence compare vectors or walk on from an iterator.
bool Has(const std::vector<std::string>& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

class Pane_Painting : public Design_Test {
 protected:
  void SetUp() override {
    Design_Test::SetUp();
    Create_Frame_GDI_Objects();
    Use_Channels({CHANNEL_FL, CHANNEL_SB});
    // With nodes and raster off, the recorded texts come from symbols, labels and the caption
    // alone, and no raster dots appear. A test that needs either switch turns it on itself.
    show_nodes = 0;
    show_raster = 0;
  }
  // Channel numbers start at one while the record table starts at zero, hence the subtraction.
  Channel_Record& Record(int channel = CHANNEL_FL) { return *channel_records[channel - 1]; }
  // Appends an element in the next free slot and returns its index, which also selects its
  // parameters. Both terminals start on the same point and are then spread for the kinds that have
  // length. Node numbers and parameters are not touched, so a test sets those it relies on after
  // this call.
  int Add(int kind, int x, int y, int channel = CHANNEL_FL) {
    Channel_Record& r = Record(channel);
    const int i = r.Element_Count++;
    Element_Geometry& g = r.Geometry[i];
    g.Element_Kind = kind;
    g.X1 = g.X2 = x;
    g.Y1 = g.Y2 = y;
    // A driver stands upright: placed at (100, 50), its second terminal is at (100, 90). The
    // output node test puts its ground on exactly that point.
    if (kind == ELEMENT_DRIVER) g.Y2 = y + 40;
    // Filters and room equalisers lie flat, so one placed at (100, 100) ends at (140, 100).
    if (kind == ELEMENT_FILTER || kind == ELEMENT_ROOM_EQ) g.X2 = x + 40;
    return i;
  }
  // Each call paints into a fresh recorder, so the result never holds calls from an earlier paint.
  // Painting can also write to the channel record, as the output node test shows, so two paints in
  // one test share that state.
  std::vector<std::string> Paint(int channel = CHANNEL_FL) {
    Recording_Drawing_Context dc({400, 300});
    Paint_Pane(channel, nullptr, dc);
    return dc.calls;
  }
  // The prefix includes the blank after the word, which keeps the "text-colour" calls out of the
  // result. The order of painting is preserved, and with a caption present the tests find it last.
  std::vector<std::string> Texts(int channel = CHANNEL_FL) {
    std::vector<std::string> texts;
    for (const std::string& c : Paint(channel))
      if (c.rfind("text ", 0) == 0) texts.push_back(c);
    return texts;
  }

  // Members are constructed before SetUp runs, so these take hold of the globals before the
  // fixture changes them.
  Scoped_Global<int> keep_nodes{show_nodes};
  Scoped_Global<int> keep_raster{show_raster};
  Scoped_Global<int> keep_active{active_channel};
  Scoped_Global<int> keep_bass{bass_mode};
};

TEST_F(Pane_Painting, AnEmptyChannelShowsTheFramedBackgroundAndItsCaptionOnly) {
  const auto calls = Paint();
  EXPECT_TRUE(Has(calls, "brush ffffff"));
  EXPECT_TRUE(Has(calls, "rect 0 0 400 300"));
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("pixel", 0) == 0; }), 0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"text 2 270 Front-Left"}));
}

TEST_F(Pane_Painting, TheRasterLeavesTheLeftAndTopEdgesBare) {
  show_raster = 1;
  // Neither side is a multiple of ten, which pins down the integer division. 45 / 10 is 4, so the
  // last column is x = 30, although 40 would still fit; 32 / 10 is 3, so the last row is y = 20
  // and not 30.
  Recording_Drawing_Context dc({45, 32});
  Paint_Pane(CHANNEL_FL, nullptr, dc);
  // 1 <= i < 45 / 10 and 1 <= j < 32 / 10: x 10..30, y 10..20.
  EXPECT_EQ(dc.Calls_Starting("pixel"),
            (std::vector<std::string>{"pixel 10 10 707070", "pixel 10 20 707070", "pixel 20 10 707070",
                                      "pixel 20 20 707070", "pixel 30 10 707070", "pixel 30 20 707070"}));
}

TEST_F(Pane_Painting, WiresAreBlueLsAndSymbolsStandAtTheirFirstTerminal) {
  Channel_Record& r = Record();
  // The ends differ in both x and y, so the wire needs two strokes: level along y = 60 to x = 120,
  // then down to y = 90.
  r.Wires[0] = Wire{50, 60, 120, 90, 0, 0};
  r.Wire_Count = 1;
  Add(ELEMENT_JUNCTION, 50, 60);
  Add(ELEMENT_JUNCTION, 1000, 60);  // never drawn, at or beyond x = 1000
  const auto calls = Paint();
  const auto at = std::find(calls.begin(), calls.end(), "pen solid 1 0000c0");
  ASSERT_NE(at, calls.end());
  // The three strokes must directly follow the selection of the blue pen. A call slipped in
  // between would fail here even if the wire still looked the same.
  EXPECT_EQ(*(at + 1), "move 50 60");
  EXPECT_EQ(*(at + 2), "line 120 60");
  EXPECT_EQ(*(at + 3), "line 120 90");
  // A junction is a circle of radius 3 about its point: 50 - 3 = 47 to 53 across and 57 to 63
  // down. The same sum for the element at x = 1000 gives the 997 to 1003 that must be missing.
  EXPECT_TRUE(Has(calls, "ellipse 47 57 53 63"));
  EXPECT_FALSE(Has(calls, "ellipse 997 57 1003 63"));
}

TEST_F(Pane_Painting, CaptionsAreRedForTheActiveChannelAndFollowTheBassMode) {
  active_channel = CHANNEL_FL;
  auto calls = Paint();
  EXPECT_TRUE(Has(calls, "text-colour e40000"));
  // The painted pane stays front-left while another channel becomes active, so the colour change
  // depends on the active channel alone.
  active_channel = CHANNEL_FR;
  calls = Paint();
  EXPECT_FALSE(Has(calls, "text-colour e40000"));
  EXPECT_TRUE(Has(calls, "text-colour 008000"));
  // The position in this list is the bass mode, 0 to 3, under which the subwoofer pane carries
  // that caption.
  const char* expected[] = {"Subwoofer 1", "Sub 1 BBM", "Sub 1 SUM", "S1 CABS+BBM"};
  for (int mode = 0; mode < 4; ++mode) {
    bass_mode = mode;
    EXPECT_EQ(Texts(CHANNEL_SB), (std::vector<std::string>{std::string("text 2 270 ") + expected[mode]}));
  }
  // Mode 4 is one past the last caption. The pane then records no text at all, and the caption
  // function returns an empty string, not null, which its callers can print as it is.
  bass_mode = 4;
  EXPECT_TRUE(Texts(CHANNEL_SB).empty());
  EXPECT_STREQ(Pane_Channel_Caption(CHANNEL_SB2), "");
  bass_mode = 2;
  EXPECT_STREQ(Pane_Channel_Caption(CHANNEL_SB2), "Sub 2 SUM");
}

// The whole list is compared, so the order of painting counts as well as the places. The phase
// line shows the difference: it sits at y = 130, above the CABS line at 150, but is painted after
// it.
TEST_F(Pane_Painting, DriverLabelsInTableOrder) {
  const int d = Add(ELEMENT_DRIVER, 100, 50);
  Element_Params& p = Record().Params[d];
  p[P_OUTPUT_PORT] = 3;
  // Half a flag still yields "Do NOT Plot", so that label is not reserved for a value of exactly
  // zero.
  p[P_PLOT_FLAG] = 0.5f;
  p[P_F1] = 100;
  p[P_F2] = 10000;
  p[P_CHANNEL_DELAY_MS] = 1.25f;
  p[P_CHANNEL_GAIN_DB] = -3;
  p[P_CABS_DELAY_MS] = 0;
  p[P_PHASE_SIGN] = -1;
  active_channel = CHANNEL_FR;
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "text 115 58 Out3", "text 105 80 No File Loaded", "text 115 90 Do NOT Plot",
                         "text 115 100 F1: 100.0 Hz", "text 115 110 F2: 10000.0 Hz", "text 115 120 Del:",
                         "text 135 120 1.250 ms", "text 115 140 Gain: -3.0 dB", "text 115 150 CABS:",
                         "text 145 150 0.000 ms", "text 115 130 OUT of Phase", "text 2 270 Front-Left"}));
}

// Configuration and type are floats because element parameters are stored that way. That lets a
// case feed in 1.5 or a NaN, which an integer field could not hold.
struct Filter_Label_Case {
  float configuration;
  float type;
  std::vector<std::string> texts;  // without the caption
};

// Names the case in test output.
void PrintTo(const Filter_Label_Case& c, std::ostream* os) { *os << "configuration " << c.configuration << " type " << c.type; }

// Joins the pane fixture with a test parameter, so the body can use Add and Texts as well as
// GetParam.
class Filter_Labels : public Pane_Painting, public ::testing::WithParamInterface<Filter_Label_Case> {};

TEST_P(Filter_Labels, FollowTheConfiguration) {
  const int f = Add(ELEMENT_FILTER, 100, 100);
  Element_Params& p = Record().Params[f];
  // Every case fills in the same frequency, Q, gain and type fields, so the labels that appear
  // show which of them a configuration uses. The 0.707 reads "Q: 0.707" under configuration 3, "R:
  // 0.7" under 9, and is absent under 1.
  p[P_FILTER_CONFIGURATION] = GetParam().configuration;
  p[P_FILTER_TYPE] = GetParam().type;
  p[P_FILTER_FREQUENCY] = 1000;
  p[P_Q_R] = 0.707f;
  p[P_FILTER_GAIN_DB] = 6;
  std::vector<std::string> texts = Texts();
  ASSERT_EQ(texts.front(), "text 109 93 Filt");  // the symbol's own text comes first
  texts.erase(texts.begin());
  // With the symbol's text gone from the front and the caption from the back, only the
  // configuration's own labels remain. For a configuration that shows none, the list is now empty.
  texts.pop_back();  // the caption
  EXPECT_EQ(texts, GetParam().texts);
}

// Expected places are offsets from the filter at (100, 100): the configuration name at x - 5, y +
// 17, the lines below at x + 5 in steps of 10 from y + 30. When type 12 has no name, its row at
// 130 stays empty and the frequency keeps its place at 140.
INSTANTIATE_TEST_SUITE_P(
    Pane, Filter_Labels,
    ::testing::Values(
        Filter_Label_Case{1, 3, {std::string("text 95 117 ") + filter_configuration_names[1],
                                 std::string("text 105 130 ") + filter_type_names[3], "text 105 140 Fo: 1000.0 Hz"}},
        Filter_Label_Case{3, 0, {std::string("text 95 117 ") + filter_configuration_names[3], "text 105 130 Q: 0.707",
                                 "text 105 140 Gain: 6.00", "text 105 150 Fo: 1000.0 Hz"}},
        Filter_Label_Case{5, 0, {std::string("text 95 117 ") + filter_configuration_names[5], "text 105 130 Gain: 6.0",
                                 "text 105 140 Fc: 1000.0 Hz"}},
        Filter_Label_Case{9, 0, {std::string("text 95 117 ") + filter_configuration_names[9], "text 105 130 R: 0.7",
                                 "text 105 140 Fc: 1000.0 Hz"}},
        // A type outside the table shows no type name; a configuration that is not a whole
        // number 0..11 shows no label at all.
        Filter_Label_Case{0, 12, {std::string("text 95 117 ") + filter_configuration_names[0], "text 105 140 Fo: 1000.0 Hz"}},
        Filter_Label_Case{1.5f, 0, {}}, Filter_Label_Case{12, 0, {}},
        Filter_Label_Case{std::numeric_limits<float>::quiet_NaN(), 0, {}}));

TEST_F(Pane_Painting, BypassedBlocksShowOnlyTheirMark) {
  const int f = Add(ELEMENT_FILTER, 100, 100);
  const int q = Add(ELEMENT_ROOM_EQ, 200, 100);
  Record().Params[f][P_BYPASS] = 1;
  Record().Params[q][P_BYPASS] = 1;
  auto texts = Texts();
  texts.pop_back();
  // Both symbols' texts come before either block's label, so labels are painted after all symbols
  // and not element by element.
  EXPECT_EQ(texts, (std::vector<std::string>{"text 109 93 Filt", "text 208 88 Room", "text 211 98 EQ",
                                             "text 95 117 By-Passed", "text 195 117 By-Passed"}));
  // Only the equaliser's flag is cleared. Its labels return while the filter keeps its mark, so
  // bypass is decided per element.
  Record().Params[q][P_BYPASS] = 0;
  texts = Texts();
  texts.pop_back();
  EXPECT_EQ(texts, (std::vector<std::string>{"text 109 93 Filt", "text 208 88 Room", "text 211 98 EQ",
                                             "text 95 117 By-Passed", "text 195 118 RoomEQ",
                                             "text 205 130 F1: 100.0 Hz", "text 205 140 F2: 10000.0 Hz"}));
}

TEST_F(Pane_Painting, NodeNumbersOnlyWhenShownAndOnlyForConnectedTerminals) {
  const int d = Add(ELEMENT_DRIVER, 100, 50);
  const int j = Add(ELEMENT_JUNCTION, 200, 50);
  Record().Geometry[d].Node1 = 3;
  Record().Geometry[d].Node2 = -1;
  Record().Geometry[j].Node1 = 4;
  Record().Params[d][P_OUTPUT_PORT] = 1;
  // The first paint has the same nodes but the switch still off, which shows that the switch, and
  // not the node values, brings the numbers out.
  auto calls = Paint();
  EXPECT_FALSE(Has(calls, "text 104 45 3"));
  show_nodes = 1;
  calls = Paint();
  EXPECT_TRUE(Has(calls, "text 104 45 3"));
  EXPECT_TRUE(Has(calls, "text 202 50 4"));
  EXPECT_FALSE(Has(calls, "text 88 84 -1"));
}

// Painting is not read-only: it stores the driver's output node in the parameters. The ground and
// the driver's lower terminal share node 5, so the output is the other terminal, node 2.
TEST_F(Pane_Painting, PaintingDerivesTheDriversOutputNode) {
  const int d = Add(ELEMENT_DRIVER, 100, 50);
  const int g = Add(ELEMENT_GROUND, 100, 90);
  Record().Geometry[d].Node1 = 2;
  Record().Geometry[d].Node2 = 5;
  Record().Geometry[g].Node1 = Record().Geometry[g].Node2 = 5;
  // A starting value that matches neither node, so a paint that left the parameter alone could not
  // pass by chance.
  Record().Params[d][P_OUTPUT_NODE] = -7;
  Paint();
  EXPECT_EQ(Record().Params[d][P_OUTPUT_NODE], 2.0f);
}

TEST_F(Pane_Painting, CoordinatesAndNumbersFromABadRecordStayBounded) {
  const int d = Add(ELEMENT_DRIVER, -100, 50);
  // Both coordinates lie within 5 of the integer limits. Adding a label offset such as the 8 used
  // for the port label to a Y1 of max - 5 would overflow unless the value is bounded first.
  Record().Geometry[d].X1 = std::numeric_limits<int>::min() + 5;
  Record().Geometry[d].Y1 = std::numeric_limits<int>::max() - 5;
  Record().Params[d][P_F1] = std::numeric_limits<float>::quiet_NaN();
  // Printed with one decimal, as the band labels are, this value runs to 39 digits before the
  // point, so it tests the room for the number text as well.
  Record().Params[d][P_F2] = 3e38f;
  Record().Element_Count = 1000;  // a count from a damaged file
  Record().Wire_Count = -4;
  show_nodes = 1;
  const auto calls = Paint();
  for (const std::string& c : calls) {
    if (c.rfind("text ", 0) != 0) continue;
    int x = 0, y = 0;
    // Reading the position back from the recorded text must give two numbers. The assertion stops
    // the test if it does not, since x and y would otherwise keep their zeros and pass the range
    // checks.
    ASSERT_EQ(std::sscanf(c.c_str(), "text %d %d", &x, &y), 2) << c;
    EXPECT_LE(std::abs(x), 40000) << c;
    EXPECT_LE(std::abs(y), 40000) << c;
  }
}

// ---- Glyphs --------------------------------------------------------------------------

struct Glyph_Case {
  int kind;
  // Only the opening calls of the symbol. Whatever is drawn after them is not compared, so a
  // glyph's later strokes can change without touching this table.
  std::vector<std::string> first_calls;
};

// Names the case in test output.
void PrintTo(const Glyph_Case& c, std::ostream* os) { *os << "element kind " << c.kind; }

class Symbol_Anchors : public ::testing::TestWithParam<Glyph_Case> {};

TEST_P(Symbol_Anchors, StartAtTheFirstTerminal) {
  Create_Frame_GDI_Objects();
  Recording_Drawing_Context dc;
  // The return value is 0 for unknown kinds as well, as the next test shows, so it does not tell
  // whether anything was drawn. The recorded calls do.
  EXPECT_EQ(Draw_Element_Symbol(GetParam().kind, dc, 100, 50), 0);
  // Must come before the comparison: stepping an iterator past the end of a shorter list would be
  // undefined behaviour.
  ASSERT_GE(dc.calls.size(), GetParam().first_calls.size());
  EXPECT_EQ(std::vector<std::string>(dc.calls.begin(), dc.calls.begin() + GetParam().first_calls.size()),
            GetParam().first_calls);
}

// Each kind is drawn at (100, 50), and its first calls touch or surround that point, which is what
// lets wires meet symbols at their terminals. For the driver, filter, ground and equaliser that is
// a stroke from the terminal followed by its dot.
INSTANTIATE_TEST_SUITE_P(
    Glyphs, Symbol_Anchors,
    ::testing::Values(Glyph_Case{ELEMENT_DRIVER, {"move 100 50", "line 100 60", "ellipse 98 48 103 53", "pen solid 1 000000"}},
                      Glyph_Case{ELEMENT_INPUT, {"ellipse 97 47 103 53", "move 97 50", "line 93 50", "ellipse 88 47 94 53"}},
                      Glyph_Case{ELEMENT_FILTER, {"move 100 50", "line 107 50", "ellipse 98 48 103 53", "pen solid 1 000000",
                                                  "brush 00ffff", "round-rect 106 33 133 68 5 5"}},
                      Glyph_Case{ELEMENT_JUNCTION, {"ellipse 97 47 103 53"}},
                      Glyph_Case{ELEMENT_GROUND, {"move 100 50", "line 100 63", "ellipse 98 48 103 53", "move 95 63",
                                                  "line 105 63"}},
                      Glyph_Case{ELEMENT_ROOM_EQ, {"move 100 50", "line 107 50", "ellipse 98 48 103 53", "pen solid 1 000000",
                                                   "brush 00ffff", "round-rect 105 33 136 68 5 5"}}));

TEST(Glyphs, UnknownKindsDrawNothing) {
  Recording_Drawing_Context dc;
  // The known kinds run from 1 to 6, so 0 and 7 are the nearest values on either side.
  for (int kind : {0, 7, -1}) {
    EXPECT_EQ(Draw_Element_Symbol(kind, dc, 10, 10), 0);
    EXPECT_EQ(Draw_Element_Outline(kind, dc, 10, 10), 0);
  }
  EXPECT_TRUE(dc.calls.empty());
}

TEST(Glyphs, SymbolsPutBackTheFixedObjectsTheySelect) {
  Create_Frame_GDI_Objects();
  for (int kind = 1; kind <= 6; ++kind) {
    Recording_Drawing_Context dc;
    // A pen unlike that of a new context. A symbol that went back to the default pen, and not to
    // the caller's, would fail.
    const Pen pen = Create_Pen(Line_Style::Solid, 2, 0x00FF00);
    dc.Select_Pen(pen);
    const Font font = dc.font;
    Draw_Element_Symbol(kind, dc, 100, 100);
    EXPECT_EQ(dc.pen, pen) << kind;
    EXPECT_EQ(dc.brush, Brush{}) << kind;
    EXPECT_EQ(dc.font, font) << kind;
  }
}

TEST(Glyphs, AnOutlineDrawnTwiceInNotXorLeavesThePictureAsItWas) {
  Create_Frame_GDI_Objects();
  // Window classes are registered for the whole process, so running the test again in the same
  // process would find the name taken.
  if (!Is_Class_Registered("Glyph_Host")) Register_Window_Class({"Glyph_Host", &Def_Window_Proc});
  Window host = Create_Window("Glyph_Host", "", 0, 0, 0, 200, 200, nullptr);
  ASSERT_NE(host, nullptr);
  Drawing_Context* dc = Get_DC(host);
  ASSERT_NE(dc, nullptr);
  dc->Fill_Rect({0, 0, 200, 200}, Create_Solid_Brush(0x80C0E0));
  Release_DC(host, dc);
  const Bitmap before = Window_Picture(host);
  for (int kind = 1; kind <= 6; ++kind) {
    dc = Get_DC(host);
    // This mode writes the inverse of pen XOR picture, so a second pass undoes the first. With a
    // black pen, byte C0 becomes 3F and then C0 again. It holds only if an outline touches each
    // pixel the same way both times.
    dc->Set_Raster_Op(Raster_Op::Not_Xor_Pen);
    Draw_Element_Outline(kind, *dc, 60, 60);
    Release_DC(host, dc);
    // Guards the second comparison, which an outline that draws nothing would also pass.
    EXPECT_NE(Window_Picture(host).pixels, before.pixels) << kind;
    dc = Get_DC(host);
    dc->Set_Raster_Op(Raster_Op::Not_Xor_Pen);
    Draw_Element_Outline(kind, *dc, 60, 60);
    Release_DC(host, dc);
    EXPECT_EQ(Window_Picture(host).pixels, before.pixels) << kind;
  }
  Destroy_Window(host);
}

TEST(Glyphs, ThePaletteHasSixRowsWithTheirSymbols) {
  Create_Frame_GDI_Objects();
  Recording_Drawing_Context dc;
  Paint_Element_Palette(dc);
  // The prefix selects rectangles whose left edge is 0, which are the row frames. Row n covers y
  // from 40(n - 1) to 40n.
  EXPECT_EQ(dc.Calls_Starting("rect 0 "),
            (std::vector<std::string>{"rect 0 0 40 40", "rect 0 40 40 80", "rect 0 80 40 120", "rect 0 120 40 160",
                                      "rect 0 160 40 200", "rect 0 200 40 240"}));
  // The points centre each symbol in its row. A driver reaches 40 down, so it starts at the row's
  // top middle; a filter or equaliser reaches 40 across, so it starts halfway down the left edge.
  // The filter's row runs from 80 to 120, hence (0, 100).
  EXPECT_EQ(Palette_Symbol_Point(ELEMENT_DRIVER), Point(20, 0));
  EXPECT_EQ(Palette_Symbol_Point(ELEMENT_INPUT), Point(20, 60));
  EXPECT_EQ(Palette_Symbol_Point(ELEMENT_FILTER), Point(0, 100));
  EXPECT_EQ(Palette_Symbol_Point(ELEMENT_JUNCTION), Point(20, 140));
  EXPECT_EQ(Palette_Symbol_Point(ELEMENT_GROUND), Point(20, 180));
  EXPECT_EQ(Palette_Symbol_Point(ELEMENT_ROOM_EQ), Point(0, 220));
  EXPECT_EQ(dc.pen, Pen{});
}

}  // namespace
