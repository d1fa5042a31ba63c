// Runs the presentation tests on a real X11 display (the caller's DISPLAY), inside one application object.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/toolkit/Application.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  testing::InitGoogleTest(&argc, argv);
  TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
