// The processing page driven through its procedure: what it shows when it opens, the sign
// boxes and show toggles, the boxes of refused commands, the thumbnails, and the diffraction
// add refusing the other commands while it runs and stopping when the page goes.
#include "measure/mls_process_page.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "measure/mls_diffraction_run.h"
#include "measure/mls_view_state.h"
#include "mls_process_fixture.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/recording_drawing.h"
#include "platform/windows.h"
#include "records/diffraction_record.h"
#include "records/frame_handles.h"
#include "tools/baffle_grid.h"
#include "tools/baffle_model_settings.h"
#include "tools/edge_diffraction.h"

namespace {

// The vertices of every polyline drawn ("polyline n: x y x y ...").
std::vector<Point> Polyline_Points(const Recording_Drawing_Context& dc) {
  std::vector<Point> points;
  for (const std::string& call : dc.Calls_Starting("polyline")) {
    // Skips past the colon so that the vertex count is not read as a coordinate. "polyline 2: 3 15
    // 4 15" gives (3,15) and (4,15), and the loop ends when no full pair is left.
    std::istringstream in(call.substr(call.find(':') + 1));
    for (Point p; in >> p.x >> p.y;) points.push_back(p);
  }
  return points;
}

class Process_Page_Test : public Process_Test {
 protected:
  void SetUp() override {
    // The buffers must exist before the page is created, as it reads their Visible to set its show
    // boxes.
    Process_Test::SetUp();
    static const Dialog_Template host{"Host", "Host", "MS Sans Serif", 8, 0, 0, 200, 400,
                                      STYLE_POPUP | STYLE_CAPTION, {}};
    host_ = Create_Dialog(
        host, nullptr, [](Window, Message_Id, WParam, LParam) -> LResult { return 0; }, 0);
    ASSERT_NE(host_, nullptr);
    // Refusal boxes are owned by the frame, so the host stands in for it and the tests can compare
    // the owner.
    frame_window = host_;
    page_ = Create_MLS_Process_Page(host_);
    ASSERT_NE(page_, nullptr);
  }
  void TearDown() override {
    // Some tests destroy the page themselves. The global is null by then, which keeps it from
    // being destroyed twice. This runs before the fixture's members go, so the page closes while
    // its buffers still exist.
    if (mls_page_dialog) Destroy_Window(mls_page_dialog);
    Destroy_Window(host_);
    Forget_Baffle_Sources();
  }

  // Acts like a click on the control, and the page has handled it by the time this returns.
  void Command(int id) { Send_Message(page_, MSG_COMMAND, static_cast<WParam>(id), 0); }
  // Sets the text and then sends the control's command, after which the operand global holds what
  // was typed, cut to the field's length.
  void Type(int id, const char* text) {
    Set_Dialog_Item_Text(page_, id, text);
    Command(id);
  }
  int Checked(int id) { return Is_Dialog_Button_Checked(page_, id); }
  std::string Last_Box() { return modals_.boxes.empty() ? "" : modals_.boxes.back().text; }

  Window host_ = nullptr;
  Window page_ = nullptr;
  // The globals the page needs on top of those the base fixture already saves.
  Scoped_Globals saved_page_{frame_window, mls_page_dialog, mls_spl_window, block_size,
                             plot_freq_grid};
};

// The edit fields must show the operand globals and the boxes the buffers' flags. Text typed later
// goes the other way, from the field to the global.
TEST_F(Process_Page_Test, Opens_With_The_Operands_And_States) {
  EXPECT_EQ(mls_page_dialog, page_);
  EXPECT_EQ(Get_Dialog_Item_Text(page_, ID_PROCESS_COPY_DESTINATION), "5");
  EXPECT_EQ(Get_Dialog_Item_Text(page_, ID_PROCESS_MERGE_FREQUENCY), "500.0");
  EXPECT_EQ(Get_Dialog_Item_Text(page_, ID_PROCESS_PHASE_SOURCE_2), "2");
  EXPECT_EQ(Get_Dialog_Item_Text(page_, ID_PROCESS_ADD_DIFFRACTION), "Add Diffraction To ");
  EXPECT_EQ(Checked(ID_PROCESS_SHOW_FIRST), 1) << "buffers start visible";
  EXPECT_EQ(Checked(ID_PROCESS_SHOW_MASTER), 1);
  EXPECT_EQ(Checked(ID_PROCESS_SIGN_FIRST), 0);
  for (int k = 0; k < PROCESS_BUFFERS; ++k)
    EXPECT_EQ(thumbnail_statics[k], Get_Dialog_Item(page_, ID_PROCESS_THUMBNAIL_FIRST + k));
  // The delay takes seven characters, a destination four.
  Type(ID_PROCESS_DELAY_VALUE, "123.456789");
  EXPECT_EQ(std::string(buffer_delay_text), "123.456");
  Type(ID_PROCESS_COPY_DESTINATION, "123456");
  EXPECT_EQ(std::string(copy_target_text), "1234");
  // Closing must clear the page handle and the thumbnail handles, or later code would use windows
  // that no longer exist.
  Destroy_Window(page_);
  EXPECT_EQ(mls_page_dialog, nullptr);
  EXPECT_EQ(thumbnail_statics[0], nullptr);
}

TEST_F(Process_Page_Test, Sign_Boxes_And_Show_Toggles_Follow_Their_Flags) {
  // Sign boxes are numbered in pairs, so 4 and 5 belong to buffer 3. Checking the box as well as
  // the flag shows that the page also unticked the plus.
  Command(ID_PROCESS_SIGN_FIRST + 4);  // plus of buffer 3
  Command(ID_PROCESS_SIGN_FIRST + 5);  // then its minus
  EXPECT_EQ(Checked(ID_PROCESS_SIGN_FIRST + 4), 0);
  EXPECT_EQ(Checked(ID_PROCESS_SIGN_FIRST + 5), 1);
  EXPECT_EQ(Buffer_Sign(3), -1);

  Command(ID_PROCESS_SHOW_FIRST + 1);
  EXPECT_EQ(Process_Real(2).Visible, 0.0f);
  EXPECT_EQ(Checked(ID_PROCESS_SHOW_FIRST + 1), 0);
  Command(ID_PROCESS_SHOW_FIRST + 1);
  EXPECT_EQ(Process_Real(2).Visible, 1.0f);

  // One command switches both measured curves. They start hidden in the fixture, so the first
  // click shows them.
  Command(ID_PROCESS_SHOW_DRIVER);
  EXPECT_EQ(mls_curves[MEASURED_LEVEL]->Visible, 1.0f);
  EXPECT_EQ(mls_curves[MEASURED_PHASE]->Visible, 1.0f);
  EXPECT_EQ(Checked(ID_PROCESS_SHOW_DRIVER), 1);

  // Set to 0 first so that the toggle has a known result.
  show_measured_phase = 0;
  Command(ID_PROCESS_SHOW_PHASE);
  EXPECT_EQ(show_measured_phase, 1);
  EXPECT_EQ(Checked(ID_PROCESS_SHOW_PHASE), 1);
}

TEST_F(Process_Page_Test, Each_Row_Loads_And_Clears_Its_Own_Buffer) {
  for (int k = 1; k <= PROCESS_BUFFERS; ++k) {
    // Load and clear buttons alternate, so buffer k loads at 2(k - 1) and clears at one more.
    Command(ID_PROCESS_LOAD_FIRST + 2 * (k - 1));
    EXPECT_EQ(Process_Real(k).Red, static_cast<float>(pen_table[2 * k - 1].Red)) << k;
    // The driver's first bin is 84 dB, which loads as 0.501. The fixture's 1.0 would mean that
    // nothing was loaded.
    EXPECT_NE(Process_Real(k).values[0], 1.0f) << "buffer " << k << " holds the driver";
    // Only higher-numbered buffers are compared with 1.0, as the lower ones were loaded in earlier
    // rounds.
    for (int other = 1; other <= PROCESS_BUFFERS; ++other)
      if (other > k) EXPECT_EQ(Process_Real(other).values[0], 1.0f) << k << " " << other;
  }
  Command(ID_PROCESS_LOAD_FIRST + 2 * 3 + 1);  // Clear Buffer 4
  EXPECT_EQ(Process_Real(4).values[0], 0.0f);
  EXPECT_EQ(Process_Imaginary(4).Red, 192.0f);
  // The neighbours must keep their data, which catches a clear that is off by one row.
  EXPECT_NE(Process_Real(3).values[0], 0.0f);
  EXPECT_NE(Process_Real(5).values[0], 0.0f);
  EXPECT_TRUE(modals_.boxes.empty());
}

TEST_F(Process_Page_Test, Refusals_Show_A_Warning_Owned_By_The_Frame) {
  Type(ID_PROCESS_COPY_DESTINATION, "6");
  Command(ID_PROCESS_COPY_MASTER);
  // Exactly one box, and later still one: the second copy has a valid destination and must not add
  // another.
  ASSERT_EQ(modals_.boxes.size(), 1u);
  EXPECT_EQ(modals_.boxes[0].text, "Incorrect SAVE Destination");
  EXPECT_EQ(modals_.boxes[0].caption, "TQ Message");
  EXPECT_EQ(modals_.boxes[0].style, WARNING_BOX);
  EXPECT_EQ(modals_.boxes[0].owner, frame_window);

  Type(ID_PROCESS_COPY_DESTINATION, "2");
  Command(ID_PROCESS_SHOW_FIRST + 1);  // hidden and unchecked ..
  ASSERT_EQ(Checked(ID_PROCESS_SHOW_FIRST + 1), 0);
  Command(ID_PROCESS_COPY_MASTER);  // .. and the copy shows it again
  EXPECT_EQ(modals_.boxes.size(), 1u);
  EXPECT_EQ(Checked(ID_PROCESS_SHOW_FIRST + 1), 1);
}

TEST_F(Process_Page_Test, Thumbnails_Draw_Flat_At_90_dB_And_Cleared_At_The_Bottom) {
  // 2000 points from 10 Hz to 20 kHz, evenly spaced on a log scale.
  for (int j = 0; j < PLOT_GRID_POINTS; ++j)
    plot_freq_grid[j] = static_cast<float>(10.0 * std::pow(2000.0, j / 1999.0));
  block_size = 512;
  Recording_Drawing_Context flat;
  Paint_Buffer_Thumbnail(1, flat, {0, 0, 105, 37});
  EXPECT_EQ(flat.Count("rect 0 0 105 37"), 1);
  const std::vector<Point> line = Polyline_Points(flat);
  // An empty list would pass the loop without a check and make back() undefined, so the test stops
  // here if too little was drawn.
  ASSERT_GT(line.size(), 50u);
  for (const Point& p : line) EXPECT_EQ(p.y, 15) << p.x;
  // Points are 0.06 px apart from x = 2, so the last, number 1999, is at 2 + 119 = 121, beyond the
  // box's right edge at 105.
  EXPECT_EQ(line.back().x, 2 + int(0.06f * 1999)) << "4096 bins reach the end of the plot grid";

  Clear_Process_Buffer(2);
  Recording_Drawing_Context cleared;
  Paint_Buffer_Thumbnail(2, cleared, {0, 0, 105, 37});
  // y = 45 is below the box, which ends at 37, so a cleared buffer's line falls outside it.
  for (const Point& p : Polyline_Points(cleared)) EXPECT_EQ(p.y, 45) << p.x;
  EXPECT_EQ(cleared.Count("pen solid 1 ffffff"), 1);
}

TEST_F(Process_Page_Test, A_Running_Diffraction_Add_Refuses_The_Other_Commands) {
  Forget_Baffle_Sources();
  records_test::Bound_Record<Diffraction_Record> record{diffraction_record};
  Scoped_Globals edges{element_count, edge_point_count, baffle_points, baffle_sides,
                       edge_points,   edge_elements,    edge_build_generation, piston_model};
  // Fills the whole record first; the lines below then change only what this test needs.
  Default_Diffraction_Record();
  // The fourth corner repeats the first to close the triangle, while the node count below stays at
  // 3.
  const int corners[4][2] = {{30, 30}, {50, 30}, {40, 50}, {30, 30}};
  for (int i = 0; i < 4; ++i) record->Nodes[i] = {corners[i][0], corners[i][1], 0, 0};
  record->Baffle_Node_Count = 3;
  record->Closed_State = CLOSED_STATE_CLOSED;
  record->Drivers[0] = {38, 36, 0, 1};
  record->Drivers[1] = {42, 37, 0, 1};
  std::strcpy(TQ_Driver_Data->Diameter, "3");
  std::strcpy(TQ_Driver_Data->dr.Enclosure_Width, "80");
  std::strcpy(TQ_Driver_Data->dr.Enclosure_Height, "80");
  TQ_Driver_Data->dr.Driver_Configuration() = 2;
  TQ_Driver_Data->dr.Mike_Distance = 50;
  piston_model = 12;
  Type(ID_PROCESS_DIFFRACTION_DESTINATION, "1");
  // Taken after the destination is typed and before the add starts, so each later comparison is
  // with the untouched buffers.
  const auto before = State();

  Command(ID_PROCESS_ADD_DIFFRACTION);
  // The command returns with the add still under way, so the page can take other commands in the
  // meantime. The rest of the test depends on that, hence the assert.
  ASSERT_TRUE(Diffraction_Add_Running());
  EXPECT_EQ(Get_Dialog_Item_Text(page_, ID_PROCESS_ADD_DIFFRACTION), "Cancel Diffraction");
  // Each of these would alter the buffers if it were let through. The box and the comparison after
  // the loop show that it was refused and not just delayed.
  for (int id : {ID_PROCESS_EXECUTE, ID_PROCESS_LOAD_FIRST, ID_PROCESS_CLEAR_SCREEN}) {
    Command(id);
    EXPECT_EQ(Last_Box(), DIFFRACTION_ADD_BUSY) << id;
  }
  EXPECT_TRUE(State() == before);

  Command(ID_PROCESS_ADD_DIFFRACTION);  // the same button cancels
  EXPECT_FALSE(Diffraction_Add_Running());
  EXPECT_EQ(Get_Dialog_Item_Text(page_, ID_PROCESS_ADD_DIFFRACTION), "Add Diffraction To ");
  // A cancelled add must leave no partial result in buffer 1.
  EXPECT_TRUE(State() == before);

  // Starting again also shows that a cancel leaves the page ready for another run.
  Command(ID_PROCESS_ADD_DIFFRACTION);
  ASSERT_TRUE(Diffraction_Add_Running());
  Destroy_Window(page_);  // a tab switch or the dialog closing
  EXPECT_FALSE(Diffraction_Add_Running());
  // The buffers belong to the fixture and not to the page, so they can still be read after the
  // window is gone.
  EXPECT_TRUE(State() == before);
}

}  // namespace
