// Printers: the memory printer for tests and the Qt printer behind the print dialog.
#include "platform/printing.h"

#include <QImage>

#include "platform/window_internals.h"

namespace {

class Memory_Printer final : public Printer_Context {
 public:
  Memory_Printer(Size page, int dpi, std::vector<Bitmap>* out) : page_(page), dpi_(dpi), out_(out) {}
  bool Start_Document(const std::string&) override { return !started_ && (started_ = true); }
  bool Start_Page() override {
    if (!started_ || dc_) return false;
    image_ = QImage(page_.width, page_.height, QImage::Format_RGB32);
    if (image_.isNull()) return false;
    image_.fill(Qt::white);
    dc_.reset(New_Image_Drawing_Context(&image_, nullptr));
    return true;
  }
  Drawing_Context& Page() override { return *dc_; }
  bool End_Page() override {
    if (!dc_) return false;
    dc_.reset();
    if (out_) {
      Bitmap b;
      b.width = image_.width();
      b.height = image_.height();
      b.pixels.resize(static_cast<std::size_t>(b.width) * b.height);
      for (int y = 0; y < b.height; ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(image_.constScanLine(y));
        std::copy(line, line + b.width, b.pixels.begin() + static_cast<std::ptrdiff_t>(y) * b.width);
      }
      out_->push_back(std::move(b));
    }
    return true;
  }
  bool End_Document() override { return started_ && !dc_; }
  Size Page_Size() override { return page_; }
  int Dots_Per_Inch() override { return dpi_; }
  std::string Printer_Name() override { return "Memory"; }

 private:
  Size page_;
  int dpi_;
  std::vector<Bitmap>* out_;
  bool started_ = false;
  QImage image_;
  std::unique_ptr<Drawing_Context> dc_;
};

}  // namespace

std::unique_ptr<Printer_Context> Create_Memory_Printer(Size page, int dots_per_inch,
                                                       std::vector<Bitmap>* pages_out) {
  return std::make_unique<Memory_Printer>(page, dots_per_inch, pages_out);
}
