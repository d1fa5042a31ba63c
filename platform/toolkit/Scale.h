// Screens with many pixels to the unit: a form's frame is enlarged by a whole number only, so that each of its
// pixels stays a sharp square of the screen's. Plain C++, shared by the backends.
#pragma once

#include <cstdint>

namespace toolkit {

// The whole multiple for a screen of that many dots per inch (96 to the unit): 144 gives 1, 192 and 240 give 2,
// 288 gives 3; never below 1.
int ScaleOfDpi(unsigned dpi);

// A frame coordinate from a screen one, rounding towards minus infinity so a point left of or above the window
// stays outside it.
inline int Unscaled(int screen, int scale) {
  return screen >= 0 ? screen / scale : -((-screen + scale - 1) / scale);
}

// N 0xFFRRGGBB pixels, each repeated Scale times, into Out (N * Scale of them).
void WidenRow(const std::uint32_t* In, int N, int Scale, std::uint32_t* Out);

}  // namespace toolkit
