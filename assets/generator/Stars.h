// Star sprites: soft round glows, from 16 x 16 down to a single pixel. The starfield adds them onto
// dark blue with weights that grow with nearness, so each size is tuned for the weights it meets.
#pragma once

#include <vector>

#include "Image.h"

namespace gen {

// Sprite k (0..15) is 16 - k pixels square.
std::vector<Image> BuildStarSprites();

}  // namespace gen
