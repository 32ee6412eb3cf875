#include <cstdio>

#include "platform/application.h"

int main(int argc, char** argv) {
  if (Platform_Initialise(argc, argv))
    std::printf("No display found: running on Qt's offscreen platform.\n");
  return 0;
}
