// Steps shared by the image loaders.
#pragma once

#include <cstdint>

#include "graph64/graph64.h"

namespace graph64 {

// Raises "You can't load images into TScreen64!!!" for a screen surface.
void RefuseScreen(TBitmap64& surface);

// Gives the surface a block of width x height pixels and sets Pitch. A shared
// block is never resized or released: the surface then takes a block of its own.
void PrepareBlock(TBitmap64& surface, int32_t width, int32_t height);

// PrepareBlock, then converts the file's pixels (sourceDepth 15, 24 or 32)
// into the block. A pair of depths without a conversion leaves the pixels 0
// rather than whatever the new block held.
void AdoptPicture(TBitmap64& surface, int32_t width, int32_t height, const uint8_t* pixels, int sourceDepth);

}  // namespace graph64
