// Small surfaces and fonts for the effect tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "effects/Fonts.h"
#include "graph64/graph64.h"

namespace effects_test {

// Bounding box of the pixels that are not 0; Empty() when there are none.
struct Box {
  int32_t Left = 0, Top = 0, Right = -1, Bottom = -1;  // inclusive
  bool Empty() const { return Right < Left; }
  int32_t Width() const { return Right - Left + 1; }
  int32_t Height() const { return Bottom - Top + 1; }
};

inline Box LitBox(TBitmap64& surface) {
  Box box{surface.Width, surface.Height, -1, -1};
  for (int32_t y = 0; y < surface.Height; ++y) {
    for (int32_t x = 0; x < surface.Width; ++x) {
      if (surface.GetPixel(x, y) == 0) continue;
      box.Left = std::min(box.Left, x);
      box.Right = std::max(box.Right, x);
      box.Top = std::min(box.Top, y);
      box.Bottom = std::max(box.Bottom, y);
    }
  }
  if (box.Right < 0) return Box{};
  return box;
}

inline int32_t LitCount(TBitmap64& surface) {
  int32_t n = 0;
  for (int32_t y = 0; y < surface.Height; ++y)
    for (int32_t x = 0; x < surface.Width; ++x) n += surface.GetPixel(x, y) != 0;
  return n;
}

inline std::unique_ptr<TBitmap64> MakeSurface(int32_t width, int32_t height, uint32_t fill = 0) {
  auto s = std::make_unique<TBitmap64>(0, 0, 15);
  s->SetSize(width, height);
  s->FillRect(0, 0, width, height, fill);
  return s;
}

// A sheet whose glyph i is a solid block glyphs[i].width wide covering rows
// inkTop to inkBottom, each glyph after one black column, one black column at the end.
struct GlyphShape {
  int Width;
  uint32_t Ink;
};

inline std::unique_ptr<TBitmap64> MakeSheet(const std::vector<GlyphShape>& glyphs, int32_t height, int32_t inkTop,
                                             int32_t inkBottom) {
  int32_t total = 1;
  for (const GlyphShape& g : glyphs) total += g.Width + 1;
  auto sheet = MakeSurface(total, height);
  int32_t x = 1;
  for (const GlyphShape& g : glyphs) {
    sheet->FillRect(x, inkTop, x + g.Width - 1, inkBottom, g.Ink);  // both ends inclusive
    x += g.Width + 1;
  }
  return sheet;
}

// Fills a glyph table with 59 glyphs: the given ones first, single white columns after.
inline void BuildFont(TGlyphTable& table, std::vector<GlyphShape> glyphs, int32_t height, int32_t inkTop,
                      int32_t inkBottom) {
  for (TGlyph& g : table) g = TGlyph{};
  glyphs.resize(59, GlyphShape{1, 0x7FFF});
  auto sheet = MakeSheet(glyphs, height, inkTop, inkBottom);
  BuildGlyphTable(*sheet, table);
}

}  // namespace effects_test
