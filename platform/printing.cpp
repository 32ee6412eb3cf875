// Printers: the memory printer for tests and the Qt printer behind the print dialog.
#include "platform/printing.h"

#include <QImage>
#include <cctype>
#include <fstream>
#include <iterator>

#include "platform/modal_dialogs.h"

#include "platform/window_internals.h"

namespace {

// Two members hold the job's state: started_ while a document is open, dc_ while a page is. Calls
// out of order return false and change nothing. The pages go to *out_, which is not owned and must
// outlive the job; with a null out_ they are drawn and dropped.
class Memory_Printer final : public Printer_Context {
 public:
  Memory_Printer(Size page, int dpi, std::vector<Bitmap>* out) : page_(page), dpi_(dpi), out_(out) {}
  bool Start_Document(const std::string&) override {
    if (started_) return false;
    started_ = true;
    // Marks where this job begins, so an abort spares earlier ones: with two pages already in the
    // vector, Abort_Document erases from index 2 on.
    first_page_ = out_ ? out_->size() : 0;
    return true;
  }
  bool Start_Page() override {
    if (!started_ || dc_) return false;
    image_ = QImage(page_.width, page_.height, QImage::Format_RGB32);
    // An empty page size gives a null image, so the page is refused.
    if (image_.isNull()) return false;
    image_.fill(Qt::white);
    dc_.reset(New_Image_Drawing_Context(&image_, nullptr));
    return true;
  }
  Drawing_Context& Page() override { return *dc_; }
  bool End_Page() override {
    if (!dc_) return false;
    // The context is closed before the pixels are read from the image it draws on.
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
  bool End_Document() override {
    // An open page has to be ended first; only Abort_Document closes one by itself.
    if (!started_ || dc_) return false;
    started_ = false;
    return true;
  }
  bool Abort_Document() override {
    if (!started_) return false;
    dc_.reset();
    if (out_ && out_->size() > first_page_)
      out_->erase(out_->begin() + static_cast<std::ptrdiff_t>(first_page_), out_->end());
    started_ = false;
    return true;
  }
  Size Page_Size() override { return page_; }
  int Dots_Per_Inch() override { return dpi_; }
  std::string Printer_Name() override { return "Memory"; }

 private:
  Size page_;
  int dpi_;
  std::vector<Bitmap>* out_;
  bool started_ = false;
  std::size_t first_page_ = 0;  // the job's first page in *out_
  QImage image_;
  // Declared after image_ so that it is destroyed first, as it points at that image.
  std::unique_ptr<Drawing_Context> dc_;
};

}  // namespace

std::unique_ptr<Printer_Context> Create_Memory_Printer(Size page, int dots_per_inch,
                                                       std::vector<Bitmap>* pages_out) {
  return std::make_unique<Memory_Printer>(page, dots_per_inch, pages_out);
}

int Count_PDF_Pages(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return -1;
  const std::string data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // A file shorter than the signature fails this comparison too, so an empty file gives -1, not 0.
  if (data.compare(0, 5, "%PDF-") != 0) return -1;
  // Page objects are "/Type /Page"; the page tree is "/Type /Pages".
  int pages = 0;
  for (std::size_t at = data.find("/Type"); at != std::string::npos; at = data.find("/Type", at + 1)) {
    std::size_t p = at + 5;
    while (p < data.size() && (data[p] == ' ' || data[p] == '\r' || data[p] == '\n' || data[p] == '\t')) ++p;
    if (data.compare(p, 5, "/Page") != 0) continue;
    // The character after the name decides: "/Type /Pages" has 's' there and is skipped, while
    // "/Type /Page" before a line break or "/" counts. At the end of the data a blank stands in.
    const char next = p + 5 < data.size() ? data[p + 5] : ' ';
    if (!std::isalnum(static_cast<unsigned char>(next))) ++pages;
  }
  return pages;
}

Printer_Description Get_Default_Printer() {
  Modal_Provider* provider = Current_Modal_Provider();
  // Asks without a modal run, so a mouse capture in progress is left alone.
  return provider ? provider->Default_Printer() : Printer_Description{};
}
