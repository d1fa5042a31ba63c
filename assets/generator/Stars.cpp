#include "Stars.h"

#include <algorithm>
#include <cmath>

namespace gen {

std::vector<Image> BuildStarSprites() {
  std::vector<Image> sprites;
  for (int k = 0; k < 16; ++k) {
    const int size = 16 - k;
    Image sprite(size, size);
    const double centre = (size - 1) / 2.0;
    // A tight bright core inside a wide soft halo that reaches the sprite's edge.
    const double coreWidth = 0.6 + 0.12 * size;
    const double haloRadius = size / 2.0 + 0.3;
    // Sprite k is drawn at weights around (16 - k) / 10: the small far stars at a fraction of their
    // brightness, the largest at up to 1.8. Small sprites are therefore at full strength; large ones
    // leave headroom so that their cores whiten and their halos stay blue when boosted.
    const double peak = size <= 4 ? 1.0 : 1.0 - 0.025 * (size - 4);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const double d = std::hypot(x - centre, y - centre);
        const double core = std::exp(-(d / coreWidth) * (d / coreWidth));
        const double fade = std::max(0.0, 1.0 - d / haloRadius);
        const double halo = 0.5 * fade * fade;
        // Warm white in the core, cooling to blue towards the rim.
        const double red = 255.0 * (0.80 * core + 0.40 * halo);
        const double green = 255.0 * (0.88 * core + 0.58 * halo);
        const double blue = 255.0 * std::min(1.0, 0.97 * core + 1.0 * halo);
        sprite.at(x, y) = {ClampByte(red * peak), ClampByte(green * peak), ClampByte(blue * peak)};
      }
    }
    sprites.push_back(std::move(sprite));
  }
  return sprites;
}

}  // namespace gen
