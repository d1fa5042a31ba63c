#include "platform/toolkit/FrameChanges.h"

#include <algorithm>
#include <cstring>

#include "platform/toolkit/Bands.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace toolkit {

namespace {

std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// The first and one past the last of the n 2-byte pixels that differ between a and
// b, compared four at a time; false when none does.
bool ChangedSpan(const std::uint8_t* a, const std::uint8_t* b, int n, int& left, int& right) {
  // Most rows of an unchanged area are equal throughout: the library's compare is fastest there.
  if (std::memcmp(a, b, static_cast<std::size_t>(n) * 2) == 0) return false;
  int l = 0;
  while (l + 4 <= n && Load64(a + 2 * l) == Load64(b + 2 * l)) l += 4;
  while (l < n && std::memcmp(a + 2 * l, b + 2 * l, 2) == 0) ++l;
  if (l == n) return false;
  int r = n;
  while (r - 4 >= l && Load64(a + 2 * (r - 4)) == Load64(b + 2 * (r - 4))) r -= 4;
  while (std::memcmp(a + 2 * (r - 1), b + 2 * (r - 1), 2) == 0) --r;
  left = l, right = r;
  return true;
}

#if defined(__SSE2__)
// Which of the 16 bytes at a and b differ, one bit each.
inline unsigned DifferingBytes(const std::uint8_t* a, const std::uint8_t* b) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xFFFF;
}
#endif

// ChangedSpan for the short stretches a change hint marks (a block or a few): there
// a call to the library's compare costs more than the compare, so it is done here,
// sixteen bytes at a time from each end.
bool ChangedSpanShort(const std::uint8_t* a, const std::uint8_t* b, int n, int& left, int& right) {
#if defined(__SSE2__)
  const int whole = n & ~7;  // pixels in whole 16-byte steps
  int l = 0;
  unsigned m = 0;
  for (; l < whole; l += 8)
    if ((m = DifferingBytes(a + 2 * l, b + 2 * l)) != 0) break;
  if (m != 0) {
    l += __builtin_ctz(m) / 2;
  } else {
    while (l < n && std::memcmp(a + 2 * l, b + 2 * l, 2) == 0) ++l;
    if (l == n) return false;
  }
  // Something differs at l: from the right the search ends there at the latest.
  int r = n;
  while (r > whole && std::memcmp(a + 2 * (r - 1), b + 2 * (r - 1), 2) == 0) --r;
  if (r == whole) {
    for (; r > l; r -= 8)
      if ((m = DifferingBytes(a + 2 * (r - 8), b + 2 * (r - 8))) != 0) break;
    r = r - 8 + (31 - __builtin_clz(m)) / 2 + 1;
  }
  left = l, right = r;
  return true;
#else
  return ChangedSpan(a, b, n, left, right);
#endif
}

// ChangedSpan over the stretches of row y that the hint marks, where alone its pixels can differ.
bool ChangedSpanHinted(const std::uint8_t* a, const std::uint8_t* b, int n, const TChangeHint& hint, int y, int& left,
                       int& right) {
  left = n, right = 0;
  ForMarkedStretches(hint, y, n, [&](int x0, int x1) {
    int l = 0, r = 0;
    if (!ChangedSpanShort(a + 2 * x0, b + 2 * x0, x1 - x0, l, r)) return;
    left = std::min(left, x0 + l);
    right = std::max(right, x0 + r);
  });
  return right > left;
}

// Asks for the remembered pixels of the blocks the hint marks in row y ahead of their comparison: they
// were last touched a frame ago, long out of the caches, and marked blocks lie too scattered for the
// processor to guess.
void PrefetchMarked(const std::uint8_t* row, int n, const TChangeHint& hint, int y) {
  ForMarkedStretches(hint, y, n, [&](int x0, int x1) {
    for (const std::uint8_t* p = row + 2 * x0; p < row + 2 * x1; p += 64) __builtin_prefetch(p);
  });
}

}  // namespace

void FrameMemory::Changes(const TBitmap& bitmap, int x, int y, std::vector<TRect>& changed) {
  const int width = bitmap.Width(), height = bitmap.Height();
  changed.clear();
  // Only 15-bit frames are compared: the installer's. Others are always whole.
  if (bitmap.PixelFormat() != TPixelFormat::pf15bit || width <= 0 || height <= 0) {
    known_ = false;
    changed.push_back({x, y, x + width, y + height});
    return;
  }
  const int stride = bitmap.Stride();
  const bool same = known_ && shownBitmap_ == &bitmap && shownGeneration_ == bitmap.Generation() && shownX_ == x &&
                    shownY_ == y && shownWidth_ == width && shownHeight_ == height && shownStride_ == stride;
  const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
  // The drawer's word on what changed holds only from the state these pixels were copied in.
  const TChangeHint& hint = bitmap.ChangeHint();
  const bool hinted = same && shownState_ != 0 && hint.From == shownState_ && HintFits(hint, width, height);
  shownState_ = hint.To;
  if (!same) {
    shown_.assign(bitmap.Bits(), bitmap.Bits() + bytes);
    shownBitmap_ = &bitmap;
    shownGeneration_ = bitmap.Generation();
    shownX_ = x, shownY_ = y, shownWidth_ = width, shownHeight_ = height, shownStride_ = stride;
    known_ = true;
    changed.push_back({x, y, x + width, y + height});
    return;
  }

  BandJoiner bands([&](int left, int top, int w, int h) { changed.push_back({x + left, y + top, x + left + w, y + top + h}); });
  for (int row = 0; row < height; ++row) {
    const std::uint8_t* now = bitmap.ScanLine(row);
    std::uint8_t* before = shown_.data() + (now - bitmap.Bits());
    int left = 0, right = 0;
    constexpr int kAhead = 4;
    if (hinted && row + kAhead < height) {
      const std::uint8_t* ahead = bitmap.ScanLine(row + kAhead);
      PrefetchMarked(shown_.data() + (ahead - bitmap.Bits()), width, hint, row + kAhead);
    }
    if (hinted ? !ChangedSpanHinted(now, before, width, hint, row, left, right)
               : !ChangedSpan(now, before, width, left, right)) {
      bands.Unchanged(row);
      continue;
    }
    std::memcpy(before + 2 * left, now + 2 * left, static_cast<std::size_t>(right - left) * 2);
    bands.Changed(row, left, right);
  }
  bands.Finish(height);
}

void CutRects(std::vector<TRect>& rects, const TRect& bounds, const std::vector<TRect>& holes) {
  const auto empty = [](const TRect& r) { return r.Left >= r.Right || r.Top >= r.Bottom; };
  for (TRect& r : rects)
    r = {std::max(r.Left, bounds.Left), std::max(r.Top, bounds.Top), std::min(r.Right, bounds.Right),
         std::min(r.Bottom, bounds.Bottom)};
  std::erase_if(rects, empty);
  for (const TRect& hole : holes) {
    if (empty(hole)) continue;
    const std::size_t count = rects.size();
    for (std::size_t i = 0; i < count; ++i) {
      const TRect r = rects[i];
      if (r.Right <= hole.Left || hole.Right <= r.Left || r.Bottom <= hole.Top || hole.Bottom <= r.Top) continue;
      // What lies above and below the hole keeps the rectangle's width; beside it, the hole's rows.
      const int top = std::max(r.Top, hole.Top), bottom = std::min(r.Bottom, hole.Bottom);
      const TRect parts[] = {{r.Left, r.Top, r.Right, top},
                             {r.Left, bottom, r.Right, r.Bottom},
                             {r.Left, top, std::max(r.Left, hole.Left), bottom},
                             {std::min(r.Right, hole.Right), top, r.Right, bottom}};
      rects[i] = {};
      for (const TRect& part : parts)
        if (!empty(part)) rects.push_back(part);
    }
    std::erase_if(rects, empty);
  }
}

}  // namespace toolkit
