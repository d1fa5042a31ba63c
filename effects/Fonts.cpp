#include "effects/Fonts.h"

#include <cstring>
#include <iterator>
#include <utility>

#include "graph64/AddedSprites.h"

int32_t CharMap[256];
TGlyphTable SmallFont;
TGlyphTable LargeFont;

void FillCharMap() {
  std::memset(CharMap, 0, sizeof CharMap);
  for (int c = 'a'; c <= 'z'; ++c) CharMap[c] = c - 'a';
  for (int c = '0'; c <= '9'; ++c) CharMap[c] = 26 + (c - '0');
  const char* punctuation = "+-?!#@()\"*=,._\\/<>%$:;'";
  for (int i = 0; punctuation[i] != 0; ++i) CharMap[static_cast<uint8_t>(punctuation[i])] = 36 + i;
  CharMap[static_cast<uint8_t>(' ')] = SpaceGlyph;
}

namespace {
bool ColumnInked(TBitmap64& sheet, int32_t x) {
  for (int32_t y = 0; y < sheet.Height; ++y)
    if (sheet.GetPixel(x, y) != 0) return true;
  return false;
}
}  // namespace

int BuildGlyphTable(TBitmap64& sheet, TGlyphTable& table) {
  int count = 0;
  int32_t x = 0;
  // A run that reaches the sheet's last column still counts as a glyph: the
  // sheet simply ends where the glyph does.
  while (x < sheet.Width && count < GlyphTableSize) {
    if (!ColumnInked(sheet, x)) {
      ++x;
      continue;
    }
    const int32_t left = x;
    while (x < sheet.Width && ColumnInked(sheet, x)) ++x;
    const int32_t right = x - 1;
    TGlyph& glyph = table[count++];
    glyph.Surface = std::make_unique<TBitmap64>(0, 0, 15);
    glyph.Surface->SetSize(right - left + 1, sheet.Height);
    for (int32_t i = 0; i <= right - left; ++i)
      for (int32_t y = 0; y < sheet.Height; ++y) glyph.Surface->PutPixel(i, y, sheet.GetPixel(left + i, y));
    glyph.Advance = right - left + 2;
    glyph.LineHeight = sheet.Height + 1;
  }
  return count;
}

void DrawText(TBitmap64& target, const TGlyphTable& font, int32_t x, int32_t y, double weight, const char* text) {
  // The glyphs go to the target a line's worth at a time, in order.
  TAddedSprite glyphs[64];
  size_t count = 0;
  int32_t pen = 0;
  for (const char* p = text; *p != 0; ++p) {
    const int32_t g = CharMap[static_cast<uint8_t>(*p)];
    if (g == SpaceGlyph) {
      pen += font[0].Advance;
      continue;
    }
    const TGlyph& glyph = font[g];
    // A glyph the sheet did not hold draws nothing and moves the pen by nothing.
    if (glyph.Surface) {
      glyphs[count++] = {x + pen, y, glyph.Surface.get(), static_cast<float>(weight)};
      if (count == std::size(glyphs)) DrawAddedSprites(target, glyphs, std::exchange(count, 0));
    }
    pen += glyph.Advance;
  }
  DrawAddedSprites(target, glyphs, count);
}
