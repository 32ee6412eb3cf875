// The texts of the settings windows fit where they are put, in the fonts they are shown in.
// Where one cannot, the case names it and says why.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "app/frame_dialogs.h"
#include "app/frame_window.h"
#include "design/element_dialogs.h"
#include "design/pane_state.h"
#include "fir/export_ir_dialog.h"
#include "measure/mls_acquire_page.h"
#include "players/player_engine_control.h"
#include "players/player_volume.h"
#include "players/test_tones_dialog.h"
#include "engine/engine_controls.h"
#include "records/gdi_objects.h"
#include "records/window_placement.h"
#include "resources/player_control_ids.h"
#include "resources/player_template.h"
#include "resources/room_eq_template.h"
#include "resources/toolbox_template.h"
#include "resources/wav_player_templates.h"
#include "tools/baffle_canvas.h"
#include "tools/import_text_dialogs.h"
#include "tools/baffle_editor_dialog.h"
#include "resources/baffle_editor_ids.h"
#include "tools/baffle_model_settings.h"
#include "tools/hbt_editor_dialog.h"
#include "app/pen_colours_window.h"
#include "app/preferences_window.h"
#include "app/profile_list_dialog.h"
#include "platform/dialogs.h"
#include "platform/recording_drawing.h"
#include "platform/windows.h"
#include "prefs_test_support.h"
#include "records/frame_handles.h"
#include "records/print_window.h"
#include "resources/dialog_templates.h"
#include "resources/mls_process_template.h"
#include "support/scoped_global.h"
#include "text_fit.h"

namespace {

using Misfits = std::vector<std::string>;

class Texts_Fit : public windows_test::Records_Fixture {
 protected:
  void TearDown() override {
    if (window_) Destroy_Window(window_);
    Pump_Messages();
    windows_test::Records_Fixture::TearDown();
  }
  Window window_ = nullptr;
};

TEST_F(Texts_Fit, PreferencesWindow) {
  ASSERT_GT(Register_Window_Classes(), 0);
  window_ = Create_Window(PREFERENCES_CLASS, "", STYLE_OVERLAPPED_WINDOW, 0, 0, 1016, 720, nullptr);
  ASSERT_NE(window_, nullptr);
  Recording_Drawing_Context dc({1016, 720});
  Paint_Preferences(dc);
  EXPECT_EQ(text_fit::Control_Misfits(window_), Misfits{});
  EXPECT_EQ(text_fit::Layout_Misfits(window_), Misfits{});
  EXPECT_EQ(text_fit::Painted_Misfits(dc, window_), Misfits{});
}

TEST_F(Texts_Fit, PenColourWindow) {
  ASSERT_GT(Register_Window_Classes(), 0);
  window_ = Create_Window(PEN_COLOUR_CLASS, "", STYLE_OVERLAPPED_WINDOW, 0, 0, 900, 500, nullptr);
  ASSERT_NE(window_, nullptr);
  Scoped_Global pens(pen_colour_window, window_);
  Create_Pen_Colour_Controls();
  Recording_Drawing_Context dc({900, 500});
  Paint_Pen_Colours(dc);
  EXPECT_EQ(text_fit::Control_Misfits(window_), Misfits{});
  // At its default size (900 x 500, frame included) the window ends above the thickness
  // and type numbers of its last two pen rows, and cuts their buttons; the user enlarges
  // it to reach them.
  EXPECT_EQ(text_fit::Layout_Misfits(window_),
            (Misfits{"MLS In: runs out of the window", "MLS Ref: runs out of the window"}));
  Misfits places;  // the numbers shown depend on the pens: compare where they are
  for (const std::string& m : text_fit::Painted_Misfits(dc, window_)) places.push_back(m.substr(m.find(" at (")));
  EXPECT_EQ(places, (Misfits{" at (330, 470): runs out of the window", " at (370, 470): runs out of the window",
                             " at (330, 490): runs out of the window", " at (370, 490): runs out of the window"}));
  Select_Only_Pen(1);
}

LResult Quiet_Proc(Window, Message_Id m, WParam, LParam) { return m == MSG_INITDIALOG; }

TEST_F(Texts_Fit, ProfileListDialog) {
  window_ = Create_Dialog(profile_file_template, nullptr, Quiet_Proc, 0);
  ASSERT_NE(window_, nullptr);
  EXPECT_EQ(text_fit::Control_Misfits(window_), Misfits{});
  EXPECT_EQ(text_fit::Layout_Misfits(window_), Misfits{});
}

TEST_F(Texts_Fit, PrintoutControlDialog) {
  window_ = Create_Dialog(enter_scales_template, nullptr, Quiet_Proc, 0);
  ASSERT_NE(window_, nullptr);
  EXPECT_EQ(text_fit::Control_Misfits(window_), Misfits{});
  EXPECT_EQ(text_fit::Layout_Misfits(window_), Misfits{});
}

// ---- Every dialog of the program, at the size it opens with -----------------------------

struct Shown_Text {
  int id;
  const char* text;
};

struct Dialog_Case {
  const char* name;
  const Dialog_Template* dialog_template;
  int slot;  // -1: opened at its template's size
  int width, height;
  std::vector<Shown_Text> texts;  // the longest texts the program writes into controls
  Misfits expected;               // what cannot fit, with the reason in the table below
};

void PrintTo(const Dialog_Case& c, std::ostream* os) { *os << c.name; }

const std::vector<Dialog_Case>& Dialog_Cases() {
  static const std::vector<Dialog_Case> cases = {
      {"Toolbox", &toolbox_template, SLOT_CAD_DIALOG, 232, 678,
       {{PLAYER_FR_TEXT, "Fr=9999999"}, {PLAYER_DEL_TEXT, "Del=4096"}, {PLAYER_LT_TEXT, "Lt=99.99"}},
       {}},
      {"Player", &player_tq_template, SLOT_PLAYER, 280, 445,
       {{PLAYER_FR_TEXT, "Fr=9999999"}, {PLAYER_DEL_TEXT, "Del=4096"},
        {PLAYER_FIRST_CHANNEL_LABEL + 0, "FL OK"}, {PLAYER_FIRST_CHANNEL_LABEL + 5, "SB2 OK"},
        {PLAYER_FIRST_CHANNEL_LABEL + 7, "SL OK"}, {PLAYER_FIRST_CHANNEL_LABEL + 8, "SR OK"}},
       {}},
      {"WavPlayer", &wave_player_template, SLOT_WAVE_PLAYER, 280, 460,
       {{PLAYER_FIRST_CHANNEL_LABEL + 5, "SB2 OK"}, {PLAYER_FIRST_CHANNEL_LABEL + 8, "SR OK"},
        {PLAYER_D1_TEXT, "Played=100.0%"}, {PLAYER_D2_TEXT, "1073741824 Bytes"},
        {PLAYER_FR_TEXT, "Fr=9999999"}, {PLAYER_LT_TEXT, "Lt=99.99"}},
       {}},
      {"PlaylistEditor", &play_list_template, SLOT_PLAY_LIST, 960, 459, {}, {}},
      {"HbtEditor", &transfer_function_template, SLOT_TRANSFER_FUNCTION, 600, 242,
       {{ID_HBT_DISTANCE_TEXT, "Dist = 10.00000[m], Delay = 29.15452[ms]"}}, {}},
      {"BaffleEditor", &diffraction_calculator_template, SLOT_DIFFRACTION_DIALOG, 615, 510, {}, {}},
      {"MlsControl", &mls_control_template, SLOT_MLS_CONTROL, 300, 770, {}, {}},
      {"TestTones", &test_tones_template, -1, 0, 0, {}, {}},
      {"InputPort", &enter_input_port_template, -1, 0, 0, {}, {}},
      {"OutputPort", &enter_output_port_template, -1, 0, 0, {}, {}},
      {"FilterElement", &enter_behringer_template, -1, 0, 0, {}, {}},
      {"CopySpeaker", &copy_speaker_template, -1, 0, 0, {}, {}},
      {"PlotControl", &plot_control_template, -1, 0, 0, {}, {}},
      {"ImportImp", &import_imp_template, -1, 0, 0, {}, {}},
      {"ImportLms", &import_lms_template, -1, 0, 0, {}, {}},
      {"ImportClio", &import_clio_template, -1, 0, 0, {}, {}},
      {"ExportImpulseResponse", &export_impulse_response_template, -1, 0, 0,
       {{ID_IR_GAIN_TEXT, "IR Mag. Gain = 10000"}, {ID_IR_TIME_TEXT, "IR Time Scale = 33000"}},
       {}},
      // The location squares' panel reaches under the level meter and the "Use Saved IR"
      // box, as the template places them; its six squares are painted in its left 10 px,
      // clear of both.
      {"RoomEqualiser", &room_eq_template, -1, 0, 0,
       {{ID_RQ_THRESHOLD_LABEL, "EQ Threshold = -55 dB"}, {ID_RQ_VOLUME_LABEL, "Volume = 100%"}},
       {"control 10128: on top of \"control 6028\"", "control 6028: on top of \"Use Saved IR\""}},
      {"Calibration", &enter_create_calibration_template, -1, 0, 0, {}, {}},
  };
  return cases;
}

class Dialog_Texts_Fit : public Texts_Fit, public ::testing::WithParamInterface<Dialog_Case> {};

TEST_P(Dialog_Texts_Fit, AtTheSizeItOpensWith) {
  const Dialog_Case& c = GetParam();
  window_ = Create_Dialog(*c.dialog_template, nullptr, Quiet_Proc, 0);
  ASSERT_NE(window_, nullptr);
  if (c.slot >= 0) Place_Dialog_At_Slot(window_, c.slot, c.width, c.height);
  for (const Shown_Text& t : c.texts) Set_Dialog_Item_Text(window_, t.id, t.text);
  Misfits found = text_fit::Control_Misfits(window_);
  for (const std::string& m : text_fit::Layout_Misfits(window_)) found.push_back(m);
  EXPECT_EQ(found, c.expected);
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, Dialog_Texts_Fit, ::testing::ValuesIn(Dialog_Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The MLS measurement page inside its control dialog's tab.
TEST_F(Texts_Fit, MlsAcquirePage) {
  window_ = Create_Dialog(mls_control_template, nullptr, Quiet_Proc, 0);
  ASSERT_NE(window_, nullptr);
  Place_Dialog_At_Slot(window_, SLOT_MLS_CONTROL, 300, 770);
  Window page = Create_Dialog(mls_acquire_template, window_, Quiet_Proc, 0);
  ASSERT_NE(page, nullptr);
  Set_Dialog_Item_Text(page, ID_MLS_OUTPUT_TEXT, "Output = 100%");
  Misfits found = text_fit::Control_Misfits(page);
  for (const std::string& m : text_fit::Layout_Misfits(page)) found.push_back(m);
  EXPECT_EQ(found, Misfits{});
}

// What the player dialogs paint into their controls: the gain read-out at every volume and
// the Play and STOP faces, up and pressed, stay inside their controls.
struct Player_Case {
  const char* name;
  const Dialog_Template* dialog_template;
  Player_Dialog_Kind kind;
  Misfits expected;
};

void PrintTo(const Player_Case& c, std::ostream* os) { *os << c.name; }

class Player_Texts_Fit : public Texts_Fit, public ::testing::WithParamInterface<Player_Case> {};

Misfits Painted_Into(Window control, const Recording_Drawing_Context& dc) {
  return text_fit::Painted_Misfits(dc, control);
}

TEST_P(Player_Texts_Fit, ReadoutAndButtonFaces) {
  const Player_Case& c = GetParam();
  Create_Frame_GDI_Objects();
  window_ = Create_Dialog(*c.dialog_template, nullptr, Quiet_Proc, 0);
  ASSERT_NE(window_, nullptr);
  Window readout = Get_Dialog_Item(window_, PLAYER_GAIN_READOUT);
  ASSERT_NE(readout, nullptr);
  const float saved_gain = engine_controls.master_gain.load();
  Misfits found;
  for (int position = 0; position <= VOLUME_MAX_POSITION; ++position) {
    pr_file->Master_Volume = position;
    engine_controls.master_gain.store(Master_Gain_For(position));
    Recording_Drawing_Context dc;
    LResult result = 0;
    Player_Engine_Message(c.kind, window_, MSG_CTLCOLORSTATIC, reinterpret_cast<WParam>(&dc),
                          reinterpret_cast<LParam>(readout), result);
    for (const std::string& m : Painted_Into(readout, dc)) found.push_back(m);
  }
  engine_controls.master_gain.store(saved_gain);
  for (int id : {PLAYER_PLAY, PLAYER_STOP}) {
    Window button = Get_Dialog_Item(window_, id);
    ASSERT_NE(button, nullptr);
    for (std::uint32_t state : {0u, std::uint32_t{DRAW_SELECTED}}) {
      Recording_Drawing_Context dc;
      Draw_Item_Info item{id, button, &dc, Get_Client_Rect(button), state};
      LResult result = 0;
      Player_Engine_Message(c.kind, window_, MSG_DRAWITEM, 0, reinterpret_cast<LParam>(&item),
                            result);
      for (const std::string& m : Painted_Into(button, dc)) found.push_back(m);
    }
  }
  EXPECT_EQ(found, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    EveryPlayer, Player_Texts_Fit,
    ::testing::Values(
        // The toolbox paints its Play face 47 px wide; held down it reads "Starting" in
        // the system font, which is wider than the face (the player faces are 67 px).
        Player_Case{"Toolbox", &toolbox_template, Player_Dialog_Kind::toolbox,
                    {"Starting at (2, 10): runs out of the window"}},
        Player_Case{"Player", &player_tq_template, Player_Dialog_Kind::player, {}},
        Player_Case{"WavPlayer", &wave_player_template, Player_Dialog_Kind::wav_player, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The diffraction calculator's edge legend with each edge profile's labels. (The numbers
// painted on the baffle canvas are the user's own nodes, placed where the user put them.)
TEST_F(Texts_Fit, BaffleEdgeLegend) {
  Create_Frame_GDI_Objects();
  window_ = Create_Dialog(diffraction_calculator_template, nullptr, Quiet_Proc, 0);
  ASSERT_NE(window_, nullptr);
  Window legend = Get_Dialog_Item(window_, IDC_BAFFLE_EDGE_LEGEND);
  ASSERT_NE(legend, nullptr);
  const Rect r = Get_Client_Rect(legend);
  Scoped_Global type(edge_type, EDGE_TYPE_SQUARE);
  for (std::int32_t t : {EDGE_TYPE_SQUARE, EDGE_TYPE_BEVEL, EDGE_TYPE_ROUND}) {
    edge_type = t;
    Recording_Drawing_Context dc({r.Width(), r.Height()});
    Paint_Edge_Legend(dc, {r.Width(), r.Height()});
    EXPECT_EQ(text_fit::Painted_Misfits(dc, legend), Misfits{}) << "edge type " << t;
  }
}

// The converters' file preview: the first 21 lines of the file, a character grid of 8 x 12
// pixels from (5, 5), and "[.......]" at (5, 257) when the file goes on. The template's
// preview is 110 units (206 px) tall above the format group, so the lines from the 17th on
// are cut at its bottom edge: the preview shows the head of the file.
TEST_F(Texts_Fit, ImportPreviewShowsTheFilesHeadUpToItsBottomEdge) {
  Create_Frame_GDI_Objects();
  std::string file;
  for (int line = 0; line < 30; ++line) file += "20.0 85.3 -12.5\r\n";
  for (const Dialog_Template* t : {&import_imp_template, &import_lms_template, &import_clio_template}) {
    SCOPED_TRACE(t->name);
    window_ = Create_Dialog(*t, nullptr, Quiet_Proc, 0);
    ASSERT_NE(window_, nullptr);
    Window preview = Get_Dialog_Item(window_, ID_IMPORT_PREVIEW);
    ASSERT_NE(preview, nullptr);
    const Rect r = Get_Client_Rect(preview);
    Recording_Drawing_Context dc({r.Width(), r.Height()});
    dc.Select_Font(small_font);
    for (const Import_Preview_Text& item : Import_Preview_Layout(file.data(), file.size()))
      dc.Text_Out(item.x, item.y, item.text);
    std::set<int> cut_rows;
    for (const std::string& m : text_fit::Painted_Misfits(dc, preview)) {
      ASSERT_NE(m.find("runs out of the window"), std::string::npos) << m;
      const std::size_t comma = m.find(", ", m.find(" at ("));
      cut_rows.insert(std::stoi(m.substr(comma + 2)));
    }
    // Whole rows show down to the 16th; only rows below it are cut, never a row's width.
    ASSERT_FALSE(cut_rows.empty());
    EXPECT_GT(*cut_rows.begin(), 12 * 15);
    EXPECT_EQ(*cut_rows.rbegin(), 257);
    Destroy_Window(window_);
    window_ = nullptr;
  }
}

// The toolbox's element palette at the 40 x 240 pixels the toolbox gives it: its labels
// ("Filt", "Room", "EQ") stay inside it, and it stays clear of the buttons beside it.
TEST_F(Texts_Fit, ToolboxPalette) {
  Create_Frame_GDI_Objects();
  window_ = Create_Dialog(toolbox_template, nullptr, Quiet_Proc, 0);
  ASSERT_NE(window_, nullptr);
  Place_Dialog_At_Slot(window_, SLOT_CAD_DIALOG, 232, 678);
  Window palette = Get_Dialog_Item(window_, ID_PALETTE);
  ASSERT_NE(palette, nullptr);
  Move_Window(palette, 0, 0, PALETTE_WIDTH, PALETTE_ROW_HEIGHT * PALETTE_ROWS, true);
  EXPECT_EQ(text_fit::Layout_Misfits(window_), Misfits{});
  Recording_Drawing_Context dc({PALETTE_WIDTH, PALETTE_ROW_HEIGHT * PALETTE_ROWS});
  Paint_Element_Palette(dc);
  ASSERT_FALSE(text_fit::Painted_Texts(dc).empty());
  EXPECT_EQ(text_fit::Painted_Misfits(dc, palette), Misfits{});
}

TEST_F(Texts_Fit, MlsProcessingPage) {
  // A page lives inside the control dialog; a bare host stands in for it.
  static const Dialog_Template host{"Host", "Host", "MS Sans Serif", 8, 0, 0, 200, 400,
                                    STYLE_POPUP | STYLE_CAPTION, {}};
  window_ = Create_Dialog(host, nullptr, Quiet_Proc, 0);
  ASSERT_NE(window_, nullptr);
  Window page = Create_Dialog(mls_process_template, window_, Quiet_Proc, 0);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(text_fit::Control_Misfits(page), Misfits{});
}

}  // namespace
