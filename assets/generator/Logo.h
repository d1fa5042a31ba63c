// The logo picture, drawn as text: '#' white, '.' black.
#pragma once

#include <filesystem>

#include "Image.h"

namespace gen {

Bitmap1 ReadLogo(const std::filesystem::path& path, int width, int height);

}  // namespace gen
