// Drawing primitives: pixels, spans, lines, ellipses and rectangles, opaque and
// half-blended. Every primitive clips against the surface.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "graph64/FillSpan.h"
#include "platform/common/MulDiv.h"
#include "graph64/graph64.h"

namespace {

// Widths, heights and coordinate differences of 32-bit values fit here without overflow.
using Int = int64_t;

// ((c >> 1) & M) + ((p >> 1) & M): the even mix behind every blended store.
inline uint16_t Mix16(uint16_t c, uint16_t p, uint16_t m) {
  return static_cast<uint16_t>(((c >> 1) & m) + ((p >> 1) & m));
}
inline uint32_t Mix32(uint32_t c, uint32_t p) { return ((c >> 1) & HalfMask32) + ((p >> 1) & HalfMask32); }

inline uint16_t Load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void Store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

}  // namespace

namespace {

using graph64_detail::FillSpan;

// The blended store on n pixels from p, for depths 15, 16 and 32.
void BlendSpan(uint8_t* p, int32_t n, uint16_t depth, uint32_t color) {
  switch (depth) {
    case 15:
    case 16: {
      const uint16_t m = static_cast<uint16_t>(HalfMask(depth));
      const uint16_t c = static_cast<uint16_t>(color);
      for (int32_t i = 0; i < n; ++i) {
        uint8_t* q = p + 2 * static_cast<ptrdiff_t>(i);
        Store16(q, Mix16(c, Load16(q), m));
      }
      break;
    }
    case 32:
      for (int32_t i = 0; i < n; ++i) {
        uint8_t* q = p + 4 * static_cast<ptrdiff_t>(i);
        Store32(q, Mix32(color, Load32(q)));
      }
      break;
    default: break;
  }
}

int32_t BytesFor(uint16_t depth) {
  switch (depth) {
    case 8: return 1;
    case 15:
    case 16: return 2;
    case 32: return 4;
    default: return 0;
  }
}

// The integer line walk from (x1, y1) to (x2, y2), both end points included.
// The accumulator after n steps is known in closed form (e0 + n * short splits
// into diagonal steps times long plus a remainder), so the walk starts at the
// first step whose major coordinate lies on the surface and ends at the last:
// a line between far-away end points costs no more than one across the surface,
// and every pixel it passes to plot is the one the full walk would have drawn.
template <class Plot>
void WalkLine(Int x1, Int y1, Int x2, Int y2, Int width, Int height, Plot plot) {
  const Int dx = x2 - x1, dy = y2 - y1;
  const Int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
  const bool steep = std::llabs(dx) <= std::llabs(dy);
  const uint64_t longLen = static_cast<uint64_t>(steep ? std::llabs(dy) : std::llabs(dx));
  const uint64_t shortLen = static_cast<uint64_t>(steep ? std::llabs(dx) : std::llabs(dy));
  if (longLen == 0) {
    plot(x1, y1);
    return;
  }
  const Int major0 = steep ? y1 : x1, minor0 = steep ? x1 : y1;
  const Int majorStep = steep ? sy : sx, minorStep = steep ? sx : sy;
  const Int extent = steep ? height : width;
  // Steps n in [first, last] put the major coordinate inside [0, extent).
  Int first, last;
  if (majorStep > 0) {
    first = std::max<Int>(0, -major0);
    last = std::min<Int>(static_cast<Int>(longLen), extent - 1 - major0);
  } else {
    first = std::max<Int>(0, major0 - (extent - 1));
    last = std::min<Int>(static_cast<Int>(longLen), major0);
  }
  if (first > last) return;
  const uint64_t total = longLen / 2 + static_cast<uint64_t>(first) * shortLen;
  uint64_t e = total % longLen;
  Int major = major0 + first * majorStep;
  Int minor = minor0 + static_cast<Int>(total / longLen) * minorStep;
  for (Int n = first; n <= last; ++n) {
    if (steep)
      plot(minor, major);
    else
      plot(major, minor);
    e += shortLen;
    if (e >= longLen) {
      e -= longLen;
      minor += minorStep;
    }
    major += majorStep;
  }
}

// The walk of the ellipse outline leaves column X (1 <= X <= a) of its quarter at
// the smallest row offset Y whose error b²(a² − X² + X) − a²·Y(Y + 1) is not
// positive; it then plots column X at every row from where it entered up to the
// row before that. Solving for Y directly lets the outline be drawn column by
// column for the columns on the surface only, in exact integers for any size.
uint64_t LeaveRow(uint64_t aa, uint64_t bb, uint64_t column) {
  // Below bb: column(column - 1) < aa.
  const uint64_t cut = muldiv::MulDivSaturated(bb, column * (column - 1), aa);
  const uint64_t k = bb - cut;  // Y(Y + 1) must reach k
  uint64_t y = static_cast<uint64_t>(std::sqrt(static_cast<double>(k)));
  while (y * (y + 1) < k) ++y;
  while (y > 0 && (y - 1) * y >= k) --y;
  return y;
}

struct Range {
  Int lo, hi;  // inclusive; empty when lo > hi
};

// Offsets d >= 0 with c + d or c − d inside [0, size), at most two ranges, ascending and disjoint.
int MirroredOffsets(Int c, Int size, Int limit, Range out[2]) {
  Range a{std::max<Int>(0, -c), std::min(limit, size - 1 - c)};
  Range b{std::max<Int>(0, c - (size - 1)), std::min(limit, c)};
  if (a.lo > b.lo) std::swap(a, b);
  int n = 0;
  if (a.lo <= a.hi) out[n++] = a;
  if (b.lo <= b.hi) {
    if (n == 1 && b.lo <= out[0].hi + 1)
      out[0].hi = std::max(out[0].hi, b.hi);
    else
      out[n++] = b;
  }
  return n;
}

}  // namespace

void TBitmap64::BlendPixel(int32_t x, int32_t y, uint32_t color) {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return;
  if (BitsPerPixel != 15 && BitsPerPixel != 16 && BitsPerPixel != 32) return;
  if (TTouchMap* marks = Touches()) marks->MarkPixel(x, y);
  BlendSpan(DrawRow(y) + static_cast<ptrdiff_t>(x) * BytesFor(BitsPerPixel), 1, BitsPerPixel, color);
}

void TBitmap64::HLine(int32_t x1, int32_t y, int32_t x2, uint32_t color) {
  const int32_t bytes = BytesFor(BitsPerPixel);
  if (bytes == 0) return;
  if (x1 > x2) std::swap(x1, x2);
  if (x2 < 0 || x1 >= Width || y < 0 || y >= Height) return;
  if (x1 < 0) x1 = 0;
  // The span covers x1 to x2 − 1, so an x2 at or beyond the edge stops at Width:
  // HLine(0, y, Width, c) fills the whole row, as the same bounds do for BlendFillRect.
  if (x2 > Width) x2 = Width;
  if (TTouchMap* marks = Touches()) marks->MarkSpan(y, x1, x2);
  FillSpan(DrawRow(y) + static_cast<ptrdiff_t>(x1) * bytes, x2 - x1, BitsPerPixel, color);
}

void TBitmap64::VLine(int32_t x, int32_t y1, int32_t y2, uint32_t color) {
  const int32_t bytes = BytesFor(BitsPerPixel);
  if (bytes == 0) return;
  if (y1 > y2) std::swap(y1, y2);
  if (x < 0 || x >= Width || y2 < 0 || y1 >= Height) return;
  if (y1 < 0) y1 = 0;
  if (y2 >= Height) y2 = Height - 1;
  if (TTouchMap* marks = Touches()) marks->MarkRect(x, y1, x + 1, y2 + 1);
  for (int32_t y = y1; y <= y2; ++y)
    FillSpan(DrawRow(y) + static_cast<ptrdiff_t>(x) * bytes, 1, BitsPerPixel, color);
}

void TBitmap64::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
  WalkLine(x1, y1, x2, y2, Width, Height, [&](Int x, Int y) {
    PutPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), color);
  });
}

void TBitmap64::Ellipse(int32_t x, int32_t y, int32_t a, int32_t b, uint32_t color) {
  const Int cx = x, cy = y;
  auto plot = [&](Int px, Int py) {
    if (px >= 0 && py >= 0 && px < Width && py < Height)
      PutPixel(static_cast<int32_t>(px), static_cast<int32_t>(py), color);
  };
  if (a <= 0) {
    plot(cx + a, cy);
    plot(cx - a, cy);
    return;
  }
  const uint64_t aa = static_cast<uint64_t>(a) * static_cast<uint64_t>(a);
  const uint64_t absB = static_cast<uint64_t>(std::llabs(static_cast<Int>(b)));
  const uint64_t bb = absB * absB;
  Range columns[2], rows[2];
  const int columnRanges = MirroredOffsets(cx, Width, a, columns);
  const int rowRanges = MirroredOffsets(cy, Height, static_cast<Int>(absB) + 1, rows);
  for (int c = 0; c < columnRanges; ++c) {
    for (Int column = columns[c].lo; column <= columns[c].hi; ++column) {
      // Rows of this column: from where the walk entered it to the row before it leaves.
      Int lo, hi;
      if (column == 0) {
        lo = hi = static_cast<Int>(LeaveRow(aa, bb, 1));
      } else {
        lo = column == a ? 0 : static_cast<Int>(LeaveRow(aa, bb, static_cast<uint64_t>(column) + 1));
        hi = std::max(lo, static_cast<Int>(LeaveRow(aa, bb, static_cast<uint64_t>(column))) - 1);
      }
      for (int r = 0; r < rowRanges; ++r) {
        for (Int row = std::max(lo, rows[r].lo); row <= std::min(hi, rows[r].hi); ++row) {
          plot(cx - column, cy + row);
          plot(cx - column, cy - row);
          plot(cx + column, cy + row);
          plot(cx + column, cy - row);
        }
      }
    }
  }
}

void TBitmap64::Circle(int32_t x, int32_t y, int32_t r, uint32_t color) { Ellipse(x, y, r, r, color); }

void TBitmap64::BlendLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
  WalkLine(x1, y1, x2, y2, Width, Height, [&](Int x, Int y) {
    BlendPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), color);
  });
}

void TBitmap64::BlendHLine(int32_t x1, int32_t y, int32_t x2, uint32_t color) {
  if (x1 > x2) std::swap(x1, x2);
  if (x2 < 0 || x1 >= Width || y < 0 || y >= Height) return;
  if (x1 < 0) x1 = 0;
  if (x2 > Width) x2 = Width;  // the same right edge as HLine
  if (BitsPerPixel != 15 && BitsPerPixel != 16) return;
  if (TTouchMap* marks = Touches()) marks->MarkSpan(y, x1, x2);
  BlendSpan(DrawRow(y) + static_cast<ptrdiff_t>(x1) * 2, x2 - x1, BitsPerPixel, color);
}

void TBitmap64::FillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
  const int32_t bytes = BytesFor(BitsPerPixel);
  if (bytes == 0) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x2 < 0 || x1 >= Width || y2 < 0 || y1 >= Height) return;
  if (x1 < 0) x1 = 0;
  if (x2 >= Width) x2 = Width - 1;
  if (y1 < 0) y1 = 0;
  if (y2 >= Height) y2 = Height - 1;
  const int32_t n = x2 - x1 + 1;
  if (TTouchMap* marks = Touches()) marks->MarkRect(x1, y1, x2 + 1, y2 + 1);
  for (int32_t y = y1; y <= y2; ++y)
    FillSpan(DrawRow(y) + static_cast<ptrdiff_t>(x1) * bytes, n, BitsPerPixel, color);
}

void TBitmap64::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
  HLine(x1, y1, x2, color);
  HLine(x1, y2, x2, color);
  VLine(x1, y1, y2, color);
  VLine(x2, y1, y2, color);
}

void TBitmap64::BlendFillRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x2 < 0 || x1 >= Width || y2 < 0 || y1 >= Height) return;
  if (x1 < 0) x1 = 0;
  if (x2 >= Width) x2 = Width;
  if (x2 == x1) return;
  if (y1 < 0) y1 = 0;
  if (y2 >= Height) y2 = Height - 1;
  if (BitsPerPixel != 15 && BitsPerPixel != 16 && BitsPerPixel != 32) return;
  const int32_t bytes = BytesFor(BitsPerPixel);
  if (TTouchMap* marks = Touches()) marks->MarkRect(x1, y1, x2, y2 + 1);
  for (int32_t y = y1; y <= y2; ++y)
    BlendSpan(DrawRow(y) + static_cast<ptrdiff_t>(x1) * bytes, x2 - x1, BitsPerPixel, color);
}
