#pragma once
// Start-up of the program, in its fixed order: window classes, screen measures, the start
// directory, the shared buffers and their defaults, the preferences file, the menu, the
// frame, the last-file menu items, the default stereo design and the windows of the start
// mode. Then the message loop, and the release of everything once it has ended.
#include <string>

#include "platform/windows.h"

struct Startup_Options {
  // The program's own files live here; empty: the current directory.
  std::string start_directory;
  // False: the caller has placed the records start-up fills (tests allocate only those
  // instead of every buffer); nothing is allocated or freed by start-up then.
  bool allocate_shared_buffers = true;
  Show_Command show = SHOW_DEFAULT;
};

// Runs start-up up to the message loop. 0 when the frame runs; otherwise start-up stopped
// after showing why (start directory too long, memory not available, no frame).
int Start_Tessaline(const Startup_Options& options);

// Ends a run once its message loop has returned: destroys the frame if it still exists and
// releases the shared objects once.
void Finish_Tessaline();

// The whole program: platform, start-up, message loop, release. Returns the exit code.
int Tessaline_Main(int argc, char** argv);
