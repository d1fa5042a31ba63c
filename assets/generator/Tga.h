// Uncompressed true-colour TGA files as the installer ships them: no image ID, no colour map,
// bottom row first, followed by the TGA 2.0 footer.
#pragma once

#include <cstdint>
#include <vector>

#include "Image.h"

namespace gen {

// 24 bits per pixel, descriptor 0.
std::vector<uint8_t> EncodeTga24(const Image& image);

// 16 bits per pixel as 1-5-5-5 with the attribute bit clear, descriptor 1 (one attribute bit).
// Channels are cut to their top five bits.
std::vector<uint8_t> EncodeTga16(const Image& image);

}  // namespace gen
