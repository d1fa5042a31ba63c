/*
 * Draws lines, spans, rectangles and ellipses on small surfaces and checks which pixels changed
 * and what they then hold. Most tests fill a surface through PutPixel, run one drawing, and
 * collect the pixels that differ from the fill into a set. That set is compared with a
 * hand-written one or with the result of a slow reference walk in 64-bit arithmetic that clips
 * each pixel separately. The depth and blend tests compare stored values instead, or raw bytes
 * where a depth must be left untouched. The ink must differ from the fill, since a pixel stored
 * with the fill's value counts as unchanged.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graph64/graph64.h"
#include "platform/toolkit/Bitmap.h"

namespace {

using Point = std::pair<int, int>;
using Points = std::set<Point>;

// Fills pixel by pixel, so the starting state does not depend on the span and rectangle code under
// test.
std::unique_ptr<TBitmap64> MakeSurface(int w, int h, uint16_t depth, uint32_t fill) {
  auto s = std::make_unique<TBitmap64>(0, 0, depth);
  s->SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s->PutPixel(x, y, fill);
  return s;
}

// The pixels that differ from the fill.
Points Changed(TBitmap64& s, uint32_t fill) {
  // The fill must be given as GetPixel returns it at this depth, otherwise untouched pixels would
  // count as changed. A set cannot show that a pixel was drawn twice.
  Points out;
  for (int y = 0; y < s.Height; ++y)
    for (int x = 0; x < s.Width; ++x)
      if (s.GetPixel(x, y) != fill) out.insert({x, y});
  return out;
}

// Both corners are included, unlike the x2 of HLine: HLine(2, 1, 5) is expected as Rect(2, 1, 4,
// 1). Corners in the wrong order give an empty set, and nothing is clipped.
Points Rect(int x1, int y1, int x2, int y2) {
  Points out;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) out.insert({x, y});
  return out;
}

// Nothing is clipped here, so offsets must be listed only where they land on the surface. Repeated
// offsets merge.
Points Offsets(int cx, int cy, std::initializer_list<Point> offsets) {
  Points out;
  for (auto [dx, dy] : offsets) out.insert({cx + dx, cy + dy});
  return out;
}

using Draw = std::function<void(TBitmap64&, uint32_t)>;

// One drawing with the exact set of pixels it may change. An empty set means that it must draw
// nothing.
struct CoverageCase {
  std::string name;
  Draw draw;
  Points expected;
};

// All 15 colour bits are set, so even half blended onto 0 it stays visible as 0x3DEF, and the
// blended drawings can share the coverage check.
constexpr uint32_t Ink = 0x7FFF;

// A 10 x 8 surface at depth 15, cleared to 0, then one primitive.
void ExpectCoverage(const std::vector<CoverageCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new surface for each case, so one case's pixels cannot count for the next.
    auto s = MakeSurface(10, 8, 15, 0);
    c.draw(*s, Ink);
    EXPECT_EQ(Changed(*s, 0), c.expected);
  }
}

}  // namespace

// A horizontal span runs from the smaller x up to but not including the larger, so 5 to 2 fills
// columns 2 to 4 and equal ends fill nothing. A vertical one includes both ends, so equal ends
// give one pixel. The INT_MIN to INT_MAX cases have a length that does not fit an int, so clipping
// must come before any subtraction in int.
TEST(PrimitiveCoverage, Spans) {
  ExpectCoverage({
      {"HLine leaves x2 out", [](TBitmap64& s, uint32_t c) { s.HLine(2, 1, 5, c); }, Rect(2, 1, 4, 1)},
      {"HLine reversed", [](TBitmap64& s, uint32_t c) { s.HLine(5, 1, 2, c); }, Rect(2, 1, 4, 1)},
      {"HLine empty", [](TBitmap64& s, uint32_t c) { s.HLine(5, 1, 5, c); }, {}},
      {"HLine left clip", [](TBitmap64& s, uint32_t c) { s.HLine(-3, 1, 2, c); }, Rect(0, 1, 1, 1)},
      {"HLine to Width reaches the last column", [](TBitmap64& s, uint32_t c) { s.HLine(5, 1, 10, c); },
       Rect(5, 1, 9, 1)},
      {"HLine far right", [](TBitmap64& s, uint32_t c) { s.HLine(5, 1, INT_MAX, c); }, Rect(5, 1, 9, 1)},
      {"HLine whole int range", [](TBitmap64& s, uint32_t c) { s.HLine(INT_MAX, 7, INT_MIN, c); },
       Rect(0, 7, 9, 7)},
      {"HLine starts at Width", [](TBitmap64& s, uint32_t c) { s.HLine(10, 1, 20, c); }, {}},
      {"HLine ends left of 0", [](TBitmap64& s, uint32_t c) { s.HLine(-9, 1, -1, c); }, {}},
      {"HLine above", [](TBitmap64& s, uint32_t c) { s.HLine(0, -1, 10, c); }, {}},
      {"HLine below", [](TBitmap64& s, uint32_t c) { s.HLine(0, 8, 10, c); }, {}},
      {"VLine includes y2", [](TBitmap64& s, uint32_t c) { s.VLine(3, 2, 5, c); }, Rect(3, 2, 3, 5)},
      {"VLine one pixel", [](TBitmap64& s, uint32_t c) { s.VLine(3, 5, 5, c); }, Rect(3, 5, 3, 5)},
      {"VLine reversed", [](TBitmap64& s, uint32_t c) { s.VLine(3, 5, 2, c); }, Rect(3, 2, 3, 5)},
      {"VLine clipped both ends", [](TBitmap64& s, uint32_t c) { s.VLine(9, INT_MIN, INT_MAX, c); },
       Rect(9, 0, 9, 7)},
      {"VLine top clip", [](TBitmap64& s, uint32_t c) { s.VLine(0, -10, 1, c); }, Rect(0, 0, 0, 1)},
      {"VLine right of surface", [](TBitmap64& s, uint32_t c) { s.VLine(10, 0, 7, c); }, {}},
      {"VLine left of surface", [](TBitmap64& s, uint32_t c) { s.VLine(-1, 0, 7, c); }, {}},
      {"VLine below", [](TBitmap64& s, uint32_t c) { s.VLine(4, 8, 20, c); }, {}},
      {"BlendHLine leaves x2 out", [](TBitmap64& s, uint32_t c) { s.BlendHLine(5, 1, 2, c); }, Rect(2, 1, 4, 1)},
      {"BlendHLine empty", [](TBitmap64& s, uint32_t c) { s.BlendHLine(5, 1, 5, c); }, {}},
      {"BlendHLine far right", [](TBitmap64& s, uint32_t c) { s.BlendHLine(7, 1, INT_MAX, c); }, Rect(7, 1, 9, 1)},
      {"BlendHLine left clip", [](TBitmap64& s, uint32_t c) { s.BlendHLine(INT_MIN, 0, 1, c); }, Rect(0, 0, 0, 0)},
      {"BlendHLine below", [](TBitmap64& s, uint32_t c) { s.BlendHLine(0, 8, 5, c); }, {}},
  });
}

// FillRect includes both corners, so equal corners fill one pixel. BlendFillRect leaves out the
// larger x but keeps the larger y: (5, 2) to (2, 1) covers columns 2 to 4 of rows 1 and 2. A
// Rectangle partly outside loses its outer sides; they must not be drawn along the surface's edge
// instead.
TEST(PrimitiveCoverage, Rectangles) {
  ExpectCoverage({
      {"FillRect one pixel", [](TBitmap64& s, uint32_t c) { s.FillRect(3, 3, 3, 3, c); }, Rect(3, 3, 3, 3)},
      {"FillRect corners exchanged", [](TBitmap64& s, uint32_t c) { s.FillRect(5, 5, 2, 2, c); },
       Rect(2, 2, 5, 5)},
      {"FillRect left of surface", [](TBitmap64& s, uint32_t c) { s.FillRect(-50, -50, -1, 10, c); }, {}},
      {"FillRect below", [](TBitmap64& s, uint32_t c) { s.FillRect(0, 8, 9, 20, c); }, {}},
      {"FillRect right edge", [](TBitmap64& s, uint32_t c) { s.FillRect(8, 6, 12, 20, c); }, Rect(8, 6, 9, 7)},
      {"FillRect Width x Height covers all", [](TBitmap64& s, uint32_t c) { s.FillRect(0, 0, 10, 8, c); },
       Rect(0, 0, 9, 7)},
      {"FillRect whole int range", [](TBitmap64& s, uint32_t c) { s.FillRect(INT_MAX, INT_MAX, INT_MIN, INT_MIN, c); },
       Rect(0, 0, 9, 7)},
      {"BlendFillRect zero width", [](TBitmap64& s, uint32_t c) { s.BlendFillRect(3, 1, 3, 4, c); }, {}},
      {"BlendFillRect leaves x2 out, keeps y2", [](TBitmap64& s, uint32_t c) { s.BlendFillRect(5, 2, 2, 1, c); },
       Rect(2, 1, 4, 2)},
      {"BlendFillRect past the right edge", [](TBitmap64& s, uint32_t c) { s.BlendFillRect(0, 0, 110, 0, c); },
       Rect(0, 0, 9, 0)},
      {"BlendFillRect far corners", [](TBitmap64& s, uint32_t c) { s.BlendFillRect(8, INT_MIN, INT_MAX, 1, c); },
       Rect(8, 0, 9, 1)},
      {"BlendFillRect top-left clip", [](TBitmap64& s, uint32_t c) { s.BlendFillRect(-5, -5, 1, 1, c); },
       Rect(0, 0, 0, 1)},
      {"BlendFillRect bottom clip", [](TBitmap64& s, uint32_t c) { s.BlendFillRect(1, 6, 3, 100, c); },
       Rect(1, 6, 2, 7)},
      {"Rectangle closed outline", [](TBitmap64& s, uint32_t c) { s.Rectangle(0, 0, 3, 2, c); },
       Offsets(0, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {0, 1}, {3, 1}})},
      {"Rectangle partly outside", [](TBitmap64& s, uint32_t c) { s.Rectangle(-2, -2, 2, 2, c); },
       Offsets(0, 0, {{0, 2}, {1, 2}, {2, 2}, {2, 0}, {2, 1}})},
  });
}

// Lines include both end points, and these slopes give the same pixels in either direction. An
// ellipse with a = 0 or a < 0 draws just its two end points, which coincide for a = 0. With b = 0
// it becomes a row from x - a to x + a.
TEST(PrimitiveCoverage, LinesAndEllipses) {
  ExpectCoverage({
      {"shallow line", [](TBitmap64& s, uint32_t c) { s.Line(0, 0, 3, 1, c); },
       Offsets(0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}})},
      {"shallow line drawn backwards", [](TBitmap64& s, uint32_t c) { s.Line(3, 1, 0, 0, c); },
       Offsets(0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}})},
      {"45 degrees", [](TBitmap64& s, uint32_t c) { s.Line(0, 0, 2, 2, c); }, Offsets(0, 0, {{0, 0}, {1, 1}, {2, 2}})},
      {"steep line", [](TBitmap64& s, uint32_t c) { s.Line(0, 0, 1, 3, c); },
       Offsets(0, 0, {{0, 0}, {0, 1}, {1, 2}, {1, 3}})},
      {"steep line drawn backwards", [](TBitmap64& s, uint32_t c) { s.Line(1, 3, 0, 0, c); },
       Offsets(0, 0, {{0, 0}, {0, 1}, {1, 2}, {1, 3}})},
      {"single point", [](TBitmap64& s, uint32_t c) { s.Line(4, 4, 4, 4, c); }, Offsets(4, 4, {{0, 0}})},
      {"single point outside", [](TBitmap64& s, uint32_t c) { s.Line(INT_MIN, 4, INT_MIN, 4, c); }, {}},
      {"odd length rounds at its middle", [](TBitmap64& s, uint32_t c) { s.Line(0, 0, 4, 1, c); },
       Offsets(0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}})},
      {"circle of radius 1", [](TBitmap64& s, uint32_t c) { s.Circle(4, 4, 1, c); },
       Offsets(4, 4, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}})},
      {"circle of radius 0", [](TBitmap64& s, uint32_t c) { s.Circle(4, 4, 0, c); }, Offsets(4, 4, {{0, 0}})},
      {"circle at the corner", [](TBitmap64& s, uint32_t c) { s.Circle(0, 0, 3, c); },
       Offsets(0, 0, {{3, 0}, {3, 1}, {2, 2}, {1, 3}, {0, 3}})},
      {"negative semi-axis a draws its two points", [](TBitmap64& s, uint32_t c) { s.Ellipse(5, 5, -2, 3, c); },
       Offsets(5, 5, {{-2, 0}, {2, 0}})},
      {"flat ellipse is a line", [](TBitmap64& s, uint32_t c) { s.Ellipse(4, 2, 3, 0, c); }, Rect(1, 2, 7, 2)},
      {"tall ellipse, clipped", [](TBitmap64& s, uint32_t c) { s.Ellipse(2, 0, 1, 100, c); },
       []() {
         // With a = 1 and b = 100 the outline stays in columns 1 and 3 through row 99, and only
         // then closes at column 2. On eight rows just the two sides are visible.
         Points p = Rect(1, 0, 1, 7);
         for (auto q : Rect(3, 0, 3, 7)) p.insert(q);
         return p;
       }()},
  });
}

// These outlines fit whole on a 20 x 20 surface around (10, 10), so the shape is tested apart from
// clipping. A negative b changes nothing because the walk uses b only squared.
TEST(PrimitiveCoverage, LargerOutlines) {
  struct Case {
    std::string name;
    int a, b;
    Points expected;
  };
  const std::vector<Case> cases = {
      {"circle of radius 3", 3, 3,
       Offsets(10, 10, {{3, 0}, {-3, 0}, {3, 1}, {3, -1}, {-3, 1}, {-3, -1}, {2, 2}, {2, -2}, {-2, 2}, {-2, -2},
                        {1, 3}, {1, -3}, {-1, 3}, {-1, -3}, {0, 3}, {0, -3}})},
      {"ellipse 4 by 2", 4, 2,
       Offsets(10, 10, {{4, 0}, {-4, 0}, {3, 1}, {3, -1}, {-3, 1}, {-3, -1}, {2, 2}, {2, -2}, {-2, 2}, {-2, -2},
                        {1, 2}, {1, -2}, {-1, 2}, {-1, -2}, {0, 2}, {0, -2}})},
      {"negative b is the same ellipse", 4, -2,
       Offsets(10, 10, {{4, 0}, {-4, 0}, {3, 1}, {3, -1}, {-3, 1}, {-3, -1}, {2, 2}, {2, -2}, {-2, 2}, {-2, -2},
                        {1, 2}, {1, -2}, {-1, 2}, {-1, -2}, {0, 2}, {0, -2}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = MakeSurface(20, 20, 15, 0);
    s->Ellipse(10, 10, c.a, c.b, Ink);
    EXPECT_EQ(Changed(*s, 0), c.expected);
  }
}

namespace {

// The line and ellipse walks step by step, clipped per pixel: the drawings must
// agree with them wherever the end points and centres lie.
Points StepwiseLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int w, int h) {
  Points out;
  // The walk itself runs on outside the surface and only the plotting is clipped, so clipping
  // cannot shift the later steps. The casts are reached only by coordinates already in range.
  auto plot = [&](int64_t x, int64_t y) {
    if (x >= 0 && y >= 0 && x < w && y < h) out.insert({static_cast<int>(x), static_cast<int>(y)});
  };
  auto sign = [](int64_t v) -> int64_t { return (v > 0) - (v < 0); };
  const int64_t dx = x2 - x1, dy = y2 - y1;
  // A diagonal step moves along both axes, a straight step along the longer one only. A zero
  // difference gives sign 0, so that axis stands still.
  int64_t diagX = sign(dx), diagY = sign(dy), straightX = sign(dx), straightY = 0;
  int64_t longLen = std::llabs(dx), shortLen = std::llabs(dy);
  // Equal lengths also land here, but the choice does not matter for them: adding shortLen then
  // reaches longLen at each step, so all steps are diagonal.
  if (std::llabs(dx) <= std::llabs(dy)) {
    straightX = 0;
    straightY = sign(dy);
    longLen = std::llabs(dy);
    shortLen = std::llabs(dx);
  }
  // Starting at half the length puts the side step near the middle. For (0, 0) to (3, 1), e starts
  // at 1: after (0, 0) it is 2 and x moves alone, after (1, 0) it reaches 3, drops to 0 and the
  // walk goes to (2, 1), then straight on to (3, 1).
  int64_t e = longLen / 2, x = x1, y = y1;
  // The bound is inclusive so that both ends are plotted. A single point has longLen 0 and still
  // gets its one pass.
  for (int64_t i = 0; i <= longLen; ++i) {
    plot(x, y);
    e += shortLen;
    if (e >= longLen) {
      e -= longLen;
      x += diagX;
      y += diagY;
    } else {
      x += straightX;
      y += straightY;
    }
  }
  return out;
}

Points StepwiseEllipse(int64_t x, int64_t y, int64_t a, int64_t b, int w, int h) {
  Points out;
  auto plot = [&](int64_t px, int64_t py) {
    if (px >= 0 && py >= 0 && px < w && py < h) out.insert({static_cast<int>(px), static_cast<int>(py)});
  };
  // The loop moves before it plots, so the two ends of the horizontal axis are plotted here. For a
  // <= 0 the loop does not run and these are all there is.
  plot(x + a, y);
  plot(x - a, y);
  // One quadrant is computed and mirrored: the columns close in from both ends while the rows move
  // apart from the centre.
  int64_t xl = x - a, xr = x + a, yd = y, yu = y;
  const int64_t twoAA = 2 * a * a, twoBB = 2 * b * b;
  // For a = b = 3, error starts at 27 and stepX at 54. The first pass subtracts 18 and gives (3,
  // 1). The second subtracts 36, reaches -27, moves in and adds 36, giving (2, 2). The third gives
  // (1, 3) and the fourth (0, 3).
  int64_t error = a * b * b, stepX = 2 * a * b * b, stepY = 0, count = a;
  // Each inward move uses up one of the a columns, so the walk ends when both sides meet at the
  // centre column. Passes that only move vertically leave count as it is.
  while (count > 0) {
    if (error > 0) {
      ++yd;
      --yu;
      stepY += twoAA;
      error -= stepY;
    }
    // Not an else: the vertical move above may have brought error to zero or below, and then the
    // same pass also moves inwards, which makes a diagonal step.
    if (error <= 0) {
      --count;
      ++xl;
      --xr;
      stepX -= twoBB;
      error += stepX;
    }
    plot(xl, yd);
    plot(xl, yu);
    plot(xr, yd);
    plot(xr, yu);
  }
  return out;
}

}  // namespace

TEST(PrimitiveWalks, LinesMatchTheStepwiseWalkWhereverTheyAreClipped) {
  const int w = 12, h = 9;
  // The values lie far outside, just outside, on the first and last columns (0 and 11), inside,
  // and at 12, the first column beyond. Combined, they include lines that miss the surface, cross
  // it or only touch it.
  const int ends[] = {-40, -7, -1, 0, 3, 8, 11, 12, 25, 61};
  for (int x1 : ends)
    for (int y1 : ends)
      for (int x2 : ends)
        for (int y2 : {-13, 0, 4, 9, 30}) {
          auto s = MakeSurface(w, h, 15, 0);
          s->Line(x1, y1, x2, y2, Ink);
          ASSERT_EQ(Changed(*s, 0), StepwiseLine(x1, y1, x2, y2, w, h))
              << x1 << "," << y1 << " -> " << x2 << "," << y2;
          // The blended walk covers the same pixels, each once.
          auto b = MakeSurface(w, h, 15, 0x7FFF);
          // Black over white gives 0x3DEF after one blend and 0x1CE7 after two, so the value shows
          // a pixel visited twice, which the set of changed pixels cannot. The last check then
          // rules out changes elsewhere.
          b->BlendLine(x1, y1, x2, y2, 0);
          for (auto [px, py] : StepwiseLine(x1, y1, x2, y2, w, h)) ASSERT_EQ(b->GetPixel(px, py), 0x3DEFu);
          ASSERT_EQ(Changed(*b, 0x7FFF), StepwiseLine(x1, y1, x2, y2, w, h));
        }
}

TEST(PrimitiveWalks, EllipsesMatchTheStepwiseWalkWhereverTheyAreClipped) {
  const int w = 14, h = 10;
  const int centres[] = {-30, -3, 0, 5, 13, 16, 40};
  // Negative and zero a take the path without a loop. Larger sizes exceed the 14 x 10 surface, so
  // the outline may pass around it without being seen.
  for (int a = -2; a <= 34; ++a)
    for (int b = -3; b <= 34; b += (b < 6 ? 1 : 5))
      for (int cx : centres)
        for (int cy : {-20, -2, 0, 4, 9, 12, 31}) {
          auto s = MakeSurface(w, h, 15, 0);
          s->Ellipse(cx, cy, a, b, Ink);
          ASSERT_EQ(Changed(*s, 0), StepwiseEllipse(cx, cy, a, b, w, h))
              << "centre " << cx << "," << cy << " a " << a << " b " << b;
        }
}

TEST(PrimitiveWalks, WideEllipsesAreExactBeyond32BitProducts) {
  // a·b² overflows 32 bits from a = b = 1291 on: the outline must still be the walk's.
  const int w = 16, h = 12;
  // The second semi-axis is r + 7, so 1290 already gives 1290 * 1297 * 1297 = 2170049610, above
  // the signed 32-bit limit of 2147483647.
  for (int r : {1290, 1291, 2000, 5003}) {
    SCOPED_TRACE(r);
    // The first centre puts the right end of the outline at column 3, row 5, so a piece of it is
    // visible. The second has its top at r + 4 - (r + 7) = -3, just above the surface. The third
    // holds the whole surface inside the ellipse, where nothing may be drawn.
    for (auto [cx, cy] : {Point{-r + 3, 5}, Point{5, r + 4}, Point{r / 2, r / 3}}) {
      auto s = MakeSurface(w, h, 15, 0);
      s->Ellipse(cx, cy, r, r + 7, Ink);
      EXPECT_EQ(Changed(*s, 0), StepwiseEllipse(cx, cy, r, r + 7, w, h));
    }
  }
}

// Sums such as INT_MAX - (-1) must not wrap back onto the surface, and INT_MIN - INT_MIN must give
// column 0. In the shallow line the length is 4294967295 and e starts at 2147483647, so it takes
// 2147483648 steps to change rows, which from INT_MIN is x = 0. Backwards the change falls on x =
// -1, so columns 0 to 9 are on row 6 both ways.
TEST(PrimitiveWalks, ExtremeCoordinatesDrawOnlyTheVisiblePart) {
  ExpectCoverage({
      // From x = INT_MIN to INT_MAX the walk crosses from row 5 to row 6 exactly at x = 0.
      {"long shallow line", [](TBitmap64& s, uint32_t c) { s.Line(INT_MIN, 5, INT_MAX, 6, c); }, Rect(0, 6, 9, 6)},
      {"long shallow line backwards", [](TBitmap64& s, uint32_t c) { s.Line(INT_MAX, 6, INT_MIN, 5, c); },
       Rect(0, 6, 9, 6)},
      {"full diagonal", [](TBitmap64& s, uint32_t c) { s.Line(INT_MIN, INT_MIN, INT_MAX, INT_MAX, c); },
       Offsets(0, 0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}})},
      {"full column", [](TBitmap64& s, uint32_t c) { s.Line(0, INT_MAX, 0, INT_MIN, c); }, Rect(0, 0, 0, 7)},
      {"line far outside", [](TBitmap64& s, uint32_t c) { s.Line(INT_MIN, INT_MAX, INT_MAX, INT_MAX, c); }, {}},
      {"huge circle around the surface", [](TBitmap64& s, uint32_t c) { s.Circle(5, 4, INT_MAX, c); }, {}},
      // Its right-most column, rows 0 to 999 from the centre row, passes x = 2.
      {"huge circle's edge", [](TBitmap64& s, uint32_t c) { s.Circle(-1000000, 3, 1000002, c); }, Rect(2, 0, 2, 7)},
      {"flat ellipse over the int range", [](TBitmap64& s, uint32_t c) { s.Ellipse(INT_MAX, 2, INT_MAX, 0, c); },
       Rect(0, 2, 9, 2)},
      {"ellipse far outside, INT_MIN b", [](TBitmap64& s, uint32_t c) { s.Ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MIN, c); },
       {}},
      {"negative a at the int edge", [](TBitmap64& s, uint32_t c) { s.Ellipse(INT_MIN, 1, INT_MIN, 0, c); },
       Offsets(0, 1, {{0, 0}})},
      {"negative a beyond INT_MAX", [](TBitmap64& s, uint32_t c) { s.Ellipse(INT_MAX, 0, -1, 0, c); }, {}},
      {"blended line over the int range", [](TBitmap64& s, uint32_t c) { s.BlendLine(INT_MIN, 3, INT_MAX, 3, c); },
       Rect(0, 3, 9, 3)},
  });
}

namespace {

struct DepthCase {
  uint16_t depth;
  uint32_t stored;  // what a pixel holds after storing Colour
};
// Its four bytes all differ, so the value read back shows which of them a depth keeps.
constexpr uint32_t Colour = 0x12345678;
const DepthCase DepthCases[] = {{8, 0x78}, {15, 0x5678}, {16, 0x5678}, {32, 0x12345678}};

}  // namespace

TEST(PrimitiveDepths, OpaqueStoresKeepTheDepthsBitsAndTouchNothingElse) {
  struct Op {
    std::string name;
    Draw draw;
    Points covered;
  };
  const std::vector<Op> ops = {
      {"HLine", [](TBitmap64& s, uint32_t c) { s.HLine(1, 2, 4, c); }, Rect(1, 2, 3, 2)},
      {"VLine", [](TBitmap64& s, uint32_t c) { s.VLine(2, 1, 3, c); }, Rect(2, 1, 2, 3)},
      {"FillRect", [](TBitmap64& s, uint32_t c) { s.FillRect(1, 1, 3, 2, c); }, Rect(1, 1, 3, 2)},
      {"Rectangle", [](TBitmap64& s, uint32_t c) { s.Rectangle(0, 0, 2, 2, c); },
       Offsets(0, 0, {{0, 0}, {1, 0}, {2, 0}, {0, 2}, {1, 2}, {2, 2}, {0, 1}, {2, 1}})},
      {"Line", [](TBitmap64& s, uint32_t c) { s.Line(0, 0, 3, 1, c); },
       Offsets(0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}})},
      {"Circle", [](TBitmap64& s, uint32_t c) { s.Circle(2, 2, 1, c); },
       Offsets(2, 2, {{1, 0}, {-1, 0}, {0, 1}, {0, -1}})},
  };
  for (const auto& op : ops) {
    for (const auto& d : DepthCases) {
      SCOPED_TRACE(op.name + " at depth " + std::to_string(d.depth));
      auto s = MakeSurface(5, 4, d.depth, 0);
      op.draw(*s, Colour);
      // Reads all 20 pixels, so a store that spills into a neighbour fails as surely as a missing
      // one.
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
          EXPECT_EQ(s->GetPixel(x, y), op.covered.count({x, y}) ? d.stored : 0u) << x << "," << y;
    }
    SCOPED_TRACE(op.name + " at depth 24");
    // At 24 bits these drawings must store nothing. The 60 bytes are compared directly, so even a
    // partly written pixel would be noticed.
    TBitmap64 s(5, 4, 24);
    std::memset(s.Bits, 0x5A, 5 * 4 * 3);
    op.draw(s, Colour);
    const std::vector<uint8_t> expected(5 * 4 * 3, 0x5A);
    EXPECT_EQ(std::vector<uint8_t>(s.Bits, s.Bits + 5 * 4 * 3), expected);
  }
}

// Spans are stored in blocks of several sizes, a long span's at 16-byte
// boundaries after its first, the last block overlapping the one before: every
// length and start (each offset within 16 bytes) stores exactly its pixels.
TEST(PrimitiveDepths, SpansOfEveryLengthStoreExactlyTheirPixels) {
  constexpr int kWidth = 64;
  for (const auto& d : DepthCases) {
    // At depth 8 the sixteen starts are sixteen different byte offsets. With 2-byte pixels the
    // offsets within 16 bytes repeat after eight starts, with 4-byte pixels after four.
    for (int from = 0; from < 16; ++from) {
      for (int length = 1; from + length <= kWidth; ++length) {
        auto s = MakeSurface(kWidth, 1, d.depth, 0);
        s->HLine(from, 0, from + length, Colour);
        for (int x = 0; x < kWidth; ++x) {
          const bool inside = x >= from && x < from + length;
          ASSERT_EQ(s->GetPixel(x, 0), inside ? d.stored : 0u)
              << "depth " << d.depth << ", from " << from << ", length " << length << ", pixel " << x;
        }
      }
    }
  }
}

// Both values are halved, masked so that no bit falls into the next channel, and added. At depth
// 15, 0x001F gives 0x000F and 0x7C00 gives 0x3C00, together 0x3C0F. At depth 16, 0x07E0 halves to
// 0x03F0 and is masked to 0x03E0, so two of them make 0x07C0. The lowest bit of each channel is
// lost, even when both values are equal.
TEST(PrimitiveBlends, BlendedStoreUsesTheDepthsMask) {
  struct Case {
    std::string name;
    uint16_t depth;
    uint32_t pixel, colour, expected;
  };
  const std::vector<Case> cases = {
      {"15: white and black", 15, 0x7FFF, 0, 0x3DEF},
      {"15: white and black twice", 15, 0x3DEF, 0, 0x1CE7},
      {"15: red onto blue", 15, 0x001F, 0x7C00, 0x3C0F},
      {"15: the attribute bit goes", 15, 0x8000, 0x8000, 0x0000},
      {"15: only the colour's low 16 bits", 15, 0, 0x1FFFF, 0x3DEF},
      {"16: white and black", 16, 0xFFFF, 0, 0x7BEF},
      {"16: only the colour's low 16 bits", 16, 0, 0x1FFFF, 0x7BEF},
      {"16: green keeps six bits", 16, 0x07E0, 0x07E0, 0x07C0},
      {"32: white and black", 32, 0xFFFFFF, 0, 0x7F7F7F},
      {"32: the top byte goes", 32, 0xFF000000, 0xFF000000, 0},
      {"32: channels stay apart", 32, 0x010101, 0x030303, 0x010101},
  };
  using Blend = std::function<void(TBitmap64&, uint32_t)>;
  // The arguments are chosen so that each drawing touches pixel (1, 1) alone: the span and the
  // rectangle name x2 = 2, which they leave out.
  const std::vector<std::pair<std::string, Blend>> ops = {
      {"BlendPixel", [](TBitmap64& s, uint32_t c) { s.BlendPixel(1, 1, c); }},
      {"BlendLine", [](TBitmap64& s, uint32_t c) { s.BlendLine(1, 1, 1, 1, c); }},
      {"BlendFillRect", [](TBitmap64& s, uint32_t c) { s.BlendFillRect(1, 1, 2, 1, c); }},
      {"BlendHLine", [](TBitmap64& s, uint32_t c) { s.BlendHLine(1, 1, 2, c); }},
  };
  for (const auto& [name, op] : ops) {
    for (const auto& c : cases) {
      SCOPED_TRACE(name + ", " + c.name);
      // The eight neighbours start with the same value as the centre and must keep it.
      auto s = MakeSurface(3, 3, c.depth, c.pixel);
      op(*s, c.colour);
      // The half-blended span exists for 2-byte depths only.
      const bool drawn = name != "BlendHLine" || c.depth != 32;
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
          EXPECT_EQ(s->GetPixel(x, y), (x == 1 && y == 1 && drawn) ? c.expected : c.pixel) << x << "," << y;
    }
  }
}

// Depths 8 and 24 have no blend mask, so the calls must return without a store. Blending 0 over
// bytes of 0xA5 would alter them, so comparing the raw bytes shows a write of any width.
TEST(PrimitiveBlends, DepthsWithoutAMaskAreLeftAlone) {
  const std::vector<Draw> ops = {
      [](TBitmap64& s, uint32_t c) { s.BlendPixel(1, 1, c); },
      [](TBitmap64& s, uint32_t c) { s.BlendLine(0, 0, 3, 2, c); },
      [](TBitmap64& s, uint32_t c) { s.BlendHLine(0, 1, 4, c); },
      [](TBitmap64& s, uint32_t c) { s.BlendFillRect(0, 0, 4, 3, c); },
  };
  for (uint16_t depth : {8, 24}) {
    for (size_t i = 0; i < ops.size(); ++i) {
      SCOPED_TRACE("depth " + std::to_string(depth) + ", op " + std::to_string(i));
      TBitmap64 s(4, 3, depth);
      const size_t size = static_cast<size_t>(4 * 3 * s.BytesPerPixel);
      std::memset(s.Bits, 0xA5, size);
      ops[i](s, 0);
      EXPECT_EQ(std::vector<uint8_t>(s.Bits, s.Bits + size), std::vector<uint8_t>(size, 0xA5));
    }
  }
}

TEST(PrimitiveScreen, FillRectCoversThePaddedScreenAndLeavesThePadding) {
  // 5 pixels of 2 bytes pad each toolkit row to 12 bytes.
  TScreen64 screen(5, 3, 15);
  ASSERT_EQ(screen.Bitmap->Stride(), 12);
  // Covers the padding as well as the pixels, since bytes 10 and 11 are checked afterwards.
  for (int y = 0; y < 3; ++y) std::memset(screen.Bitmap->ScanLine(y), 0xEE, 12);
  // The corner (5, 3) lies one beyond the last pixel in both directions. Without clipping, column
  // 5 would land exactly on the two padding bytes.
  screen.FillRect(0, 0, 5, 3, 0x1234);
  for (int y = 0; y < 3; ++y) {
    const uint8_t* row = screen.Bitmap->ScanLine(y);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(screen.GetPixel(x, y), 0x1234u);
    EXPECT_EQ(row[10], 0xEE);
    EXPECT_EQ(row[11], 0xEE);
  }
  screen.Rectangle(0, 0, 4, 2, 0x7C00);
  // Fills columns 1 to 3 of row 1, between the sides of the outline. Column 4 is left out, so it
  // keeps 0x7C00, while 0x1234 over black becomes 0x090A.
  screen.BlendFillRect(1, 1, 4, 1, 0);
  EXPECT_EQ(screen.GetPixel(0, 1), 0x7C00u);
  EXPECT_EQ(screen.GetPixel(1, 1), (0x1234u >> 1) & 0x3DEF);
  EXPECT_EQ(screen.GetPixel(3, 1), (0x1234u >> 1) & 0x3DEF);
  EXPECT_EQ(screen.GetPixel(4, 1), 0x7C00u);
}

TEST(PrimitiveScreen, ClearingTheApplicationsScreenCoversEveryPixel) {
  TScreen64 screen(368, 289, 15);
  const uint32_t blue = screen.MakeColor(0, 0, 40);
  // A first fill in another colour, so a pixel missed by the second one is counted even if it
  // happened to start out blue.
  screen.FillRect(0, 0, 368, 289, 0x7FFF);
  screen.FillRect(0, 0, 368, 289, blue);
  size_t wrong = 0;
  for (int y = 0; y < 289; ++y)
    for (int x = 0; x < 368; ++x) wrong += screen.GetPixel(x, y) != blue;
  EXPECT_EQ(wrong, 0u);
}
