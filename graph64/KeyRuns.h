// The runs of a keyed surface's pixels that are not its key, row by row: a picture
// that is mostly key (the frame artwork's open middle, a text page's empty rows) is
// then drawn by copying or mixing only what shows, and the pixels it leaves alone
// are known without testing each one. Built from the surface when it is drawn
// unchanged a second time and kept with it until it changes. Internal to the
// raster library.
#pragma once

#include <cstdint>
#include <vector>

#include "graph64/graph64.h"

namespace graph64_detail {

struct Run {
  int32_t begin;  // first column that is not key
  int32_t end;    // one past the last
};

struct KeyRuns {
  // What the runs were read from; any difference makes them stale.
  const uint8_t* bits = nullptr;
  int32_t width = 0, height = 0, bytesPerPixel = 0;
  uint32_t key = 0;
  uint64_t generation = 0;

  std::vector<int32_t> rowStart;  // height + 1 indices into runs, top row first
  std::vector<Run> runs;

  const Run* RowBegin(int32_t y) const { return runs.data() + rowStart[static_cast<size_t>(y)]; }
  const Run* RowEnd(int32_t y) const { return runs.data() + rowStart[static_cast<size_t>(y) + 1]; }
};

// The key as a 2- or 4-byte pixel compares it: Draw and the lenses take the low
// 16 bits of TransparentColor for 2-byte pixels, every bit for 4-byte ones.
uint32_t PixelKey(const TBitmap64& source);

// The runs of a Transparent source with 2- or 4-byte pixels, when they are current.
// With buildNow they are read at once if they are not; otherwise only once the
// source is drawn a second time without having changed in between, so a surface
// that changes between every two draws never pays for reading them. Null when
// the source has no runs to give.
const KeyRuns* CurrentKeyRuns(TBitmap64& source, bool buildNow);

}  // namespace graph64_detail
