// The installer window's outline, written out from its description row by row, independent of the mask
// artwork: true where a pixel of the 368 x 289 window is cut away.
#pragma once

namespace testsupport {

inline bool CutAway(int x, int y) {
  if (y <= 9 && x <= 9 - y) return true;
  if (y <= 24 && x >= 357) return true;
  if (y >= 25 && y <= 34 && x >= 333 + y) return true;
  if (y >= 263 && y <= 272 && x <= y - 263) return true;
  if (y >= 273 && y <= 278 && x <= 10) return true;
  if (y >= 279 && (x <= y - 268 || x >= 646 - y)) return true;
  return false;
}

}  // namespace testsupport
