// Runs the main window's tests on the X display the suite was given, inside one application object.
#include <gtest/gtest.h>

#include "platform/toolkit/Application.h"
#include "tests/support/Audio.h"

// Font and window-system libraries keep caches alive until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libglib\nleak:libgobject\nleak:libgtk-3\nleak:libgdk-3\nleak:libpango\n"
         "leak:libcairo\nleak:libX11\nleak:libxcb\nleak:libharfbuzz\nleak:libgio\nleak:libdbus\n";
}

int main(int argc, char** argv) {
  // The window starts its music when shown; here nobody listens.
  testsupport::PlayIntoNothing();
  testing::InitGoogleTest(&argc, argv);
  TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
