// The font sheets are cut into glyphs at start-up: each maximal run of columns holding a pixel
// that is not black (at five bits per channel) becomes the next glyph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetFiles.h"
#include "assets/Content.h"

using namespace assets_test;

namespace {

struct ColumnRun {
  int left, width;
};

bool ColumnInked(const Tga& sheet, int x) {
  for (int y = 0; y < sheet.height; ++y)
    if (sheet.Pixel15(x, y) != 0) return true;
  return false;
}

std::vector<ColumnRun> CutRuns(const Tga& sheet) {
  std::vector<ColumnRun> runs;
  bool inRun = false;
  for (int x = 0; x < sheet.width; ++x) {
    const bool inked = ColumnInked(sheet, x);
    if (inked && !inRun) runs.push_back({x, 0});
    if (inked) ++runs.back().width;
    inRun = inked;
  }
  return runs;
}

struct FontCase {
  std::string file;
  int runs;
  int maxWidth;
};

class FontSheet : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontSheet, CutsIntoTheGlyphsOfTheCharacterMap) {
  const FontCase& c = GetParam();
  const Tga sheet = ReadTga(c.file);
  const std::vector<ColumnRun> runs = CutRuns(sheet);
  ASSERT_EQ(static_cast<int>(runs.size()), c.runs);
  EXPECT_EQ(runs[0].width, 7) << "glyph 0, the a, sets the width of a space";
  for (size_t g = 0; g < 59; ++g) {
    EXPECT_GE(runs[g].width, 1) << "glyph " << g;
    EXPECT_LE(runs[g].width, c.maxWidth) << "glyph " << g;
  }
}

TEST_P(FontSheet, KeepsItsBorderBlack) {
  const Tga sheet = ReadTga(GetParam().file);
  for (int y = 0; y < sheet.height; ++y) {
    EXPECT_EQ(sheet.Pixel15(0, y), 0) << "first column, row " << y;
    EXPECT_EQ(sheet.Pixel15(sheet.width - 1, y), 0) << "last column, row " << y;
  }
  for (int x = 0; x < sheet.width; ++x) {
    EXPECT_EQ(sheet.Pixel15(x, 0), 0) << "top row, column " << x;
    EXPECT_EQ(sheet.Pixel15(x, sheet.height - 1), 0) << "bottom row, column " << x;
  }
}

// Glyph pixels are either black or clearly lit: a faint pixel would vanish or flicker at five
// bits per channel, and on the large font each lit pixel is a particle.
TEST_P(FontSheet, PixelsAreBlackOrBright) {
  const Tga sheet = ReadTga(GetParam().file);
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < sheet.width; ++x) {
      int r, g, b;
      sheet.Rgb(x, y, r, g, b);
      const bool black = r == 0 && g == 0 && b == 0;
      EXPECT_TRUE(black || r + g + b >= 300) << GetParam().file << " pixel " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontSheet,
                         ::testing::Values(FontCase{"FONT1.tga", 69, 10}, FontCase{"FONT2.tga", 59, 9}),
                         [](const auto& p) { return p.param.file.substr(0, 5); });

TEST(SmallFont, EndsWithTenSingleMarksThatNoCharacterUses) {
  const Tga sheet = ReadTga("FONT1.tga");
  const std::vector<ColumnRun> runs = CutRuns(sheet);
  ASSERT_EQ(runs.size(), 69u);
  for (size_t i = 59; i < 69; ++i) {
    EXPECT_EQ(runs[i].width, 1) << "mark " << i;
    int lit = 0;
    for (int y = 0; y < sheet.height; ++y) lit += sheet.Pixel15(runs[i].left, y) != 0;
    EXPECT_EQ(lit, 1) << "mark " << i << " is a single pixel";
  }
  for (int code = 0; code < 256; ++code) {
    const int g = content::CharMap[static_cast<size_t>(code)];
    EXPECT_TRUE(g == content::SpaceGlyph || (g >= 0 && g < 59)) << "code " << code;
  }
}

// Lines of a text page stand 14 pixels apart in a 21-pixel-high glyph: the strokes must stay in
// at most 13 rows so that neighbouring lines never touch.
TEST(LargeFont, StrokesStayInThirteenMiddleRows) {
  const Tga sheet = ReadTga("FONT2.tga");
  int top = sheet.height, bottom = -1;
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < sheet.width; ++x)
      if (sheet.Pixel15(x, y) != 0) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  EXPECT_LE(bottom - top + 1, 13);
}

}  // namespace
