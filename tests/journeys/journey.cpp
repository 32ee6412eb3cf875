/*
 * Plays a user's part against the running program: Run keeps the program on the calling thread and
 * the script on a second one. The script looks at windows and widgets through On_UI, which does
 * the work on the UI thread, and sends input through xdotool processes, so that clicks and keys
 * arrive from the X server while the message loop stays free to handle them. Most actions find a
 * widget's place on the screen first and click there afterwards. Failed steps are recorded as test
 * failures and the script carries on, so a script must check the results it depends on.
 */
#include "journey.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/startup.h"
#include "platform/dialogs.h"
#include "platform/window_internals.h"

// Handed to posix_spawnp, so that xdotool inherits this process's environment, including the
// display to act on.
extern char** environ;

namespace journey {
namespace {

// Drops the ampersands that mark keyboard shortcuts, so "&File" and "File" compare equal.
QString Plain(const QString& text) { return QString(text).remove('&').trimmed(); }

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Prefers the outer widget, where there is one, over the inner one that holds the client area.
// Null for a window that is no longer live.
QWidget* Outer_Widget(Window window) {
  Window_Object* o = Live(window);
  if (!o) return nullptr;
  return o->outer ? o->outer.data() : o->widget.data();
}

// Returns the first visible match in Qt's widget list, whose order is not fixed, so two windows
// that both match cannot be told apart. Touches widgets, so it belongs on the UI thread.
template <class Match>
Window Find_Shown(Match match) {
  for (QWidget* widget : QApplication::allWidgets()) {
    Window w = Window_Of(widget);
    if (!w || !widget->isVisible()) continue;
    if (match(w)) return w;
  }
  return nullptr;
}

QWidget* Active_Modal() { return QApplication::activeModalWidget(); }

// The text must already have gone through Plain, as only the button's own text is stripped here.
QAbstractButton* Modal_Button(const QString& text) {
  QWidget* modal = Active_Modal();
  if (!modal) return nullptr;
  for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
    if (b->isVisible() && Plain(b->text()) == text) return b;
  return nullptr;
}

// Takes the rectangle separately from the widget, so it also serves menu entries, which are areas
// of a menu and not widgets.
QPoint Centre_On_Screen(QWidget* widget, QRect local) {
  return widget->mapToGlobal(local.center());
}

}  // namespace

Journey::Journey() {
  // mkdtemp overwrites the X's in place, so this must be a writable array; the pointer it returns
  // is this same array, or null on failure.
  char pattern[] = "/tmp/tq-journey-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (!made) ADD_FAILURE() << "no temporary start directory";
  start_dir_ = made ? made : "/tmp";
}

Journey::~Journey() {
  std::error_code ignored;
  // The fallback directory is shared with the rest of the system and must never be deleted. The
  // error code keeps a failed removal from throwing out of the destructor.
  if (start_dir_ != "/tmp") std::filesystem::remove_all(start_dir_, ignored);
}

void Journey::Fail(const std::string& what) { ADD_FAILURE() << "journey: " << what; }

void Journey::Abort(const std::string& why) {
  std::fprintf(stderr, "journey: %s\n", why.c_str());
  // abort need not flush open streams, so pending test output is written out first.
  std::fflush(nullptr);
  std::abort();
}

// Queued, so the work runs when the UI thread next handles events and this call returns without
// waiting for it.
void Journey::Post_To_UI(std::function<void()> work) {
  QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
}

// Returns the message loop's exit code, or -1 if start-up failed and the loop never ran.
int Journey::Run(const std::function<void(Journey&)>& script) {
  // The script starts at once: start-up's own boxes come before the loop runs, and the
  // script waits for whatever it expects to see.
  std::atomic<bool> done{false};
  // done is set last, after End_Program, because the calling thread keeps serving events until
  // then and End_Program itself needs the UI thread.
  std::thread driver([this, &script, &done] {
    script(*this);
    End_Program();
    done = true;
  });
  Startup_Options options;
  options.start_directory = start_dir_.string();
  int exit_code = -1;
  if (Start_Tessaline(options) == 0) {
    loop_running_ = true;
    // The script may already have ended during start-up, when End_Program found no loop to quit.
    // It left ending_ set, and the quit is posted here so that the loop does not run forever.
    if (ending_) Post_Quit_Message(0);
    exit_code = Run_Message_Loop();
    loop_running_ = false;
  }
  // A script still running after the program quit is served here until it ends.
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Reached only once done is set, so the join cannot hold up a script that still waits for the UI
  // thread.
  driver.join();
  Finish_Tessaline();
  QCoreApplication::processEvents();
  return exit_code;
}

void Journey::End_Program() {
  // Close Qt's own modal dialogs first (their loops hold the message loop), then quit the
  // loop if it still runs. Both flags live on the UI thread.
  On_UI([this] {
    ending_ = true;
    while (QWidget* modal = Active_Modal()) {
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      else modal->close();
      QCoreApplication::processEvents();
      // A dialog that refuses to close would keep this loop spinning, so it gives up when the same
      // one is still active after its events were handled.
      if (Active_Modal() == modal) break;
    }
    if (loop_running_) Post_Quit_Message(0);
    return 0;
  });
}

// Tests the condition on the UI thread about every 20 ms. The condition is tested before the
// clock, so it gets at least one try even with a limit of zero. Running out of time records a
// failure and returns false.
bool Journey::Wait_Until(const std::string& what, const std::function<bool()>& condition,
                         std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (true) {
    if (On_UI([&] { return condition(); })) return true;
    if (std::chrono::steady_clock::now() >= end) {
      Fail("waited in vain for " + what);
      return false;
    }
    std::this_thread::sleep_for(20ms);  // polling interval, not a wait for an outcome
  }
}

// Compares the whole title, case included, apart from blanks at the ends. It does not switch
// threads itself, so call it from a condition or through On_UI.
Window Journey::Find_Window(const std::string& title) {
  const QString wanted = Q(title).trimmed();
  return Find_Shown([&](Window w) { return Q(Get_Window_Text(w)).trimmed() == wanted; });
}

Window Journey::Find_Window_Of_Class(const std::string& class_name) {
  return Find_Shown([&](Window w) { return Get_Class_Name(w) == class_name; });
}

Window Journey::Wait_For_Window(const std::string& title, std::chrono::milliseconds limit) {
  Window found = nullptr;
  // The condition stores the window as a side effect, so the handle returned is the one that
  // passed the test; it stays null after a timeout.
  Wait_Until("the window \"" + title + "\"", [&] { return (found = Find_Window(title)) != nullptr; },
             limit);
  return found;
}

Window Journey::Wait_For_Class(const std::string& class_name, std::chrono::milliseconds limit) {
  Window found = nullptr;
  Wait_Until("a window of class " + class_name,
             [&] { return (found = Find_Window_Of_Class(class_name)) != nullptr; }, limit);
  return found;
}

bool Journey::Wait_For_Modal(const std::string& title, std::chrono::milliseconds limit) {
  const QString wanted = Q(title).trimmed();
  return Wait_Until("the modal window \"" + title + "\"", [&] {
    QWidget* modal = Active_Modal();
    return modal && modal->isVisible() && modal->windowTitle().trimmed() == wanted;
  }, limit);
}

// Empty when no message box is the active modal window, which looks the same as a box without
// text.
std::string Journey::Modal_Text() {
  return On_UI([] {
    auto* box = qobject_cast<QMessageBox*>(Active_Modal());
    return box ? box->text().toStdString() : std::string();
  });
}

// An empty rectangle stands for a window that is gone or hidden; callers test for it with isEmpty.
QRect Journey::Screen_Box(Window window) {
  return On_UI([window] {
    QWidget* widget = Outer_Widget(window);
    if (!widget || !widget->isVisible()) return QRect();
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
  });
}

QRect Journey::Control_Box(Window dialog, int control_id) {
  return On_UI([dialog, control_id] {
    Window control = Live(dialog) ? Get_Dialog_Item(dialog, control_id) : nullptr;
    QWidget* widget = Outer_Widget(control);
    if (!widget || !widget->isVisible()) return QRect();
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
  });
}

// Looks at direct children only and compares the text exactly, ampersands included, unlike the
// menu and modal button searches.
QRect Journey::Control_Box(Window window, const std::string& text) {
  return On_UI([window, text] {
    Window_Object* o = Live(window);
    if (!o) return QRect();
    for (Window child : o->children) {
      QWidget* widget = Outer_Widget(child);
      if (widget && widget->isVisible() && Get_Window_Text(child) == text)
        return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    }
    return QRect();
  });
}

// Starts xdotool without a shell, so spaces and quotes in typed text need no escaping, and waits
// for it to exit before the next step.
void Journey::Run_Xdotool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string program = "xdotool";
  argv.push_back(program.data());
  // argv needs writable strings. The copies are complete before their addresses are taken, and
  // must outlive the spawn call.
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so anything but zero is a failure.
  if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) {
    Fail("xdotool could not be started (is it installed?)");
    return;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("xdotool " + args.front() + " failed");
}

void Journey::Move_To(QPoint p) {
  // With --sync xdotool waits for the pointer to move, so the click that follows does not land at
  // the old place.
  Run_Xdotool({"mousemove", "--sync", std::to_string(p.x()), std::to_string(p.y())});
}

void Journey::Click_At(QPoint p, int button) {
  Move_To(p);
  Run_Xdotool({"click", std::to_string(button)});
}

void Journey::Click_Window(Window window, QPoint client_point, int button) {
  const QPoint at = On_UI([window, client_point] {
    Window_Object* o = Live(window);
    // Maps from the inner widget, so the point counts from the client area's corner and not from
    // the outer frame.
    return o && o->widget ? o->widget->mapToGlobal(client_point) : QPoint(-1, -1);
  });
  // (-1, -1) marks a missing window, so a point left of the screen's edge is refused too.
  if (at.x() < 0) return Fail("no window to click in");
  Click_At(at, button);
}

// Looks once and does not wait, so the script must first wait for the dialog to appear.
void Journey::Click_Control(Window dialog, int control_id) {
  const QRect box = Control_Box(dialog, control_id);
  if (box.isEmpty()) return Fail("control " + std::to_string(control_id) + " is not shown");
  Click_At(box.center());
}

void Journey::Click_Control_Text(Window window, const std::string& text) {
  const QRect box = Control_Box(window, text);
  if (box.isEmpty()) return Fail("no control \"" + text + "\" is shown");
  // Near the left end: a check box's box and text are there, whatever its width.
  Click_At(QPoint(box.left() + std::min(box.width() / 2, 8), box.center().y()));
}

void Journey::Click_Modal_Button(const std::string& text) {
  const QString wanted = Plain(Q(text));
  QPoint at(-1, -1);
  Wait_Until("the button \"" + text + "\"", [&] {
    QAbstractButton* b = Modal_Button(wanted);
    if (b) at = Centre_On_Screen(b, b->rect());
    return b != nullptr;
  });
  // Nothing to report if the button never came: Wait_Until has already recorded the failure.
  if (at.x() >= 0) Click_At(at);
}

void Journey::Enter_File_Name(const std::filesystem::path& path) {
  QPoint at(-1, -1);
  Wait_Until("a file dialog's name field", [&] {
    auto* dialog = qobject_cast<QFileDialog*>(Active_Modal());
    // This is the name Qt gives the field in its own file dialog; a native system dialog has no
    // such child.
    QLineEdit* edit = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    if (edit && edit->isVisible()) at = Centre_On_Screen(edit, edit->rect());
    return edit && edit->isVisible();
  });
  if (at.x() < 0) return;
  Click_At(at);
  // Selects the suggested name, so that typing replaces it.
  Press_Keys("ctrl+a");
  Type_Text(path.string());
  Press_Keys("Return");
}

void Journey::Type_Text(const std::string& text) {
  // The "--" ends the options, so text that starts with a dash is typed and not parsed.
  Run_Xdotool({"type", "--delay", "5", "--", text});
}

void Journey::Press_Keys(const std::string& keys) { Run_Xdotool({"key", "--", keys}); }

void Journey::Choose_Menu(const std::string& popup, const std::string& item) {
  const QString popup_text = Plain(Q(popup));
  const QString item_text = Plain(Q(item));
  QPoint at(-1, -1);
  Wait_Until("the menu bar's \"" + popup + "\"", [&] {
    // The active window's menu bar has first claim; the other top-level windows are searched only
    // if it lacks the entry.
    for (QMenuBar* bar : QApplication::activeWindow()
                             ? QApplication::activeWindow()->findChildren<QMenuBar*>()
                             : QList<QMenuBar*>{})
      for (QAction* a : bar->actions())
        if (bar->isVisible() && Plain(a->text()) == popup_text) {
          at = Centre_On_Screen(bar, bar->actionGeometry(a));
          return true;
        }
    for (QWidget* top : QApplication::topLevelWidgets())
      for (QMenuBar* bar : top->findChildren<QMenuBar*>())
        for (QAction* a : bar->actions())
          if (bar->isVisible() && Plain(a->text()) == popup_text) {
            at = Centre_On_Screen(bar, bar->actionGeometry(a));
            return true;
          }
    return false;
  });
  if (at.x() < 0) return;
  Click_At(at);
  // Cleared so that a failed second wait cannot click the menu bar's position again.
  at = QPoint(-1, -1);
  Wait_Until("the item \"" + item + "\" of \"" + popup + "\"", [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible()) return false;
    for (QAction* a : menu->actions())
      if (Plain(a->text()) == item_text && a->isVisible()) {
        at = Centre_On_Screen(menu, menu->actionGeometry(a));
        return true;
      }
    return false;
  });
  if (at.x() >= 0) Click_At(at);
}

bool Journey::Screenshot(Window window, const std::filesystem::path& png) {
  // The picture is the screen area under this box, so anything lying over the window appears in
  // it.
  const QRect box = Screen_Box(window);
  if (box.isEmpty()) {
    Fail("no window to take a picture of: " + png.filename().string());
    return false;
  }
  std::error_code ignored;
  std::filesystem::create_directories(png.parent_path(), ignored);
  const bool saved = On_UI([box, png] {
    QScreen* screen = QGuiApplication::primaryScreen();
    // What the X server shows there, not a fresh rendering of the widget.
    const QPixmap picture = screen->grabWindow(0, box.x(), box.y(), box.width(), box.height());
    return !picture.isNull() && picture.save(QString::fromStdString(png.string()), "PNG");
  });
  if (!saved) Fail("could not save " + png.string());
  return saved;
}

std::filesystem::path Journey::Shots_Dir() {
  // A variable that is set but empty counts as unset. The pictures then go beside the test's
  // executable, or into the current directory if its path cannot be read.
  if (const char* dir = std::getenv("TQ_JOURNEY_SHOTS"); dir && *dir) return dir;
  std::error_code ignored;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ignored);
  return self.empty() ? std::filesystem::path("journey-shots")
                      : self.parent_path() / "journey-shots";
}

}  // namespace journey
