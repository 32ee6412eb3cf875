#pragma once
// Process-wide start of the windowing layer. Call once, first thing in main, on the
// thread that becomes the UI thread. Afterwards numbers are formatted and parsed with
// "." as decimal point whatever the user's locale.

// Starts the layer. Returns true when it runs on the offscreen platform (no display).
bool Platform_Initialise(int& argc, char** argv);

// True on the thread that called Platform_Initialise.
bool Platform_On_UI_Thread();

// True when no display was found and the layer renders offscreen.
bool Platform_Is_Headless();
