// A form's client pixels as the window system holds them, read back through the window's device context.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/toolkit/Form.h"

namespace win32test {

// Client pixels of the window as 0xRRGGBB, row by row from the top, read back from the screen: every pixel of
// the screen's, so a form scaled by a factor above 1 has that many times its client size each way.
std::vector<std::uint32_t> ScreenPixels(TForm& form);

}  // namespace win32test
