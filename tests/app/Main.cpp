// Runs the main window's tests on the X display the suite was given, inside one application object.
#include <gtest/gtest.h>

#include "platform/toolkit/Application.h"
#include "tests/support/Audio.h"

int main(int argc, char** argv) {
  // The window starts its music when shown; here nobody listens.
  testsupport::PlayIntoNothing();
  testing::InitGoogleTest(&argc, argv);
  TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
