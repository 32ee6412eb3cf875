// Printing through Qt. Pages are drawn into pictures and kept until End_Document, which
// hands the whole job to the printer at once: Qt has no dependable way to take back a job
// it has begun (PDF and print-system output go out when the painter ends), so a job
// dropped before its end never reaches the printer and none is left open.
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <vector>

#include "platform/qt_printer.h"
#include "platform/window_internals.h"

namespace {

class Qt_Printer final : public Printer_Context {
 public:
  explicit Qt_Printer(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}
  ~Qt_Printer() override { Abort_Document(); }

  bool Start_Document(const std::string& name) override {
    if (in_document_ || !printer_->isValid() || !Output_Writable()) return false;
    printer_->setDocName(QString::fromStdString(name));
    in_document_ = true;
    return true;
  }
  bool Start_Page() override {
    if (!in_document_ || dc_) return false;
    const Size s = Page_Size();
    if (s.width <= 0 || s.height <= 0) return false;
    page_ = QImage(s.width, s.height, QImage::Format_RGB32);
    if (page_.isNull()) return false;
    page_.fill(Qt::white);
    dc_.reset(New_Image_Drawing_Context(&page_, nullptr));
    return true;
  }
  Drawing_Context& Page() override { return *dc_; }
  bool End_Page() override {
    if (!dc_) return false;
    dc_.reset();
    pages_.push_back(std::move(page_));
    page_ = QImage();
    return true;
  }
  bool End_Document() override {
    if (!in_document_ || dc_) return false;
    in_document_ = false;
    std::vector<QImage> pages = std::move(pages_);
    pages_.clear();
    QPainter painter;
    if (!painter.begin(printer_.get())) return false;
    bool ok = true;
    for (std::size_t i = 0; i < pages.size() && ok; ++i) {
      if (i > 0) ok = printer_->newPage();
      if (ok) painter.drawImage(0, 0, pages[i]);
    }
    return painter.end() && ok;
  }
  bool Abort_Document() override {
    if (!in_document_) return false;
    dc_.reset();
    page_ = QImage();
    pages_.clear();
    in_document_ = false;
    return true;
  }
  Size Page_Size() override {
    const QRect r = printer_->pageLayout().paintRectPixels(printer_->resolution());
    return {r.width(), r.height()};
  }
  int Dots_Per_Inch() override { return printer_->resolution(); }
  std::string Printer_Name() override { return printer_->printerName().toStdString(); }

 private:
  // A file the job goes to must be creatable now, so that the job fails at its start.
  bool Output_Writable() const {
    const QString path = printer_->outputFileName();
    if (path.isEmpty()) return true;
    const QFileInfo file(path);
    if (file.exists()) return file.isFile() && file.isWritable();
    const QFileInfo folder(file.absolutePath());
    return folder.isDir() && folder.isWritable();
  }

  std::unique_ptr<QPrinter> printer_;
  bool in_document_ = false;
  QImage page_;
  std::unique_ptr<Drawing_Context> dc_;
  std::vector<QImage> pages_;
};

}  // namespace

std::unique_ptr<Printer_Context> Make_Qt_Printer(std::unique_ptr<QPrinter> printer) {
  return std::make_unique<Qt_Printer>(std::move(printer));
}

std::unique_ptr<Printer_Context> Create_PDF_Printer(const std::string& path, int dots_per_inch) {
  if (path.empty() || dots_per_inch <= 0) return nullptr;
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QString::fromStdString(path));
  printer->setPageSize(QPageSize(QPageSize::A4));
  printer->setPageOrientation(QPageLayout::Portrait);
  printer->setResolution(dots_per_inch);
  return Make_Qt_Printer(std::move(printer));
}
