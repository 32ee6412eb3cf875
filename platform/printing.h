#pragma once
// A printer chosen in the print dialog (Show_Print_Dialog, modal_dialogs.h): a document of
// pages drawn through a Drawing_Context in printer pixels. UI thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/drawing.h"

class Printer_Context {
 public:
  virtual ~Printer_Context() = default;
  virtual bool Start_Document(const std::string& name) = 0;
  virtual bool Start_Page() = 0;
  // Valid between Start_Page and End_Page.
  virtual Drawing_Context& Page() = 0;
  virtual bool End_Page() = 0;
  virtual bool End_Document() = 0;
  // Printable page in printer pixels and the printer's resolution.
  virtual Size Page_Size() = 0;
  virtual int Dots_Per_Inch() = 0;
  // The printer's name, driver and port as the print dialog shows them.
  virtual std::string Printer_Name() = 0;
};

// A printer that keeps its pages as pictures in memory (tests; "print to nothing").
std::unique_ptr<Printer_Context> Create_Memory_Printer(Size page, int dots_per_inch,
                                                       std::vector<Bitmap>* pages_out);
