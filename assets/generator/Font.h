// Font sheets: glyph designs drawn as text, laid out side by side on black in character-map
// order so that cutting the sheet into runs of non-black columns gives the glyphs back.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Image.h"

namespace gen {

// The characters that have glyphs, in glyph-index order.
extern const std::string kGlyphOrder;

struct Glyph {
  char ch = 0;
  int width = 0;
  std::vector<std::string> rows;  // '#' inked, '.' black; band rows of the sheet
};

struct FontDesign {
  int sheetWidth = 0;
  int sheetHeight = 0;
  int firstRow = 0;  // sheet row of the first design row
  int bandRows = 0;
  int maxWidth = 0;
  int strayCount = 0;
  int strayRow = 0;
  Rgb top{255, 255, 255};
  Rgb bottom{255, 255, 255};
  std::vector<Glyph> glyphs;  // kGlyphOrder order
};

struct FontSheet {
  Image image;
  std::vector<int> glyphLeft;  // first sheet column of each glyph
};

FontDesign ReadFontDesign(const std::filesystem::path& path);
FontSheet BuildFontSheet(const FontDesign& design);

// Lit pixels of a glyph as the installer will see them (every inked design pixel is bright).
int InkedPixels(const Glyph& glyph);

}  // namespace gen
