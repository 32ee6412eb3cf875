#pragma once
// A printer chosen in the print dialog (Show_Print_Dialog, modal_dialogs.h) or a PDF file:
// a document of pages drawn through a Drawing_Context in printer pixels. A job reaches the
// printer whole at End_Document; one aborted (or never ended) before that leaves nothing
// behind. UI thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/drawing.h"
#include "platform/modal_dialogs.h"

class Printer_Context {
 public:
  virtual ~Printer_Context() = default;
  virtual bool Start_Document(const std::string& name) = 0;
  virtual bool Start_Page() = 0;
  // Valid between Start_Page and End_Page.
  virtual Drawing_Context& Page() = 0;
  virtual bool End_Page() = 0;
  virtual bool End_Document() = 0;
  // Drops the started job with every page of it; the printer is ready for a new one.
  // False when no job was started.
  virtual bool Abort_Document() = 0;
  // Printable page in printer pixels and the printer's resolution.
  virtual Size Page_Size() = 0;
  virtual int Dots_Per_Inch() = 0;
  // The printer's name, driver and port as the print dialog shows them.
  virtual std::string Printer_Name() = 0;
};

// A printer that keeps its pages as pictures in memory (tests; "print to nothing").
std::unique_ptr<Printer_Context> Create_Memory_Printer(Size page, int dots_per_inch,
                                                       std::vector<Bitmap>* pages_out);

// A printer that writes the document as a PDF file (A4 portrait) at `path` when it ends;
// nullptr for an empty path or resolution.
std::unique_ptr<Printer_Context> Create_PDF_Printer(const std::string& path,
                                                    int dots_per_inch = 150);
// The pages of a PDF file (its page objects); -1 when the file cannot be read or is no PDF.
int Count_PDF_Pages(const std::string& path);

// The system's default printer as it reports itself: empty fields when there is none, an
// empty type or port when it reports none. Asks the modal provider (modal_dialogs.h), so
// tests may script it.
Printer_Description Get_Default_Printer();
