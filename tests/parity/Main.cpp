// Runs the frame tests inside one application object, on the display the suite was started with.
#include <gtest/gtest.h>

#include "platform/toolkit/Application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
