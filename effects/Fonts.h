// The two bitmap fonts: glyph tables cut from font sheets, the shared character
// map, and text drawing by adding glyphs onto a surface.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "graph64/graph64.h"

struct TGlyph {
  std::unique_ptr<TBitmap64> Surface;  // null for entries beyond the glyphs found
  int32_t Advance = 0;
  int32_t LineHeight = 0;
};

constexpr int GlyphTableSize = 208;
using TGlyphTable = std::array<TGlyph, GlyphTableSize>;

// The character map's mark for the space: no glyph, the pen moves by glyph 0's advance.
constexpr int32_t SpaceGlyph = 100;

extern int32_t CharMap[256];
extern TGlyphTable SmallFont;
extern TGlyphTable LargeFont;

// Fills CharMap with the glyph index of every character the fonts carry; every
// other code keeps 0 and so draws the glyph of "a".
void FillCharMap();

// Cuts a loaded sheet into glyphs: each maximal run of inked columns becomes the
// next entry, full sheet height. Returns the number of glyphs found.
int BuildGlyphTable(TBitmap64& sheet, TGlyphTable& table);

// Adds the text onto target in the given font, the first glyph box's top-left
// corner at (x, y). Clipping is left to DrawBlend.
void DrawText(TBitmap64& target, const TGlyphTable& font, int32_t x, int32_t y, double weight, const char* text);
