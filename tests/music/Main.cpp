// Runs the music tests on the X display the suite was given, inside one application object: the engine's
// warning is a message box, and the main window's tests build the real window.
#include <gtest/gtest.h>

#include "platform/toolkit/Application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
