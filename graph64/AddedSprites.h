// Many small sources added onto one surface, each at its own weight: the stars of
// a field, the letters of a line of text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graph64/graph64.h"

struct TAddedSprite {
  int32_t X = 0;
  int32_t Y = 0;
  TBitmap64* Source = nullptr;  // none: nothing is drawn
  float Weight = 0;             // the source's; the destination's is 1.0
};

// What dest.DrawBlend(X, Y, *Source, Weight, 1.0f) does for each sprite in turn:
// the same pixels, touch marks and exceptions (a sprite of another depth raises
// once those before it are drawn). The destination's layout, rows and touch map
// are taken once for them all, so its Generation counts them as one change.
void DrawAddedSprites(TBitmap64& dest, const TAddedSprite* sprites, size_t count);
