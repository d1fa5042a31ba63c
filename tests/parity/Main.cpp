// Runs the frame tests inside one application object; on Linux headless, without sound.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/toolkit/Application.h"

int main(int argc, char** argv) {
#ifndef _WIN32
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
#endif
  testing::InitGoogleTest(&argc, argv);
  TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
