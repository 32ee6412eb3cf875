// Entry point of the journeys: the windowing layer on Qt's X11 platform, on the display
// in $DISPLAY (scripts/journeys.sh starts a virtual one).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/application.h"

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "The journeys need an X server: run scripts/journeys.sh.\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  Platform_Initialise(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
