// Test entry point for folders whose tests use the windowing layer: a headless
// application is started before any test runs.
#include <gtest/gtest.h>

#include "platform/application.h"

int main(int argc, char** argv) {
  Platform_Initialise(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
