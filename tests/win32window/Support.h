// Shared by the Windows toolkit tests: the one application object, a shown borderless form, and the
// window's pixels as the screen shows them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/Form.h"
#include "tests/win32window/ScreenPixels.h"

namespace win32test {

TApplication& App();

// A borderless form of the given client size, shown at (left, top) and drawn once.
std::unique_ptr<TForm> ShownForm(int width, int height, int left = 100, int top = 100);

// Lets the window system deliver what is pending.
void Settle();

}  // namespace win32test
