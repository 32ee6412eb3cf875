#include "platform/shell.h"

#include <QProcess>
#include <QStringList>
#include <filesystem>

namespace {
Process_Launcher g_launcher;

bool Start_Detached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  QStringList arguments;
  for (std::size_t i = 1; i < argv.size(); ++i) arguments << QString::fromStdString(argv[i]);
  return QProcess::startDetached(QString::fromStdString(argv[0]), arguments);
}
}  // namespace

void Set_Process_Launcher(Process_Launcher launcher) { g_launcher = std::move(launcher); }

bool Open_With_Desktop(const std::string& path) {
  std::error_code error;
  if (path.empty() || !std::filesystem::exists(path, error)) return false;
  // The path is one argument of its own: nothing in it is interpreted by a shell.
  const std::vector<std::string> argv{"xdg-open", path};
  return g_launcher ? g_launcher(argv) : Start_Detached(argv);
}
