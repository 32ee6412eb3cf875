// Printers: jobs that end, jobs that are dropped, PDF output and the default printer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/printing.h"
#include "platform/scripted_modals.h"
#include "support/scoped_modal_provider.h"

namespace {

namespace fs = std::filesystem;

class Printing_Files : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test programs running side by side out of each other's
  // files. TearDown removes the whole folder, so each test starts with an empty one.
  void SetUp() override {
    folder = fs::path(::testing::TempDir()) / ("tq_printing_" + std::to_string(::getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string File(const char* name) const { return (folder / name).string(); }
  fs::path folder;
};

// Runs one whole job: start the document, then start, fill and end each page, then end the
// document. It stops at the first refusal and returns false without aborting, so a job that fails
// on a page is still open when the caller gets the printer back.
bool Print_Pages(Printer_Context& printer, int pages) {
  if (!printer.Start_Document("Harlowen")) return false;
  for (int i = 0; i < pages; ++i) {
    if (!printer.Start_Page()) return false;
    printer.Page().Fill_Rect({100, 100, 400, 300}, Create_Solid_Brush(Make_Colour(0, 0, 255)));
    if (!printer.End_Page()) return false;
  }
  return printer.End_Document();
}

TEST_F(Printing_Files, PdfFileHoldsThePagesPrinted) {
  // Two lengths are needed: a count stuck at one would still pass for the single page and fail
  // only for the three.
  for (int pages : {1, 3}) {
    const std::string path = File(("job" + std::to_string(pages) + ".pdf").c_str());
    auto printer = Create_PDF_Printer(path, 72);
    ASSERT_NE(printer, nullptr);
    EXPECT_GT(printer->Page_Size().width, 0);
    EXPECT_EQ(printer->Dots_Per_Inch(), 72);
    ASSERT_TRUE(Print_Pages(*printer, pages));
    EXPECT_EQ(Count_PDF_Pages(path), pages);
  }
}

TEST_F(Printing_Files, AbortedOrAbandonedPdfJobWritesNothing) {
  const std::string aborted = File("aborted.pdf");
  auto printer = Create_PDF_Printer(aborted, 72);
  ASSERT_TRUE(printer->Start_Document("Harlowen"));
  ASSERT_TRUE(printer->Start_Page());
  // The abort comes while a page is still open, so a job can be dropped without ending its page
  // first. It also ends the job, which is why the second abort and the End_Document after it both
  // answer false.
  EXPECT_TRUE(printer->Abort_Document());
  EXPECT_FALSE(printer->Abort_Document()) << "nothing left to drop";
  EXPECT_FALSE(printer->End_Document());
  EXPECT_FALSE(fs::exists(aborted));
  // The printer takes a new job after the dropped one.
  ASSERT_TRUE(Print_Pages(*printer, 1));
  EXPECT_EQ(Count_PDF_Pages(aborted), 1);

  const std::string abandoned = File("abandoned.pdf");
  {
    // The inner scope destroys the printer with its page finished but its document still open.
    // Destruction has to drop such a job rather than complete it, or a file would appear at the
    // path.
    auto p = Create_PDF_Printer(abandoned, 72);
    ASSERT_TRUE(p->Start_Document("Harlowen"));
    ASSERT_TRUE(p->Start_Page());
    ASSERT_TRUE(p->End_Page());
  }
  EXPECT_FALSE(fs::exists(abandoned));
}

TEST_F(Printing_Files, PdfJobIntoAMissingFolderFailsAtItsStart) {
  auto printer = Create_PDF_Printer(File("no/such/folder/x.pdf"), 72);
  // Making the printer does not test the folder; a path that cannot be written shows up only when
  // a document is started.
  ASSERT_NE(printer, nullptr);
  EXPECT_FALSE(printer->Start_Document("Harlowen"));
  EXPECT_EQ(Create_PDF_Printer("", 72), nullptr);
}

TEST_F(Printing_Files, PdfJobWhoseFolderWentAwayFailsAtItsEnd) {
  fs::create_directories(folder / "gone");
  auto printer = Create_PDF_Printer(File("gone/x.pdf"), 72);
  ASSERT_TRUE(printer->Start_Document("Harlowen"));
  // The folder goes only after Start_Document has accepted the path. The pages still succeed, so
  // End_Document is the one place where the caller learns that the output was lost.
  fs::remove_all(folder / "gone");
  ASSERT_TRUE(printer->Start_Page());
  ASSERT_TRUE(printer->End_Page());
  EXPECT_FALSE(printer->End_Document());
  EXPECT_FALSE(printer->Abort_Document()) << "the failed job is over already";
  EXPECT_FALSE(fs::exists(folder / "gone"));
}

TEST_F(Printing_Files, PageCountNeedsAPdf) {
  EXPECT_EQ(Count_PDF_Pages(File("missing.pdf")), -1);
  // The text holds a page marker but no PDF signature, so the answer is -1 and not 1. The stream
  // is a temporary that closes at the end of the statement, so the bytes are on disk before they
  // are counted.
  std::ofstream(File("text.pdf")) << "/Type /Page not a pdf";
  EXPECT_EQ(Count_PDF_Pages(File("text.pdf")), -1);
  // Two of the three objects are pages: one written without spaces, one with a line break after
  // the name. "/Type /Pages" only begins like a page, and counting it would give 3.
  std::ofstream(File("tree.pdf")) << "%PDF-1.4\n<< /Type /Pages >>\n<</Type/Page>>\n<< /Type /Page\n>>";
  EXPECT_EQ(Count_PDF_Pages(File("tree.pdf")), 2);
}

TEST(Memory_Printer, AbortDropsOnlyTheJobsOwnPages) {
  // The printer delivers its pages through this pointer, so the vector is declared first and
  // outlives it.
  std::vector<Bitmap> pages;
  auto printer = Create_Memory_Printer({200, 100}, 96, &pages);
  ASSERT_TRUE(Print_Pages(*printer, 2));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_FALSE(printer->Abort_Document());
  ASSERT_TRUE(printer->Start_Document("Harlowen"));
  ASSERT_TRUE(printer->Start_Page());
  ASSERT_TRUE(printer->End_Page());
  // At the abort one page of this job is finished and another is open. Both must go, while the two
  // pages of the earlier, completed job stay, so the size is 2 and the next one-page job makes it
  // 3.
  ASSERT_TRUE(printer->Start_Page());
  EXPECT_TRUE(printer->Abort_Document());
  EXPECT_EQ(pages.size(), 2u);
  EXPECT_FALSE(printer->Start_Page()) << "no job after the abort";
  ASSERT_TRUE(Print_Pages(*printer, 1));
  EXPECT_EQ(pages.size(), 3u);
}

TEST(Default_Printer, ComesFromTheProviderAndIsEmptyWithoutOne) {
  {
    Scripted_Modals modals;
    EXPECT_EQ(Get_Default_Printer().name, "");
    // The description is set after the provider was put in place, so the lookup has to ask the
    // provider at each call and not keep an earlier answer.
    modals.default_printer = {"Office Laser", "Laser 5000 Series", "Room 2"};
    const Printer_Description p = Get_Default_Printer();
    EXPECT_EQ(p.name, "Office Laser");
    EXPECT_EQ(p.type, "Laser 5000 Series");
    EXPECT_EQ(p.port, "Room 2");
  }
  Scoped_Modal_Provider none(nullptr);
  EXPECT_EQ(Get_Default_Printer().name, "");
}

}  // namespace
