// Shared by the Windows toolkit tests: the one application object, a shown borderless form, and the
// window's pixels as the screen shows them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/Form.h"

namespace win32test {

TApplication& App();

// A borderless form of the given client size, shown at (left, top) and drawn once.
std::unique_ptr<TForm> ShownForm(int width, int height, int left = 100, int top = 100);

// Client pixels of the window as 0xRRGGBB, row by row from the top, read back from the screen.
std::vector<std::uint32_t> ScreenPixels(TForm& form);

// Lets the window system deliver what is pending.
void Settle();

}  // namespace win32test
