#pragma once
// Opening documents (the help files) with the desktop's opener. The opener is started as
// an argument vector, never through a shell string, so no path can inject a command.
#include <functional>
#include <string>
#include <vector>

// Starts the desktop opener ("xdg-open" path) without waiting for it. False when it could
// not be started or the file does not exist.
bool Open_With_Desktop(const std::string& path);

// Tests: replaces the launcher (argument vector -> started); an empty function restores
// the real one.
using Process_Launcher = std::function<bool(const std::vector<std::string>& argv)>;
void Set_Process_Launcher(Process_Launcher launcher);
