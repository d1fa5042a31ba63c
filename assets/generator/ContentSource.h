// Writes the C++ source of the content library: the tables the installer fills its unit-level
// state from (character map, texts, names, window mask, logo picture).
#pragma once

#include <string>

#include "Image.h"
#include "Texts.h"

namespace gen {

std::string ContentSource(const Texts& texts, const Bitmap1& windowMask, const Bitmap1& logo);

// Portable bitmap (binary), the form picture viewers and the toolkit read.
std::string Pbm(const Bitmap1& picture);

}  // namespace gen
