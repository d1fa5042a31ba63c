#include <gtest/gtest.h>

#include "graph64/graph64.h"

TEST(Surface, EmptyFifteenBitSurfaceHasMasksButNoBlock) {
  TBitmap64 s(0, 0, 15);
  EXPECT_EQ(s.Width, 0);
  EXPECT_EQ(s.Height, 0);
  EXPECT_EQ(s.Pitch, 0);
  EXPECT_EQ(s.Bits, nullptr);
  EXPECT_EQ(s.RedMask, 0x7C00u);
  EXPECT_EQ(s.GreenMask, 0x03E0u);
  EXPECT_EQ(s.BlueMask, 0x001Fu);
  EXPECT_EQ(s.RedShift, 10);
  EXPECT_EQ(s.GreenShift, 5);
}

TEST(Surface, RowsAreStoredBottomUp) {
  TBitmap64 s(0, 0, 15);
  s.SetSize(368, 289);
  EXPECT_EQ(s.Pitch, 736);
  EXPECT_EQ(s.RowAddress(0), s.Bits + 288 * 736);
  EXPECT_EQ(s.RowAddress(288), s.Bits);
}
