// Text pages are laid out in the large font, centred on x = 184, and fly in pixel by pixel:
// every line must fit the main panel, and each page makes one particle per lit pixel.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "AssetFiles.h"
#include "assets/Content.h"

using namespace assets_test;

namespace {

struct Glyph {
  int left = 0, width = 0;
};

std::vector<Glyph> Cut(const Tga& sheet) {
  std::vector<Glyph> glyphs;
  bool inRun = false;
  for (int x = 0; x < sheet.width; ++x) {
    bool inked = false;
    for (int y = 0; y < sheet.height; ++y) inked |= sheet.Pixel15(x, y) != 0;
    if (inked && !inRun) glyphs.push_back({x, 0});
    if (inked) ++glyphs.back().width;
    inRun = inked;
  }
  return glyphs;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Page 0 and page 1 are worded to make 1444 and 751 particles; pages 2 to 4 are rests.
TEST(PageLayout, EveryLineFitsThePanelAndEveryPageMakesItsParticles) {
  const int expectedParticles[5] = {1444, 751, 0, 0, 0};
  const Tga sheet = ReadTga("FONT2.tga");
  const std::vector<Glyph> glyphs = Cut(sheet);
  ASSERT_EQ(glyphs.size(), 59u);
  for (int page = 0; page < 5; ++page) {
    int particles = 0;
    for (int j = 0; j < 7; ++j) {
      const std::string_view line = Trim(content::PageTexts[static_cast<size_t>(page * 7 + j)]);
      int width = 0;
      for (char c : line) {
        const int g = content::CharMap[static_cast<unsigned char>(c)];
        if (g == content::SpaceGlyph) {
          width += glyphs[0].width + 1;
          continue;
        }
        const Glyph& glyph = glyphs[static_cast<size_t>(g)];
        width += glyph.width + 1;
        for (int y = 0; y < sheet.height; ++y)
          for (int x = 0; x < glyph.width; ++x) particles += sheet.Pixel15(glyph.left + x, y) != 0;
      }
      const int x0 = 184 - width / 2;
      EXPECT_GE(x0, 5) << "page " << page << " line " << j << " leaves the panel on the left";
      EXPECT_LE(x0 + width - 1, 362) << "page " << page << " line " << j << " leaves the panel on the right";
    }
    EXPECT_EQ(particles, expectedParticles[page]) << "page " << page;
  }
}

}  // namespace
