// A window shape from a two-colour picture: the rectangles of the pixels that
// stay, found run by run. Plain C++; the shaped-window component hands the
// result to the window system.
#pragma once

#include <vector>

#include "platform/toolkit/Bitmap.h"
#include "platform/toolkit/Types.h"

// Right and Bottom are exclusive.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

// The mask's rectangle less every horizontal run of pixels of the invisible colour,
// as rectangles sorted by top, then left, never overlapping. Consecutive rows with
// the same runs share one band of rectangles, so a mask with few outline changes
// yields few rectangles.
std::vector<TRect> VisibleRects(const TBitmap& Mask, TColor InvisibleColor);
