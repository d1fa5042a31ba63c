// Runs the extraction component's tests on the X display the suite was given, inside one application object:
// the component shows its dialogs and processes the window's messages through it.
#include <gtest/gtest.h>

#include "platform/toolkit/Application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
