// Runs the extraction component's tests headless, inside one application object: the component
// shows its dialogs and processes the window's messages through it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/toolkit/Application.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libQt6Gui\nleak:libQt6Core\nleak:libQt6Widgets\nleak:libglib\n";
}

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing::InitGoogleTest(&argc, argv);
  TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
