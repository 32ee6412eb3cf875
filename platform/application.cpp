#include "platform/application.h"

#include <QApplication>
#include <QThread>
#include <atomic>
#include <thread>
#include <clocale>
#include <cstdlib>
#include <memory>

#include "platform/modal_dialogs.h"
#include "platform/window_internals.h"

namespace {
// Never destroyed: tearing Qt down during static destruction crashes, and the process is
// ending anyway.
QApplication* g_app = nullptr;
bool g_headless = false;
// Compared without Qt, so that asking from an audio thread allocates nothing.
std::atomic<std::thread::id> g_ui_thread{};
}

bool Platform_Initialise(int& argc, char** argv) {
  if (g_app) return g_headless;
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  const bool have_display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (!qpa && !have_display) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    qpa = "offscreen";
  }
  g_headless = qpa && std::string_view(qpa) == "offscreen";
  g_app = new QApplication(argc, argv);
  g_ui_thread.store(std::this_thread::get_id(), std::memory_order_release);
  // Qt sets the locale from the environment; files and controls always use '.'.
  std::setlocale(LC_NUMERIC, "C");
  Start_Message_Queue();
  Install_Key_Filter();
  if (!Current_Modal_Provider()) Set_Modal_Provider(&Qt_Modal_Provider());
  return g_headless;
}

bool Platform_On_UI_Thread() {
  return g_ui_thread.load(std::memory_order_acquire) == std::this_thread::get_id();
}

bool Platform_Is_Headless() { return g_headless; }
