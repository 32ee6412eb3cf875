// The print service: page geometry, the printer entry, the "Printout Control" dialog and a
// whole print through scripted dialogs onto a memory printer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "records/print_window.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/printing.h"
#include "platform/recording_drawing.h"
#include "platform/scripted_modals.h"
#include "platform/windows.h"
#include "resources/dialog_templates.h"

namespace {

// Keeps the print settings of one test from reaching the next.
class Print_Settings : public ::testing::Test {
 protected:
  // Resetting before and after means a test starts from known values even if code outside this
  // fixture changed the globals.
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    print_scale = 80;
    print_landscape = 0;
    std::strcpy(print_x_offset, "200");
    std::strcpy(print_y_offset, "200");
    // Clearing the first character is enough to make each of the three names an empty string.
    printer_name[0] = printer_driver[0] = printer_port[0] = 0;
  }
};

TEST_F(Print_Settings, PageGeometry) {
  struct Case {
    int scale, landscape;
    const char* x;
    const char* y;
    Print_Rect expected;
  };
  // The scale is a percentage of the page. In portrait the picture takes the scaled width and half
  // the scaled height: at 50, 4800 gives 2400 and 6600 gives 1650, so offsets of 200 end at 2600
  // and 1850. Landscape keeps the full scaled height, 3300, and its left edge lands at 300.
  const Case cases[] = {
      {50, 0, "200", "200", {200, 200, 2600, 1850}},
      {50, 1, "200", "200", {300, 200, 2700, 3500}},
      {100, 0, "0", "0", {0, 0, 4800, 3300}},
      {30, 0, "10", "20", {10, 20, 10 + 4800 * 3 / 10, 20 + 6600 * 3 / 20}},
      {80, 0, "abc", "", {0, 0, 3840, 2640}},  // texts that are no number count as 0
  };
  for (const Case& c : cases) {
    print_scale = c.scale;
    print_landscape = c.landscape;
    std::strcpy(print_x_offset, c.x);
    std::strcpy(print_y_offset, c.y);
    const Print_Rect r = Compute_Print_Rect(4800, 6600);
    EXPECT_EQ(r.left, c.expected.left) << c.scale << " " << c.landscape;
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

TEST_F(Print_Settings, PrinterEntryIsSplitAtCommas) {
  Split_Printer_Entry("Office Laser, winspool, LPT1:");
  EXPECT_STREQ(printer_name, "Office Laser");
  EXPECT_STREQ(printer_driver, "winspool");
  EXPECT_STREQ(printer_port, "LPT1:");
  // With no comma the whole entry is the name, and the driver and port left from the call above
  // must be emptied.
  Split_Printer_Entry("Lonely");
  EXPECT_STREQ(printer_name, "Lonely");
  EXPECT_STREQ(printer_driver, "");
  EXPECT_STREQ(printer_port, "");
  // Longer than the field, so the name has to be cut with one byte left for the terminator.
  const std::string long_name(300, 'p');
  Split_Printer_Entry(long_name.c_str());
  EXPECT_EQ(std::strlen(printer_name), sizeof printer_name - 1);
}

// The second rectangle limits what is drawn. When it equals the destination, the source is the
// whole 800 by 600 picture.
TEST(Print_Stretch, WholePictureIntoTheDestination) {
  const Print_Rect d{200, 200, 2600, 1850};
  const Stretch_Part p = Compute_Stretch_Part(d, d, 800, 600);
  EXPECT_EQ(p.drawn.left, 200);
  EXPECT_EQ(p.drawn.bottom, 1850);
  EXPECT_EQ(p.source.left, 0);
  EXPECT_EQ(p.source.top, 0);
  EXPECT_EQ(p.source.right, 800);
  EXPECT_EQ(p.source.bottom, 600);
  // This area ends at 100 while the destination starts at 200, so nothing overlaps and the part
  // comes back empty.
  const Stretch_Part none = Compute_Stretch_Part(d, {0, 0, 100, 100}, 800, 600);
  EXPECT_EQ(none.drawn.right, 0);
}

TEST_F(Print_Settings, PrintDIBDrawsOnePage) {
  std::vector<Bitmap> pages;
  auto printer = Create_Memory_Printer({600, 800}, 72, &pages);
  Bitmap picture;
  picture.width = 4;
  picture.height = 2;
  // 4 * 2 = 8 opaque red pixels. At scale 100 without offsets they are stretched over 600 by 400
  // of the page, so the point 10, 10 read below lies inside the picture; the mask drops the alpha
  // byte.
  picture.pixels.assign(8, 0xFFFF0000u);
  print_scale = 100;
  std::strcpy(print_x_offset, "0");
  std::strcpy(print_y_offset, "0");
  EXPECT_EQ(Print_DIB(picture, *printer), 0);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].At(10, 10) & 0xFFFFFF, 0xFF0000u);
  // A picture without pixels is refused with 1.
  EXPECT_EQ(Print_DIB(Bitmap{}, *printer), 1);
}

// A printer whose steps can be made to fail; it notes whether the job was closed.
class Failing_Printer final : public Printer_Context {
 public:
  bool start_ok = true, page_ok = true;
  bool job_open = false;
  int pages = 0;
  Recording_Drawing_Context page;
  bool Start_Document(const std::string& name) override {
    document = name;
    // A job that fails to start was never open, so there is nothing to abort afterwards.
    job_open = start_ok;
    return start_ok;
  }
  bool Start_Page() override { return true; }
  Drawing_Context& Page() override { return page; }
  bool End_Page() override {
    // Counted even when the page is reported as failed, so pages tells how far the job got.
    ++pages;
    return page_ok;
  }
  bool End_Document() override {
    job_open = false;
    ++ended;
    return true;
  }
  bool Abort_Document() override {
    // Refuses when no job is open, so aborted counts only jobs that were really dropped.
    if (!job_open) return false;
    job_open = false;
    ++aborted;
    return true;
  }
  int ended = 0, aborted = 0;
  // The same page as in the geometry test, so the rectangle worked out there for scale 50 can be
  // expected here as well.
  Size Page_Size() override { return {4800, 6600}; }
  int Dots_Per_Inch() override { return 600; }
  std::string Printer_Name() override { return "Fake"; }
  std::string document;
};

// The result tells the failing step: 0 for success, 2 when the document does not start, 3 when the
// page fails. A fresh printer is used for each case so the counters start at zero.
TEST_F(Print_Settings, FailedJobsAreReportedAndNeverLeftOpen) {
  Bitmap picture;
  picture.width = picture.height = 2;
  picture.pixels.assign(4, 0);
  print_scale = 50;
  Failing_Printer printer;
  EXPECT_EQ(Print_DIB(picture, printer), 0);
  EXPECT_EQ(printer.document, "Harlowen");
  EXPECT_EQ(printer.page.Count("bitmap 200 200 2600 1850"), 1);

  Failing_Printer no_start;
  no_start.start_ok = false;
  EXPECT_EQ(Print_DIB(picture, no_start), 2);
  // After a failed start no page may be sent.
  EXPECT_EQ(no_start.pages, 0);

  Failing_Printer bad_page;
  bad_page.page_ok = false;
  EXPECT_EQ(Print_DIB(picture, bad_page), 3);
  EXPECT_FALSE(bad_page.job_open);
  EXPECT_EQ(bad_page.aborted, 1) << "a failed job is dropped, not printed half";
  EXPECT_EQ(bad_page.ended, 0);
  EXPECT_EQ(printer.aborted, 0);
}

TEST_F(Print_Settings, PrintDIBToAPdfFileGivesOnePage) {
  // The process id keeps test runs that share a temporary directory from writing to the same file.
  const std::string path = ::testing::TempDir() + "tq_print_dib_" + std::to_string(::getpid()) + ".pdf";
  Bitmap picture;
  picture.width = 40;
  picture.height = 30;
  picture.pixels.assign(40 * 30, 0xFF2040C0u);
  auto printer = Create_PDF_Printer(path, 72);
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(Print_DIB(picture, *printer), 0);
  // The printer object is still alive here, so Print_DIB itself must have finished the document
  // for the file to be readable.
  EXPECT_EQ(Count_PDF_Pages(path), 1);
  std::remove(path.c_str());
}

// A modal dialog run through the scripted provider.
LResult Run_Enter_Scales(Scripted_Modals& modals, std::function<void(Window)> script) {
  // The script is queued first, because Dialog_Box returns only once the dialog has ended. The
  // script therefore has to press a button that closes it.
  modals.dialog_scripts.push_back(std::move(script));
  return Dialog_Box(enter_scales_template, nullptr, EnterScales_Dialog_Proc, 0);
}

// The dialog writes its choices to the globals as they are made, so Cancel closes it without
// taking them back. The second run proves this by opening on the values the first one left.
TEST_F(Print_Settings, DialogChoicesStayAfterCancel) {
  Scripted_Modals modals;
  Run_Enter_Scales(modals, [](Window d) {
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_PRINT_SCALE_TEXT), "80 %");
    EXPECT_EQ(Is_Dialog_Button_Checked(d, ID_PRINT_PORTRAIT), 1);
    Click_Button(Get_Dialog_Item(d, ID_PRINT_LANDSCAPE));
    Window list = Get_Dialog_Item(d, ID_PRINT_SCALE_LIST);
    List_Set_Caret_Index(list, 1);
    // The caret was moved from code, so the test sends the notification that a user's choice would
    // cause; the row at index 1 is 30 percent.
    Send_Message(d, MSG_COMMAND, Make_WParam(ID_PRINT_SCALE_LIST, LIST_SELCHANGE), reinterpret_cast<LParam>(list));
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_PRINT_SCALE_TEXT), "30 %");
    Click_Button(Get_Dialog_Item(d, IDCANCEL));
  });
  EXPECT_EQ(print_landscape, 1);
  EXPECT_EQ(print_scale, 30);
  Run_Enter_Scales(modals, [](Window d) {
    EXPECT_EQ(Get_Dialog_Item_Text(d, ID_PRINT_SCALE_TEXT), "30 %");
    EXPECT_EQ(List_Get_Selection(Get_Dialog_Item(d, ID_PRINT_SCALE_LIST)), 1);
    EXPECT_EQ(Is_Dialog_Button_Checked(d, ID_PRINT_LANDSCAPE), 1);
    EXPECT_EQ(Is_Dialog_Button_Checked(d, ID_PRINT_PORTRAIT), 0);
    Set_Dialog_Item_Text(d, ID_PRINT_X_OFFSET, "123456789");
    Click_Button(Get_Dialog_Item(d, IDOK));
  });
  EXPECT_STREQ(print_x_offset, "123456") << "offsets are cut to their field";
}

// A click on the dialog's button, while the modal run has its owner disabled.
void Press(Window dialog, int id) { EXPECT_TRUE(Click_Button(Get_Dialog_Item(dialog, id))); }

class Print_Window_Run : public Print_Settings {
 protected:
  void SetUp() override {
    Print_Settings::SetUp();
    // Printing needs an owner window but none of its behavior, so a plain class with the default
    // procedure will do. Nothing unregisters it, so when these tests share a process the same name
    // is registered again each time.
    Window_Class c{};
    c.name = "Print_Test_Window";
    c.procedure = Def_Window_Proc;
    ASSERT_TRUE(Register_Window_Class(c));
    window_ = Create_Window("Print_Test_Window", "", STYLE_OVERLAPPED_WINDOW, 0, 0, 300, 200,
                            nullptr);
    ASSERT_NE(window_, nullptr);
    Show_Window(window_, SHOW_SHOW);
  }
  void TearDown() override {
    Destroy_Window(window_);
    Print_Settings::TearDown();
  }
  Window window_ = nullptr;
};

TEST_F(Print_Window_Run, DoneAndAPrinterPrintOnePage) {
  Scripted_Modals modals;
  // Two answers are needed in this order: the settings dialog is closed with OK, then the printer
  // dialog is accepted. The empty list of boxes shows that success raises no message.
  modals.dialog_scripts.push_back([](Window d) { Press(d, IDOK); });
  modals.print_answers.push_back(true);
  EXPECT_EQ(Print_Window(window_, nullptr), 0);
  EXPECT_EQ(modals.print_dialogs, 1);
  EXPECT_EQ(modals.printed_pages.size(), 1u);
  EXPECT_TRUE(modals.boxes.empty());
}

TEST_F(Print_Window_Run, CancelOrNoPrinterPrintsNothing) {
  Scripted_Modals modals;
  modals.dialog_scripts.push_back([](Window d) { Press(d, IDCANCEL); });
  EXPECT_EQ(Print_Window(window_, nullptr), 1);
  // Cancel in the first dialog has to end the print before the printer dialog appears. Declining
  // that second dialog gives the same result, 1, and neither way shows a message.
  EXPECT_EQ(modals.print_dialogs, 0);
  modals.dialog_scripts.push_back([](Window d) { Press(d, IDOK); });
  modals.print_answers.push_back(false);
  EXPECT_EQ(Print_Window(window_, nullptr), 1);
  EXPECT_TRUE(modals.printed_pages.empty());
  EXPECT_TRUE(modals.boxes.empty());
}

// Opens the dialog three times with a different default printer each time, cancelling in between.
// Text left from an earlier run would show that the printer was read once and kept.
TEST_F(Print_Window_Run, DetectedPrinterIsTheDefaultPrinterReadForEveryPrint) {
  Scripted_Modals modals;
  modals.default_printer = {"Office_Laser", "Laser 5000 Series", "Room 2"};
  std::string shown[3];
  modals.dialog_scripts.push_back([&](Window d) {
    // The three text fields have consecutive ids starting at the driver, so index 0 is the type, 1
    // the model and 2 the port. The captured array outlives the script, which runs inside
    // Print_Window.
    for (int i = 0; i < 3; ++i) shown[i] = Get_Dialog_Item_Text(d, ID_PRINT_PRINTER_DRIVER + i);
    Press(d, IDCANCEL);
  });
  EXPECT_EQ(Print_Window(window_, nullptr), 1);
  EXPECT_EQ(shown[0], "Laser 5000 Series");  // "Type:"
  EXPECT_EQ(shown[1], "Office_Laser");  // "Model:"
  EXPECT_EQ(shown[2], "Room 2");  // "Port:"

  modals.default_printer = {"Office_Laser", "", ""};  // a printer that reports no type or port
  modals.dialog_scripts.push_back([&](Window d) {
    for (int i = 0; i < 3; ++i) shown[i] = Get_Dialog_Item_Text(d, ID_PRINT_PRINTER_DRIVER + i);
    Press(d, IDCANCEL);
  });
  Print_Window(window_, nullptr);
  // An empty type must replace the one shown before, not leave it standing.
  EXPECT_EQ(shown[0], "");
  EXPECT_EQ(shown[2], "");

  modals.default_printer = {};  // the printer went away meanwhile
  modals.dialog_scripts.push_back([&](Window d) {
    shown[1] = Get_Dialog_Item_Text(d, ID_PRINT_PRINTER_NAME);
    Press(d, IDCANCEL);
  });
  Print_Window(window_, nullptr);
  EXPECT_EQ(shown[1], "");
}

TEST_F(Print_Window_Run, PrintingToAPdfFileGivesOnePage) {
  const std::string path = ::testing::TempDir() + "tq_print_window_" + std::to_string(::getpid()) + ".pdf";
  Scripted_Modals modals;
  // Sends the scripted printer's output to this file, so the whole path from dialog to finished
  // document is covered and the page can be counted from disk.
  modals.print_to_pdf = path;
  modals.dialog_scripts.push_back([](Window d) { Press(d, IDOK); });
  modals.print_answers.push_back(true);
  EXPECT_EQ(Print_Window(window_, nullptr), 0);
  EXPECT_TRUE(modals.boxes.empty());
  EXPECT_EQ(Count_PDF_Pages(path), 1);
  std::remove(path.c_str());
}

}  // namespace
