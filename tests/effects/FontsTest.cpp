#include <gtest/gtest.h>

#include <vector>

#include "effects/Fonts.h"

namespace {

// A sheet of the given height whose glyphs are solid blocks of the given widths,
// each preceded by one black column, with a black last column.
std::unique_ptr<TBitmap64> MakeSheet(const std::vector<int>& widths, int height, uint32_t ink) {
  int total = 1;
  for (int w : widths) total += w + 1;
  auto sheet = std::make_unique<TBitmap64>(0, 0, 15);
  sheet->SetSize(total, height);
  sheet->FillRect(0, 0, total, height, 0);
  int x = 1;
  for (int w : widths) {
    for (int i = 0; i < w; ++i) sheet->PutPixel(x + i, height / 2, ink);
    x += w + 1;
  }
  return sheet;
}

class FontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FillCharMap();
    // Glyph widths: a = 7, b = 3, c = 5, then single columns for the rest of the map.
    std::vector<int> widths = {7, 3, 5};
    widths.resize(59, 1);
    sheet_ = MakeSheet(widths, 10, 0x7FFF);
    ASSERT_EQ(BuildGlyphTable(*sheet_, font_), 59);
    screen_.SetSize(64, 12);
    screen_.FillRect(0, 0, 64, 12, 0);
  }

  // Leftmost column of row 5 that is lit, starting at from.
  int FirstLit(int from) {
    for (int x = from; x < screen_.Width; ++x)
      if (screen_.GetPixel(x, 5) != 0) return x;
    return -1;
  }

  std::unique_ptr<TBitmap64> sheet_;
  TGlyphTable font_;
  TBitmap64 screen_{0, 0, 15};
};

}  // namespace

TEST(CharMap, GlyphIndicesOfTheFonts) {
  FillCharMap();
  struct Case {
    unsigned char c;
    int32_t glyph;
  };
  for (const Case& c : {Case{'a', 0}, Case{'z', 25}, Case{'0', 26}, Case{'9', 35}, Case{'+', 36}, Case{'@', 41},
                        Case{'"', 44}, Case{'_', 49}, Case{'\\', 50}, Case{'%', 54}, Case{'\'', 58},
                        Case{' ', SpaceGlyph}, Case{'A', 0}, Case{'\n', 0}, Case{200, 0}})
    EXPECT_EQ(CharMap[c.c], c.glyph) << c.c;
}

TEST_F(FontsTest, GlyphsAreCutFromInkedRuns) {
  EXPECT_EQ(font_[0].Surface->Width, 7);
  EXPECT_EQ(font_[0].Surface->Height, 10);
  EXPECT_EQ(font_[0].Advance, 8);
  EXPECT_EQ(font_[0].LineHeight, 11);
  EXPECT_EQ(font_[1].Advance, 4);
  EXPECT_EQ(font_[58].Surface->Width, 1);
  EXPECT_FALSE(font_[59].Surface);
  // Glyphs are copies: the sheet can go.
  sheet_.reset();
  EXPECT_EQ(font_[0].Surface->GetPixel(0, 5), 0x7FFFu);
  EXPECT_FALSE(font_[0].Surface->Transparent);
}

TEST_F(FontsTest, DarkPixelsDoNotInkAColumn) {
  // A pixel whose channels are all below 8 reads as 0 at depth 15.
  auto sheet = MakeSheet({2}, 4, 0x7FFF);
  sheet->PutPixel(5, 0, sheet->MakeColor(7, 7, 7));
  TGlyphTable font;
  EXPECT_EQ(BuildGlyphTable(*sheet, font), 1);
}

TEST_F(FontsTest, PenAdvancesBySpacesAndGlyphWidths) {
  // "ab c": a at 2, b at 2 + 8, c at 2 + 8 + 4 + 8.
  DrawText(screen_, font_, 2, 0, 1.0, "ab c");
  EXPECT_EQ(FirstLit(0), 2);
  EXPECT_EQ(FirstLit(9), 10);
  EXPECT_EQ(FirstLit(13), 22);
  EXPECT_EQ(FirstLit(27), -1);
}

TEST_F(FontsTest, LeadingSpacesShiftTheText) {
  DrawText(screen_, font_, 0, 0, 1.0, "  a");
  EXPECT_EQ(FirstLit(0), 16);
}

TEST_F(FontsTest, WeightScalesTheGlyphAdditively) {
  struct Case {
    double weight;
    uint32_t expected;
  };
  for (const Case& c : {Case{1.0, 0x7FFF}, Case{0.5, 0x3DEF}, Case{0.0, 0}}) {
    screen_.FillRect(0, 0, 64, 12, 0);
    DrawText(screen_, font_, 0, 0, c.weight, "a");
    EXPECT_EQ(screen_.GetPixel(3, 5), c.expected) << c.weight;
  }
  // Drawn twice at half weight, the text saturates to full white.
  screen_.FillRect(0, 0, 64, 12, 0);
  DrawText(screen_, font_, 0, 0, 0.5, "a");
  DrawText(screen_, font_, 0, 0, 0.5, "a");
  EXPECT_EQ(screen_.GetPixel(3, 5), 0x3DEFu * 2);
}

TEST_F(FontsTest, TextIsClippedAtBothEdges) {
  DrawText(screen_, font_, -4, 0, 1.0, "a");
  EXPECT_EQ(FirstLit(0), 0);
  EXPECT_EQ(FirstLit(3), -1);
  DrawText(screen_, font_, 60, 0, 1.0, "aaaa");
  EXPECT_EQ(screen_.GetPixel(63, 5), 0x7FFFu);
  DrawText(screen_, font_, 0, 0, 1.0, "");
}

TEST_F(FontsTest, UnmappedCharactersDrawTheGlyphOfA) {
  DrawText(screen_, font_, 0, 0, 1.0, "Q");
  EXPECT_EQ(FirstLit(0), 0);
  EXPECT_EQ(FirstLit(7), -1);
}
