// Touch maps: every drawing operation marks the 32-pixel blocks it writes, exactly
// where it can tell them and at least them where it cannot, or everything; and a
// presenter is told every block that changed since it last showed the surface.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graph64/graph64.h"

namespace {

using Blocks = std::set<std::pair<int32_t, int32_t>>;  // (column, row)

// Comparison is by value, so an operation that wrote the colour already there would count as
// unchanged; the fill therefore has to differ from whatever the cases leave behind.
constexpr uint32_t Background = 0x0421;  // 1, 1, 1: every operation below changes what it writes
constexpr uint32_t Ink = 0x7FFF;

// Reads row by row from the top, so pixel (x, y) lands at index y * Width + x. ChangedBetween
// depends on this order to turn an index back into a position.
std::vector<uint32_t> Pixels(TBitmap64& s) {
  std::vector<uint32_t> out;
  for (int32_t y = 0; y < s.Height; ++y)
    for (int32_t x = 0; x < s.Width; ++x) out.push_back(s.GetPixel(x, y));
  return out;
}

// Finds the blocks that really changed, independently of the touch map. Both vectors must come
// from the same surface at the same size, with width its Width. With width 100, index 231 is x =
// 31, y = 2, which is block (0, 2); index 232 is x = 32 and falls in block (1, 2).
Blocks ChangedBetween(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after, int32_t width) {
  Blocks changed;
  for (size_t i = 0; i < before.size(); ++i)
    if (before[i] != after[i])
      changed.insert({static_cast<int32_t>(i % width) / TouchBlockPixels, static_cast<int32_t>(i / width)});
  return changed;
}

// Collects the single block marks only. The All flag is not looked at here, so callers check it
// separately.
Blocks MarkedIn(const TTouchMap& map) {
  Blocks marked;
  for (int32_t y = 0; y < map.Rows; ++y)
    for (int32_t c = 0; c < map.Columns; ++c)
      if (map.Marked(c, y)) marked.insert({c, y});
  return marked;
}

std::string Show(const Blocks& blocks) {
  std::string text;
  for (const auto& [c, y] : blocks) text += "(" + std::to_string(c) + "," + std::to_string(y) + ")";
  return text.empty() ? "none" : text;
}

// A 15-bit sprite of w x h Ink pixels; with a key, its first keyColumns columns are key.
std::unique_ptr<TBitmap64> Sprite(int32_t w, int32_t h, int32_t keyColumns = 0) {
  auto s = std::make_unique<TBitmap64>(w, h, 15);
  // Ink pixels run from 0x7FFF down to 0x7FF9 with the column, so none equals the key 0 or
  // Background. A keyed column is 0 and must stay unwritten when the sprite is drawn.
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) s->PutPixel(x, y, x < keyColumns ? 0 : Ink - static_cast<uint32_t>(x % 7));
  if (keyColumns > 0) {
    s->Transparent = true;
    s->TransparentColor = 0;
  }
  return s;
}

// The runs are prepared last, once the pixels and the key colour are in place. Cases using this
// sprite expect exact marks, while the same kind of sprite without runs may mark more than it
// writes.
std::unique_ptr<TBitmap64> KeyedWithRuns(int32_t w, int32_t h, int32_t keyColumns) {
  auto s = Sprite(w, h, keyColumns);
  PrepareKeyRuns(*s);
  return s;
}

// Exact wants marked and changed blocks to be equal; AtLeast wants every changed block marked and
// at least one more; Everything looks only at the All flag. The first two also fail if All is set.
enum class Expect { Exact, AtLeast, Everything };

// draw receives a surface filled with Background whose map has just been emptied. It runs on
// surfaces of different widths, so positions at the row end are taken from s.Width.
struct Case {
  const char* what;
  Expect expect;
  std::function<void(TBitmap64&)> draw;
};

// Surfaces 100 and 99 pixels wide: three whole blocks and a last one of 4 or 3 pixels.
const std::vector<Case>& Cases() {
  // Built on the first call and shared by both surfaces. Sprites are made inside the lambdas, so
  // each run draws from a fresh one that lives until its draw call returns.
  static const std::vector<Case> cases = {
      {"FillRect across a block border", Expect::Exact, [](TBitmap64& s) { s.FillRect(31, 1, 32, 2, Ink); }},
      {"FillRect, last pixel of a block", Expect::Exact, [](TBitmap64& s) { s.FillRect(31, 0, 31, 0, Ink); }},
      {"FillRect, first pixel of a block", Expect::Exact, [](TBitmap64& s) { s.FillRect(64, 3, 64, 3, Ink); }},
      {"FillRect, row end", Expect::Exact, [](TBitmap64& s) { s.FillRect(96, 5, 200, 9, Ink); }},
      {"FillRect clipped at the left and top", Expect::Exact, [](TBitmap64& s) { s.FillRect(-5, -2, 3, 0, Ink); }},
      {"FillRect off the surface", Expect::Exact, [](TBitmap64& s) { s.FillRect(-9, 1, -1, 4, Ink); }},
      {"FillRect, ends swapped", Expect::Exact, [](TBitmap64& s) { s.FillRect(40, 4, 33, 2, Ink); }},
      {"HLine to the row end", Expect::Exact, [](TBitmap64& s) { s.HLine(-4, 2, 500, Ink); }},
      {"HLine of one pixel", Expect::Exact, [](TBitmap64& s) { s.HLine(63, 1, 64, Ink); }},
      {"VLine", Expect::Exact, [](TBitmap64& s) { s.VLine(32, -3, 3, Ink); }},
      {"Rectangle", Expect::Exact, [](TBitmap64& s) { s.Rectangle(20, 1, 70, 4, Ink); }},
      {"BlendFillRect", Expect::Exact, [](TBitmap64& s) { s.BlendFillRect(30, 0, 34, 1, Ink); }},
      {"BlendHLine", Expect::Exact, [](TBitmap64& s) { s.BlendHLine(60, 4, 70, Ink); }},
      {"PutPixel at block edges and off the surface", Expect::Exact,
       [](TBitmap64& s) {
         // x & 3 spreads the pixels over rows 0 to 3: 31 goes to row 3, 32 to row 0. The columns
         // -1 and s.Width are off the surface and must leave no mark.
         for (int32_t x : {-1, 0, 31, 32, 63, s.Width - 1, s.Width}) s.PutPixel(x, x & 3, Ink);
         // Here x is valid and only y is outside, just above the first row and just below the
         // last.
         s.PutPixel(5, -1, Ink);
         s.PutPixel(5, s.Height, Ink);
       }},
      {"BlendPixel", Expect::Exact, [](TBitmap64& s) { s.BlendPixel(95, 5, Ink); }},
      {"Line", Expect::Exact, [](TBitmap64& s) { s.Line(-10, -1, 90, 8, Ink); }},
      {"Ellipse partly off the surface", Expect::Exact, [](TBitmap64& s) { s.Ellipse(5, 2, 20, 4, Ink); }},
      {"BlendLine", Expect::Exact, [](TBitmap64& s) { s.BlendLine(40, 0, 41, 5, Ink); }},
      {"pixel plotter", Expect::Exact,
       [](TBitmap64& s) {
         // The plotter goes out of scope when the lambda ends, before CheckCases reads the map.
         TPixelPlotter plotter(s);
         for (int32_t x : {-1, 0, 31, 32, 95, s.Width - 1, s.Width}) plotter.Put(x, 1, Ink);
         plotter.Put(40, -1, Ink);
         plotter.Put(40, s.Height, Ink);
         plotter.Put(64, 5, Ink);
       }},
      {"Draw, clipped at the left", Expect::Exact, [](TBitmap64& s) { s.Draw(-3, 1, *Sprite(36, 2)); }},
      {"Draw past the row end", Expect::Exact, [](TBitmap64& s) { s.Draw(90, 4, *Sprite(20, 5)); }},
      {"Draw keyed, from runs", Expect::Exact, [](TBitmap64& s) { s.Draw(20, 1, *KeyedWithRuns(40, 2, 12)); }},
      {"Draw keyed, pixel by pixel", Expect::AtLeast, [](TBitmap64& s) { s.Draw(20, 1, *Sprite(40, 2, 12)); }},
      {"DrawBlend", Expect::Exact, [](TBitmap64& s) { s.DrawBlend(31, 2, *Sprite(2, 2), 1.0f, 1.0f); }},
      {"DrawBlend keyed, from runs (text)", Expect::Exact,
       [](TBitmap64& s) { s.DrawBlend(20, 0, *KeyedWithRuns(40, 6, 12), 0.5f, 1.0f); }},
      {"DrawAdd", Expect::Exact, [](TBitmap64& s) { s.DrawAdd(95, 3, *Sprite(8, 8), 1.0f, 0.5f, 0.25f); }},
      {"DrawAdd keyed, from runs", Expect::Exact,
       [](TBitmap64& s) { s.DrawAdd(-12, 3, *KeyedWithRuns(40, 2, 12), 1.0f, 1.0f, 1.0f); }},
      {"DrawLens", Expect::Exact, [](TBitmap64& s) { s.DrawLens(60, -1, *Sprite(5, 3)); }},
      {"DrawLens tinted, keyed from runs", Expect::Exact,
       [](TBitmap64& s) { s.DrawLens(20, 3, *KeyedWithRuns(40, 2, 12), 200, 10, 10); }},
      {"RowAddress", Expect::Everything, [](TBitmap64& s) { s.RowAddress(0)[0] = 0x55; }},
      {"PixelAddress", Expect::Everything, [](TBitmap64& s) { s.PixelAddress(1, 1)[0] = 0x55; }},
      {"RowGrid", Expect::Everything, [](TBitmap64& s) { s.RowGrid().Row(2)[4] = 0x55; }},
      {"MarkChanged", Expect::Everything, [](TBitmap64& s) { s.MarkChanged(); }},
      {"Blur", Expect::Everything, [](TBitmap64& s) { s.Blur(); }},
      {"MirrorHorizontal", Expect::Everything, [](TBitmap64& s) { s.MirrorHorizontal(); }},
      {"StretchDraw", Expect::Everything, [](TBitmap64& s) { s.StretchDraw(0, 0, 9, 2, *Sprite(4, 4)); }},
      {"FillUncovered", Expect::Everything,
       [](TBitmap64& s) { FillUncovered(s, 10, 1, *KeyedWithRuns(40, 2, 12), Ink); }},
  };
  return cases;
}

// Runs each case from the same starting state and compares the map with the pixels that differ
// afterwards.
void CheckCases(TBitmap64& s, const char* surface) {
  // Tracking has to be on before the loop, which needs a map from Touches().
  s.TrackTouches(true);
  for (const Case& c : Cases()) {
    s.FillRect(0, 0, s.Width, s.Height, Background);
    // A failed ASSERT leaves this function at once, so the null map is not dereferenced below.
    ASSERT_NE(s.Touches(), nullptr);
    // The background fill has marked blocks itself, so the map is emptied after it and before the
    // case draws.
    s.Touches()->Forget();
    const std::vector<uint32_t> before = Pixels(s);
    c.draw(s);
    const Blocks changed = ChangedBetween(before, Pixels(s), s.Width);
    const TTouchMap& map = *s.Touches();
    const Blocks marked = MarkedIn(map);
    const std::string where = std::string(surface) + ", " + c.what + ": marked " + Show(marked) + ", changed " +
                              Show(changed);
    switch (c.expect) {
      case Expect::Exact:
        EXPECT_FALSE(map.All) << where;
        EXPECT_EQ(marked, changed) << where;
        break;
      case Expect::AtLeast:
        EXPECT_FALSE(map.All) << where;
        for (const auto& block : changed) EXPECT_TRUE(marked.count(block)) << where;
        // The keyed sprite covers columns 20 to 59, but its key hides 20 to 31, so only block 1
        // changes in rows 1 and 2. Marks for block 0 are the surplus demanded here; without it the
        // case would belong under Exact.
        EXPECT_GT(marked.size(), changed.size()) << where << " (the case should show the difference)";
        break;
      case Expect::Everything: EXPECT_TRUE(map.All) << where; break;
    }
  }
}

TEST(TouchMap, EachOperationMarksTheBlocksItWrites) {
  TBitmap64 memory(100, 6, 15);
  CheckCases(memory, "memory surface");
  TScreen64 screen(99, 6, 15);  // rows padded to 200 bytes
  CheckCases(screen, "screen");
}

TEST(TouchMap, ReadingMarksNothing) {
  TBitmap64 s(70, 3, 15);
  s.TrackTouches(true);
  s.Touches()->Forget();
  // The target is a separate surface, so the draws below write there and only read s.
  auto target = Sprite(70, 3);
  s.GetPixel(40, 1);
  s.SourceRow(2);
  s.SourceGrid();
  target->Draw(0, 0, s);  // s as the source
  target->DrawBlend(0, 0, s, 0.5f, 0.5f);
  EXPECT_FALSE(s.Touches()->All);
  EXPECT_TRUE(MarkedIn(*s.Touches()).empty());
}

TEST(TouchMap, ResizingMarksEverythingAndSizesTheMapsAnew) {
  TBitmap64 memory(40, 3, 15);
  TScreen64 screen(40, 3, 15);
  // The cast gives both list entries the same pointer type, which the braced list needs.
  for (TBitmap64* s : {&memory, static_cast<TBitmap64*>(&screen)}) {
    s->TrackTouches(true);
    s->Touches()->Forget();
    s->SetSize(130, 7);
    // 130 pixels need five blocks: four whole ones up to column 127 and a last one of 2 pixels.
    const TTouchMap& map = *s->Touches();
    EXPECT_TRUE(map.All);
    EXPECT_EQ(map.Columns, 5);
    EXPECT_EQ(map.Rows, 7);
    // Clears the All flag left by the resize, so that the one mark made next can be seen alone.
    s->Touches()->Forget();
    s->PutPixel(129, 6, Ink);  // the new last block
    EXPECT_EQ(MarkedIn(*s->Touches()), (Blocks{{4, 6}}));
  }
}

TEST(TouchMap, SpansJoinNeighbouringBlocksAndEndAtTheRowEnd) {
  TTouchMap map;
  map.Reset(3000, 2);  // 94 blocks: two words a row
  // The end is exclusive and marks are whole blocks, so this one pixel comes back as the span 0 to
  // 32.
  map.MarkSpan(0, 0, 1);
  map.MarkSpan(0, 64, 96);
  map.MarkSpan(0, 96, 97);
  // Blocks 63 and 64 are neighbours but lie in different words, so they are reported as two spans
  // rather than one.
  map.MarkSpan(0, 63 * 32, 65 * 32);  // across the words
  // Column 2990 lies in block 93, which starts at 2976. Its span is cut at the width, 3000,
  // instead of running to 3008.
  map.MarkSpan(0, 2990, 3000);
  std::vector<std::pair<int32_t, int32_t>> spans;
  map.ForSpans(0, [&](int32_t a, int32_t b) { spans.push_back({a, b}); });
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {0, 32}, {64, 128}, {63 * 32, 64 * 32}, {64 * 32, 65 * 32}, {93 * 32, 3000}};
  EXPECT_EQ(spans, expected);
  spans.clear();
  map.ForSpans(1, [&](int32_t a, int32_t b) { spans.push_back({a, b}); });
  EXPECT_TRUE(spans.empty());
  // With All set, even row 1, which has no marks of its own, is reported as one span over the full
  // width.
  map.All = true;
  map.ForSpans(1, [&](int32_t a, int32_t b) { spans.push_back({a, b}); });
  EXPECT_EQ(spans, (std::vector<std::pair<int32_t, int32_t>>{{0, 3000}}));
}

// Follows one screen through its states in order; each expectation relies on the calls before it.
TEST(ChangedBlocks, EverythingUntilShownOrWithoutTracking) {
  TScreen64 screen(64, 4, 15);
  EXPECT_TRUE(screen.ChangedBlocks().All);  // not tracking
  screen.TrackTouches(true);
  EXPECT_TRUE(screen.ChangedBlocks().All);  // nothing shown yet
  screen.ChangesShown();
  EXPECT_TRUE(MarkedIn(screen.ChangedBlocks()).empty());
  // Column 40 is in block 1, since 40 / 32 = 1.
  screen.PutPixel(40, 2, Ink);
  EXPECT_EQ(MarkedIn(screen.ChangedBlocks()), (Blocks{{1, 2}}));
  screen.Clear(Background);
  EXPECT_TRUE(screen.ChangedBlocks().All);
  screen.ChangesShown();
  EXPECT_FALSE(screen.ChangedBlocks().All);
  // Nothing has changed since the last ChangesShown, yet without tracking the answer goes back to
  // everything.
  screen.TrackTouches(false);
  EXPECT_TRUE(screen.ChangedBlocks().All);
}

}  // namespace
