// The modal provider on Qt: message boxes, file dialogs and the print dialog. On the
// offscreen platform nobody can answer, so every question is answered "cancelled" and the
// box is written to standard error instead of waiting for ever.
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstdio>

#include "platform/application.h"
#include "platform/file_filters.h"
#include "platform/modal_dialogs.h"
#include "platform/printing.h"
#include "platform/qt_printer.h"
#include "platform/window_internals.h"

namespace {

// The owner's widget is widened to its top-level window, so a dialog belongs to the whole window
// even when the owner is a child. Without a widget the dialog has no parent.
QWidget* Owner_Widget(Window owner) {
  QWidget* w = Client_Widget(owner);
  return w ? w->window() : nullptr;
}

// The low four bits of the style hold the button set, so MB_YESNO | MB_ICONQUESTION masks down to
// MB_YESNO and gives IDNO. A yes-no box has no Cancel button, which is why its refusal is "no".
int Default_Answer(std::uint32_t style) {
  const std::uint32_t buttons = style & 0xF;
  if (buttons == MB_OK) return IDOK;
  if (buttons == MB_YESNO) return IDNO;
  return IDCANCEL;
}

// Builds one text per filter in the order of r.filter. Save_File turns a position in this list
// back into a filter index, so no entry may be skipped or reordered.
QStringList Filter_Texts(const File_Dialog_Request& r) {
  QStringList parts;
  for (const auto& [description, patterns] : r.filter)
    parts << QString::fromStdString(description) + " (" +
                 QString::fromStdString(Case_Free_Patterns(patterns)) + ")";
  return parts;
}

// Qt expects name filters in one string, separated by ";;".
QString Filter_Text(const File_Dialog_Request& r) { return Filter_Texts(r).join(";;"); }

// Last step for both file dialogs. With the default extension "txt", "notes" becomes "notes.txt"
// while "notes.md" stays; an extension holding '*' is a pattern and is not added. The length is
// tested in UTF-8 bytes after the addition, so the extension counts too.
std::optional<std::string> Checked_Path(QString path, const File_Dialog_Request& r) {
  if (path.isEmpty()) return std::nullopt;
  if (!r.default_extension.empty() && QFileInfo(path).suffix().isEmpty() &&
      r.default_extension.find('*') == std::string::npos)
    path += "." + QString::fromStdString(r.default_extension);
  std::string s = path.toStdString();
  if (s.size() >= MAX_FILE_PATH) return std::nullopt;  // would not fit the callers' buffers
  return s;
}

class Qt_Provider final : public Modal_Provider {
 public:
  int Message_Box(Window owner, const std::string& text, const std::string& caption,
                  std::uint32_t style) override {
    if (Platform_Is_Headless()) {
      std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
      return Default_Answer(style);
    }
    QMessageBox box(Owner_Widget(owner));
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    // The icon is read from bits 4 to 7, apart from the buttons in bits 0 to 3, so each mask
    // leaves one choice to compare.
    switch (style & 0xF0) {
      case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
      case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
      case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
      case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
      default: break;
    }
    switch (style & 0xF) {
      case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
      case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
      case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
      case MB_RETRYCANCEL: box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
      default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    switch (box.exec()) {
      case QMessageBox::Ok: return IDOK;
      case QMessageBox::Yes: return IDYES;
      case QMessageBox::No: return IDNO;
      case QMessageBox::Retry: return IDRETRY;
      // Cancel and every result not listed above end here. Only a plain OK box turns that into
      // IDOK.
      default: return Default_Answer(style) == IDOK ? IDOK : IDCANCEL;
    }
  }
  void Beep() override { QApplication::beep(); }
  std::optional<std::string> Open_File(const File_Dialog_Request& r) override {
    if (Platform_Is_Headless()) return std::nullopt;
    QFileDialog dialog(Owner_Widget(r.owner), QString::fromStdString(r.title),
                       QString::fromStdString(r.initial_path), Filter_Text(r));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile makes the dialog itself refuse a missing name; AnyFile lets a new name through
    // to the question below.
    dialog.setFileMode(r.must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const QString path = dialog.selectedFiles().front();
    // Any answer but Yes gives up the whole request. Yes only lets the path through: nothing is
    // created here.
    if (r.prompt_create && !QFileInfo::exists(path) &&
        Message_Box(r.owner, path.toStdString() + "\nThis file does not exist.\nCreate the file?",
                    r.title, MB_YESNO | MB_ICONQUESTION) != IDYES)
      return std::nullopt;
    return Checked_Path(path, r);
  }
  std::optional<std::string> Save_File(const File_Dialog_Request& r) override {
    if (Platform_Is_Headless()) return std::nullopt;
    QFileDialog dialog(Owner_Widget(r.owner), QString::fromStdString(r.title),
                       QString::fromStdString(r.initial_path), Filter_Text(r));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt asks before overwriting by default, so the option that turns this off takes the negated
    // flag.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !r.prompt_overwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // Looks the picked text up in a freshly built list: the second filter gives 1, and a text not
    // in the list gives -1.
    const int chosen = static_cast<int>(Filter_Texts(r).indexOf(dialog.selectedNameFilter()));
    // The filter's extension is tried first, so Checked_Path adds the default one only to a name
    // that still has none.
    const std::string named =
        Name_With_Filter_Extension(dialog.selectedFiles().front().toStdString(), r, chosen);
    return Checked_Path(QString::fromStdString(named), r);
  }
  Printer_Description Default_Printer() override {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // With no default printer all fields stay empty.
    if (info.isNull()) return {};
    return {info.printerName().toStdString(), info.makeAndModel().toStdString(),
            info.location().toStdString()};
  }
  std::unique_ptr<Printer_Context> Print_Dialog(Window owner) override {
    if (Platform_Is_Headless()) return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The dialog writes the user's choices into the printer through a plain pointer. It is
    // declared after the printer, so on cancel it is destroyed first.
    QPrintDialog dialog(printer.get(), Owner_Widget(owner));
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    return Make_Qt_Printer(std::move(printer));
  }
};

}  // namespace

// The provider is built on the first call and lives until the program ends; callers get a
// reference and must not delete it.
Modal_Provider& Qt_Modal_Provider() {
  static Qt_Provider provider;
  return provider;
}
