// A form's client pixels as the window system holds them, read back through the window's device context.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/toolkit/Form.h"

namespace win32test {

// Client pixels of the window as 0xRRGGBB, row by row from the top, read back from the screen.
std::vector<std::uint32_t> ScreenPixels(TForm& form);

}  // namespace win32test
