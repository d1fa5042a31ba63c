// Which blocks of a surface's rows have been written: a frame that redraws only
// what can have changed, and a presenter that compares only that, read it.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/toolkit/Bitmap.h"

// A block is this many pixels of one row (64 bytes, a cache line, of a 15-bit row),
// starting at a multiple of it; the last block of a row may be narrower.
constexpr int32_t TouchBlockShift = 5;
constexpr int32_t TouchBlockPixels = 1 << TouchBlockShift;

struct TTouchMap {
  int32_t Width = 0;    // pixels per row of the surface it is sized for
  int32_t Columns = 0;  // blocks per row
  int32_t Rows = 0;
  int32_t Words = 0;  // words per row
  // Every block counts as written, whatever Bits holds: something wrote the
  // pixels in a way that cannot be told block by block.
  bool All = true;
  // One bit per block, rows top first, Words words a row: block c of a row is bit
  // c % 64 of its word c / 64. Bits past the last column stay clear.
  std::vector<uint64_t> Bits;

  // Sized for a surface of width x height pixels, nothing written.
  void Reset(int32_t width, int32_t height) {
    Width = width > 0 ? width : 0;
    Columns = (Width + TouchBlockPixels - 1) >> TouchBlockShift;
    Rows = height > 0 ? height : 0;
    Words = (Columns + 63) >> 6;
    Bits.assign(static_cast<size_t>(Words) * static_cast<size_t>(Rows), 0);
    All = false;
  }
  void Forget() {
    if (!Bits.empty()) std::memset(Bits.data(), 0, Bits.size() * sizeof(uint64_t));
    All = false;
  }

  const uint64_t* Row(int32_t y) const { return Bits.data() + static_cast<size_t>(y) * static_cast<size_t>(Words); }
  bool Marked(int32_t column, int32_t row) const {
    return All || ((Row(row)[column >> 6] >> (column & 63)) & 1) != 0;
  }

  // Marks single pixels through the bits as they stand: for a marker kept over many
  // pixels while the map keeps its size.
  struct PixelMarks {
    uint64_t* Bits = nullptr;
    size_t Words = 0;
    // The callers have clipped to the surface: 0 <= x < width, 0 <= y < height.
    [[gnu::always_inline]] void Mark(int32_t x, int32_t y) const {
      const int32_t c = x >> TouchBlockShift;
      // One word a row (surfaces up to 2048 pixels wide) spares the multiply.
      uint64_t* word = Words == 1 ? Bits + y : Bits + static_cast<size_t>(y) * Words + static_cast<size_t>(c >> 6);
      *word |= uint64_t{1} << (c & 63);
    }
  };
  PixelMarks Pixels() { return {Bits.data(), static_cast<size_t>(Words)}; }

  [[gnu::always_inline]] void MarkPixel(int32_t x, int32_t y) { Pixels().Mark(x, y); }
  // Pixels x0 to x1 - 1 of rows y0 to y1 - 1; nothing when either range is empty.
  [[gnu::always_inline]] void MarkRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (x0 >= x1 || y0 >= y1) return;
    const int32_t first = x0 >> TouchBlockShift, last = (x1 - 1) >> TouchBlockShift;
    uint64_t* row = Bits.data() + static_cast<size_t>(y0) * static_cast<size_t>(Words);
    if ((first >> 6) == (last >> 6)) {
      // Nearly always: one word holds the blocks.
      const uint64_t mask = SpanMask(first & 63, last & 63);
      uint64_t* word = row + (first >> 6);
      for (int32_t y = y0; y < y1; ++y, word += Words) *word |= mask;
      return;
    }
    for (int32_t y = y0; y < y1; ++y, row += Words)
      for (int32_t w = first >> 6; w <= last >> 6; ++w)
        row[w] |= SpanMask(w == first >> 6 ? first & 63 : 0, w == last >> 6 ? last & 63 : 63);
  }
  [[gnu::always_inline]] void MarkSpan(int32_t y, int32_t x0, int32_t x1) { MarkRect(x0, y, x1, y + 1); }

  // Calls fn(x0, x1) for each stretch of neighbouring marked blocks of row y, as
  // pixel columns x0 to x1 - 1, left to right; the whole row when All. A stretch
  // across a multiple of 64 blocks comes as two that meet.
  template <class Fn>
  void ForSpans(int32_t y, Fn&& fn) const {
    if (All) {
      if (Width > 0) fn(0, Width);
      return;
    }
    const uint64_t* row = Row(y);
    for (int32_t k = 0; k < Words; ++k) ForSpansOfWord(row[k], k, Width, fn);
  }

  // The same for the blocks set in word k of a row of a surface width pixels wide.
  template <class Fn>
  static void ForSpansOfWord(uint64_t w, int32_t k, int32_t width, Fn&& fn) {
    const int32_t base = k << 6;
    ForRunsOfMarks(w, [&](int32_t first, int32_t end) {
      const int32_t x1 = (base + end) << TouchBlockShift;
      fn((base + first) << TouchBlockShift, x1 < width ? x1 : width);
    });
  }

 private:
  // Bits a to b of a word, both included.
  static uint64_t SpanMask(int32_t a, int32_t b) { return (~uint64_t{0} >> (63 - b)) & (~uint64_t{0} << a); }
};
