// Runs the main window's tests headless, inside one application object.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/toolkit/Application.h"

// Font and window-system libraries keep caches alive until the process ends.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libQt6Gui\nleak:libQt6Core\nleak:libQt6Widgets\nleak:libglib\n";
}

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The window starts its music when shown; here nobody listens, and probing for a sound card
  // would only leave the sound libraries' caches behind in a library that is unloaded again.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing::InitGoogleTest(&argc, argv);
  TApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
