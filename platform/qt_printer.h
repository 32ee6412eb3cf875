#pragma once
// Inside of the layer: a Printer_Context over a Qt printer (the print dialog's choice or
// a PDF file). Included only by the layer's own .cpp files.
#include <memory>

#include "platform/printing.h"

class QPrinter;

std::unique_ptr<Printer_Context> Make_Qt_Printer(std::unique_ptr<QPrinter> printer);
