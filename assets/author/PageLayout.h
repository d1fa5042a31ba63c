// How the window lays a text page out in the large font, for checking that an author's page fits
// and for drawing the page as the window should show it.
#pragma once

#include <vector>

#include "assets/generator/Image.h"
#include "assets/generator/Texts.h"

namespace author {

// One glyph cut from a sheet: its first column and its width.
struct GlyphRun {
  int left = 0;
  int width = 0;
};

// The runs of columns holding a pixel that is not black at five bits per channel, left to right.
std::vector<GlyphRun> CutGlyphs(const gen::Image& sheet);

// A pixel the page lights and the source line whose text lights it.
struct LitPixel {
  int x = 0, y = 0;
  gen::Rgb colour;
  int sourceLine = 0;
};

// Every pixel that page `page` (0 to 4) lights on the 368 x 289 page surface, also those that
// fall outside it. `sheet` is the large font sheet; it must hold a glyph for every character.
std::vector<LitPixel> LayPage(const gen::Texts& texts, int page, const gen::Image& sheet);

}  // namespace author
