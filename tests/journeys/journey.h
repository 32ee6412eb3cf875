#pragma once
// Journeys: the real start-up and message loop of the program on a real X server, driven by
// real input events (XTest through xdotool) the way a user drives it.
//
// Journey::Run starts the program on the calling (UI) thread, in a fresh start directory,
// and runs the script on a driver thread. The script moves the pointer, clicks and types
// through the X server, and reads what happened on the UI thread (On_UI), from files in
// the start directory, or from the simulated card. Nothing here calls a window procedure:
// what a script sees is what the user's input caused.
//
// Every wait has a limit; a wait that runs out fails the test and says what it waited for.
// When the script ends without the program having quit, Run closes what is open and ends
// the message loop, so one failing journey never hangs the others.
#include <QPoint>
#include <QRect>
#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "platform/windows.h"

namespace journey {

using namespace std::chrono_literals;
inline constexpr std::chrono::milliseconds kDefaultWait = 15s;

class Journey {
 public:
  Journey();   // a fresh, empty start directory
  ~Journey();  // removes it
  Journey(const Journey&) = delete;
  Journey& operator=(const Journey&) = delete;

  const std::filesystem::path& Start_Dir() const { return start_dir_; }

  // Runs start-up, the message loop and the release on this thread while `script` runs on
  // a driver thread. Returns the message loop's exit code (-1 when start-up stopped).
  int Run(const std::function<void(Journey&)>& script);

  // ---- From the script (driver thread) ----

  // Runs `f` on the UI thread, in whatever loop is running there (a modal box's as well),
  // and returns its result. Fails the test and returns a default value after the limit.
  template <class F>
  auto On_UI(F f) -> decltype(f()) {
    using R = decltype(f());
    auto task = std::make_shared<std::packaged_task<R()>>(std::move(f));
    std::future<R> result = task->get_future();
    Post_To_UI([task] { (*task)(); });
    // The UI runs every loop it may be in (a modal box's too); no answer means it hangs, and
    // the task would run later on a script that has moved on.
    if (result.wait_for(kDefaultWait) != std::future_status::ready) Abort("the UI thread hangs");
    return result.get();
  }

  // Starts `work` on the UI thread without waiting for it (a call that runs a modal loop).
  void Post_To_UI(std::function<void()> work);

  // Asks `condition` on the UI thread until it holds. False (and a failure naming `what`)
  // when it did not within `limit`.
  bool Wait_Until(const std::string& what, const std::function<bool()>& condition,
                  std::chrono::milliseconds limit = kDefaultWait);

  // A shown window of the program by its title (surrounding spaces ignored) or by its
  // window class; nullptr when there is none. UI thread.
  static Window Find_Window(const std::string& title);
  static Window Find_Window_Of_Class(const std::string& class_name);
  // Waits until the window is shown and returns it (nullptr after a failure).
  Window Wait_For_Window(const std::string& title, std::chrono::milliseconds limit = kDefaultWait);
  Window Wait_For_Class(const std::string& class_name,
                        std::chrono::milliseconds limit = kDefaultWait);
  // Waits until a modal Qt dialog (message box, file dialog, print dialog) with this title
  // is the active modal window.
  bool Wait_For_Modal(const std::string& title, std::chrono::milliseconds limit = kDefaultWait);
  // The text of the active modal message box, or "" when there is none.
  std::string Modal_Text();

  // Where a window or one of its controls is on the screen (empty when not shown).
  QRect Screen_Box(Window window);
  QRect Control_Box(Window dialog, int control_id);
  QRect Control_Box(Window window, const std::string& text);

  // Real input through the X server.
  void Move_To(QPoint screen);
  void Click_At(QPoint screen, int button = 1);
  void Click_Window(Window window, QPoint client_point, int button = 1);
  void Click_Control(Window dialog, int control_id);
  // A control of the window by its text ("AUTOSTART"), for windows whose ids have no names.
  void Click_Control_Text(Window window, const std::string& text);
  // A button of the active modal Qt dialog by its text ("OK", "&Yes" and "Yes" both match).
  void Click_Modal_Button(const std::string& text);
  // Clicks the file name field of the active file dialog, types `path` and presses Return.
  void Enter_File_Name(const std::filesystem::path& path);
  void Type_Text(const std::string& text);
  void Press_Keys(const std::string& keys);  // xdotool key names: "Return", "ctrl+a"
  // Opens a popup of the frame's menu bar by its title and clicks one of its items.
  void Choose_Menu(const std::string& popup, const std::string& item);

  // Saves what the X server shows of the window as a PNG. False when nothing was saved.
  bool Screenshot(Window window, const std::filesystem::path& png);

  // Where screenshots go: $TQ_JOURNEY_SHOTS, or build/journey-shots beside the program.
  static std::filesystem::path Shots_Dir();

  void Fail(const std::string& what);
  [[noreturn]] static void Abort(const std::string& why);

 private:
  void Run_Xdotool(const std::vector<std::string>& args);
  void End_Program();

  std::filesystem::path start_dir_;
  bool loop_running_ = false;  // UI thread only
  bool ending_ = false;        // UI thread only
};

}  // namespace journey
