/*
 * Checks the rounding and the random numbers that the effects build on. Rounding is tested on
 * exact halves, on values beyond its limit and, where SSE2 is present, in the two-lane form
 * against the single one. The generator keeps its state between calls, so each test of it seeds
 * first and then compares replayed draws, their spread, or the star table filled from them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "effects/Random.h"
#include "effects/Rounding.h"
#include "effects/Starfield.h"

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double value;
    int32_t expected;
  };
  // 186.5 must give 186 while 187.5 gives 188: rounding halves up would fail the first, truncation
  // the second.
  for (const Case& c : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{3.5, 4}, Case{-0.5, 0}, Case{-1.5, -2},
                        Case{-2.5, -2}, Case{2.4999999, 2}, Case{2.5000001, 3}, Case{-2.5000001, -3},
                        Case{186.5, 186}, Case{187.5, 188}, Case{0.0, 0}, Case{-0.0, 0}, Case{106.666, 107}})
    EXPECT_EQ(RoundHalfEven(c.value), c.expected) << c.value;
}

TEST(RoundHalfEven, ValuesBeyondTheLimitAreHeldThere) {
  EXPECT_EQ(RoundHalfEven(1e300), RoundingLimit);
  EXPECT_EQ(RoundHalfEven(-1e300), -RoundingLimit);
  // NaN fails every ordered comparison, so its result hangs on how the limits are applied; this
  // pins it to the lower one.
  EXPECT_EQ(RoundHalfEven(std::nan("")), -RoundingLimit);
  EXPECT_EQ(RoundHalfEven(HUGE_VAL), RoundingLimit);
}

#if defined(__SSE2__)
// The pair form must give each lane what the single form gives, also when only one
// lane lies beyond the limit and has to be held there.
TEST(RoundHalfEven, PairsRoundEachLaneAsTheSingleForm) {
  const double values[] = {0.5, 1.5, -2.5, 186.5, 2.5000001, -0.0, 1e300, -1e300, std::nan(""), HUGE_VAL,
                           RoundingLimit - 0.5, -RoundingLimit + 0.5, 1073741823.5, -1073741824.5};
  for (double a : values) {
    for (double b : values) {
      // No listed value rounds to 7, so a lane left unwritten shows up.
      int32_t low = 7, high = 7;
      // _mm_set_pd takes the high lane first, so a lands in low and b in high.
      RoundHalfEven(_mm_set_pd(b, a), low, high);
      EXPECT_EQ(low, RoundHalfEven(a)) << a << " " << b;
      EXPECT_EQ(high, RoundHalfEven(b)) << a << " " << b;
    }
  }
}
#endif

TEST(Random, ASeedRepeatsItsSequenceAndSeedsDiffer) {
  SeedRandom(42);
  std::vector<int32_t> first;
  for (int i = 0; i < 100; ++i) first.push_back(RandomBelow(800));
  SeedRandom(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(RandomBelow(800), first[i]) << i;
  SeedRandom(43);
  int same = 0;
  for (int i = 0; i < 100; ++i) same += RandomBelow(800) == first[i];
  // Unrelated sequences still agree by chance about once in 800 draws, so a few matches are
  // allowed.
  EXPECT_LT(same, 5);
}

TEST(Random, DrawsCoverExactlyZeroToNMinusOne) {
  SeedRandom(7);
  std::array<int, 20> counts{};
  for (int i = 0; i < 20000; ++i) {
    const int32_t v = RandomBelow(20);
    // The ASSERT forms leave the test at once, before a bad v could index outside counts.
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 20);
    ++counts[v];
  }
  // 1000 expected per value; a spread beyond +-20 % means a skewed draw.
  for (int v = 0; v < 20; ++v) {
    EXPECT_GT(counts[v], 800) << v;
    EXPECT_LT(counts[v], 1200) << v;
  }
  // One, zero and negative bounds all yield 0.
  EXPECT_EQ(RandomBelow(1), 0);
  EXPECT_EQ(RandomBelow(0), 0);
  EXPECT_EQ(RandomBelow(-5), 0);
}

TEST(Random, StarsTakeXYZInTurnFromMinus400To399) {
  SeedRandom(1234);
  FillStars();
  // Replaying the seed matches only if FillStars makes exactly three draws per star, in X, Y, Z
  // order; a draw of 0 becomes -400 and 799 becomes 399.
  SeedRandom(1234);
  bool sawLow = false, sawHigh = false;
  for (const TPoint3& star : Stars) {
    for (int32_t coordinate : {star.X, star.Y, star.Z}) {
      EXPECT_EQ(coordinate, RandomBelow(800) - 400);
      EXPECT_GE(coordinate, -400);
      EXPECT_LE(coordinate, 399);
      sawLow |= coordinate < -300;
      sawHigh |= coordinate > 300;
    }
  }
  EXPECT_TRUE(sawLow && sawHigh);
}
