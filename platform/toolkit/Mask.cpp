/*
 * Builds the rectangles row by row, stretching the current band downwards while a row's visible
 * runs equal those of the row above and starting a new band when they differ.
 */
#include "platform/toolkit/Mask.h"

#include "platform/toolkit/Pixels.h"

namespace {

// The runs of visible pixels of one row, as [left, right) pairs.
void VisibleRuns(const std::vector<std::uint32_t>& row, std::uint32_t invisible, std::vector<int>& runs) {
  runs.clear();
  const int width = static_cast<int>(row.size());
  int x = 0;
  while (x < width) {
    while (x < width && row[static_cast<size_t>(x)] == invisible) ++x;
    if (x == width) break;
    const int left = x;
    while (x < width && row[static_cast<size_t>(x)] != invisible) ++x;
    // With pixels 1, 2 and 5 of six visible, runs becomes 1, 3, 5, 6.
    runs.push_back(left);
    runs.push_back(x);
  }
}

}  // namespace

std::vector<TRect> VisibleRects(const TBitmap& Mask, TColor InvisibleColor) {
  std::vector<TRect> rects;
  const int width = Mask.Width();
  const int height = Mask.Height();
  if (width <= 0 || height <= 0 || !Mask.Bits()) return rects;

  // Must match RowToXrgb's output bit for bit, opaque alpha included. In a 15-bit mask a channel
  // of 16 widens to 132, so an invisible colour given as 128 there matches nothing.
  const std::uint32_t invisible = 0xFF000000u | std::uint32_t(GetRValue(InvisibleColor)) << 16 |
                                  std::uint32_t(GetGValue(InvisibleColor)) << 8 | GetBValue(InvisibleColor);
  std::vector<std::uint32_t> row(static_cast<size_t>(width));
  std::vector<int> runs, bandRuns;
  size_t bandStart = 0;  // index in rects of the current band's first rectangle
  for (int y = 0; y < height; ++y) {
    RowToXrgb(Mask, y, row.data());
    VisibleRuns(row, invisible, runs);
    if (y > 0 && runs == bandRuns) {
      for (size_t i = bandStart; i < rects.size(); ++i) rects[i].Bottom = y + 1;
      continue;
    }
    // A fully invisible row starts a band without rectangles, which ends the one above.
    bandStart = rects.size();
    for (size_t i = 0; i < runs.size(); i += 2) rects.push_back(TRect{runs[i], y, runs[i + 1], y + 1});
    bandRuns.swap(runs);
  }
  return rects;
}
