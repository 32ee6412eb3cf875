#include "platform/application.h"

#include <QApplication>
#include <QThread>
#include <clocale>
#include <cstdlib>
#include <memory>

namespace {
std::unique_ptr<QApplication> g_app;
bool g_headless = false;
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
  g_app = std::make_unique<QApplication>(argc, argv);
  // Qt sets the locale from the environment; files and controls always use '.'.
  std::setlocale(LC_NUMERIC, "C");
  return g_headless;
}

bool Platform_On_UI_Thread() {
  return g_app && QThread::currentThread() == g_app->thread();
}

bool Platform_Is_Headless() { return g_headless; }
