// Reading an author's pictures the way the installer will load them, refusing what it could not.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "assets/generator/Image.h"

namespace author {

// A complaint about one author file: what is wrong and how to mend it, the file named first.
class Problem : public std::runtime_error {
 public:
  Problem(const std::filesystem::path& file, const std::string& message)
      : std::runtime_error(file.string() + ": " + message) {}
};

struct TgaPicture {
  int depth = 0;     // bits per pixel as stored: 16, 24 or 32
  gen::Image image;  // top row first, channels widened to 8 bits
};

// An uncompressed true-colour TGA without image ID or colour map, in either row order.
TgaPicture ReadTga(const std::filesystem::path& path);

// A portable bitmap, plain (P1) or raw (P4); in the result true is white.
gen::Bitmap1 ReadPbm(const std::filesystem::path& path);

// What a pixel becomes on the window's 5-5-5 surfaces.
inline int To15(const gen::Rgb& p) { return ((p.r >> 3) << 10) | ((p.g >> 3) << 5) | (p.b >> 3); }

}  // namespace author
