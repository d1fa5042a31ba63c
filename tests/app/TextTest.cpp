// The glyph tables cut from the real font sheets at start-up, and DrawString on the screen surface.
#include <memory>

#include "WindowFixture.h"
#include "effects/Fonts.h"

using namespace apptest;

namespace {

// Counts the filled entries up to the first null Surface, then checks that the rest are null too.
// A table with a hole fails instead of passing with a short count.
int Entries(const TGlyphTable& table) {
  int n = 0;
  while (n < GlyphTableSize && table[n].Surface) ++n;
  for (int i = n; i < GlyphTableSize; ++i) EXPECT_EQ(table[i].Surface, nullptr) << "entry " << i << " after a gap";
  return n;
}

// The inked column runs of a sheet, found independently of the table builder.
std::vector<std::pair<int, int>> Runs(TBitmap64& sheet) {
  std::vector<std::pair<int, int>> runs;
  int start = -1;
  // Runs one step past the last column. There the inner loop is skipped and inked stays false,
  // which closes a run that touches the right edge.
  for (int x = 0; x <= sheet.Width; ++x) {
    bool inked = false;
    for (int y = 0; x < sheet.Width && y < sheet.Height && !inked; ++y) inked = sheet.GetPixel(x, y) != 0;
    if (inked && start < 0) start = x;
    if (!inked && start >= 0) {
      // Both ends are inclusive: ink in columns 3 to 9 is stored as (3, 9), and its width is 9 - 3
      // + 1 = 7.
      runs.emplace_back(start, x - 1);
      start = -1;
    }
  }
  return runs;
}

using Text = WindowTest;

}  // namespace

TEST_F(Text, BothGlyphTablesComeFromTheRealSheets) {
  struct Case {
    const TGlyphTable* table;
    int asset;
    int entries, height, widest;
  } cases[] = {{&SmallFont, Font1Asset, 69, 10, 10}, {&LargeFont, Font2Asset, 59, 21, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(AssetNames[c.asset]);
    const TGlyphTable& table = *c.table;
    ASSERT_EQ(Entries(table), c.entries);
    TBitmap64 sheet(0, 0, 15);
    sheet.LoadTGA(TempFiles[c.asset]);
    EXPECT_EQ(sheet.Height, c.height);
    const auto runs = Runs(sheet);
    // The loop below indexes runs and the table by the same g, so both counts must match before it
    // starts.
    ASSERT_EQ(static_cast<int>(runs.size()), c.entries);
    int widest = 0;
    for (int g = 0; g < c.entries; ++g) {
      const auto [left, right] = runs[g];
      TBitmap64& glyph = *table[g].Surface;
      // Fatal, like the height check below, because the pixel loops take their bounds from the
      // glyph and read the sheet at left + x.
      ASSERT_EQ(glyph.Width, right - left + 1) << "glyph " << g;
      ASSERT_EQ(glyph.Height, c.height);
      // One blank column follows a glyph, and one blank row a line of text.
      EXPECT_EQ(table[g].Advance, glyph.Width + 1);
      EXPECT_EQ(table[g].LineHeight, c.height + 1);
      widest = std::max(widest, glyph.Width);
      for (int y = 0; y < glyph.Height; ++y)
        for (int x = 0; x < glyph.Width; ++x) ASSERT_EQ(glyph.GetPixel(x, y), sheet.GetPixel(left + x, y));
    }
    EXPECT_EQ(table[0].Advance, 8) << "the a is 7 wide, so a space moves 8";
    EXPECT_EQ(widest, c.widest);
  }
}

// Draws at full weight on black and compares the whole frame with CopyText's result, so a stray
// pixel far from the text fails as well.
TEST_F(Text, DrawStringPlacesGlyphsByTheirAdvances) {
  struct Case {
    int x, y;
    const char* text;
  } cases[] = {{100, 50, "ab c"}, {40, 200, "  quit"}, {10, 10, "Install 42%"}, {5, 5, ""}, {0, 0, "\x01\xff"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    form->ScreenSurface->Clear(0);
    form->DrawString(c.x, c.y, 1.0, c.text);
    TBitmap64 expected(0, 0, 15);
    expected.SetSize(368, 289);
    expected.FillRect(0, 0, 368, 289, 0);
    CopyText(expected, c.x, c.y, c.text);
    // Counting the differences gives one failure per case instead of one per pixel.
    int wrong = 0;
    for (int y = 0; y < 289; ++y)
      for (int x = 0; x < 368; ++x) wrong += Pixel(x, y) != expected.GetPixel(x, y);
    EXPECT_EQ(wrong, 0);
  }

  // "ab c": a at x, b at x + 8, c two advances later.
  form->ScreenSurface->Clear(0);
  form->DrawString(100, 50, 1.0, "c");
  TBitmap64 alone(0, 0, 15);
  alone.SetSize(368, 289);
  // Keeps a copy of the lone c, because the screen surface is cleared and drawn again before the
  // comparison.
  alone.Draw(0, 0, *form->ScreenSurface);
  form->ScreenSurface->Clear(0);
  // Starts left of 100 by the advances of a (8), b and the space (8), so the c lands on x = 100
  // again.
  form->DrawString(100 - 8 - SmallFont[CharMap['b']].Advance - 8, 50, 1.0, "ab c");
  // The box is 10 by 10, the font's height and its widest glyph. The a and b lie left of it and
  // stay out of the comparison.
  for (int y = 50; y < 60; ++y)
    for (int x = 100; x < 110; ++x) EXPECT_EQ(Pixel(x, y), alone.GetPixel(x, y));

  // Upper case and unknown codes draw the a.
  form->ScreenSurface->Clear(0);
  form->DrawString(20, 20, 1.0, "A");
  TBitmap64 a(0, 0, 15);
  a.SetSize(368, 289);
  a.Draw(0, 0, *form->ScreenSurface);
  form->ScreenSurface->Clear(0);
  form->DrawString(20, 20, 1.0, "a");
  // Seven columns cover the full width of the a.
  for (int y = 20; y < 30; ++y)
    for (int x = 20; x < 27; ++x) EXPECT_EQ(Pixel(x, y), a.GetPixel(x, y));
}

TEST_F(Text, DrawStringIsClippedAtEveryEdge) {
  // At (362, 284) a corner of 6 columns by 5 rows remains visible. At (400, 100) and (100, 300)
  // the text lies wholly outside, and the frame must stay black.
  struct Case {
    int x, y;
  } cases[] = {{-5, 100}, {-40, 100}, {340, 100}, {100, -4}, {100, 283}, {362, 284}, {-3, -3}, {400, 100}, {100, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    form->ScreenSurface->Clear(0);
    form->DrawString(c.x, c.y, 1.0, "quorl installer");
    TBitmap64 expected(0, 0, 15);
    expected.SetSize(368, 289);
    expected.FillRect(0, 0, 368, 289, 0);
    CopyText(expected, c.x, c.y, "quorl installer");
    int wrong = 0;
    for (int y = 0; y < 289; ++y)
      for (int x = 0; x < 368; ++x) wrong += Pixel(x, y) != expected.GetPixel(x, y);
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(Text, DrawStringAddsOntoWhatLiesBelow) {
  const uint32_t blue = Colour(0, 0, 40);
  form->ScreenSurface->Clear(blue);
  form->DrawString(30, 30, 0.0, "quit");
  for (int y = 30; y < 40; ++y)
    for (int x = 30; x < 60; ++x) ASSERT_EQ(Pixel(x, y), blue) << "weight 0 draws nothing visible";
  // Drawn without clearing, since the loop above has just proved the background is still plain
  // blue.
  form->DrawString(30, 30, 1.0, "quit");
  int brighter = 0;
  for (int y = 30; y < 40; ++y)
    for (int x = 30; x < 60; ++x) {
      const uint32_t p = Pixel(x, y);
      // Blue is the low five bits. Red and green start at zero here and cannot get darker, so blue
      // is the channel to check.
      ASSERT_GE(p & 31, blue & 31) << "text never darkens the blue";
      brighter += p != blue;
    }
  // Without this, a DrawString that drew nothing would pass the loop above.
  EXPECT_GT(brighter, 10);
}
