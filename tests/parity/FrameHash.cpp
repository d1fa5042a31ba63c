/*
 * Compares frames by hash or pixel by pixel, in both cases only where the window mask keeps the
 * pixel. Frames are indexed as y * kWidth + x, so each must hold kWidth * kHeight values.
 */
#include "tests/parity/FrameHash.h"

#include "assets/Content.h"

namespace parity {

bool InShape(int x, int y) {
  const content::MonoPicture& mask = content::WindowMask;
  // The mask's white is what the window cuts away.
  return x >= 0 && y >= 0 && x < mask.Width && y < mask.Height && !mask.IsWhite(x, y);
}

void ClearOutsideShape(Frame& frame) {
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (!InShape(x, y)) frame[static_cast<std::size_t>(y * kWidth + x)] = 0;
}

std::uint64_t HashFrame(const Frame& frame) {
  std::uint64_t h = 14695981039346656037ull;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const std::uint16_t v = InShape(x, y) ? frame[static_cast<std::size_t>(y * kWidth + x)] : 0;
      // Low byte first: 0x1234 is mixed in as 0x34, then 0x12.
      h = (h ^ (v & 0xFF)) * 1099511628211ull;
      h = (h ^ (v >> 8)) * 1099511628211ull;
    }
  }
  return h;
}

int Differences(const Frame& a, const Frame& b, int& firstX, int& firstY) {
  int count = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const auto i = static_cast<std::size_t>(y * kWidth + x);
      if (!InShape(x, y) || a[i] == b[i]) continue;
      // Only the first difference in row order sets the position; with none, the caller's firstX
      // and firstY stay as they were.
      if (count++ == 0) firstX = x, firstY = y;
    }
  }
  return count;
}

std::uint64_t RecordedHash(int ticks) {
  for (const RecordedFrame& f : kRecordedFrames)
    if (f.ticks == ticks) return f.hash;
  return 0;
}

}  // namespace parity
